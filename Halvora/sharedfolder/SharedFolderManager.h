#pragma once

#include "sharedfolder/MoveNote.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThreadPool;

namespace Halvora {
class Settings;
}

namespace HalvoraTest {
class ManagerUnderTest;
}

namespace Halvora {

// The shared folder ("Mac-Ordner") the phone app writes, and what is known of the persons
// and phones that use it: the observed state, its settings, the operations on it and the
// scan. Lives on the main thread; every field notifies its observers when an assignment
// changes it (lists of records without equality: on every assignment). The helpers that
// need no state are free functions of their own (SharedFolder::…).
class SharedFolderManager : public QObject {
    Q_OBJECT
public:
    using MireldbFile = Halvora::MireldbFile;
    using Collection = Halvora::Collection;
    using PackageStats = Halvora::PackageStats;
    using DeviceReport = Halvora::DeviceReport;
    using ArrivalNote = Halvora::ArrivalNote;
    using NewPerson = Halvora::NewPerson;
    using KnownPerson = Halvora::KnownPerson;
    using DeviceInfo = Halvora::DeviceInfo;

    using TextMap = QMap<QString, QString>;
    using TextSet = QSet<QString>;
    using PackageStatsMap = QHash<QString, PackageStats>;
    using OptionalText = std::optional<QString>;
    using OptionalMoveNote = std::optional<MoveNote::Content>;

private:
    Q_PROPERTY(OptionalText folderPath READ folderPath NOTIFY folderPathChanged)
    Q_PROPERTY(bool noFolderMode READ noFolderMode NOTIFY noFolderModeChanged)
    Q_PROPERTY(QList<Collection> collections READ collections NOTIFY collectionsChanged)
    Q_PROPERTY(PackageStatsMap packageStats READ packageStats NOTIFY packageStatsChanged)
    Q_PROPERTY(TextSet statsInProgress READ statsInProgress NOTIFY statsInProgressChanged)
    Q_PROPERTY(QList<MireldbFile> singleFiles READ singleFiles NOTIFY singleFilesChanged)
    Q_PROPERTY(QList<MireldbFile> mireldbFiles READ mireldbFiles NOTIFY mireldbFilesChanged)
    Q_PROPERTY(OptionalText movedNote READ movedNote NOTIFY movedNoteChanged)
    Q_PROPERTY(OptionalText correctionNote READ correctionNote NOTIFY correctionNoteChanged)
    Q_PROPERTY(TextMap deviceFolders READ deviceFolders NOTIFY deviceFoldersChanged)
    Q_PROPERTY(OptionalMoveNote moveNote READ moveNote NOTIFY moveNoteChanged)
    Q_PROPERTY(TextMap deviceNames READ deviceNames NOTIFY deviceNamesChanged)
    Q_PROPERTY(TextSet notSamePerson READ notSamePerson NOTIFY notSamePersonChanged)
    Q_PROPERTY(QList<ArrivalNote> arrivalNotes READ arrivalNotes NOTIFY arrivalNotesChanged)
    Q_PROPERTY(QList<NewPerson> newPeople READ newPeople NOTIFY newPeopleChanged)
    Q_PROPERTY(QList<DeviceReport> deviceReports READ deviceReports NOTIFY deviceReportsChanged)

public:
    // The device-folder value of a phone whose data stays on this Mac.
    static QString localOnly(); // "lokal"

    // Restores the five shared-folder keys of `settings`, which must outlive the manager.
    // Runs no scan: start() does that.
    explicit SharedFolderManager(Settings &settings, QObject *parent = nullptr);
    ~SharedFolderManager() override;

    // Runs the first scan and rescans whenever the application becomes active.
    void start();
    // Rebuilds the derived state from the shared folder, Downloads and the data folder.
    // Never fails: what can't be listed, read or moved counts as not there.
    void refresh();

    // --- Injectable surroundings (tests) ---
    using Clock = std::function<QDateTime()>;
    // The current time; arrivals younger than a few seconds wait for the next scan.
    void setClock(Clock clock);
    QDateTime now() const;
    // The user's Downloads folder; an empty path means there is none.
    using FolderLocation = std::function<QString()>;
    void setDownloadsLocation(FolderLocation location);
    QString downloadsFolder() const;

