#pragma once

#include "pipeline/RunContext.h"
#include "pipeline/StageHost.h"

#include <qcoro/qcorotask.h>

namespace Halvora {

// The conversion for the phone, repeated once when it fails or leaves a bundle out.
QCoro::Task<StageEnd> conversionStage(StageHost &host, RunContext &run);

} // namespace Halvora
