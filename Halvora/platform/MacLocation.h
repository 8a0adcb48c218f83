#pragma once

#include <QString>

namespace Halvora {

// Absolute macOS locations ("/usr/bin/xcode-select", "/opt/homebrew/bin/brew", …).
// On macOS they are used unchanged; elsewhere they live below a stand-in platform root
// shipped beside the executable, whose small programs answer as the real tools would.
QString macLocation(const QString &absoluteMacPath);

QString standInPlatformRoot();
// Tests point the stand-in root at a temporary folder; an empty path restores the default.
void setStandInPlatformRoot(const QString &root);

// A file shipped in the resources folder beside the executable.
QString resourcePath(const QString &name);

} // namespace Halvora
