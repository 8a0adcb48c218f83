#pragma once

#include <QtGlobal>

namespace Halvora {

// The running macOS release as major, minor and patch.
struct SystemVersion {
    qint64 major = 0;
    qint64 minor = 0;
    qint64 patch = 0;
};

// On macOS the running system's version. Elsewhere the version that the stand-in platform
// root declares in its "System/Library/CoreServices/SystemVersion.plist" ("ProductVersion"),
// or 0.0.0 when it declares none.
SystemVersion runningSystemVersion();

} // namespace Halvora
