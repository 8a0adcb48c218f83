// Stand-in for the finishing stage, not built yet: it ends the run.
#include "PipelineRunner.h"

namespace Halvora {

QCoro::Task<PipelineRunner::StageEnd> PipelineRunner::finishingStage(RunContext &run)
{
    co_return endRun(run);
}

} // namespace Halvora
