#include "SharedFolderManager.h"

#include "platform/FileServices.h"
#include "platform/Settings.h"
#include "sharedfolder/PackageStatistics.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace Halvora {

namespace {

template<typename T>
bool assignIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

QString SharedFolderManager::localOnly()
{
    return QStringLiteral("lokal");
}

SharedFolderManager::SharedFolderManager(Settings &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_downloadsLocation([] { return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation); })
    , m_statsPool(std::make_unique<QThreadPool>())
{
    m_statsPool->setMaxThreadCount(2);
    restoreSettings();
}

SharedFolderManager::~SharedFolderManager() = default;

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

void SharedFolderManager::setFolderPath(const OptionalText &folder)
{
    if (assignIfChanged(m_folderPath, folder))
        emit folderPathChanged();
}

void SharedFolderManager::setNoFolderMode(bool on)
{
    if (assignIfChanged(m_noFolderMode, on))
        emit noFolderModeChanged();
}

void SharedFolderManager::setCollections(const QList<Collection> &collections)
{
    m_collections = collections;
    emit collectionsChanged();
}

void SharedFolderManager::setPackageStats(const PackageStatsMap &stats)
{
    if (assignIfChanged(m_packageStats, stats))
        emit packageStatsChanged();
}

void SharedFolderManager::setStatsInProgress(const TextSet &keys)
{
    if (assignIfChanged(m_statsInProgress, keys))
        emit statsInProgressChanged();
}

void SharedFolderManager::setSingleFiles(const QList<MireldbFile> &files)
{
    m_singleFiles = files;
    emit singleFilesChanged();
}

void SharedFolderManager::setMireldbFiles(const QList<MireldbFile> &files)
{
    m_mireldbFiles = files;
    emit mireldbFilesChanged();
}

void SharedFolderManager::setMovedNote(const OptionalText &note)
{
    if (assignIfChanged(m_movedNote, note))
        emit movedNoteChanged();
}

void SharedFolderManager::setCorrectionNote(const OptionalText &note)
{
    if (assignIfChanged(m_correctionNote, note))
        emit correctionNoteChanged();
}

void SharedFolderManager::setDeviceFolders(const TextMap &folders)
{
    if (assignIfChanged(m_deviceFolders, folders))
        emit deviceFoldersChanged();
}

void SharedFolderManager::setMoveNote(const OptionalMoveNote &note)
{
    if (assignIfChanged(m_moveNote, note))
        emit moveNoteChanged();
}

void SharedFolderManager::setDeviceNames(const TextMap &names)
{
    if (assignIfChanged(m_deviceNames, names))
        emit deviceNamesChanged();
}

void SharedFolderManager::setNotSamePerson(const TextSet &codes)
{
    if (assignIfChanged(m_notSamePerson, codes))
        emit notSamePersonChanged();
}

void SharedFolderManager::setArrivalNotes(const QList<ArrivalNote> &notes)
{
    if (assignIfChanged(m_arrivalNotes, notes))
        emit arrivalNotesChanged();
}

void SharedFolderManager::setNewPeople(const QList<NewPerson> &people)
{
    if (assignIfChanged(m_newPeople, people))
        emit newPeopleChanged();
}

void SharedFolderManager::setDeviceReports(const QList<DeviceReport> &reports)
{
    m_deviceReports = reports;
    emit deviceReportsChanged();
}

void SharedFolderManager::setDeviceFolder(const QString &code, const QString &path)
{
    m_deviceFolders.insert(code, path);
    emit deviceFoldersChanged();
}

void SharedFolderManager::removeDeviceFolder(const QString &code)
{
    m_deviceFolders.remove(code);
    emit deviceFoldersChanged();
}

void SharedFolderManager::setDeviceName(const QString &code, const QString &name)
{
    m_deviceNames.insert(code, name);
    emit deviceNamesChanged();
}

void SharedFolderManager::insertNotSamePerson(const QString &code)
{
    m_notSamePerson.insert(code);
    emit notSamePersonChanged();
}

void SharedFolderManager::setPackageStatsEntry(const QString &key, const PackageStats &stats)
{
    m_packageStats.insert(key, stats);
    emit packageStatsChanged();
}

void SharedFolderManager::insertStatsInProgress(const QString &key)
{
    m_statsInProgress.insert(key);
    emit statsInProgressChanged();
}

void SharedFolderManager::removeStatsInProgress(const QString &key)
{
    m_statsInProgress.remove(key);
    emit statsInProgressChanged();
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

void SharedFolderManager::startPackageStats()
{
    QList<std::pair<QString, QString>> reads; // key, file
    TextSet inProgress = m_statsInProgress;
    for (const Collection &collection : std::as_const(m_collections)) {
        for (const MireldbFile &file : collection.packages) {
            const QString key = SharedFolder::statsKey(file);
            if (m_packageStats.contains(key) || inProgress.contains(key))
                continue;
            inProgress.insert(key);
            reads.append({key, file.path});
        }
    }
    if (reads.isEmpty())
        return;
    // One notification for the whole batch: observers redraw once, not once per package.
    setStatsInProgress(inProgress);
    for (const auto &[key, file] : std::as_const(reads))
        readStatsInBackground(this, m_statsPool.get(), key, file);
}

QCoro::Task<> SharedFolderManager::readStatsInBackground(QPointer<SharedFolderManager> manager, QThreadPool *pool,
                                                          QString key, QString file)
{
    const std::optional<PackageStats> stats = co_await QtConcurrent::run(pool, &SharedFolder::readPackageStats, file);
    // Resumed on the main thread, where the awaiting started.
    if (manager)
        manager->storePackageStats(key, stats);
}

void SharedFolderManager::storePackageStats(const QString &key, const std::optional<PackageStats> &stats)
{
    removeStatsInProgress(key);
    // A failed read stores nothing, so the next scan tries again.
    if (stats)
        setPackageStatsEntry(key, *stats);
}

std::optional<PackageStats> SharedFolderManager::statsForFile(const MireldbFile &file) const
{
    const auto found = m_packageStats.constFind(SharedFolder::statsKey(file));
    if (found == m_packageStats.cend())
        return std::nullopt;
    return *found;
}


} // namespace Halvora
