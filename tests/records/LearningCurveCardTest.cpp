/*
 * Checks `learningCurveCardContent`, which turns a training history, an optional chosen person and
 * a details flag into the card's display data. That data covers visibility, a person picker, score
 * tiles with a comparison and trend, per-model rows with bars, a verdict and notes. The numbers
 * show that a score is 100 minus the error rate, clamped to 0–100 and rounded. Only the chosen
 * person's models are compared. The free helpers `learningCurvePersons` and `barFillWidth` are
 * tested alongside.
 */
#include "records/views/LearningCurveCardContent.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace Halvora;
using TrainingHistory::Entry;
using Content = LearningCurveCardContent;

namespace {

// Builds a history entry dated 12:00 UTC on the given day of March. Unset error rates stand for a
// run without a measurement. The size defaults to "base".
Entry entry(const QString &model, int day, std::optional<double> words = std::nullopt,
            std::optional<double> sentences = std::nullopt, std::optional<QString> size = QStringLiteral("base"))
{
    Entry e;
    e.model = model;
    // The person is derived from the model name, so "Ilse-V1" and "Ilse-V2" belong to the same
    // person.
    e.person = TrainingHistory::personKey(model);
    e.date = QDateTime(QDate(2025, 3, day), QTime(12, 0), Qt::UTC);
    // Recordings depend on the day, so the test at 593 can expect 125 for day 5.
    e.recordings = 120 + day;
    e.testWordsError = words;
    e.testSentencesError = sentences;
    e.size = size;
    return e;
}

} // namespace

TEST(LearningCurveCardContent, EmptyHistoryShowsNothing)
{
    const Content content = learningCurveCardContent({}, std::nullopt, false);
    EXPECT_FALSE(content.visible);
    // Passing a person without any history is not enough to show the card.
    EXPECT_FALSE(learningCurveCardContent({}, QStringLiteral("ilse"), false).visible);
    // A chosen person without entries shows nothing either.
    EXPECT_FALSE(learningCurveCardContent({entry("Ilse-V1", 1, 20)}, QStringLiteral("bertold"), false).visible);
}

// A run without any error rate makes the card visible but gives it no tiles, details button,
// verdict or note.
TEST(LearningCurveCardContent, OneUnmeasuredRunAsksForAMeasurement)
{
    const Content content = learningCurveCardContent({entry("Ilse-V1", 1)}, std::nullopt, false);
    EXPECT_TRUE(content.visible);
    EXPECT_EQ(content.person, QStringLiteral("ilse"));
    EXPECT_FALSE(content.showsPicker);
    EXPECT_FALSE(content.hasMeasurement);
    EXPECT_TRUE(content.tiles.isEmpty());
    EXPECT_TRUE(content.detailsButton.isEmpty());
    EXPECT_FALSE(content.verdict);
    EXPECT_FALSE(content.hiddenNote);
    EXPECT_EQ(Content::noMeasurement,
              QStringLiteral("Noch keine Messung: Sie entsteht, sobald ein Training mit aufgenommener Prüfliste fertig ist."));
}

TEST(LearningCurveCardContent, OneMeasuredRunIsAFirstMeasurement)
{
    Entry only = entry("Ilse-V1", 3, 26.4, 41.0);
    only.audioMinutes = 41.6;
    const Content content = learningCurveCardContent({only}, std::nullopt, false);
    ASSERT_EQ(content.tiles.size(), 2);
    EXPECT_EQ(content.tiles[0].title, QStringLiteral("Neuestes Modell Ilse-V1: einzelne Wörter"));
    // A words error of 26.4 becomes 73.6 and rounds to "74". A sentences error of 41.0 gives "59".
    EXPECT_EQ(content.tiles[0].scoreText, QStringLiteral("74"));
    EXPECT_EQ(content.tiles[0].comparison, QStringLiteral("erste Messung, noch kein Vergleich"));
    EXPECT_EQ(content.tiles[1].title, QStringLiteral("Neuestes Modell Ilse-V1: ganze Sätze"));
    EXPECT_EQ(content.tiles[1].scoreText, QStringLiteral("59"));
    EXPECT_FALSE(content.verdict);
    EXPECT_EQ(content.detailsButton, QStringLiteral("Details"));
    EXPECT_EQ(learningCurveCardContent({only}, std::nullopt, true).detailsButton, QStringLiteral("Einklappen"));

    ASSERT_EQ(content.rows.size(), 1);
    const Content::Row &row = content.rows[0];
    EXPECT_FALSE(row.best);
    // The detail joins the local date and the audio minutes: 41.6 rounds to "42 Min.".
    EXPECT_EQ(row.detail, only.date.toLocalTime().toString("dd.MM.") + QStringLiteral(" · 42 Min. Sprache"));
    EXPECT_EQ(row.sizeText, QStringLiteral("Größe: base"));
    ASSERT_EQ(row.bars.size(), 2);
    EXPECT_EQ(row.bars[0].label, QStringLiteral("Wörter"));
    EXPECT_EQ(row.bars[0].valueText, QStringLiteral("74 %"));
    EXPECT_EQ(row.bars[1].label, QStringLiteral("Sätze"));
    EXPECT_EQ(row.bars[1].series, Content::Series::sentences);
}

