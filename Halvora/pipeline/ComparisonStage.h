#pragma once

#include "pipeline/RunContext.h"
#include "pipeline/StageHost.h"

#include <qcoro/qcorotask.h>

namespace Halvora {

// The comparison of the new model with the predecessor the training found; its failure
// does not fail the run.
QCoro::Task<StageEnd> comparisonStage(StageHost &host, RunContext &run);

} // namespace Halvora
