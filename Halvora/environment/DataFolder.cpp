/*
 * Finds and creates the app's data folder and copies the former app identity's settings once. The
 * folder is either the "dataFolder.path" override from Settings or a default under the generic
 * data location, and the first existing legacy folder is moved into that default.
 * dataFolderPathBeforeMigration gives the same answer before that copy, reading the override from
 * the legacy settings domain while the copy is still pending. The folder also yields the cache
 * variables for child processes, and Homebrew is located beside it.
 */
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

std::optional<QString> nonEmpty(const QString &path)
{
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

bool legacyCopyPending(const Settings &settings)
{
    // A copy is pending only while the running bundle identifier differs from the legacy one and
    // the store has not yet recorded a finished copy.
    return bundleIdentifier() != legacyBundleIdentifier() && !settings.legacySettingsMigrated();
}

QString dataFolderAt(const std::optional<QString> &override)
{
    // An override is used as given, only cleaned, and never receives a legacy folder.
    const QString folder = override ? QDir::cleanPath(*override)
                                    : applicationSupportFolder() + QStringLiteral("/Talvo_Trainer");
    if (!override && !Files::itemExists(folder)) {
        for (const QString &legacy : legacyDataFolders()) {
            if (!Files::itemExists(legacy))
                continue;
            // The parent is created first so the move has somewhere to land; if the move fails,
            // the default folder is simply created empty below.
            QDir().mkpath(QFileInfo(folder).absolutePath());
            Files::moveItem(legacy, folder);
            break; // only the first existing legacy folder, whether or not it moved
        }
    }
    QDir().mkpath(folder);
    return folder;
}

} // namespace

std::optional<QString> dataFolderOverride()
{
    return nonEmpty(Settings().dataFolderPath());
}

QStringList legacyDataFolders()
{
    const QString support = applicationSupportFolder();
    return {support + QStringLiteral("/Halvora"), support + QStringLiteral("/TalvoTrainer")};
}

QString dataFolderPath()
{
    return dataFolderAt(dataFolderOverride());
}

QString dataFolderPathBeforeMigration(const Settings &settings)
{
    using Key = Settings::Key;
    // The copy keeps a value the store holds already, of whatever kind.
    if (settings.isStored(Key::dataFolderPath) || !legacyCopyPending(settings))
        return dataFolderAt(nonEmpty(settings.dataFolderPath()));
    const std::unique_ptr<QSettings> legacyDomain = legacySettingsDomain();
    const QVariant legacy = legacyDomain ? legacyDomain->value(Settings::name(Key::dataFolderPath)) : QVariant();
    // Only a string value counts; an empty string, or a value of any other kind, falls back to the
    // default folder.
    return dataFolderAt(legacy.typeId() == QMetaType::QString ? nonEmpty(legacy.toString()) : std::nullopt);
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
    // With no brew found the optional is empty and compares unequal, so the prefix falls back to
    // "/opt/homebrew".
    const bool usrLocal = brewExecutablePath() == macLocation(QStringLiteral("/usr/local/bin/brew"));
    return macLocation(usrLocal ? QStringLiteral("/usr/local") : QStringLiteral("/opt/homebrew"));
}

void migrateLegacySettings(Settings &settings)
{
    if (!legacyCopyPending(settings))
        return;
    // The copy is marked done before it runs, so a start without a legacy domain also counts as
    // migrated and is not retried.
    settings.setLegacySettingsMigrated(true);
    if (const std::unique_ptr<QSettings> legacyDomain = legacySettingsDomain())
        settings.adoptMissing(*legacyDomain);
}

} // namespace Halvora
