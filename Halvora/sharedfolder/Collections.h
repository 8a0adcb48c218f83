#pragma once

#include "sharedfolder/SharedFolderRecords.h"

#include <QList>
#include <QString>

// The packages grouped by person.
namespace Halvora::SharedFolder {

struct GroupedPackages {
    QList<Collection> collections; // in plain text order of their labels
    QList<MireldbFile> singleFiles; // package files of no phone, in the order given
};

// Groups package files (newest first) by phone and the phones by person name, ignoring
// case. What each phone's import record in `dataFolder` lists with its current size
// counts as imported.
GroupedPackages groupPackages(const QList<MireldbFile> &files, const QString &dataFolder);

// The index of the collection's packages as they and its imported file names stand.
PackageIndex indexPackages(const Collection &collection);

} // namespace Halvora::SharedFolder
