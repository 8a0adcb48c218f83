#pragma once

#include "sharedfolder/MoveNote.h"
#include "sharedfolder/SharedFolderRecords.h"
#include "sharedfolder/SharedFolderScan.h"

#include <QDateTime>
#include <QFlags>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>

class QThreadPool;
template<typename T>
class QFutureWatcher;

namespace Halvora {
class FolderWatch;
class Settings;
}

namespace HalvoraTest {
class ManagerUnderTest;
}

namespace Halvora {

// The shared folder ("Mac-Ordner") the phone app writes, and what is known of the persons
// and phones that use it: the observed state, its settings, the operations on it and the
// scan. Lives on the main thread; every field notifies its observers when an assignment
// changes it (lists of records without equality: on every assignment), and `changed`
// says once which fields one step changed, so a view that shows several of them rebuilds
// once per scan. The scan itself (SharedFolder::scan) runs on a pool thread; the helpers
// that need no state are free functions of their own (SharedFolder::…).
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
    using FolderFacts = SharedFolder::FolderFacts;
    using ImportSummary = SharedFolder::ImportSummary;

    using TextMap = QMap<QString, QString>;
    using TextSet = QSet<QString>;
    using PackageStatsMap = QHash<QString, PackageStats>;
    using OptionalText = std::optional<QString>;
    using OptionalMoveNote = std::optional<MoveNote::Content>;
    using OptionalFolderFacts = std::optional<FolderFacts>;
    using ImportSummaries = QHash<QString, ImportSummary>;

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
    Q_PROPERTY(OptionalFolderFacts folderFacts READ folderFacts NOTIFY folderFactsChanged)
    Q_PROPERTY(ImportSummaries importSummaries READ importSummaries NOTIFY importSummariesChanged)

public:
    // The observed fields, for `changed`.
    enum class Field : quint32 {
        folderPath = 1u << 0,
        noFolderMode = 1u << 1,
        collections = 1u << 2,
        packageStats = 1u << 3,
        statsInProgress = 1u << 4,
        singleFiles = 1u << 5,
        mireldbFiles = 1u << 6,
        movedNote = 1u << 7,
        correctionNote = 1u << 8,
        deviceFolders = 1u << 9,
        moveNote = 1u << 10,
        deviceNames = 1u << 11,
        notSamePerson = 1u << 12,
        arrivalNotes = 1u << 13,
        newPeople = 1u << 14,
        deviceReports = 1u << 15,
        folderFacts = 1u << 16,
        importSummaries = 1u << 17,
    };
    Q_DECLARE_FLAGS(Fields, Field)

    // The device-folder value of a phone whose data stays on this Mac.
    static QString localOnly(); // "lokal"

    // Restores the five shared-folder keys of `settings`, which must outlive the manager.
    // Runs no scan: start() does that.
    explicit SharedFolderManager(Settings &settings, QObject *parent = nullptr);
    ~SharedFolderManager() override;

    // Runs the first scan and rescans whenever the application becomes active or a folder
    // the last scan read changes, or the folder in use itself goes or comes back (a moment
    // after the change), and once an export waiting in Downloads has settled.
    void start();
    // Rebuilds the derived state from the shared folder, Downloads and the data folder:
    // starts a scan on a pool thread and returns at once; its result is taken over on the
    // main thread in one step. Asked for while a scan runs, one more scan follows it.
    // Never fails: what can't be listed, read or moved counts as not there. Moves out of
    // Downloads that failed are tried again here; a scan for a change on disk tries again
    // only those of exports that have changed since.
    void refresh();
    // True from refresh() until the last scan asked for is taken over.
    bool isScanning() const { return m_scanWatcher != nullptr; }

    // --- Injectable surroundings (tests) ---
    using Clock = std::function<QDateTime()>;
    // The current time; arrivals younger than a few seconds wait for the next scan.
    void setClock(Clock clock);
    QDateTime now() const;
    // The user's Downloads folder; an empty path means there is none.
    using FolderLocation = std::function<QString()>;
    void setDownloadsLocation(FolderLocation location);
    QString downloadsFolder() const;
    // Reads one package's statistics on a pool thread (SharedFolder::readPackageStats).
    using PackageReader = std::function<std::optional<PackageStats>(const QString &path)>;
    void setPackageReader(PackageReader reader);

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
    // What the last scan, or the folder choice, found of the folder in use.
    const OptionalFolderFacts &folderFacts() const { return m_folderFacts; }
    // The persons' import summaries as the last scan found them, by KnownPerson::id().
    const ImportSummaries &importSummaries() const { return m_importSummaries; }

    // --- Queries ---
    bool isFolderChosen() const;
    bool isLocalOnly(const QStringList &deviceIDs) const;
    // The existing device folders of these phones, each once, in first-seen order.
    QStringList foldersForDevices(const QStringList &deviceIDs) const;

    // The folder in use, or the Mac-Ordner above it, holds a phone's items; its facts as
    // stored, never listed here. Until they are found for this folder, true: a warning
    // that the folder is empty waits for the scan that shows it.
    bool currentFolderHasPhoneData() const;
    // looksLikeMacFolder of the folder in use, from the same facts; true until then.
    bool currentFolderLooksShared() const;
    // The person's summary from the last scan; nothing imported and nothing new before one.
    ImportSummary importSummary(const KnownPerson &person) const;

    // The persons with a folder that exists, by name ignoring case, then by folder.
    QList<KnownPerson> knownPeople() const;
    // Device code → folder of the phones named `name` (ignoring case) whose folder exists.
    TextMap personDeviceFolders(const QString &name) const;

