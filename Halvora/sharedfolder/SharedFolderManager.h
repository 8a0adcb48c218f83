#pragma once

#include "sharedfolder/MoveNote.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThreadPool;

namespace Halvora {

// The shared folder ("Mac-Ordner") the phone app writes, and what is known of the persons
// and phones that use it. Lives on the main thread; every field notifies its observers
// when an assignment changes it (lists of records without equality: on every assignment).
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
    Q_PROPERTY(OptionalText folderURL READ folderURL WRITE setFolderURL NOTIFY folderURLChanged)
    Q_PROPERTY(bool noFolderMode READ noFolderMode WRITE setNoFolderMode NOTIFY noFolderModeChanged)
    Q_PROPERTY(QList<Collection> collections READ collections WRITE setCollections NOTIFY collectionsChanged)
    Q_PROPERTY(PackageStatsMap packageStats READ packageStats WRITE setPackageStats NOTIFY packageStatsChanged)
    Q_PROPERTY(TextSet statsInProgress READ statsInProgress WRITE setStatsInProgress NOTIFY statsInProgressChanged)
    Q_PROPERTY(QList<MireldbFile> singleFiles READ singleFiles WRITE setSingleFiles NOTIFY singleFilesChanged)
    Q_PROPERTY(QList<MireldbFile> mireldbFiles READ mireldbFiles WRITE setMireldbFiles NOTIFY mireldbFilesChanged)
    Q_PROPERTY(OptionalText movedNote READ movedNote WRITE setMovedNote NOTIFY movedNoteChanged)
    Q_PROPERTY(OptionalText correctionNote READ correctionNote WRITE setCorrectionNote NOTIFY correctionNoteChanged)
    Q_PROPERTY(TextMap deviceFolders READ deviceFolders WRITE setDeviceFolders NOTIFY deviceFoldersChanged)
    Q_PROPERTY(OptionalMoveNote moveNote READ moveNote WRITE setMoveNote NOTIFY moveNoteChanged)
    Q_PROPERTY(TextMap deviceNames READ deviceNames WRITE setDeviceNames NOTIFY deviceNamesChanged)
    Q_PROPERTY(TextSet notSamePerson READ notSamePerson WRITE setNotSamePerson NOTIFY notSamePersonChanged)
    Q_PROPERTY(QList<ArrivalNote> arrivalNotes READ arrivalNotes WRITE setArrivalNotes NOTIFY arrivalNotesChanged)
    Q_PROPERTY(QList<NewPerson> newPeople READ newPeople WRITE setNewPeople NOTIFY newPeopleChanged)
    Q_PROPERTY(QList<DeviceReport> deviceReports READ deviceReports WRITE setDeviceReports NOTIFY deviceReportsChanged)

public:
    // The device-folder value of a phone whose data stays on this Mac.
    static QString localOnly(); // "lokal"

    static QString folderPathKey();
    static QString noFolderModeKey();
    static QString deviceNamesKey();
    static QString notSamePersonKey();
    static QString deviceFoldersKey();

    // Restores the stored settings from `settings` (the standard store when null).
    // Runs no scan: start() does that.
    explicit SharedFolderManager(std::unique_ptr<QSettings> settings = nullptr, QObject *parent = nullptr);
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
    const OptionalText &folderURL() const { return m_folderURL; }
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

    void setFolderURL(const OptionalText &folder);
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

    // --- Settings: each write stores the whole current value ---
    void storeFolderPath();
    void storeNoFolderMode();
    void storeDeviceNames();
    void storeNotSamePerson();
    void storeDeviceFolders();

    // --- Queries ---
    bool isFolderChosen() const;
    bool isLocalOnly(const QStringList &deviceIDs) const;
    // The existing device folders of these phones, each once, in first-seen order.
    QStringList foldersForDevices(const QStringList &deviceIDs) const;

    // --- Known people ---
    QList<KnownPerson> knownPeople() const;
    // Device code → folder of the phones named `name` (ignoring case) whose folder exists.
    TextMap personDeviceFolders(const QString &name) const;
    // Other persons whose phone items lie in `folder`, sorted.
    static QStringList otherPeopleInFolder(const QString &folder, const QString &name);

    // --- Readable paths and path tests ---
    struct SubfolderFinding {
        QString macFolder;
        QString subPath; // e.g. "ModellTraining/Ilse"

        friend bool operator==(const SubfolderFinding &, const SubfolderFinding &) = default;
    };
    static QString homeFolder();
    static QString readablePath(const QString &folder, const QString &home = homeFolder());
    static bool isUbiquitous(const QString &path);
    // The folder a readable path names, when it exists. Every piece must be one path
    // component, and the result stays inside the base the first piece names.
    static std::optional<QString> folderForReadablePath(const QString &text,
                                                        const QString &home = homeFolder());
    static std::optional<SubfolderFinding> enclosingMacFolder(const QString &folder);
    static bool isSameFile(const QString &a, const QString &b);

    // --- Device files and export names ---
    static const QRegularExpression &deviceItemPattern();
    static const QRegularExpression &exportNamePattern();
    static const QRegularExpression &deviceFilePattern();
    // "^[0-9A-Za-z]{4}$": only such codes ever name a path.
    static bool isValidDeviceCode(const QString &code);
    // A label made safe as one folder name inside its parent; "Sonstige" when nothing
    // usable is left.
    static QString folderNameForLabel(const QString &label);

