#pragma once

#include "pipeline/PipelineRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace Halvora {

// What the comparison with the predecessor shows, without any widget.

struct ComparisonTexts {
    static const QString itemsHeading; // "Unterschiede im Einzelnen:"
    static const QString errorsNote;   // "Fehler (je niedriger, desto besser)"
};

// "Vergleich mit dem Vorgänger <old> (Prüfliste, <count> Aufnahmen)"
QString comparisonHeading(const ModelComparison &comparison);

// "12,3 %" with a decimal comma; "–" without a value.
QString errorPercentText(const std::optional<double> &value);

// How a value or symbol is coloured: fewer errors, more errors, or neither.
enum class ComparisonTone { better, worse, neutral, secondary };

// The new value's colour. Only two known rates are compared: with either missing there is
// nothing to call better or worse.
ComparisonTone scoreTone(const std::optional<double> &oldValue, const std::optional<double> &newValue);

struct ScoreRow {
    QString label; // "Wörter:"
    QString oldText;
    QString newText;
    ComparisonTone tone = ComparisonTone::neutral;

    friend bool operator==(const ScoreRow &, const ScoreRow &) = default;
};
// Words, sentences and all, always all three in this order.
QList<ScoreRow> scoreRows(const ModelComparison &comparison);

struct ItemSymbol {
    QString symbol;
    ComparisonTone tone = ComparisonTone::secondary;

    friend bool operator==(const ItemSymbol &, const ItemSymbol &) = default;
};
ItemSymbol itemSymbol(const ModelComparison::Item &item);
// "<old name>: <what it heard>", then the same for the new model.
QStringList itemLines(const ModelComparison::Item &item, const ModelComparison &comparison);

} // namespace Halvora
