#pragma once

#include "pipeline/FinishingHost.h"
#include "pipeline/PipelineRecords.h"
#include "pipeline/PipelineState.h"
#include "pipeline/RunContext.h"
#include "records/TrainingHistory.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>

namespace Halvora {

// The last stage: the phone model completed, the run recorded, tidied, backed up and placed.
QCoro::Task<StageEnd> finishingStage(FinishingHost &host, RunContext &run);

namespace FinishingStage {

// The mean of the test error rates that are known; none without any.
std::optional<double> meanTestErrorRate(const PipelineState &state);
// The minutes of sound of the recordings outside the test list, and how many training
// sentences there are; both none when the manifest can't be read.
std::pair<std::optional<double>, std::optional<qint64>> readAudioMinutes(const QString &manifestPath);
// The manifest's recordings by kind; all zero when it can't be read.
RunSummary readRunSummary(const QString &manifestPath);
bool historyHasModel(const QList<TrainingHistory::Entry> &entries, const QString &modelName);

} // namespace FinishingStage

} // namespace Halvora
