/*
 * Pure helpers that turn stage data into what the strip shows: which stages appear, which one is
 * active, the icon and connector for each state, the German title and explanation, and the
 * progress row's numbers. None of them touch widgets, so they work on plain values alone.
 */
#include "StageStripContent.h"

#include <cmath>

namespace Halvora {

QList<PipelineStage> stripStages(bool comparePlanned)
{
    QList<PipelineStage> stages;
    for (PipelineStage stage : allPipelineStages) {
        // The compare stage appears only when it is planned; the order follows allPipelineStages.
        if (stage != PipelineStage::compare || comparePlanned)
            stages.append(stage);
    }
    return stages;
}

std::optional<PipelineStage> activeStage(const StageStripValues &values)
{
    if (!values.state)
        return std::nullopt;
    // The first active stage in list order is returned; without a state function there is none.
    for (PipelineStage stage : values.stages) {
        if (values.state(stage) == StageState::active)
            return stage;
    }
    return std::nullopt;
}

StageIcon stageIcon(StageState state)
{
    switch (state) {
    case StageState::done:
        return StageIcon::greenCheck;
    case StageState::active:
        return StageIcon::pulsingDot;
    case StageState::todo:
        return StageIcon::emptyRing;
    }
    // Reached only for a value outside the three listed states.
    return StageIcon::emptyRing;
}

ConnectorLook connectorLook(StageState state)
{
    return state == StageState::done ? ConnectorLook{true, 0.6} : ConnectorLook{false, 0.25};
}

StepText stepText(std::optional<PipelineStage> active, bool finished)
{
    if (!active) {
        if (finished)
            return {QStringLiteral("Alle Schritte erledigt"), QStringLiteral("Das Modell ist fertig.")};
        return {QStringLiteral("Noch nicht gestartet"), QStringLiteral("Hier siehst du, welcher Schritt gerade läuft.")};
    }
    switch (*active) {
    case PipelineStage::convert:
        return {title(*active), QStringLiteral("Wandelt die exportierte .mireldb-Datei in Trainingsdaten um.")};
    case PipelineStage::train:
        return {title(*active),
                QStringLiteral("Das dauert am längsten – je nach Anzahl Aufnahmen oft 30-90 Minuten.")};
    case PipelineStage::compare:
        return {title(*active), QStringLiteral("Lässt das neue und das vorherige Modell dieselbe Prüfliste erkennen.")};
    case PipelineStage::convertToDevice:
        return {title(*active), QStringLiteral("Wandelt das trainierte Modell in das Format fürs iPhone um.")};
    case PipelineStage::practice:
        return {title(*active), QStringLiteral("Sucht die Wörter, die das Modell noch oft falsch erkennt, und "
                                               "schreibt dazu neue Sätze zum Üben.")};
    case PipelineStage::finish:
        return {title(*active), QStringLiteral("Legt die fertige Modell-Datei an.")};
    }
    // A value outside the listed stages gets an empty title and explanation.
    return {};
}

ProgressRow progressRow(std::optional<PipelineStage> active, std::optional<double> progress,
                        const std::optional<QString> &remaining)
{
    ProgressRow row;
    // A remaining time alone does not make the row visible; a progress value is needed during
    // training.
    row.visible = active == PipelineStage::train && progress.has_value();
    row.value = progress.value_or(0);
    // Cut, not rounded: "100 %" only once the training says it is through.
    const double percent = std::trunc(row.value * 100);
    row.percent = QString::number(std::isfinite(percent) ? qint64(percent) : 0) + QStringLiteral(" %");
    if (remaining)
        row.remaining = QStringLiteral("· noch ca. ") + *remaining;
    return row;
}

} // namespace Halvora
