/*
 * Maps each stage to the German title the window and log show, and maps a title back to its stage
 * by comparing it with every stage's title in allPipelineStages order.
 */
#include "PipelineStage.h"

namespace Halvora {

QString title(PipelineStage stage)
{
    switch (stage) {
    case PipelineStage::convert:
        return QStringLiteral("Aufnahmen werden aufbereitet");
    case PipelineStage::train:
        return QStringLiteral("Sprachmodell wird trainiert");
    case PipelineStage::compare:
        return QStringLiteral("Vergleich mit dem Vorgänger");
    case PipelineStage::convertToDevice:
        return QStringLiteral("Modell wird fürs iPhone aufbereitet");
    case PipelineStage::practice:
        return QStringLiteral("Übungssätze für schwierige Wörter");
    case PipelineStage::finish:
        return QStringLiteral("Fertig machen");
    }
    // A value outside the six enumerators falls out of the switch; Q_UNREACHABLE declares that
    // case impossible.
    Q_UNREACHABLE();
}

std::optional<PipelineStage> pipelineStageFromTitle(const QString &text)
{
    // A linear search over the six titles with exact, case-sensitive comparison, so "fertig
    // machen" gives nullopt.
    for (PipelineStage stage : allPipelineStages) {
        if (title(stage) == text)
            return stage;
    }
    return std::nullopt;
}

} // namespace Halvora
