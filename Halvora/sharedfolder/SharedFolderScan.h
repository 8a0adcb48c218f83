#pragma once

#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/LibraryRecords.h"
#include "sharedfolder/MoveNote.h"
#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <utility>

// The scan of the shared folder, Downloads and the data folder, as one function that
// runs on any thread: it reads the file system, makes the moves into person folders and
// out of Downloads, and returns the state the manager then takes over in one step.
namespace Halvora::SharedFolder {

using TextMap = QMap<QString, QString>;
// Exports in Downloads whose move failed, by path, with their size and date at the time.
using FailedMoves = QHash<QString, SharedFolderFiles::FileFacts>;

// What a scan starts from, copied from the manager when the scan starts.
struct ScanInputs {
    std::optional<QString> folderPath;
    bool noFolderMode = false;
    TextMap deviceFolders;
    TextMap deviceNames;
    QSet<QString> notSamePerson;
    QString downloadsFolder; // empty when there is none
    QString dataFolder;
    QDateTime now;
    // Statistics cached or being read: their packages need no read.
    QHash<QString, PackageStats> packageStats;
    QSet<QString> statsInProgress;
    // Moves out of Downloads that failed before. Unless they are to be tried again, an
    // export among them that has not changed since stays where it is: its move would fail
    // the same way (a full volume), and each try writes to the folders that are watched.
    FailedMoves failedMoves;
    bool retryFailedMoves = true;
};

// Everything one scan found, in the manager's terms.
struct ScanResult {
    QList<DeviceReport> deviceReports;
    TextMap deviceFolders;
    TextMap deviceNames;
    bool deviceFoldersChanged = false; // to be stored
    QList<ArrivalNote> arrivalNotes;   // to be added, in this order
    QList<NewPerson> newPeople;
    std::optional<QString> movedNote;
    std::optional<MoveNote::Content> moveNote;
    QList<MireldbFile> mireldbFiles;
    QList<MireldbFile> singleFiles;
    QList<Collection> collections;
    // (statistics key, path) of the collection packages whose statistics are neither
    // cached nor being read, in collection and package order.
    QList<std::pair<QString, QString>> statsToRead;
    // The inputs' statistics being read, with those of statsToRead.
    QSet<QString> statsInProgress;
    // The folder in use as the views show it; absent without one.
    std::optional<FolderFacts> folderFacts;
    // importSummary of every person of deviceFolders and deviceNames, by KnownPerson::id().
    QHash<QString, ImportSummary> importSummaries;
    // The folders it listed, whose changes ask for the next scan.
    QStringList foldersRead;
    // How long until the youngest export waiting in Downloads has settled; none waits.
    std::optional<qint64> settleMilliseconds;
    // The exports whose move failed, in this scan or before it and not tried again.
    FailedMoves failedMoves;
};

// One package's statistics as a background read found them; absent when it failed.
struct StatsRead {
    QString key;
    std::optional<PackageStats> stats;
};

// The device-folder value of a phone whose data stays on this Mac.
QString localOnly(); // "lokal"

// Runs one scan. Never fails: what can't be listed, read or moved counts as not there.
// Stops early, with a result to be thrown away, once `cancelled` is set.
ScanResult scan(const ScanInputs &inputs, const std::atomic<bool> &cancelled);

// The current folder and the device folders (not "lokal"), each once, whose device
// files report the phones.
QStringList deviceReportFolders(const std::optional<QString> &folderPath, const TextMap &deviceFolders);
// The persons with a folder that exists, by name ignoring case, then by folder.
QList<KnownPerson> knownPeople(const TextMap &deviceFolders, const TextMap &deviceNames);
// Device code → folder of the phones named `name` (ignoring case) whose folder exists.
TextMap personDeviceFolders(const TextMap &deviceFolders, const TextMap &deviceNames, const QString &name);
// (device code, folder) of the person's phone with the smallest code whose folder exists.
std::optional<std::pair<QString, QString>> firstDeviceFolderOfPerson(const TextMap &deviceFolders,
                                                                     const TextMap &deviceNames, const QString &name);

} // namespace Halvora::SharedFolder
