/*
 * Builds ModelUploadState values, one factory per case, each setting only its own payload and
 * leaving the rest at the defaults, so equality depends on the case and its payload alone.
 */
#include "PipelineRecords.h"

namespace Halvora {

ModelUploadState ModelUploadState::uploading(qint64 doneMB, qint64 totalMB)
{
    ModelUploadState state;
    state.kind = Kind::uploading;
    state.doneMB = doneMB;
    state.totalMB = totalMB;
    return state;
}

ModelUploadState ModelUploadState::failed(const QString &message)
{
    ModelUploadState state;
    state.kind = Kind::failed;
    state.message = message;
    return state;
}

ModelUploadState ModelUploadState::uploaded()
{
    // A default-constructed state is already the uploaded case with an empty payload.
    return ModelUploadState();
}

} // namespace Halvora
