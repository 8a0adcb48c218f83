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

// The persistent settings domain of the former identifier.
std::unique_ptr<QSettings> legacySettingsDomain();

} // namespace Halvora
