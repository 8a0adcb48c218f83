#pragma once

#include "pipeline/PipelineStage.h"

#include <optional>

namespace Halvora {

// How a progress display shows one stage of a run.
enum class StageState { done, active, todo };

// Against the running stage: stages before it are done, it is active, later ones are to
// do. With no stage running, every stage is done after a run that produced a model and to
// do otherwise (before any run, after a failed or stopped one).
StageState stageState(PipelineStage stage, std::optional<PipelineStage> current, bool finished);

} // namespace Halvora