TEST(LearningCurveCardContent, ComparisonRoundsHalvesAwayFromZero)
{
    struct Case {
        double newestError;
        QString comparison;
        Content::Trend trend;
    };
    // The previous model scores 80.0 on words.
    const Case cases[] = {
        {18.4, QStringLiteral("▲ 2 mehr als Ilse-V1"), Content::Trend::better},
        {19.6, QStringLiteral("wie Ilse-V1"), Content::Trend::same},
        {20.5, QStringLiteral("▼ 1 weniger als Ilse-V1"), Content::Trend::worse},
        {19.5, QStringLiteral("▲ 1 mehr als Ilse-V1"), Content::Trend::better},
        {-5.0, QStringLiteral("▲ 20 mehr als Ilse-V1"), Content::Trend::better},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.newestError);
        // Worked through: 18.4 gives 81.6 against 80, a gain of 1.6 that rounds to 2. 20.5 gives
        // −0.5, which rounds away from zero to −1. −5.0 scores 105, which is clamped to 100, so
        // the gain is 20.
        const Content content = learningCurveCardContent({entry("Ilse-V1", 1, 20.0), entry("Ilse-V2", 2, c.newestError)},
                                                         std::nullopt, false);
        ASSERT_EQ(content.tiles.size(), 1);
        EXPECT_EQ(content.tiles[0].comparison, c.comparison);
        EXPECT_EQ(content.tiles[0].trend, c.trend);
    }
}

TEST(LearningCurveCardContent, ATileWithoutThatRateBeforeIsAFirstMeasurement)
{
    // Tiles follow the newest model's measurements: V2 has both rates, but V1 has only words, so
    // only the words tile has something to compare against.
    const Content content = learningCurveCardContent({entry("Ilse-V1", 1, 20.0), entry("Ilse-V2", 2, 10.0, 30.0)},
                                                     std::nullopt, false);
    ASSERT_EQ(content.tiles.size(), 2);
    EXPECT_EQ(content.tiles[0].comparison, QStringLiteral("▲ 10 mehr als Ilse-V1"));
    EXPECT_EQ(content.tiles[1].comparison, QStringLiteral("erste Messung, noch kein Vergleich"));
}

TEST(LearningCurveCardContent, VerdictNamesTheBestModel)
{
    Content content = learningCurveCardContent({entry("Ilse-V1", 1, 30), entry("Ilse-V2", 2, 20)}, std::nullopt, false);
    EXPECT_EQ(content.verdict, QStringLiteral("Ilse-V2 ist das beste Modell bisher."));

    // V1's lower errors in both series make it best overall, and the verdict lists its difference
    // from the newest model, here the training size.
    content = learningCurveCardContent({entry("Ilse-V1", 1, 10, 20, QStringLiteral("small")),
                                        entry("Ilse-V2", 2, 30, 30, QStringLiteral("base"))},
                                       std::nullopt, false);
    EXPECT_EQ(content.verdict, QStringLiteral("Ilse-V1 ist insgesamt das beste Modell. Unterschied zu Ilse-V2: "
                                              "trainiert mit „small“ statt „base“."));
    EXPECT_TRUE(content.rows[0].best);
    EXPECT_FALSE(content.rows[1].best);

    // With no size on either entry the verdict names no difference, and the row shows "tiny".
    content = learningCurveCardContent({entry("Ilse-V1", 1, 10, std::nullopt, std::nullopt),
                                        entry("Ilse-V2", 2, 30, std::nullopt, std::nullopt)},
                                       std::nullopt, false);
    EXPECT_EQ(content.verdict, QStringLiteral("Ilse-V1 ist insgesamt das beste Modell."));
    EXPECT_EQ(content.rows[0].sizeText, QStringLiteral("Größe: tiny"));
}