    // The cached statistics of the file's current version; absent while none are cached.
    std::optional<PackageStats> statsForFile(const MireldbFile &file) const;
    // The cached statistics of the collection's packages not imported yet, merged in the
    // packages' order; absent while none of them are cached.
    std::optional<PackageStats> newPackageStats(const Collection &collection) const;

    // Memory and model of the collection's phones: what the newest package that knows
    // the memory says, overruled by the phone's own device file.
    QList<DeviceInfo> deviceInfos(const Collection &collection) const;
    // Phones before tablets, then by device code.
    QList<DeviceInfo> sortedDeviceInfos(const Collection &collection) const;
    // Of device infos already read: the one with the least memory, the earlier of equal ones.
    static std::optional<DeviceInfo> smallestDevice(const QList<DeviceInfo> &infos);
    // The model with the oldest chip generation.
    static std::optional<QString> oldestDeviceModel(const QList<DeviceInfo> &infos);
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
    // Trash, on `pool` (the global pool when none is given); gives how many went. Only
    // packages imported with their current size. Once they are moved, and only when some
    // went, the note says how many, and a scan follows it.
    QCoro::Task<int> trashOlderPackages(QThreadPool *pool = nullptr);

signals:
    // Once per step (a scan taken over, an operation, a batch of statistics): the fields
    // it changed, after their own signals.
    void changed(Halvora::SharedFolderManager::Fields fields);
    // The last scan asked for was taken over (after its `changed`); isScanning() is false.
    void scanned();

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
    void folderFactsChanged();
    void importSummariesChanged();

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
    void setFolderFacts(const OptionalFolderFacts &facts);
    void setImportSummaries(const ImportSummaries &summaries);

    // Changing one entry in place always notifies, even when the value stays the same.
    void setDeviceFolder(const QString &code, const QString &path);
    void removeDeviceFolder(const QString &code);
    void setDeviceName(const QString &code, const QString &name);
    void insertNotSamePerson(const QString &code);
    void setPackageStatsEntry(const QString &key, const PackageStats &stats);
    void insertStatsInProgress(const QString &key);
    void removeStatsInProgress(const QString &key);
    // Replaces the note with the same id and puts it at the end.
    void addArrivalNote(const ArrivalNote &note);

    // Each write stores the whole current value.
    void storeFolderPath();
    void storeNoFolderMode();
    void storeDeviceNames();
    void storeNotSamePerson();
    void storeDeviceFolders();

    void restoreSettings();

    // --- The scan and the statistics ---
    // Starts a scan, or one more after the running one.
    void requestScan();
    // Copies what the scan needs and starts it on the scan pool.
    void startScan();
    // Takes over a scan's result in one step, then starts the statistics it names.
    void applyScan(const SharedFolder::ScanResult &result);
    void scanFinished();
    // Starts one background read over the packages the scan named; results come back in batches.
    void startPackageStats(const SharedFolder::ScanResult &result);
    void storePackageStats(const QList<SharedFolder::StatsRead> &reads);

    // Holds back `changed` until the outermost batch of one step ends, then says at once
    // which fields the step changed.
    class ChangeBatch {
    public:
        explicit ChangeBatch(SharedFolderManager &manager)
            : m_manager(manager)
        {
            ++m_manager.m_batchDepth;
        }
        ~ChangeBatch()
        {
            if (--m_manager.m_batchDepth > 0)
                return;
            const Fields fields = std::exchange(m_manager.m_pendingChanges, {});
            if (fields)
                emit m_manager.changed(fields);
        }
        ChangeBatch(const ChangeBatch &) = delete;
        ChangeBatch &operator=(const ChangeBatch &) = delete;

    private:
        SharedFolderManager &m_manager;
    };
    void noteChange(Field field);
    template<typename T>
    void assign(T &field, const T &value, void (SharedFolderManager::*signal)(), Field which);
    void announce(void (SharedFolderManager::*signal)(), Field which);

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
    OptionalFolderFacts m_folderFacts;
    ImportSummaries m_importSummaries;

    Clock m_clock;
    FolderLocation m_downloadsLocation;
    PackageReader m_packageReader;

    Fields m_pendingChanges;
    int m_batchDepth = 0;

    // The running scan; its task touches no manager state, and a watcher that is gone
    // delivers nothing.
    std::unique_ptr<QFutureWatcher<SharedFolder::ScanResult>> m_scanWatcher;
    SharedFolder::TextMap m_scanFoldersBefore; // the device maps the running scan started from
    SharedFolder::TextMap m_scanNamesBefore;
    bool m_rescan = false;
    SharedFolder::FailedMoves m_failedMoves; // as the last scan left them
    bool m_retryFailedMoves = false;         // refresh() asked for the next scan
    std::optional<QString> m_noticeAfterScan; // the clean-up's notice outlives the next scan
    std::optional<QString> m_scanNotice;      // taken by the running scan
    quint64 m_statsChanges = 0;               // changes of packageStats and statsInProgress
    quint64 m_scanStatsChanges = 0;           // … when the running scan started
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::list<std::unique_ptr<QFutureWatcher<QList<SharedFolder::StatsRead>>>> m_statsReads;
    FolderWatch *m_folderWatch = nullptr; // from start() on
    std::chrono::milliseconds m_watchDelay; // from a change to the scan it asks for

    // Scans run on one pool, one at a time; package reads on the other, a few at a time,
    // so a large folder can't flood the machine. Destroyed first: they wait for what runs, which
    // touches no manager state and stops early once m_cancel is set.
    std::unique_ptr<QThreadPool> m_scanPool;
    std::unique_ptr<QThreadPool> m_statsPool;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SharedFolderManager::Fields)

} // namespace Halvora
