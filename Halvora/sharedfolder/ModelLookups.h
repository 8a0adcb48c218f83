#pragma once

#include "records/TrainingHistory.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The models the persons already have, read by the scan so the views only look them up.
namespace Halvora::SharedFolder {

// The person's model name with the highest version, and when that model was made: from
// the training history, else from its folder.
struct PersonModel {
    std::optional<QString> latestName;
    std::optional<QDateTime> date;

    friend bool operator==(const PersonModel &, const PersonModel &) = default;
};

// What one scan found of the models.
struct ModelFacts {
    QStringList workModelNames;                   // the data folder's finished work folders
    QHash<QString, QStringList> folderModelNames; // the models of each shared folder, by the folder as saved
    QList<TrainingHistory::Entry> history;        // in file order
    QHash<QString, PersonModel> people;           // by KnownPerson::id()

    // ModelFolders::knownModelNames of `sharedFolder` as the scan found them; only the
    // work folders' for a folder it didn't look at.
    QStringList knownModelNames(const std::optional<QString> &sharedFolder) const;

    friend bool operator==(const ModelFacts &, const ModelFacts &) = default;
};

// Lists the work folders and the models of each of `folders` and of the persons' folders
// once, and reads the history once.
ModelFacts readModelFacts(const QList<KnownPerson> &people, const QStringList &folders);

} // namespace Halvora::SharedFolder
