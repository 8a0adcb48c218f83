/*
 * Turns a model comparison into plain texts, score rows, tones and item symbols for the comparison
 * view, without building any widget. Each score row pairs the old and new error rates as formatted
 * text, and scoreTone colours the new rate, where a lower rate counts as better. Item symbols and
 * lines describe one recording by whether each model got it right.
 */
#include "ComparisonContent.h"

#include "platform/NumberFormat.h"

namespace Halvora {

const QString ComparisonTexts::itemsHeading = QStringLiteral("Unterschiede im Einzelnen:");
const QString ComparisonTexts::errorsNote = QStringLiteral("Fehler (je niedriger, desto besser)");

QString comparisonHeading(const ModelComparison &comparison)
{
    return QStringLiteral("Vergleich mit dem Vorgänger %1 (Prüfliste, %2 Aufnahmen)")
        .arg(comparison.oldName, QString::number(comparison.count));
}

QString errorPercentText(const std::optional<double> &value)
{
    // A missing rate shows as a dash, so a row still has text in both columns.
    if (!value)
        return QStringLiteral("–");
    // One decimal with a comma and a spaced percent sign, for example 12.3 becomes "12,3 %".
    return formatFixedWithComma(*value, 1) + QStringLiteral(" %");
}

ComparisonTone scoreTone(const std::optional<double> &oldValue, const std::optional<double> &newValue)
{
    if (!oldValue || !newValue)
        return ComparisonTone::neutral;
    // These are error rates, so a drop is an improvement: old 15.0, new 12.3 gives better.
    if (*newValue < *oldValue)
        return ComparisonTone::better;
    if (*newValue > *oldValue)
        return ComparisonTone::worse;
    // Equal rates are neither better nor worse.
    return ComparisonTone::neutral;
}

QList<ScoreRow> scoreRows(const ModelComparison &comparison)
{
    const ModelComparison::Scores &o = comparison.oldScores;
    const ModelComparison::Scores &n = comparison.newScores;
    auto row = [](const QString &label, const std::optional<double> &oldValue, const std::optional<double> &newValue) {
        // The label gets its colon here, so callers pass bare names such as "Wörter".
        return ScoreRow{label + QLatin1Char(':'), errorPercentText(oldValue), errorPercentText(newValue),
                        scoreTone(oldValue, newValue)};
    };
    return {row(QStringLiteral("Wörter"), o.words, n.words), row(QStringLiteral("Sätze"), o.sentences, n.sentences),
            row(QStringLiteral("Alle"), o.all, n.all)};
}

ItemSymbol itemSymbol(const ModelComparison::Item &item)
{
    // Right now but wrong before is an up arrow in the better tone.
    if (item.newCorrect && !item.oldCorrect)
        return {QStringLiteral("arrow.up.circle.fill"), ComparisonTone::better};
    // Right before but wrong now is a down arrow in the worse tone.
    if (!item.newCorrect && item.oldCorrect)
        return {QStringLiteral("arrow.down.circle.fill"), ComparisonTone::worse};
    // Both right or both wrong: a dashed circle in the secondary tone.
    return {QStringLiteral("circle.dashed"), ComparisonTone::secondary};
}

QStringList itemLines(const ModelComparison::Item &item, const ModelComparison &comparison)
{
    return {comparison.oldName + QStringLiteral(": ") + item.oldText,
            comparison.newName + QStringLiteral(": ") + item.newText};
}

} // namespace Halvora
