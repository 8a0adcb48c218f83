#include "SharedFolderManager.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "platform/PropertyHelpers.h"
#include "platform/Settings.h"
#include "sharedfolder/FolderWatch.h"
#include "sharedfolder/PackageStatistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QPromise>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <tuple>

namespace Halvora {

namespace {

using SharedFolder::StatsRead;

// A finished watcher is deleted once its signal has returned; owned by the manager
// meanwhile, so it goes with it even when no event loop runs again (at exit).
void retire(QObject *watcher, QObject *owner)
{
    watcher->setParent(owner);
    watcher->deleteLater();
}

// A batch of reads hands its results back about this often, so the views redraw a few
// times a second while a large folder is read, not once per package.
constexpr qint64 kStatsReportMilliseconds = 100;
// Package reads run two at a time, so a large folder can't flood the machine.
constexpr int kStatsReaders = 2;
// A change in a watched folder is scanned this long after it, together with those that follow.
constexpr std::chrono::milliseconds kWatchDelay{1000};

void readPackages(QPromise<QList<StatsRead>> &promise, const SharedFolderManager::PackageReader &reader,
                  const QList<std::pair<QString, QString>> &reads)
{
    QList<StatsRead> done;
    QElapsedTimer sinceReport;
    sinceReport.start();
    for (const auto &[key, path] : reads) {
        if (promise.isCanceled())
            return;
        done.append(StatsRead{key, reader(path)});
        if (sinceReport.elapsed() >= kStatsReportMilliseconds) {
            promise.addResult(std::exchange(done, {}));
            sinceReport.restart();
        }
    }
    if (!done.isEmpty())
        promise.addResult(std::move(done));
}

// The entries `after` gives a new value compared with `before`, written over `current`:
// what a scan changed, on top of what changed on the main thread while it ran.
SharedFolder::TextMap merged(SharedFolder::TextMap current, const SharedFolder::TextMap &before,
                             const SharedFolder::TextMap &after)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.cend() || *old != it.value())
            current.insert(it.key(), it.value());
    }
    return current;
}

} // namespace

QString SharedFolderManager::localOnly()
{
    return SharedFolder::localOnly();
}

SharedFolderManager::SharedFolderManager(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_downloadsLocation([] { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); })
    , m_packageReader(&SharedFolder::readPackageStats)
    , m_cancel(std::make_shared<std::atomic<bool>>(false))
    , m_watchDelay(kWatchDelay)
    , m_scanPool(std::make_unique<QThreadPool>())
    , m_statsPool(std::make_unique<QThreadPool>())
{
    // Scans one after the other, and package reads beside them, so a long first read never
    // holds up a scan.
    m_scanPool->setMaxThreadCount(1);
    m_statsPool->setMaxThreadCount(kStatsReaders);
    restoreSettings();
}

SharedFolderManager::~SharedFolderManager()
{
    // What runs stops early; its results go nowhere.
    m_cancel->store(true);
    for (const auto &watcher : m_statsReads)
        watcher->cancel();
    m_scanWatcher.reset();
    m_statsReads.clear();
    m_scanPool.reset();
    m_statsPool.reset();
}

void SharedFolderManager::restoreSettings()
{
    m_noFolderMode = m_settings.noFolderMode();
    m_deviceNames = m_settings.deviceNames();
    m_notSamePerson = m_settings.notSamePerson();

    // A folder that is gone stays stored, so it comes back once it exists again.
    const QString folderPath = m_settings.sharedFolderPath();
    if (!folderPath.isEmpty() && Files::itemExists(folderPath))
        m_folderPath = folderPath;

    m_deviceFolders = m_settings.deviceFolders();
}

void SharedFolderManager::start()
{
    if (m_started)
        return;
    m_started = true;
    m_folderWatch = new FolderWatch(m_watchDelay, this);
    connect(m_folderWatch, &FolderWatch::scanWanted, this, &SharedFolderManager::requestScan);
    refresh();
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            QMetaObject::invokeMethod(this, &SharedFolderManager::refresh, Qt::QueuedConnection);
    });
}

void SharedFolderManager::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QDateTime SharedFolderManager::now() const
{
    return m_clock();
}

void SharedFolderManager::setDownloadsLocation(FolderLocation location)
{
    m_downloadsLocation = std::move(location);
}

