#pragma once

#include "platform/Dialogs.h"
#include "platform/Settings.h"

#include <optional>

namespace Halvora {

// What the person is told before the window when the settings store had to set files
// aside, and whether it starts with the defaults; none when nothing was set aside.
std::optional<AlertText> settingsNotice(const QList<Settings::SetAsideFile> &setAside);

} // namespace Halvora
