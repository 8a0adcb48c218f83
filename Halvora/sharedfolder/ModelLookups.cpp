#include "ModelLookups.h"

#include "records/ModelFolders.h"
#include "records/TextCompare.h"
#include "records/TrainingHistory.h"

namespace Halvora::SharedFolder {

std::optional<QString> latestModelName(const KnownPerson &person)
{
    const QString base = ModelFolders::sanitizedName(person.name);
    std::optional<QString> latest;
    qint64 highest = 0;
    for (const QString &name : ModelFolders::knownModelNames(person.folder)) {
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

std::optional<QDateTime> currentModelDate(const KnownPerson &person)
{
    const std::optional<QString> name = latestModelName(person);
    if (!name)
        return std::nullopt;

    std::optional<QDateTime> latest;
    for (const TrainingHistory::Entry &entry : TrainingHistory::load()) {
        if (entry.model == *name && (!latest || entry.date > *latest))
            latest = entry.date;
    }
    if (latest)
        return latest;

    for (const ModelFolders::Model &model : ModelFolders::findModels(person.folder)) {
        // A folder whose date can't be read says nothing about when the model was made.
        if (model.name != *name || !model.date.isValid() || model.date == ModelFolders::distantPast())
            continue;
        if (!latest || model.date > *latest)
            latest = model.date;
    }
    return latest;
}

} // namespace Halvora::SharedFolder