QString SharedFolderManager::downloadsFolder() const
{
    return m_downloadsLocation();
}

void SharedFolderManager::setPackageReader(PackageReader reader)
{
    m_packageReader = std::move(reader);
}

void SharedFolderManager::noteChange(Field field)
{
    ChangeBatch batch(*this);
    m_pendingChanges |= field;
    if (field == Field::packageStats || field == Field::statsInProgress)
        ++m_statsChanges;
}

template<typename T>
void SharedFolderManager::assign(T &field, const T &value, void (SharedFolderManager::*signal)(), Field which)
{
    if (assignIfChanged(field, value, this, signal))
        noteChange(which);
}

void SharedFolderManager::announce(void (SharedFolderManager::*signal)(), Field which)
{
    emit(this->*signal)();
    noteChange(which);
}

void SharedFolderManager::setFolderPath(const OptionalText &folder)
{
    assign(m_folderPath, folder, &SharedFolderManager::folderPathChanged, Field::folderPath);
}

void SharedFolderManager::setNoFolderMode(bool on)
{
    assign(m_noFolderMode, on, &SharedFolderManager::noFolderModeChanged, Field::noFolderMode);
}

void SharedFolderManager::setCollections(const QList<Collection> &collections)
{
    m_collections = collections;
    announce(&SharedFolderManager::collectionsChanged, Field::collections);
}

void SharedFolderManager::setPackageStats(const PackageStatsMap &stats)
{
    assign(m_packageStats, stats, &SharedFolderManager::packageStatsChanged, Field::packageStats);
}

void SharedFolderManager::setStatsInProgress(const TextSet &keys)
{
    assign(m_statsInProgress, keys, &SharedFolderManager::statsInProgressChanged, Field::statsInProgress);
}

void SharedFolderManager::setSingleFiles(const QList<MireldbFile> &files)
{
    m_singleFiles = files;
    announce(&SharedFolderManager::singleFilesChanged, Field::singleFiles);
}

void SharedFolderManager::setMireldbFiles(const QList<MireldbFile> &files)
{
    m_mireldbFiles = files;
    announce(&SharedFolderManager::mireldbFilesChanged, Field::mireldbFiles);
}

void SharedFolderManager::setMovedNote(const OptionalText &note)
{
    assign(m_movedNote, note, &SharedFolderManager::movedNoteChanged, Field::movedNote);
}

void SharedFolderManager::setCorrectionNote(const OptionalText &note)
{
    assign(m_correctionNote, note, &SharedFolderManager::correctionNoteChanged, Field::correctionNote);
}

void SharedFolderManager::setDeviceFolders(const TextMap &folders)
{
    assign(m_deviceFolders, folders, &SharedFolderManager::deviceFoldersChanged, Field::deviceFolders);
}

void SharedFolderManager::setMoveNote(const OptionalMoveNote &note)
{
    assign(m_moveNote, note, &SharedFolderManager::moveNoteChanged, Field::moveNote);
}

void SharedFolderManager::setDeviceNames(const TextMap &names)
{
    assign(m_deviceNames, names, &SharedFolderManager::deviceNamesChanged, Field::deviceNames);
}

void SharedFolderManager::setNotSamePerson(const TextSet &codes)
{
    assign(m_notSamePerson, codes, &SharedFolderManager::notSamePersonChanged, Field::notSamePerson);
}

void SharedFolderManager::setArrivalNotes(const QList<ArrivalNote> &notes)
{
    assign(m_arrivalNotes, notes, &SharedFolderManager::arrivalNotesChanged, Field::arrivalNotes);
}

void SharedFolderManager::setNewPeople(const QList<NewPerson> &people)
{
    assign(m_newPeople, people, &SharedFolderManager::newPeopleChanged, Field::newPeople);
}

void SharedFolderManager::setDeviceReports(const QList<DeviceReport> &reports)
{
    m_deviceReports = reports;
    announce(&SharedFolderManager::deviceReportsChanged, Field::deviceReports);
}

void SharedFolderManager::setFolderFacts(const OptionalFolderFacts &facts)
{
    assign(m_folderFacts, facts, &SharedFolderManager::folderFactsChanged, Field::folderFacts);
}