TEST(LearningCurveCardContent, ManyRunsShowTheLastThreeAndCountTheRest)
{
    QList<Entry> history;
    // Errors 29 down to 25 give Ilse-V1..V5 scores of 71 up to 75.
    for (int day = 1; day <= 5; ++day)
        history.append(entry(QStringLiteral("Ilse-V%1").arg(day), day, 30.0 - day));
    history.append(entry("Bertold-V1", 6, 15.0));
    // The oldest of the last three was measured differently.
    history[2].testWordsError.reset();

    // Bertold's entry is the newest, yet the card opens on "ilse".
    const Content content = learningCurveCardContent(history, std::nullopt, true);
    EXPECT_EQ(content.person, QStringLiteral("ilse"));
    EXPECT_TRUE(content.showsPicker);
    // Persons appear in the order of their first entry, which also sets the labels' order.
    EXPECT_EQ(content.persons, (QStringList{"ilse", "bertold"}));
    EXPECT_EQ(content.personLabels, (QStringList{"Ilse", "Bertold"}));
    // The last three Ilse models are V3–V5. V3's words rate was removed, so only V4 and V5 get
    // rows, and V3 is named in the unmeasured note.
    ASSERT_EQ(content.rows.size(), 2);
    EXPECT_EQ(content.rows[0].model, QStringLiteral("Ilse-V4"));
    EXPECT_EQ(content.rows[1].model, QStringLiteral("Ilse-V5"));
    EXPECT_TRUE(content.rows[1].best);
    // V5 was trained on day 5, so it has 120 + 5 = 125 recordings.
    EXPECT_EQ(content.rows[1].detail.section(" · ", 1), QStringLiteral("125 Aufnahmen"));
    EXPECT_EQ(content.tiles[0].comparison, QStringLiteral("▲ 1 mehr als Ilse-V4"));
    EXPECT_EQ(content.unmeasuredNote,
              QStringLiteral("Ältere Modelle (Ilse-V3) wurden anders gemessen und stehen deshalb nicht in der Liste."));
    // V1 and V2 fall outside the last three, hence "2 ältere".
    EXPECT_EQ(content.hiddenNote, QStringLiteral("Verglichen werden nur das aktuelle und die zwei letzten Modelle. "
                                                 "2 ältere liegen nicht mehr auf dem Mac."));

    // Dropping V1 leaves one older model, which switches the note to the singular.
    const Content four = learningCurveCardContent(history.mid(1), std::nullopt, false);
    EXPECT_EQ(four.hiddenNote, QStringLiteral("Verglichen werden nur das aktuelle und die zwei letzten Modelle. "
                                              "Ein älteres liegt nicht mehr auf dem Mac."));

    // Choosing Bertold restricts everything to his single model, so nothing is hidden.
    const Content bertold = learningCurveCardContent(history, QStringLiteral("bertold"), false);
    EXPECT_EQ(bertold.person, QStringLiteral("bertold"));
    EXPECT_EQ(bertold.tiles[0].title, QStringLiteral("Neuestes Modell Bertold-V1: einzelne Wörter"));
    EXPECT_FALSE(bertold.hiddenNote);
}

TEST(LearningCurveCardContent, PersonsDifferingOnlyInCaseCountOnce)
{
    // Only the person key is changed to upper case. Grouping must ignore case, so this entry still
    // joins "ilse".
    Entry upper = entry("Ilse-V2", 2, 10);
    upper.person = QStringLiteral("ILSE");
    const QList<Entry> history{entry("Ilse-V1", 1, 20), upper, entry("anna lena-V1", 3, 20)};
    // Keys are listed in lower case once each. The labels capitalise every word, as "anna lena"
    // becomes "Anna Lena".
    EXPECT_EQ(learningCurvePersons(history), (QStringList{"ilse", "anna lena"}));
    const Content content = learningCurveCardContent(history, std::nullopt, false);
    EXPECT_EQ(content.personLabels, (QStringList{"Ilse", "Anna Lena"}));
    EXPECT_EQ(content.rows.size(), 2);
}

TEST(LearningCurveCardContent, BarsNeverShrinkBelowFourPoints)
{
    EXPECT_EQ(barFillWidth(200, 0), 4);
    // Proportional filling would give 2 points for 1 %. The minimum keeps 4.
    EXPECT_EQ(barFillWidth(200, 1), 4);
    EXPECT_EQ(barFillWidth(200, 50), 100);
    EXPECT_EQ(barFillWidth(200, 100), 200);
    // An error of 130 would score −30 and is clamped to 0. An error of −20 would score 120 and is
    // clamped to 100.
    const Content content = learningCurveCardContent({entry("Ilse-V1", 1, 130.0, -20.0)}, std::nullopt, false);
    EXPECT_EQ(content.rows[0].bars[0].score, 0);
    EXPECT_EQ(content.rows[0].bars[0].valueText, QStringLiteral("0 %"));
    EXPECT_EQ(content.rows[0].bars[1].score, 100);
}
