// The runner's side of the upload watch: one watch at a time, its reports in the runner's
// fields and log.
#include "PipelineRunner.h"

#include "platform/CloudStatus.h"

#include <QPointer>

#include <memory>
#include <utility>

namespace Halvora {

// Read only when uploadWatchLoop builds a watch, so a watch that is already running keeps the
// timing it started with.
void PipelineRunner::setUploadTiming(Halvora::UploadWatch::Timing timing)
{
    m_uploadTiming = std::move(timing);
}

// Only the watch uses this; a null pointer makes uploadWatchLoop fall back to cloudStatus().
// uploadStatus and uploadProgress below always read cloudStatus().
void PipelineRunner::setCloudStatus(std::shared_ptr<CloudStatus> cloud)
{
    m_cloud = std::move(cloud);
}

void PipelineRunner::watchUpload(const QString &folder)
{
    set(&PipelineState::lastUploadedModel, folder);
    // The previous watch sees its own handle turn cancelled through its cancel check, so its loop
    // can end before the new one starts.
    if (m_state.uploadWatch)
        m_state.uploadWatch->cancel();
    set(&PipelineState::uploadState, std::nullopt);
    const TaskHandlePointer handle = std::make_shared<TaskHandle>();
    set(&PipelineState::uploadWatch, handle);
    // The returned task is not awaited: watchUpload returns once the loop first suspends, and the
    // loop goes on in the background.
    uploadWatchLoop(folder, handle);
}

// Folder and handle are taken by value, because the coroutine outlives the caller's frame across
// co_await.
QCoro::Task<> PipelineRunner::uploadWatchLoop(QString folder, TaskHandlePointer handle)
{
    // The watch is the runner's child: it ends when the runner goes.
    const QPointer<Halvora::UploadWatch> watch =
        new Halvora::UploadWatch(folder, m_cloud ? m_cloud : cloudStatus(), m_uploadTiming, nullptr, this);
    // Captures the shared handle, so the check stays valid after uploadWatch is replaced by a
    // newer handle.
    watch->setCancelCheck([handle] { return handle->isCancelled(); });
    connect(watch, &Halvora::UploadWatch::slowReported, this,
            [this](bool slow) { set(&PipelineState::uploadIsSlow, slow); });
    connect(watch, &Halvora::UploadWatch::stateReported, this,
            [this](const OptionalUploadState &state) { set(&PipelineState::uploadState, state); });
    connect(watch, &Halvora::UploadWatch::logRequested, this, &PipelineRunner::logUploadState);
    co_await watch->run();
    // The QPointer is null when the watch was destroyed during the await, for instance together
    // with the runner, its parent.
    if (watch)
        watch->deleteLater();
}

std::optional<ModelUploadState> PipelineRunner::uploadStatus(const QString &folder)
{
    return Halvora::UploadWatch::uploadStatus(folder, *cloudStatus());
}

std::optional<std::pair<qint64, qint64>> PipelineRunner::uploadProgress(const QString &folder)
{
    return Halvora::UploadWatch::uploadProgress(folder, *cloudStatus());
}

qint64 PipelineRunner::folderBytes(const QString &path)
{
    return Halvora::UploadWatch::folderBytes(path);
}

// lineToLog works on a copy of the last logged key and may change it. The key is stored only when
// a line comes back, so a state that gives no line leaves it unchanged.
void PipelineRunner::logUploadState(const OptionalUploadState &state)
{
    OptionalText key = m_state.lastLoggedUploadKey;
    const std::optional<QString> line = Halvora::UploadWatch::lineToLog(state, key);
    if (!line)
        return;
    set(&PipelineState::lastLoggedUploadKey, key);
    appendLog(*line);
}

} // namespace Halvora