void SharedFolderManager::setImportSummaries(const ImportSummaries &summaries)
{
    assign(m_importSummaries, summaries, &SharedFolderManager::importSummariesChanged, Field::importSummaries);
}

void SharedFolderManager::setDeviceFolder(const QString &code, const QString &path)
{
    m_deviceFolders.insert(code, path);
    announce(&SharedFolderManager::deviceFoldersChanged, Field::deviceFolders);
}

void SharedFolderManager::removeDeviceFolder(const QString &code)
{
    m_deviceFolders.remove(code);
    announce(&SharedFolderManager::deviceFoldersChanged, Field::deviceFolders);
}

void SharedFolderManager::setDeviceName(const QString &code, const QString &name)
{
    m_deviceNames.insert(code, name);
    announce(&SharedFolderManager::deviceNamesChanged, Field::deviceNames);
}

void SharedFolderManager::insertNotSamePerson(const QString &code)
{
    m_notSamePerson.insert(code);
    announce(&SharedFolderManager::notSamePersonChanged, Field::notSamePerson);
}

void SharedFolderManager::setPackageStatsEntry(const QString &key, const PackageStats &stats)
{
    m_packageStats.insert(key, stats);
    announce(&SharedFolderManager::packageStatsChanged, Field::packageStats);
}

void SharedFolderManager::insertStatsInProgress(const QString &key)
{
    m_statsInProgress.insert(key);
    announce(&SharedFolderManager::statsInProgressChanged, Field::statsInProgress);
}

void SharedFolderManager::removeStatsInProgress(const QString &key)
{
    m_statsInProgress.remove(key);
    announce(&SharedFolderManager::statsInProgressChanged, Field::statsInProgress);
}

void SharedFolderManager::storeFolderPath()
{
    // Never removed: a folder that is gone for now may come back.
    if (m_folderPath)
        m_settings.setSharedFolderPath(*m_folderPath);
}

void SharedFolderManager::storeNoFolderMode()
{
    m_settings.setNoFolderMode(m_noFolderMode);
}

void SharedFolderManager::storeDeviceNames()
{
    m_settings.setDeviceNames(m_deviceNames);
}

void SharedFolderManager::storeNotSamePerson()
{
    m_settings.setNotSamePerson(m_notSamePerson);
}

void SharedFolderManager::storeDeviceFolders()
{
    m_settings.setDeviceFolders(m_deviceFolders);
}

bool SharedFolderManager::isFolderChosen() const
{
    return m_folderPath.has_value() || m_noFolderMode;
}

bool SharedFolderManager::isLocalOnly(const QStringList &deviceIDs) const
{
    if (deviceIDs.isEmpty())
        return false;
    for (const QString &code : deviceIDs) {
        const auto it = m_deviceFolders.constFind(code);
        if (it == m_deviceFolders.cend() || *it != localOnly())
            return false;
    }
    return true;
}

QStringList SharedFolderManager::foldersForDevices(const QStringList &deviceIDs) const
{
    QStringList folders;
    QSet<QString> seen;
    for (const QString &code : deviceIDs) {
        const auto it = m_deviceFolders.constFind(code);
        if (it == m_deviceFolders.cend() || *it == localOnly())
            continue;
        if (!Files::itemExists(*it))
            continue;
        const QString standard = Files::standardizedPath(*it);
        if (seen.contains(standard))
            continue;
        seen.insert(standard);
        folders.append(*it);
    }
    return folders;
}

bool SharedFolderManager::currentFolderHasPhoneData() const
{
    if (!m_folderPath)
        return false;
    return !m_folderFacts || m_folderFacts->folder != *m_folderPath || m_folderFacts->hasPhoneData;
}

bool SharedFolderManager::currentFolderLooksShared() const
{
    if (!m_folderPath)
        return false;
    return !m_folderFacts || m_folderFacts->folder != *m_folderPath || m_folderFacts->looksLikeMacFolder;
}

SharedFolderManager::ImportSummary SharedFolderManager::importSummary(const KnownPerson &person) const
{
    return m_importSummaries.value(person.id());
}

std::optional<PackageStats> SharedFolderManager::statsForFile(const MireldbFile &file) const
{
    const auto found = m_packageStats.constFind(SharedFolder::statsKey(file));
    if (found == m_packageStats.cend())
        return std::nullopt;
    return *found;
}

