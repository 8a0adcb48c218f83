#include "ModelLookups.h"

#include "records/ModelFolders.h"
#include "records/TextCompare.h"

namespace Halvora::SharedFolder {

namespace {

std::optional<QString> latestModelName(const KnownPerson &person, const QStringList &knownNames)
{
    const QString base = ModelFolders::sanitizedName(person.name);
    std::optional<QString> latest;
    qint64 highest = 0;
    for (const QString &name : knownNames) {
        const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(name);
        // The name part as found: a model "Ilse Mai-V4" is not one of "Ilse-Mai".
        if (!split || !equalIgnoringCase(split->name, base))
            continue;
        if (!latest || split->version > highest) {
            latest = name;
            highest = split->version;
        }
    }
    return latest;
}

std::optional<QDateTime> modelDate(const QString &name, const QList<TrainingHistory::Entry> &history,
                                   const QList<ModelFolders::Model> &folderModels)
{
    std::optional<QDateTime> latest;
    for (const TrainingHistory::Entry &entry : history) {
        if (entry.model == name && (!latest || entry.date > *latest))
            latest = entry.date;
    }
    if (latest)
        return latest;

    for (const ModelFolders::Model &model : folderModels) {
        // A folder whose date can't be read says nothing about when the model was made.
        if (model.name != name || !model.date.isValid() || model.date == ModelFolders::distantPast())
            continue;
        if (!latest || model.date > *latest)
            latest = model.date;
    }
    return latest;
}

} // namespace

QStringList ModelFacts::knownModelNames(const std::optional<QString> &sharedFolder) const
{
    if (!sharedFolder)
        return workModelNames;
    return workModelNames + folderModelNames.value(*sharedFolder);
}

ModelFacts readModelFacts(const QList<KnownPerson> &people, const QStringList &folders)
{
    ModelFacts facts;
    facts.workModelNames = ModelFolders::knownModelNames(std::nullopt);
    facts.history = TrainingHistory::load();

    QHash<QString, QList<ModelFolders::Model>> models;
    const auto modelsOf = [&](const QString &folder) -> const QList<ModelFolders::Model> & {
        auto found = models.find(folder);
        if (found != models.end())
            return *found;
        found = models.insert(folder, ModelFolders::findModels(folder));
        QStringList &names = facts.folderModelNames[folder];
        for (const ModelFolders::Model &model : std::as_const(*found))
            names.append(model.name);
        return *found;
    };
    for (const QString &folder : folders)
        modelsOf(folder);

    for (const KnownPerson &person : people) {
        const QList<ModelFolders::Model> &own = modelsOf(person.folder);
        PersonModel model;
        model.latestName = latestModelName(person, facts.knownModelNames(person.folder));
        if (model.latestName)
            model.date = modelDate(*model.latestName, facts.history, own);
        facts.people.insert(person.id(), model);
    }
    return facts;
}

} // namespace Halvora::SharedFolder
