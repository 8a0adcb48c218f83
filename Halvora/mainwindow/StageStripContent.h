#pragma once

#include "StageState.h"
#include "pipeline/PipelineStage.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Halvora {

// What the stage strip shows, decided without any widget.

// Every stage in run order; the comparison only when a predecessor model exists.
QList<PipelineStage> stripStages(bool comparePlanned);

// The values the strip is drawn from.
struct StageStripValues {
    QList<PipelineStage> stages;
    std::function<StageState(PipelineStage)> state;
    std::optional<PipelineStage> current;
    bool finished = false; // the last run produced a model
    std::optional<double> progress;
    std::optional<QString> remaining;
};

// The first shown stage that is active.
std::optional<PipelineStage> activeStage(const StageStripValues &values);

// How a stage's icon looks.
enum class StageIcon { greenCheck, pulsingDot, emptyRing };
StageIcon stageIcon(StageState state);

// The line after a stage: green at 0.6 behind a done stage, else secondary at 0.25.
struct ConnectorLook {
    bool green = false;
    double opacity = 0;

    friend bool operator==(const ConnectorLook &, const ConnectorLook &) = default;
};
ConnectorLook connectorLook(StageState state);

// Title and explanation of the running stage, or of the strip at rest.
struct StepText {
    QString title;
    QString explanation;

    friend bool operator==(const StepText &, const StepText &) = default;
};
StepText stepText(std::optional<PipelineStage> active, bool finished);

// The progress bar and its line. Shown only while training reports progress; the caller
// keeps its room when it is hidden, so the card keeps its height.
struct ProgressRow {
    bool visible = false;
    double value = 0;
    QString percent;                  // "42 %"
    std::optional<QString> remaining; // "· noch ca. 12 Minuten"

    friend bool operator==(const ProgressRow &, const ProgressRow &) = default;
};
ProgressRow progressRow(std::optional<PipelineStage> active, std::optional<double> progress,
                        const std::optional<QString> &remaining);

} // namespace Halvora
