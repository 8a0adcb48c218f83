#pragma once

#include "pipeline/RunContext.h"
#include "pipeline/StageHost.h"

#include <qcoro/qcorotask.h>

namespace Halvora {

// The first stage of a full run: the recordings become one manifest, and the packages the
// import has read go to the Trash.
QCoro::Task<StageEnd> recordingsStage(StageHost &host, RunContext &run);

} // namespace Halvora
