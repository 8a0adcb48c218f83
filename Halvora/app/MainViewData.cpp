/*
 * Turns collections, export file names, import summaries and model lists into the plain values the
 * main view's screens show, and keeps no state of its own. Each function takes everything it reads
 * as arguments. MainViewModel gathers those inputs from the shared folder and the training history
 * and passes them in, so the functions can be called in any order.
 */
#include "MainViewData.h"

#include "platform/NumberFormat.h"
#include "records/ModelFolders.h"
#include "records/TextCompare.h"
#include "sharedfolder/ExportNames.h"

#include <QFileInfo>

namespace Halvora::MainViewData {

std::optional<Collection> collectionWithKey(const QList<Collection> &collections, const std::optional<QString> &key)
{
    // When no key is selected there is no collection, and the list is not searched.
    if (!key)
        return std::nullopt;
    for (const Collection &collection : collections) {
        if (collection.key == *key)
            return collection;
    }
    return std::nullopt;
}

QStringList currentDeviceIDs(const std::optional<Collection> &selected, const std::optional<QString> &exportFile)
{
    // A selected collection wins over an export file: its device IDs are returned even when a file
    // path is also set.
    if (selected)
        return selected->deviceIDs;
    if (!exportFile)
        return {};
    // The device ID is read from the file name without its folder and its last suffix. A name that
    // yields no ID gives an empty list rather than an error.
    const std::optional<QString> code =
        SharedFolder::deviceIDFromExportName(QFileInfo(*exportFile).completeBaseName());
    return code ? QStringList{*code} : QStringList{};
}

QString personDetail(const ImportSummary &imports, const std::optional<QString> &latestModelName)
{
    QStringList parts{latestModelName.value_or(QStringLiteral("noch kein Modell"))};
    // A sample count of zero drops the recordings part entirely, so a person with no model and no
    // samples reads "noch kein Modell · nichts Neues".
    if (imports.sampleCount >= 1)
        parts.append(formatGrouped(imports.sampleCount) + QStringLiteral(" Aufnahmen"));
    parts.append(imports.newDataWaits ? QStringLiteral("neue Trainingsdaten da") : QStringLiteral("nichts Neues"));
    return parts.join(QStringLiteral(" · "));
}

PeoplePicker::Entry peopleEntry(const PersonFacts &facts, const std::optional<QString> &selectedCollection)
{
    PeoplePicker::Entry entry;
    entry.id = facts.person.id();
    entry.name = facts.person.name;
    entry.path = facts.readablePath;
    entry.detail = personDetail(facts.imports, facts.latestModelName);
    entry.hasNewData = facts.imports.newDataWaits;
    entry.isOpenFolder = facts.isOpenFolder;
    // The entry is current only when the person's folder is the open one and the selected
    // collection key equals the person's name in lower case.
    entry.isCurrent = facts.isOpenFolder && selectedCollection == facts.person.name.toLower();
    entry.modelDate = facts.modelDate;
    return entry;
}

bool hasData(const ImportSummary &imports)
{
    return imports.sampleCount >= 1 || imports.newDataWaits;
}

std::optional<QString> backToPeopleLabel(const QList<KnownPerson> &others)
{
    if (others.isEmpty())
        return std::nullopt;
    // One other person gives a label naming them, such as "Zurück zu Ilse". Two or more give the
    // generic profile-list label, and none gives no way back.
    if (others.size() == 1)
        return QStringLiteral("Zurück zu ") + others.first().name;
    return QStringLiteral("Zurück zur Profilliste");
}

std::optional<QString> freshDataSummary(const std::optional<Collection> &selected,
                                        const std::optional<PackageStats> &newStats)
{
    // Nothing is reported unless a collection is selected and it has at least one new package.
    // With new packages but no known stats, only the generic text is returned.
    if (!selected || selected->newPackageCount <= 0)
        return std::nullopt;
    if (!newStats)
        return QStringLiteral("neue Aufnahmen");
    const PackageStats &sum = *newStats;
    // Adjective and noun agree in number and gender: "1 neuer Satz", "1 neues Wort".
    const QString sentences = sum.sentences == 1 ? QStringLiteral("neuer Satz") : QStringLiteral("neue Sätze");
    const QString words = sum.words == 1 ? QStringLiteral("neues Wort") : QStringLiteral("neue Wörter");
    // With 1 sentence and 5 words this gives "1 neuer Satz und 5 neue Wörter". A count of zero
    // takes the plural, as in "0 neue Sätze".
    return QStringLiteral("%1 %2 und %3 %4")
        .arg(QString::number(sum.sentences), sentences, QString::number(sum.words), words);
}

std::optional<SimpleStart::CurrentModel> currentModel(const QString &personName, const QStringList &knownModelNames,
                                                      QList<TrainingHistory::Entry> history)
{
    // The person's name is sanitized and then compared, ignoring case, with the name part of each
    // model name. Names that do not split into a name and a version are skipped.
    const QString wanted = ModelFolders::sanitizedName(personName);
    std::optional<ModelFolders::NameVersion> newest;
    QString newestName;
    for (const QString &name : knownModelNames) {
        const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(name);
        if (!split || !equalIgnoringCase(split->name, wanted))
            continue;
        // Because the comparison is strictly greater, the first of several names with equal
        // versions is kept.
        if (!newest || split->version > newest->version) {
            newest = split;
            newestName = name;
        }
    }
    if (!newest)
        return std::nullopt;

    SimpleStart::CurrentModel model{newestName, std::nullopt, std::nullopt};
    // The history is ordered by TrainingHistory::sortByDate, and the first entry in that order
    // with the newest model's name supplies recordings and minutes. With no matching entry, both
    // stay empty.
    TrainingHistory::sortByDate(history);
    for (const TrainingHistory::Entry &entry : history) {
        if (entry.model == newestName) {
            model.recordings = entry.recordings;
            model.minutes = entry.audioMinutes;
            break;
        }
    }
    return model;
}

} // namespace Halvora::MainViewData
