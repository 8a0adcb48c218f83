#pragma once

#include "platform/InstanceLock.h"

#include <optional>

namespace Halvora {

class Dialogs;
class Settings;

// One app per data folder. Takes the data folder's lock before anything of this start reads
// or writes there (the settings copy and the window's services come after it); the start
// keeps the lock for as long as the returned value lives. When another app holds it, says
// so in a plain alert and returns none: this start must end then. The lock is on the data
// folder itself, so whatever lies inside it can't let a second app in; a data folder that
// can't be opened keeps nobody out.
std::optional<InstanceLock> claimDataFolder(const Settings &settings, Dialogs &dialogs);

} // namespace Halvora
