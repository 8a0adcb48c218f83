#pragma once

#include <QString>

#include <memory>

class QSettings;

namespace Halvora {

// The app's identifier, and the one it had before; the settings domains follow from them.
QString bundleIdentifier();
QString legacyBundleIdentifier();

// Sets organisation and application names, which pick the standard settings store.
void applyAppIdentity();

// The persistent settings domain of the former identifier. Files of it that are no regular
// file (a pipe would hold the start for ever) are left unread and where they are; null when
// none of its files may be read.
std::unique_ptr<QSettings> legacySettingsDomain();

} // namespace Halvora