    // Group 1 of the export-name pattern (the part before "-ModellTraining"); absent when
    // `base` is no export name.
    static std::optional<QString> exportNamePrefix(const QString &base);
    static std::optional<QString> deviceIDFromExportName(const QString &base);
    static QString collectionLabelFromExportName(const QString &base);
    // Device code → person name of the phone items found in `folder`.
    static TextMap scanDeviceNames(const QString &folder);
    // Moves loose exports of `folder` into one subfolder per person label.
    static void sortExportsIntoPersonFolders(const QString &folder);
    // Replaces deviceReports with what the device files of the known folders report.
    void readDeviceReports();
    // Top-level items of the shared folder that are not a phone's own items.
    QStringList rootItemsExceptDeviceItems() const;

    // --- Arrivals from Downloads ---
    // What one scan gathers while it runs.
    struct ScanWork {
        bool changed = false;   // deviceFolders was changed and must be stored
        QStringList movedNames; // file names moved out of Downloads, in move order
        QMap<QString, std::pair<QString, int>> newPersons; // code → (person, waiting exports)
    };
    // Takes in the exports waiting in Downloads; returns the items listed where they lie.
    QStringList takeInArrivals(ScanWork &work);
    // True when the scan lists `item` where it lies.
    bool takeInArrival(const QString &item, ScanWork &work);
    void addArrivalNote(const ArrivalNote &note);
    // (device code, folder) of the person's phone with the smallest code whose folder exists.
    std::optional<std::pair<QString, QString>> firstDeviceFolderOfPerson(const QString &name) const;
    // "ModellTraining" in the shared folder, or "Eingang" in the data folder without one.
    QStringList packageRoots() const;

    // --- Collections and single files ---
    void rebuildCollections();

    // --- Package statistics ---
    static QString statsKey(const MireldbFile &file);
    // Safe on any thread; absent when the file can't be read or isn't a package document.
    static std::optional<PackageStats> readPackageStats(const QString &file);
    // Starts a background read for every collection package not yet cached or being read.
    void startPackageStats();
    void storePackageStats(const QString &key, const std::optional<PackageStats> &stats);
    std::optional<PackageStats> statsForFile(const MireldbFile &file) const;

    // --- Device information ---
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

    // --- Package import records ---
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
    static QString libraryRecordPath(const QString &code);
    static LibraryInfo readLibraryInfo(const QString &code);
    static QHash<QString, ImportEntry> readLibraryImports(const QString &code);
    ImportSummary importSummary(const KnownPerson &person) const;

    // --- Folder checks: they only read the file system ---
    // The warning for a folder used to share with family and friends; absent for a Mac-Ordner.
    static std::optional<QString> sharingFolderWarning(const QString &folder);
    // A hint when the folder is the home folder, the Desktop, Documents or the iCloud Drive root.
    static std::optional<QString> wrongFolderHint(const QString &folder, const QString &home = homeFolder());
    // The folder, or the Mac-Ordner above it, holds the items of at least one phone.
    static bool hasPhoneData(const QString &folder);
    // In a cloud place, or a local folder with a phone's items and "TelefonAustausch".
    static bool looksLikeMacFolder(const QString &folder);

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
    // The Mac-Ordner above a subfolder, with correctionNote saying so; else `folder`
    // unchanged and correctionNote cleared.
    QString normalizedFolderChoice(const QString &folder);
    // Adopts the folder and the phones found in it, then scans. Refuses a sharing folder.
    FolderChange chooseFolder(const QString &folder);
    // Lets the phone write to `folder` unless its current folder shows newer signs of it.
    void adoptDeviceFolder(const QString &code, const QString &folder);
    static std::optional<QDateTime> newestDeviceFileDate(const QString &code, const QString &folder,
                                                         bool deviceFilesOnly);
    // Works without a shared folder from now on; folderURL stays. Scans.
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
    // Documents/Talvo/<name made safe>; nothing is created.
    static QString proposedFolder(const QString &name);
    // "In diesem Ordner arbeitet schon …": why a folder can't take one more person.
    static QString otherPeopleWarning(const QStringList &others);
    // Saves the phone's folder and name, then scans (or adopts the folder when none is
    // chosen). Refuses a folder where other people already work, and a sharing folder.
    FolderChange saveProfile(const NewPerson &person, const QString &folder);
    // Unlinks the person's phones, then scans. False (nothing done) for the current folder.
    bool removeProfile(const KnownPerson &person);

    // --- Old-package clean-up ---
    // Moves each phone's packages older than its newest complete imported one to the
    // Trash; returns how many went. Only packages imported with their current size.
    int trashOlderPackages();

    // --- Model lookups for persons ---
    // The person's model name with the highest version.
    static std::optional<QString> latestModelName(const KnownPerson &person);
    // When that model was made: from the training history, else from its folder.
    static std::optional<QDateTime> currentModelDate(const KnownPerson &person);

signals:
    void folderURLChanged();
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
    // One phone while the collections are built.
    struct Device {
        QString id;
        QString name;
        QList<MireldbFile> files; // newest first
        LibraryInfo info;
    };
    static Device buildDevice(const QString &code, const QList<MireldbFile> &files,
                              const QHash<QString, QString> &nameSources);
    static Collection buildCollection(const QString &key, QList<Device> devices);

    static QCoro::Task<> readStatsInBackground(QPointer<SharedFolderManager> manager, QThreadPool *pool,
                                               QString key, QString file);

    void restoreSettings();

    std::unique_ptr<QSettings> m_settings;
    bool m_started = false;

    OptionalText m_folderURL;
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