std::optional<PackageStats> SharedFolderManager::newPackageStats(const Collection &collection) const
{
    std::optional<PackageStats> merged;
    for (const QString &key : collection.index.newPackages) {
        const auto found = m_packageStats.constFind(key);
        if (found != m_packageStats.cend())
            merged = PackageStats::merged(merged.value_or(PackageStats{}), *found);
    }
    return merged;
}

void SharedFolderManager::addArrivalNote(const ArrivalNote &note)
{
    QList<ArrivalNote> notes = m_arrivalNotes;
    notes.removeIf([&note](const ArrivalNote &old) { return old.id == note.id; });
    notes.append(note);
    m_arrivalNotes = notes;
    announce(&SharedFolderManager::arrivalNotesChanged, Field::arrivalNotes);
}

// --- The scan ---

void SharedFolderManager::refresh()
{
    // Asked for from outside, not by the scans' own writes: failed moves may succeed now.
    m_retryFailedMoves = true;
    requestScan();
}

void SharedFolderManager::requestScan()
{
    if (m_scanWatcher) {
        m_rescan = true;
        return;
    }
    startScan();
}

void SharedFolderManager::startScan()
{
    SharedFolder::ScanInputs inputs;
    inputs.folderPath = m_folderPath;
    inputs.noFolderMode = m_noFolderMode;
    inputs.deviceFolders = m_deviceFolders;
    inputs.deviceNames = m_deviceNames;
    inputs.notSamePerson = m_notSamePerson;
    inputs.downloadsFolder = downloadsFolder();
    inputs.now = now();
    inputs.packageStats = m_packageStats;
    inputs.statsInProgress = m_statsInProgress;
    inputs.failedMoves = m_failedMoves;
    inputs.retryFailedMoves = std::exchange(m_retryFailedMoves, false);
    m_scanFoldersBefore = m_deviceFolders;
    m_scanNamesBefore = m_deviceNames;
    m_scanNotice = std::exchange(m_noticeAfterScan, std::nullopt);
    m_scanStatsChanges = m_statsChanges;

    m_scanWatcher = std::make_unique<QFutureWatcher<SharedFolder::ScanResult>>();
    connect(m_scanWatcher.get(), &QFutureWatcherBase::finished, this, &SharedFolderManager::scanFinished);
    m_scanWatcher->setFuture(QtConcurrent::run(m_scanPool.get(), [inputs = std::move(inputs), cancel = m_cancel]() mutable {
        // Resolved there: it reads the settings file and may move a legacy folder.
        inputs.dataFolder = dataFolderPath();
        return SharedFolder::scan(inputs, *cancel);
    }));
}

void SharedFolderManager::scanFinished()
{
    const SharedFolder::ScanResult result = m_scanWatcher->future().takeResult();
    // Still scanning while the result is taken over: a refresh() from an observer asks
    // for one more scan after it.
    applyScan(result);
    retire(m_scanWatcher.release(), this);
    if (std::exchange(m_rescan, false))
        startScan();
    else
        emit scanned();
}

