#pragma once

#include "pipeline/PipelineRecords.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThreadPool;

namespace Halvora {

class CloudStatus;

// Follows the cloud upload of one placed model folder: polls every 5 s while it
// progresses and every 10 s while the service reports a problem. A problem counts as a
// slow upload for its first 30 minutes, and ends the watch once it is found an hour or more
// after the start; an upload without a problem is followed until it is complete.
class UploadWatch : public QObject {
    Q_OBJECT
public:
    using Progress = std::pair<qint64, qint64>; // (done MB, total MB)

    struct Timing {
        std::function<QDateTime()> now;
        // Waits; returns early when the watch is cancelled. Empty: a real timer.
        std::function<QCoro::Task<>(std::chrono::milliseconds)> sleep;
    };

    static constexpr std::chrono::seconds progressInterval{5};
    static constexpr std::chrono::seconds problemInterval{10};
    static constexpr std::chrono::seconds slowGrace{1800};
    static constexpr std::chrono::seconds deadline{3600};

    UploadWatch(QString folder, std::shared_ptr<CloudStatus> cloud, Timing timing = {}, QThreadPool *pool = nullptr,
                QObject *parent = nullptr);
    ~UploadWatch() override;

    const QString &folder() const { return m_folder; }

    // Polls until the upload is done, the folder gives no information, a poll past the
    // deadline finds a problem, or cancel() was called. Reports through the signals below, in
    // the order slowReported, stateReported, logRequested. Ends at once when the object
    // is deleted meanwhile.
    QCoro::Task<> run();
    void cancel();
    // Also ends the watch at its next wait when this says so (a handle held elsewhere).
    void setCancelCheck(std::function<bool()> check);
    bool isCancelled() const;
    bool isFinished() const { return m_finished; }

    // --- The file-system walks, safe on any thread ---
    // None when the folder is outside the cloud, unreadable or empty.
    static std::optional<ModelUploadState> uploadStatus(const QString &folder, const CloudStatus &cloud);
    // None when the folder has no visible entries.
    static std::optional<Progress> uploadProgress(const QString &folder, const CloudStatus &cloud);
    // The bytes of a file, or of every file below a folder; links are not followed.
    static qint64 folderBytes(const QString &path);

    // --- Log lines ---
    static QString logKey(const std::optional<ModelUploadState> &state);
    static QString logLine(const std::optional<ModelUploadState> &state);
    // The line for `state` unless `lastKey` already names it; then `lastKey` is its key.
    static std::optional<QString> lineToLog(const std::optional<ModelUploadState> &state,
                                            std::optional<QString> &lastKey);

signals:
    void stateReported(const std::optional<Halvora::ModelUploadState> &state);
    void slowReported(bool slow);
    void logRequested(const std::optional<Halvora::ModelUploadState> &state);
    void finished();
    void cancelled();

private:
    QDateTime now() const;
    QCoro::Task<> sleep(std::chrono::milliseconds duration);

    QString m_folder;
    std::shared_ptr<CloudStatus> m_cloud;
    Timing m_timing;
    QThreadPool *m_pool = nullptr;
    std::function<bool()> m_cancelCheck;
    bool m_cancelled = false;
    bool m_finished = false;
};

} // namespace Halvora
