#pragma once

namespace Halvora {

// Whether a folder listing includes the entries whose name starts with a dot.
enum class HiddenEntries { skip, include };

} // namespace Halvora
