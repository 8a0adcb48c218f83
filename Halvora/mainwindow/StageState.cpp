/*
 * Decides one stage's display state from its position in PipelineStage's declared order, relative
 * to the running stage.
 */
#include "StageState.h"

namespace Halvora {

StageState stageState(PipelineStage stage, std::optional<PipelineStage> current, bool finished)
{
    if (!current)
        return finished ? StageState::done : StageState::todo;
    if (stage < *current)
        return StageState::done;
    return stage == *current ? StageState::active : StageState::todo;
}

} // namespace Halvora
