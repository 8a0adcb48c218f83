/*
 * Polls the cloud state of one model folder on a thread pool and emits slow, state and log signals
 * until the upload is complete, the folder gives no answer, a problem outlasts the deadline, or
 * the watch is cancelled or deleted. run() copies every member it needs into its own frame and
 * reaches the object only through a QPointer, so deleting the watch during a wait just ends the
 * loop. The static walks use no members and run on pool threads. logKey, logLine and lineToLog
 * turn states into log lines, and a repeat of the same key is dropped.
 */
#include "UploadWatch.h"

#include "platform/CloudStatus.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotimer.h>

#include <filesystem>
#include <system_error>

namespace Halvora {

namespace fs = std::filesystem;

namespace {

// Decimal megabytes, matching the sizes the system reports.
constexpr qint64 bytesPerMB = 1'000'000;

// Visible entries directly inside `folder`; empty when it can't be listed.
QStringList visibleEntries(const QString &folder)
{
    const QDir dir(folder);
    QStringList paths;
    // QDir::Hidden is absent from the filter, so dot-named entries are skipped and count toward
    // neither total.
    for (const QString &name : dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        paths.append(dir.filePath(name));
    return paths;
}

UploadWatch::Progress toMB(qint64 uploadedBytes, qint64 totalBytes)
{
    // Done rounds down and the total rounds up, with at least 1. Example: 2,500,000 of 2,500,001
    // bytes gives (2, 3), and 0 bytes gives (0, 1), so done never exceeds the total and the total
    // is never zero.
    return {uploadedBytes / bytesPerMB, std::max<qint64>((totalBytes + bytesPerMB - 1) / bytesPerMB, 1)};
}

} // namespace

// A null cloud falls back to the process-wide service, and a null pool falls back to the global
// thread pool.
UploadWatch::UploadWatch(QString folder, std::shared_ptr<CloudStatus> cloud, Timing timing, QThreadPool *pool,
                         QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_cloud(cloud ? std::move(cloud) : cloudStatus())
    , m_timing(std::move(timing))
    , m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

UploadWatch::~UploadWatch() = default;

void UploadWatch::cancel()
{
    // Repeated calls emit cancelled only once.
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}

void UploadWatch::setCancelCheck(std::function<bool()> check)
{
    m_cancelCheck = std::move(check);
}

bool UploadWatch::isCancelled() const
{
    // The external check is asked anew on every call, so a handle cancelled elsewhere is seen at
    // the next poll or sleep slice.
    return m_cancelled || (m_cancelCheck && m_cancelCheck());
}

QDateTime UploadWatch::now() const
{
    return m_timing.now ? m_timing.now() : QDateTime::currentDateTimeUtc();
}

// Example: a 5000 ms wait becomes five 1000 ms timer runs, with isCancelled checked before each
// one.
QCoro::Task<> UploadWatch::sleep(std::chrono::milliseconds duration)
{
    // cancel() cuts the wait short at once; a cancel through the check is seen within a
    // second, so the wait goes in slices.
    constexpr std::chrono::milliseconds slice{1000};
    const QPointer<UploadWatch> self(this);
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    // The timer is the connection's context, so the connection ends with this frame. A cancel
    // restarts the timer at 0 and resumes the pending co_await at once.
    connect(this, &UploadWatch::cancelled, &timer, [&timer] { timer.start(0); });
    // self goes null when the object is deleted during a slice, which ends the wait without
    // touching it.
    while (duration.count() > 0 && self && !self->isCancelled()) {
        const std::chrono::milliseconds step = std::min(duration, slice);
        timer.start(step);
        co_await timer;
        duration -= step;
    }
}

QCoro::Task<> UploadWatch::run()
{
    // Everything the loop needs lives in this frame; the object is reached only through
    // `self`, which is null once the object is gone.
    const QPointer<UploadWatch> self(this);
    const QString folder = m_folder;
    const std::shared_ptr<CloudStatus> cloud = m_cloud;
    QThreadPool *const pool = m_pool;
    const auto customSleep = m_timing.sleep;
    // The lambdas capture the folder and the shared_ptr by value, so a pool thread keeps the
    // service alive even if the watch is deleted during the walk.
    const std::function<std::optional<ModelUploadState>()> readStatus = [folder, cloud] {
        return uploadStatus(folder, *cloud);
    };
    const std::function<std::optional<Progress>()> readProgress = [folder, cloud] {
        return uploadProgress(folder, *cloud);
    };
    const auto ended = [&self] { return !self || self->isCancelled(); };
    // self is rechecked before each emit, because a slot of the previous signal may delete the
    // watch.
    const auto report = [&self](bool slow, const std::optional<ModelUploadState> &state,
                                const std::optional<ModelUploadState> &logged) {
        if (self)
            emit self->slowReported(slow);
        if (self)
            emit self->stateReported(state);
        if (self)
            emit self->logRequested(logged);
    };

    // The hour runs from the start of run() on the injected clock, when one is set.
    const QDateTime deadlineAt = now().addSecs(deadline.count());
    std::optional<QDateTime> problemSince;
    Progress lastProgress{0, 1};

    while (!ended()) {
        // g++ 12 destroys temporaries of a co_await expression twice: name the futures.
        QFuture<std::optional<ModelUploadState>> statusFuture = QtConcurrent::run(pool, readStatus);
        // ended() must be checked after every await before self is used, because the object may be
        // gone by then.
        const std::optional<ModelUploadState> status = co_await statusFuture;
        if (ended())
            break;

        std::chrono::seconds interval = progressInterval;
        const bool problem = status && status->kind == ModelUploadState::Kind::failed;
        if (problem) {
            const QDateTime at = self->now();
            // problemSince marks the first problem of an unbroken series; any poll without a
            // problem resets it, so the 30-minute grace starts over.
            if (!problemSince)
                problemSince = at;
            // Example: for a problem first seen at t = 0, a poll at 1799 s still reports slow with
            // progress, while a poll at 1800 s reports the failure itself with slow false.
            if (problemSince->secsTo(at) < slowGrace.count()) {
                QFuture<std::optional<Progress>> progressFuture = QtConcurrent::run(pool, readProgress);
                const std::optional<Progress> progress = co_await progressFuture;
                if (ended())
                    break;
                // A progress walk that gives nothing keeps the last known progress, starting from
                // (0, 1).
                lastProgress = progress.value_or(lastProgress);
                report(true, ModelUploadState::uploading(lastProgress.first, lastProgress.second), status);
            } else {
                report(false, status, status);
            }
            interval = problemInterval;
        } else {
            problemSince.reset();
            report(false, status, status);
            // The final state is reported before the loop breaks, so listeners always see the
            // state that ended the watch.
            if (!status || status->kind == ModelUploadState::Kind::uploaded)
                break;
            // Remembered so that a later problem can still show how far the upload had got.
            lastProgress = {status->doneMB, status->totalMB};
        }
        // Only a problem ends the watch at the hour: an upload without one is followed to its
        // end, however long it pauses.
        if (ended() || (problem && self->now() > deadlineAt))
            break;
        // The ended() check just above guarantees that self is alive here.
        if (customSleep)
            co_await customSleep(interval);
        else
            co_await self->sleep(interval);
    }
    // finished is emitted only when the object still exists; m_finished is set first, so a slot
    // sees isFinished() true.
    if (self) {
        self->m_finished = true;
        emit self->finished();
    }
}

// The folder itself must be readable and ubiquitous. The first entry with an upload error returns
// failed at once, without sizing the remaining entries.
std::optional<ModelUploadState> UploadWatch::uploadStatus(const QString &folder, const CloudStatus &cloud)
{
    const std::optional<CloudItemStatus> own = cloud.status(folder);
    if (!own || !own->ubiquitous)
        return std::nullopt;
    const QStringList entries = visibleEntries(folder);
    if (entries.isEmpty())
        return std::nullopt;

    bool allUploaded = true;
    qint64 total = 0;
    qint64 uploaded = 0;
    for (const QString &entry : entries) {
        const std::optional<CloudItemStatus> values = cloud.status(entry);
        if (values && values->uploadError)
            return ModelUploadState::failed(*values->uploadError);
        const qint64 size = folderBytes(entry);
        total += size;
        // An entry with no answer, or whose uploaded flag is unset, counts as not uploaded.
        if (values && values->uploaded.value_or(false))
            uploaded += size;
        else
            allUploaded = false;
    }
    // The entry list is non-empty here, so uploaded means every visible entry reported uploaded.
    if (allUploaded)
        return ModelUploadState::uploaded();
    const Progress progress = toMB(uploaded, total);
    return ModelUploadState::uploading(progress.first, progress.second);
}

// Unlike uploadStatus, this ignores ubiquity and upload errors and only sums sizes.
std::optional<UploadWatch::Progress> UploadWatch::uploadProgress(const QString &folder, const CloudStatus &cloud)
{
    const QStringList entries = visibleEntries(folder);
    if (entries.isEmpty())
        return std::nullopt;
    qint64 total = 0;
    qint64 uploaded = 0;
    for (const QString &entry : entries) {
        const qint64 size = folderBytes(entry);
        total += size;
        const std::optional<CloudItemStatus> values = cloud.status(entry);
        if (values && values->uploaded.value_or(false))
            uploaded += size;
    }
    return toMB(uploaded, total);
}

qint64 UploadWatch::folderBytes(const QString &path)
{
    const fs::path root(QFile::encodeName(path).toStdString());
    std::error_code error;
    // symlink_status does not follow a link, so a link at `path` counts 0 bytes.
    const fs::file_status own = fs::symlink_status(root, error);
    if (error)
        return 0;
    if (fs::is_regular_file(own))
        return qint64(fs::file_size(root, error));
    if (!fs::is_directory(own))
        return 0;

    qint64 total = 0;
    // skip_permission_denied passes over unreadable folders. Any other iteration error stops the
    // walk and returns the bytes counted so far.
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code sizeError;
        // is_regular_file follows links, so the extra is_symlink check keeps links to files out of
        // the sum.
        if (it->is_regular_file(sizeError) && !it->is_symlink(sizeError)) {
            const std::uintmax_t size = it->file_size(sizeError);
            if (!sizeError)
                total += qint64(size);
        }
    }
    return total;
}

QString UploadWatch::logKey(const std::optional<ModelUploadState> &state)
{
    if (!state)
        return QStringLiteral("keine iCloud");
    // Each failure key includes its message, so a changed problem text is logged again.
    switch (state->kind) {
    case ModelUploadState::Kind::uploading:
        return QStringLiteral("laeuft");
    case ModelUploadState::Kind::uploaded:
        return QStringLiteral("fertig");
    case ModelUploadState::Kind::failed:
        break;
    }
    return QStringLiteral("fehler ") + state->message;
}

QString UploadWatch::logLine(const std::optional<ModelUploadState> &state)
{
    if (!state)
        return QStringLiteral("iCloud: Keine Upload-Angaben (Ordner liegt nicht in iCloud Drive oder ist noch leer).");
    switch (state->kind) {
    case ModelUploadState::Kind::uploading:
        return QStringLiteral("iCloud: Upload läuft.");
    case ModelUploadState::Kind::uploaded:
        return QStringLiteral("iCloud: Upload abgeschlossen.");
    case ModelUploadState::Kind::failed:
        break;
    }
    return QStringLiteral("iCloud meldet ein Problem (der Upload wird weiter versucht): ") + state->message;
}

// Example: two uploading polls in a row log one line and then nothing; a following failure logs
// again because its key differs.
std::optional<QString> UploadWatch::lineToLog(const std::optional<ModelUploadState> &state,
                                              std::optional<QString> &lastKey)
{
    const QString key = logKey(state);
    if (lastKey == key)
        return std::nullopt;
    lastKey = key;
    return logLine(state);
}

} // namespace Halvora
