// Stand-ins for the stages not built yet: each moves on as a stage that succeeded would,
// and the finishing stage ends the run.
#include "PipelineRunner.h"

namespace Halvora {

QCoro::Task<PipelineRunner::StageEnd> PipelineRunner::trainingStage(RunContext &)
{
    co_return StageEnd::next;
}

QCoro::Task<PipelineRunner::StageEnd> PipelineRunner::comparisonStage(RunContext &)
{
    co_return StageEnd::next;
}

QCoro::Task<PipelineRunner::StageEnd> PipelineRunner::conversionStage(RunContext &)
{
    co_return StageEnd::next;
}

QCoro::Task<PipelineRunner::StageEnd> PipelineRunner::practiceStage(RunContext &)
{
    co_return StageEnd::next;
}

QCoro::Task<PipelineRunner::StageEnd> PipelineRunner::finishingStage(RunContext &run)
{
    co_return endRun(run);
}

} // namespace Halvora
