// The simple mode's guided screens. Each screen adds itself here as it is built.
#include "ScreenRegistry.h"

namespace Screenshots {

void addSimpleScreens(ScreenRegistry &)
{
}

} // namespace Screenshots
