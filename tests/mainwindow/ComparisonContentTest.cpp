/*
 * Checks the pure helpers that turn a ModelComparison into display text: error rates formatted
 * with a decimal comma, a tone from comparing old and new rates, and the three score rows with
 * their heading. It also checks the per-item symbol and tone and the two transcript lines naming
 * each model. The comparison helper fixes names and count, so each test varies only the scores or
 * items it cares about.
 */
#include "mainwindow/ComparisonContent.h"

#include "TestSupport.h"

using namespace Halvora;

namespace {

ModelComparison comparison(ModelComparison::Scores oldScores, ModelComparison::Scores newScores)
{
    ModelComparison result;
    result.oldName = QStringLiteral("Bertold-V4");
    result.newName = QStringLiteral("Bertold-V5");
    // A count of 1 is what the heading test reads back as "1 Aufnahmen".
    result.count = 1;
    result.oldScores = oldScores;
    result.newScores = newScores;
    return result;
}

} // namespace

TEST(ComparisonContent, ErrorPercentTextHasADecimalComma)
{
    // One decimal place, rounded: 12.34 gives "12,3 %", and 12.0 keeps its trailing zero as "12,0
    // %".
    EXPECT_EQ(errorPercentText(12.34), QStringLiteral("12,3 %"));
    EXPECT_EQ(errorPercentText(12.0), QStringLiteral("12,0 %"));
    // A missing rate shows as a dash rather than as a number.
    EXPECT_EQ(errorPercentText(std::nullopt), QStringLiteral("–"));
}

TEST(ComparisonContent, ScoreColoursCompareOnlyKnownRates)
{
    using T = ComparisonTone;
    struct Case {
        const char *name;
        std::optional<double> oldValue;
        std::optional<double> newValue;
        T tone;
    };
    const Case cases[] = {
        {"fewer errors", 12.0, 8.5, T::better},
        {"more errors", 8.5, 12.0, T::worse},
        {"equal", 12.0, 12.0, T::neutral},
        {"both missing", std::nullopt, std::nullopt, T::neutral},
        // A missing rate is no zero: nothing is better or worse than an unknown.
        {"old missing", std::nullopt, 8.5, T::neutral},
        {"new missing", 12.0, std::nullopt, T::neutral},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lower is better here because the values are error rates: 12.0 to 8.5 is better, and the
        // reverse is worse.
        EXPECT_EQ(scoreTone(c.oldValue, c.newValue), c.tone);
    }
}

TEST(ComparisonContent, ThreeRowsInTheirOrderAndTheHeading)
{
    // Scores go in the order words, sentences, all, and map to the rows below. Row 0 compares 12.0
    // with 8.5 and is better. Row 1 lacks the old rate and stays neutral. In row 2, 10.04 rounds
    // to "10,0 %" and the missing new rate leaves it neutral.
    const ModelComparison c = comparison({12.0, std::nullopt, 10.04}, {8.5, 20.0, std::nullopt});
    const QList<ScoreRow> rows = scoreRows(c);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], (ScoreRow{QStringLiteral("Wörter:"), QStringLiteral("12,0 %"), QStringLiteral("8,5 %"),
                                 ComparisonTone::better}));
    EXPECT_EQ(rows[1], (ScoreRow{QStringLiteral("Sätze:"), QStringLiteral("–"), QStringLiteral("20,0 %"),
                                 ComparisonTone::neutral}));
    EXPECT_EQ(rows[2], (ScoreRow{QStringLiteral("Alle:"), QStringLiteral("10,0 %"), QStringLiteral("–"),
                                 ComparisonTone::neutral}));
    // One recording: the noun stays plural.
    EXPECT_EQ(comparisonHeading(c), QStringLiteral("Vergleich mit dem Vorgänger Bertold-V4 (Prüfliste, 1 Aufnahmen)"));
}

TEST(ComparisonContent, ItemSymbolsAndLines)
{
    struct Case {
        bool newCorrect;
        bool oldCorrect;
        ItemSymbol symbol;
    };
    // Only a change between the models gets an arrow and a colour. Two right or two wrong answers
    // share the dashed circle in the secondary tone.
    const Case cases[] = {
        {true, false, {QStringLiteral("arrow.up.circle.fill"), ComparisonTone::better}},
        {false, true, {QStringLiteral("arrow.down.circle.fill"), ComparisonTone::worse}},
        {true, true, {QStringLiteral("circle.dashed"), ComparisonTone::secondary}},
        {false, false, {QStringLiteral("circle.dashed"), ComparisonTone::secondary}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.symbol.symbol.toStdString());
        ModelComparison::Item item;
        item.newCorrect = c.newCorrect;
        item.oldCorrect = c.oldCorrect;
        EXPECT_EQ(itemSymbol(item), c.symbol);
    }
    ModelComparison::Item item{QStringLiteral("Guten Morgen"), QStringLiteral("Guten Morgan"),
                               QStringLiteral("Guten Morgen"), true, false};
    // Scores are empty here because the lines use only the model names and the item's two
    // transcripts, old model first.
    EXPECT_EQ(itemLines(item, comparison({}, {})),
              (QStringList{QStringLiteral("Bertold-V4: Guten Morgan"), QStringLiteral("Bertold-V5: Guten Morgen")}));
}