    // --- Observed fields ---
    const OptionalText &folderPath() const { return m_folderPath; }
    bool noFolderMode() const { return m_noFolderMode; }
    const QList<Collection> &collections() const { return m_collections; }
    const PackageStatsMap &packageStats() const { return m_packageStats; }
    const TextSet &statsInProgress() const { return m_statsInProgress; }
    const QList<MireldbFile> &singleFiles() const { return m_singleFiles; }
    const QList<MireldbFile> &mireldbFiles() const { return m_mireldbFiles; }
    const OptionalText &movedNote() const { return m_movedNote; }
    const OptionalText &correctionNote() const { return m_correctionNote; }
    const TextMap &deviceFolders() const { return m_deviceFolders; }
    const OptionalMoveNote &moveNote() const { return m_moveNote; }
    const TextMap &deviceNames() const { return m_deviceNames; }
    const TextSet &notSamePerson() const { return m_notSamePerson; }
    const QList<ArrivalNote> &arrivalNotes() const { return m_arrivalNotes; }
    const QList<NewPerson> &newPeople() const { return m_newPeople; }
    const QList<DeviceReport> &deviceReports() const { return m_deviceReports; }

    // --- Queries ---
    bool isFolderChosen() const;
    bool isLocalOnly(const QStringList &deviceIDs) const;
    // The existing device folders of these phones, each once, in first-seen order.
    QStringList foldersForDevices(const QStringList &deviceIDs) const;

    // The persons with a folder that exists, by name ignoring case, then by folder.
    QList<KnownPerson> knownPeople() const;
    // Device code → folder of the phones named `name` (ignoring case) whose folder exists.
    TextMap personDeviceFolders(const QString &name) const;

    // The cached statistics of the file's current version; absent while none are cached.
    std::optional<PackageStats> statsForFile(const MireldbFile &file) const;

    // Memory and model of the collection's phones: what the newest package that knows
    // the memory says, overruled by the phone's own device file.
    QList<DeviceInfo> deviceInfos(const Collection &collection) const;
    // Phones before tablets, then by device code.
    QList<DeviceInfo> sortedDeviceInfos(const Collection &collection) const;
    std::optional<DeviceInfo> smallestDevice(const Collection &collection) const;
    // The model with the oldest chip generation.
    std::optional<QString> oldestDeviceModel(const Collection &collection) const;
    QStringList devicesWithoutInfo(const Collection &collection) const;
    // Reports of the current folder, most recently seen first.
    QList<DeviceReport> currentFolderReports() const;
    // Reports of the current folder whose person has no collection, by person.
    QList<DeviceReport> reportsWithoutCollection() const;

    // --- Folder choice ---
    // What an operation on the folder choice did, so a view can close its notice only when
    // the folder really changed, and otherwise say why.
    struct FolderChange {
        enum class Outcome {
            changed,   // the folder in use (or the phone's folder) is now another one
            unchanged, // it already was; settings were written and a scan ran all the same
            refused,   // nothing was done; `reason` says why
        };
        Outcome outcome = Outcome::unchanged;
        QString folder; // the folder taken, after a subfolder gave way to its Mac-Ordner
        QString reason; // refused: the German text to show

        bool changed() const { return outcome == Outcome::changed; }
        bool refused() const { return outcome == Outcome::refused; }
    };
    // A saved folder that lies inside a subfolder of a Mac-Ordner.
    struct SavedFolderFinding {
        QString savedFolder;
        QString macFolder;
        QString subPath;

        friend bool operator==(const SavedFolderFinding &, const SavedFolderFinding &) = default;
    };
    // Adopts the folder and the phones found in it, then scans. Refuses a sharing folder.
    FolderChange chooseFolder(const QString &folder);
    // Works without a shared folder from now on; folderPath stays. Scans.
    FolderChange chooseNoFolder();
    // The existing folder the move note names, read through folderForReadablePath.
    std::optional<QString> movedFolder() const;
    // Switches to the folder a move note names, taking along the phones of the old folder.
    FolderChange followMove(const QString &folder);
    QList<SavedFolderFinding> foldersInsideSubfolders() const;
    // Puts every saved folder back to the Mac-Ordner above it, then scans.
    FolderChange fixFoldersInsideSubfolders();

    // --- New persons and profiles ---
    // Unlinks the phone from the person it was put with and brings its exports back to
    // Downloads, so it comes up as a new person. Returns how many exports came back.
    int markOtherPerson(const QString &code);
    // False when no note had this id.
    bool dismissArrivalNote(const ArrivalNote &note);
    // Saves the phone's folder and name, then scans (or adopts the folder when none is
    // chosen). Refuses a folder where other people already work, and a sharing folder.
    FolderChange saveProfile(const NewPerson &person, const QString &folder);
    // Unlinks the person's phones, then scans. False (nothing done) for the current folder.
    bool removeProfile(const KnownPerson &person);

    // --- Old-package clean-up ---
    // Moves each phone's packages older than its newest complete imported one to the
    // Trash; returns how many went. Only packages imported with their current size.
    int trashOlderPackages();

signals:
    void folderPathChanged();
    void noFolderModeChanged();
    void collectionsChanged();
    void packageStatsChanged();
    void statsInProgressChanged();
    void singleFilesChanged();
    void mireldbFilesChanged();
    void movedNoteChanged();
    void correctionNoteChanged();
    void deviceFoldersChanged();
    void moveNoteChanged();
    void deviceNamesChanged();
    void notSamePersonChanged();
    void arrivalNotesChanged();
    void newPeopleChanged();
    void deviceReportsChanged();

private:
    // Tests arrange any state through these.
    friend class HalvoraTest::ManagerUnderTest;

