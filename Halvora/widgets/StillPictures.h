#pragma once

namespace Halvora {

// Spinners, pulses and turning symbols made from now on stand still, so that a screen
// can be pictured the same way every time. Off again with false.
void holdAnimationsStill(bool still);
bool animationsHeldStill();

} // namespace Halvora