void SharedFolderManager::applyScan(const SharedFolder::ScanResult &result)
{
    // The lists the result replaces are let go on the pool: freeing the records of a large
    // folder would cost the main thread more than the rest of this step.
    auto replaced = std::make_shared<std::tuple<QList<DeviceReport>, QList<MireldbFile>, QList<MireldbFile>,
                                                QList<Collection>>>(m_deviceReports, m_mireldbFiles, m_singleFiles,
                                                                    m_collections);
    ChangeBatch batch(*this);
    // Facts about a folder no longer in use would overwrite those its choice found.
    if (result.folderFacts ? m_folderPath == result.folderFacts->folder : !m_folderPath)
        setFolderFacts(result.folderFacts);
    setDeviceReports(result.deviceReports);
    // On top of what the main thread changed while the scan ran.
    setDeviceFolders(merged(m_deviceFolders, m_scanFoldersBefore, result.deviceFolders));
    setDeviceNames(merged(m_deviceNames, m_scanNamesBefore, result.deviceNames));
    storeDeviceNames();
    if (result.deviceFoldersChanged)
        storeDeviceFolders();
    if (!result.arrivalNotes.isEmpty()) {
        QList<ArrivalNote> notes = m_arrivalNotes;
        for (const ArrivalNote &note : result.arrivalNotes) {
            notes.removeIf([&note](const ArrivalNote &old) { return old.id == note.id; });
            notes.append(note);
        }
        m_arrivalNotes = notes;
        announce(&SharedFolderManager::arrivalNotesChanged, Field::arrivalNotes);
    }
    setNewPeople(result.newPeople);
    setMovedNote(result.movedNote);
    setMoveNote(result.moveNote);
    setMireldbFiles(result.mireldbFiles);
    setSingleFiles(result.singleFiles);
    setCollections(result.collections);
    setImportSummaries(result.importSummaries);
    // The clean-up's notice is what the user should read after its scan.
    if (const std::optional<QString> notice = std::exchange(m_scanNotice, std::nullopt))
        setMovedNote(notice);
    startPackageStats(result);
    m_failedMoves = result.failedMoves;
    if (m_folderWatch) {
        m_folderWatch->watch(result.foldersRead);
        m_folderWatch->watchItem(m_folderPath);
        if (result.settleMilliseconds)
            m_folderWatch->scanWithin(*result.settleMilliseconds);
    }
    m_scanPool->start([replaced = std::move(replaced)]() mutable { replaced.reset(); });
}

// --- Package statistics ---

void SharedFolderManager::startPackageStats(const SharedFolder::ScanResult &result)
{
    if (result.statsToRead.isEmpty())
        return;
    // Only a scan starts reads, so while no read ended during the scan, it has already
    // worked out the keys in progress; otherwise they are worked out again here.
    QList<std::pair<QString, QString>> reads = result.statsToRead;
    TextSet inProgress = result.statsInProgress;
    if (m_statsChanges != m_scanStatsChanges) {
        reads.clear();
        inProgress = m_statsInProgress;
        for (const auto &candidate : result.statsToRead) {
            if (m_packageStats.contains(candidate.first) || inProgress.contains(candidate.first))
                continue;
            inProgress.insert(candidate.first);
            reads.append(candidate);
        }
        if (reads.isEmpty())
            return;
    }
    // One notification for the whole batch: observers redraw once, not once per package.
    setStatsInProgress(inProgress);

    // Each reader takes every other package, so both go through the folder in its order.
    for (int reader = 0; reader < kStatsReaders; ++reader) {
        QList<std::pair<QString, QString>> share;
        for (qsizetype i = reader; i < reads.size(); i += kStatsReaders)
            share.append(reads.at(i));
        if (share.isEmpty())
            continue;
        auto watcher = std::make_unique<QFutureWatcher<QList<StatsRead>>>();
        auto *reading = watcher.get();
        connect(reading, &QFutureWatcherBase::resultReadyAt, this,
                [this, reading](int index) { storePackageStats(reading->resultAt(index)); });
        connect(reading, &QFutureWatcherBase::finished, this, [this, reading] {
            const auto it = std::find_if(m_statsReads.begin(), m_statsReads.end(),
                                         [reading](const auto &watcher) { return watcher.get() == reading; });
            if (it != m_statsReads.end()) {
                retire(it->release(), this);
                m_statsReads.erase(it);
            }
        });
        reading->setFuture(QtConcurrent::run(m_statsPool.get(), &readPackages, m_packageReader, share));
        m_statsReads.push_back(std::move(watcher));
    }
}

void SharedFolderManager::storePackageStats(const QList<StatsRead> &reads)
{
    ChangeBatch batch(*this);
    bool progressChanged = false;
    bool statsChanged = false;
    for (const StatsRead &read : reads) {
        progressChanged |= m_statsInProgress.remove(read.key);
        // A failed read stores nothing, so the next scan tries again.
        if (read.stats) {
            m_packageStats.insert(read.key, *read.stats);
            statsChanged = true;
        }
    }
    // Entries changed in place: each notifies.
    if (progressChanged)
        announce(&SharedFolderManager::statsInProgressChanged, Field::statsInProgress);
    if (statsChanged)
        announce(&SharedFolderManager::packageStatsChanged, Field::packageStats);
}

} // namespace Halvora
