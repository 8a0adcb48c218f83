/*
 * Lists a person's finished models on this Mac and decides each model's status text and action.
 * scanSavedModels first gathers backups from the person's backup folder, then adds work-folder
 * models that are not already backed up, and sorts the list newest version first. Names from
 * phoneFolderModelNames mark which models already lie in the Mac folder.
 */
#include "SavedModelsContent.h"

#include "environment/DataFolderNames.h"
#include "records/ModelFolders.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Halvora {

const QString SavedModelsTexts::title = QStringLiteral("Modelle auf diesem Mac");
const QString SavedModelsTexts::place = QStringLiteral("In den Ordner legen");
const QString SavedModelsTexts::convert = QStringLiteral("Umwandeln und ablegen");

QString savedModelsIntro(const QString &personName)
{
    return QStringLiteral("Fertige Modelle von %1 liegen gesichert auf diesem Mac. Mit dem Knopf legt die App eines "
                          "(wieder) in den Mac-Ordner. Danach bleiben dort die drei neuesten Modelle.")
        .arg(personName);
}

bool isSinglePathComponent(const QString &name)
{
    // A name passes only if it can follow a slash without leaving the folder or splitting into
    // more components, so empty, ".", "..", either slash and NUL are all rejected.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

namespace {

// Every entry as the file system lists it, hidden ones too; nothing when unreadable.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Unsorted);
}

qint64 versionOf(const QString &name)
{
    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(name);
    return split ? split->version : 0;
}

} // namespace

QList<SavedModel> scanSavedModels(const QString &dataFolder, const QString &personName,
                                  const QSet<QString> &phoneFolderNames)
{
    QList<SavedModel> models;
    const QString personFolder = ModelFolders::sanitizedName(personName);
    // When the sanitized person name is not a single component, the backups are skipped, but the
    // work folder is still scanned.
    if (isSinglePathComponent(personFolder)) {
        const QString backups = dataFolder + QLatin1Char('/') + DataFolderNames::backups + QLatin1Char('/') + personFolder;
        for (const QString &name : entries(backups)) {
            // Entries must be a plain component that parses as name plus version; anything else in
            // the backup folder is ignored.
            if (!isSinglePathComponent(name) || !ModelFolders::splitNameVersion(name))
                continue;
            SavedModel model;
            model.name = name;
            model.folder = backups + QLatin1Char('/') + name;
            // A backup counts as ready when none of the required files is missing from its folder.
            model.ready = ModelFolders::missingFiles(ModelFolders::requiredFiles(), model.folder).isEmpty();
            model.inSharedFolder = phoneFolderNames.contains(name);
            model.size = modelSizeFromConfig(model.folder + QStringLiteral("/model"));
            models.append(model);
        }
    }
    const QString work = dataFolder + QLatin1Char('/') + DataFolderNames::work;
    for (const QString &name : entries(work)) {
        if (!isSinglePathComponent(name))
            continue;
        const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(name);
        // A work folder counts only when its name part matches the sanitized person name, ignoring
        // case.
        if (!split || split->name.compare(personFolder, Qt::CaseInsensitive) != 0)
            continue;
        // A name already listed from the backups is not added twice, so the backup entry is the
        // one kept.
        if (std::any_of(models.cbegin(), models.cend(), [&name](const SavedModel &m) { return m.name == name; }))
            continue;
        const QString folder = work + QLatin1Char('/') + name;
        // Only work folders holding model/model.safetensors count, and ready is not set for them
        // here.
        if (!QFileInfo::exists(folder + QStringLiteral("/model/model.safetensors")))
            continue;
        SavedModel model;
        model.name = name;
        model.folder = folder;
        model.inSharedFolder = phoneFolderNames.contains(name);
        model.size = modelSizeFromConfig(folder + QStringLiteral("/model"));
        models.append(model);
    }
    // Newest version first; the stable sort keeps backups ahead of work entries of equal version.
    std::stable_sort(models.begin(), models.end(),
                     [](const SavedModel &a, const SavedModel &b) { return versionOf(a.name) > versionOf(b.name); });
    return models;
}

QSet<QString> phoneFolderModelNames(const std::optional<QString> &macFolder)
{
    QSet<QString> names;
    // No Mac folder yields an empty set, so no model counts as in the shared folder.
    if (!macFolder)
        return names;
    for (const ModelFolders::Model &model : ModelFolders::findModels(*macFolder))
        names.insert(model.name);
    return names;
}

QString savedModelStatus(const SavedModel &model)
{
    // Checked in order: in the Mac folder, then ready, otherwise not yet converted.
    if (model.inSharedFolder)
        return QStringLiteral("liegt im Mac-Ordner");
    if (model.ready)
        return QStringLiteral("nur auf diesem Mac, nicht im Mac-Ordner");
    return QStringLiteral("trainiert, noch nicht fürs iPhone umgewandelt");
}

SavedModelAction savedModelAction(const SavedModel &model, bool hasTargetFolder)
{
    // No action for a model already in the Mac folder or when there is no folder to put it in. A
    // ready model is placed, a model with a known size is converted, and anything else gets none.
    if (model.inSharedFolder || !hasTargetFolder)
        return SavedModelAction::none;
    if (model.ready)
        return SavedModelAction::place;
    if (model.size)
        return SavedModelAction::convert;
    return SavedModelAction::none;
}

} // namespace Halvora
