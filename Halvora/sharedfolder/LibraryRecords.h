#pragma once

#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QHash>
#include <QString>

// The import records "library/<code>/library.json" that the import script keeps in the
// data folder, one per phone. A record that can't be read counts as empty.
namespace Halvora::SharedFolder {

struct LibraryInfo {
    qint64 count = 0;
    QHash<QString, qint64> imported; // file name → size in bytes
};
struct ImportEntry {
    qint64 size = 0;
    bool full = false;

    friend bool operator==(const ImportEntry &, const ImportEntry &) = default;
};
struct ImportSummary {
    qint64 sampleCount = 0;
    bool newDataWaits = false;

    friend bool operator==(const ImportSummary &, const ImportSummary &) = default;
};

// The record of a phone in `dataFolder`, and in the app's data folder.
QString libraryRecordPath(const QString &dataFolder, const QString &code);
QString libraryRecordPath(const QString &code);
LibraryInfo readLibraryInfo(const QString &dataFolder, const QString &code);
LibraryInfo readLibraryInfo(const QString &code);
QHash<QString, ImportEntry> readLibraryImports(const QString &dataFolder, const QString &code);
QHash<QString, ImportEntry> readLibraryImports(const QString &code);
// The samples imported from the person's phones, and whether a package in the person
// folders of the person's "ModellTraining" waits to be imported.
ImportSummary importSummary(const KnownPerson &person);
// The same of each person, by KnownPerson::id(); the packages of a folder are read once
// for every person in it.
QHash<QString, ImportSummary> importSummaries(const QList<KnownPerson> &people, const QString &dataFolder,
                                              SharedFolderFiles::FolderListings &listings);

} // namespace Halvora::SharedFolder
