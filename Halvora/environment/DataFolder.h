#pragma once

#include "environment/DataFolderNames.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

class Settings;

// The app's private working area (absolute path). Moves an older data folder into place
// and creates the folder on every call, so callers resolve it once and pass the path on;
// file errors are swallowed.
QString dataFolderPath();
// The data folder this start will work in, found before the legacy settings are copied: an
// override that the copy would bring in counts already. Copies nothing; like
// dataFolderPath() it creates the folder.
QString dataFolderPathBeforeMigration(const Settings &settings);
// The folder stored under "dataFolder.path", when that is set and not empty.
std::optional<QString> dataFolderOverride();
QStringList legacyDataFolders();

// HF_HOME, PIP_CACHE_DIR and PYTHONPYCACHEPREFIX, pointing into the data folder.
QHash<QString, QString> childProcessEnvironment();

std::optional<QString> brewExecutablePath();
QString brewPrefix();

// Copies the settings of the former app identifier into `settings` once.
void migrateLegacySettings(Settings &settings);

} // namespace Halvora
