#pragma once

#include "records/TrainingHistory.h"
#include "sharedfolder/LibraryRecords.h"
#include "sharedfolder/SharedFolderManager.h"
#include "simplemode/SimpleModeRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the main view derives from its state for its screens, as plain functions over the
// values they read. Nothing here touches the disk; MainViewModel gathers the inputs.
namespace Halvora::MainViewData {

using ImportSummary = SharedFolder::ImportSummary;

// The first collection whose key is exactly `key`.
std::optional<Collection> collectionWithKey(const QList<Collection> &collections,
                                            const std::optional<QString> &key);

// The phones of the chosen training data: the collection's, else the one named in the
// export file's name, else none.
QStringList currentDeviceIDs(const std::optional<Collection> &selected, const std::optional<QString> &exportFile);

// What the people picker knows of one person.
struct PersonFacts {
    KnownPerson person;
    ImportSummary imports;
    std::optional<QString> latestModelName;
    std::optional<QDateTime> modelDate;
    QString readablePath;
    bool isOpenFolder = false; // the person's folder is the shared folder in use
};
// "Ilse-V3 · 1.234 Aufnahmen · nichts Neues"
QString personDetail(const ImportSummary &imports, const std::optional<QString> &latestModelName);
PeoplePicker::Entry peopleEntry(const PersonFacts &facts, const std::optional<QString> &selectedCollection);

// A person counts for the way back to the profiles when recordings were imported or new
// ones wait.
bool hasData(const ImportSummary &imports);
// The title of the way back from the setup page to the other people.
std::optional<QString> backToPeopleLabel(const QList<KnownPerson> &others);

// What is new in the collection, from the merged counts of its new packages
// (SharedFolderManager::newPackageStats): "2 neue Sätze und 5 neue Wörter", or "neue
// Aufnahmen" while no new package's counts are known; none without new packages.
std::optional<QString> freshDataSummary(const std::optional<Collection> &selected,
                                        const std::optional<PackageStats> &newStats);

// The person's model with the highest version among `knownModelNames` (the first of
// equal versions), with recordings and minutes from its oldest history entry.
std::optional<SimpleStart::CurrentModel> currentModel(const QString &personName, const QStringList &knownModelNames,
                                                      QList<TrainingHistory::Entry> history);

} // namespace Halvora::MainViewData
