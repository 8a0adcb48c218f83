#include "DataFolder.h"

#include "platform/AppIdentity.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace Halvora {

namespace {

QString applicationSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

} // namespace

std::optional<QString> dataFolderOverride()
{
    const QString path = Settings().dataFolderPath();
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QStringList legacyDataFolders()
{
    const QString support = applicationSupportFolder();
    return {support + QStringLiteral("/Halvora"), support + QStringLiteral("/TalvoTrainer")};
}

QString dataFolderPath()
{
    const std::optional<QString> override = dataFolderOverride();
    const QString folder = override ? QDir::cleanPath(*override)
                                    : applicationSupportFolder() + QStringLiteral("/Talvo_Trainer");
    if (!override && !Files::itemExists(folder)) {
        for (const QString &legacy : legacyDataFolders()) {
            if (!Files::itemExists(legacy))
                continue;
            QDir().mkpath(QFileInfo(folder).absolutePath());
            Files::moveItem(legacy, folder);
            break; // only the first existing legacy folder, whether or not it moved
        }
    }
    QDir().mkpath(folder);
    return folder;
}

QHash<QString, QString> childProcessEnvironment()
{
    const QString data = dataFolderPath() + QLatin1Char('/');
    return {
        {QStringLiteral("HF_HOME"), data + DataFolderNames::huggingFace},
        {QStringLiteral("PIP_CACHE_DIR"), data + DataFolderNames::pipCache},
        {QStringLiteral("PYTHONPYCACHEPREFIX"), data + DataFolderNames::pycache},
    };
}

std::optional<QString> brewExecutablePath()
{
    for (const auto *candidate : {"/opt/homebrew/bin/brew", "/usr/local/bin/brew"}) {
        const QString path = macLocation(QString::fromLatin1(candidate));
        if (Files::isExecutableFile(path))
            return path;
    }
    return std::nullopt;
}

QString brewPrefix()
{
    const bool usrLocal = brewExecutablePath() == macLocation(QStringLiteral("/usr/local/bin/brew"));
    return macLocation(usrLocal ? QStringLiteral("/usr/local") : QStringLiteral("/opt/homebrew"));
}

void migrateLegacySettings(Settings &settings)
{
    if (bundleIdentifier() == legacyBundleIdentifier())
        return;
    if (settings.legacySettingsMigrated())
        return;
    settings.setLegacySettingsMigrated(true);
    settings.adoptMissing(*legacySettingsDomain());
}

} // namespace Halvora
