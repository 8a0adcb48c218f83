#pragma once

#include <QString>

#include <array>
#include <optional>

namespace Halvora {

// The stages of a run, in the order a run walks them. The raw value of each is its German
// title, shown in the window and in the log.
enum class PipelineStage { convert, train, compare, convertToDevice, practice, finish };

inline constexpr std::array<PipelineStage, 6> allPipelineStages{
    PipelineStage::convert,         PipelineStage::train,    PipelineStage::compare,
    PipelineStage::convertToDevice, PipelineStage::practice, PipelineStage::finish,
};

// "Aufnahmen werden aufbereitet", "Sprachmodell wird trainiert", …
QString title(PipelineStage stage);
// Only an exact title gives a stage.
std::optional<PipelineStage> pipelineStageFromTitle(const QString &title);

} // namespace Halvora