    void setFolderPath(const OptionalText &folder);
    void setNoFolderMode(bool on);
    void setCollections(const QList<Collection> &collections);
    void setPackageStats(const PackageStatsMap &stats);
    void setStatsInProgress(const TextSet &keys);
    void setSingleFiles(const QList<MireldbFile> &files);
    void setMireldbFiles(const QList<MireldbFile> &files);
    void setMovedNote(const OptionalText &note);
    void setCorrectionNote(const OptionalText &note);
    void setDeviceFolders(const TextMap &folders);
    void setMoveNote(const OptionalMoveNote &note);
    void setDeviceNames(const TextMap &names);
    void setNotSamePerson(const TextSet &codes);
    void setArrivalNotes(const QList<ArrivalNote> &notes);
    void setNewPeople(const QList<NewPerson> &people);
    void setDeviceReports(const QList<DeviceReport> &reports);

    // Changing one entry in place always notifies, even when the value stays the same.
    void setDeviceFolder(const QString &code, const QString &path);
    void removeDeviceFolder(const QString &code);
    void setDeviceName(const QString &code, const QString &name);
    void insertNotSamePerson(const QString &code);
    void setPackageStatsEntry(const QString &key, const PackageStats &stats);
    void insertStatsInProgress(const QString &key);
    void removeStatsInProgress(const QString &key);

    // Each write stores the whole current value.
    void storeFolderPath();
    void storeNoFolderMode();
    void storeDeviceNames();
    void storeNotSamePerson();
    void storeDeviceFolders();

    void restoreSettings();

    // --- Steps of the scan ---
    // What one scan gathers while it runs.
    struct ScanWork {
        bool changed = false;   // deviceFolders was changed and must be stored
        QStringList movedNames; // file names moved out of Downloads, in move order
        QMap<QString, std::pair<QString, int>> newPersons; // code → (person, waiting exports)
    };
    // Replaces deviceReports with what the device files of the known folders report.
    void readDeviceReports();
    // Top-level items of the shared folder that are not a phone's own items.
    QStringList rootItemsExceptDeviceItems() const;
    // Takes in the exports waiting in Downloads; returns the items listed where they lie.
    QStringList takeInArrivals(ScanWork &work);
    // True when the scan lists `item` where it lies.
    bool takeInArrival(const QString &item, ScanWork &work);
    void addArrivalNote(const ArrivalNote &note);
    // (device code, folder) of the person's phone with the smallest code whose folder exists.
    std::optional<std::pair<QString, QString>> firstDeviceFolderOfPerson(const QString &name) const;
    // "ModellTraining" in the shared folder, or "Eingang" in the data folder without one.
    QStringList packageRoots() const;
    void rebuildCollections();
    // Starts a background read for every collection package not yet cached or being read.
    void startPackageStats();
    void storePackageStats(const QString &key, const std::optional<PackageStats> &stats);
    static QCoro::Task<> readStatsInBackground(QPointer<SharedFolderManager> manager, QThreadPool *pool,
                                               QString key, QString file);

    // --- Steps of the folder choice ---
    // The Mac-Ordner above a subfolder, with correctionNote saying so; else `folder`
    // unchanged and correctionNote cleared.
    QString normalizedFolderChoice(const QString &folder);
    // Lets the phone write to `folder` unless its current folder shows newer signs of it.
    void adoptDeviceFolder(const QString &code, const QString &folder);

    Settings &m_settings;
    bool m_started = false;

    OptionalText m_folderPath;
    bool m_noFolderMode = false;
    QList<Collection> m_collections;
    PackageStatsMap m_packageStats;
    TextSet m_statsInProgress;
    QList<MireldbFile> m_singleFiles;
    QList<MireldbFile> m_mireldbFiles;
    OptionalText m_movedNote;
    OptionalText m_correctionNote;
    TextMap m_deviceFolders;
    OptionalMoveNote m_moveNote;
    TextMap m_deviceNames;
    TextSet m_notSamePerson;
    QList<ArrivalNote> m_arrivalNotes;
    QList<NewPerson> m_newPeople;
    QList<DeviceReport> m_deviceReports;

    Clock m_clock;
    FolderLocation m_downloadsLocation;
    // Package reads run here, a few at a time, so a large folder can't flood the machine.
    // Destroyed first: it waits for running reads, which touch no manager state.
    std::unique_ptr<QThreadPool> m_statsPool;
};

} // namespace Halvora
