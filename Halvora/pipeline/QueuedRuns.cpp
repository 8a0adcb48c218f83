// Several sizes trained one after the other from the same recordings.
#include "PipelineRunner.h"

#include "records/ModelFolders.h"
#include "sharedfolder/SharedFolderManager.h"

namespace Halvora {

// Runs the first size under `name`, then each queued size under the next free model name. It stops
// once a run reports an error, is cancelled or leaves no finished folder.
QCoro::Task<void> PipelineRunner::runQueuedSizes(TrainingSource source, QString name, QList<ModelSize> sizes)
{
    // Starts nothing when a run is already on or the list is empty.
    if (runIsOn() || sizes.isEmpty())
        co_return;
    // Detects the runner being destroyed during an await; every await below is followed by a check
    // of it.
    const QPointer<PipelineRunner> self(this);
    // Between two runs nothing runs and the list may be empty already: the queue is still on.
    m_queueOn = true;
    set(&PipelineState::queuedSizes, sizes.mid(1));
    co_await run(source, name, sizes.first(), RunKind::full);
    if (!self)
        co_return;

    while (!m_state.queuedSizes.isEmpty()) {
        QList<ModelSize> queued = m_state.queuedSizes;
        const ModelSize size = queued.takeFirst();
        set(&PipelineState::queuedSizes, queued);
        // The size is taken off before this check, so a break leaves the list without it; the
        // clear at the end empties it anyway.
        if (m_state.errorMessage || m_state.wasCancelled || !m_state.finishedFolder)
            break;
        const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(name);
        const QString base = split ? split->name : ModelFolders::sanitizedName(name);
        const QStringList folders = m_folders.foldersForDevices(m_state.trainedDeviceIDs);
        // The next name is counted in the first trained phone's folder, or in the runner's folder
        // path when no phone maps to one.
        const std::optional<QString> folder = folders.isEmpty() ? m_folders.folderPath() : std::optional<QString>(folders.first());
        const QString next = ModelFolders::nextModelName(base, folder);
        co_await run(source, next, size, RunKind::full);
        if (!self)
            co_return;
    }
    m_queueOn = false;
    update([](PipelineState &state) { state.queuedSizes.clear(); }, PipelineState::Field::queuedSizes);
}

} // namespace Halvora
