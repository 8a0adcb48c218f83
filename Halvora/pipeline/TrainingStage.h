#pragma once

#include "pipeline/RunContext.h"
#include "pipeline/StageHost.h"

#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

namespace Halvora {

// The training, with the LoRA package made ready first for turbo; finds the predecessor
// the comparison needs.
QCoro::Task<StageEnd> trainingStage(StageHost &host, RunContext &run);

// Deletes the training's "checkpoint-" folders once "model.safetensors" stands in
// `modelFolder`, on the file pool: unlinking gigabytes takes the better part of a second.
// Never fails; the future ends when they are gone.
QFuture<void> removeCheckpoints(const QString &modelFolder);

} // namespace Halvora
