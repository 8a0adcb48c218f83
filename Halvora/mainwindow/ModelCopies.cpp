/*
 * Keeps model-folder copies to one at a time: start() refuses while busy, otherwise sets the busy
 * flag and clears it when the copy's task ends.
 */
#include "ModelCopies.h"

#include "pipeline/PipelineRunner.h"

namespace Halvora {

ModelCopies::ModelCopies(QObject *parent) : QObject(parent)
{
}

bool ModelCopies::start(const std::function<QCoro::Task<>()> &copy)
{
    if (m_busy)
        return false;
    setBusy(true);
    // copy() runs right here; the flag drops only once its task finishes.
    QCoro::connect(copy(), this, [this] { setBusy(false); });
    return true;
}

void ModelCopies::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

QCoro::Task<> placeFinishedModel(QPointer<PipelineRunner> pipeline, QString folder)
{
    if (pipeline)
        co_await pipeline->exportToSharedFolder(folder);
}

} // namespace Halvora
