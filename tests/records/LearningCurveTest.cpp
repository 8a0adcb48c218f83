/*
 * Tests the learning-curve functions that read the training history kept in the data folder: the
 * CSV export for one person, picking out a person's entries, the three latest entries, and scoring
 * an entry by its test errors. The fixture tests copy a stored history JSON into the data folder
 * with useFixture before calling anything. The other tests build the history by recording runs
 * through TrainingHistory::record. The pure scoring functions are checked against small hand-built
 * entries, with no files involved.
 */
#include "records/LearningCurve.h"

#include <QTimeZone>

#include "RecordsTestSupport.h"

using namespace Halvora;
using namespace Halvora::LearningCurve;
using TrainingHistory::Entry;

namespace {

// Reads a stored test file from the folder named by RECORDS_TEST_DATA.
QByteArray fixture(const char *name)
{
    return HalvoraTest::readFile(QStringLiteral(RECORDS_TEST_DATA "/") + QString::fromUtf8(name));
}

// Builds an entry that carries only a model name and the two test errors, which is all that
// entryScore and bestEntry are given here.
Entry scored(std::optional<double> words, std::optional<double> sentences, const char *model = "m")
{
    Entry entry;
    entry.model = QString::fromUtf8(model);
    entry.testWordsError = words;
    entry.testSentencesError = sentences;
    return entry;
}

} // namespace

class LearningCurveTest : public DataFolderTest {
protected:
    void useFixture()
    {
        // Puts the stored history where the learning-curve functions read it, so it must run
        // before any of them in a fixture test.
        HalvoraTest::writeFile(dataPath(QStringLiteral("training-history.json")), fixture("history-for-curve.json"));
    }
};

TEST_F(LearningCurveTest, CsvMatchesTheExpectedFileByteForByte)
{
    useFixture();
    const QByteArray expected = fixture("Lernkurve-ilse.csv");
    // An unreadable fixture fails here, not as a puzzling byte mismatch below.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(learningCurveCSV(QStringLiteral("Ilse")).toUtf8(), expected);
    // The person lookup ignores letter case, so both spellings give the same bytes.
    EXPECT_EQ(learningCurveCSV(QStringLiteral("ilse")).toUtf8(), expected);
}

TEST_F(LearningCurveTest, CsvWithoutEntriesIsTheHeaderAlone)
{
    // With no matching entries the CSV is just the semicolon-separated header line with its final
    // newline.
    EXPECT_EQ(learningCurveCSV(QStringLiteral("Niemand")),
              QStringLiteral("Datum;Modell;Groesse;Aufnahmen;MinutenSprache;Saetze;FehlerWoerter;"
                             "FehlerSaetze;FehlerPruefliste;FehlerZurueckgehalten;TrainingMinuten\n"));
}

TEST_F(LearningCurveTest, RunJustAfterMidnightEastOfUtcCarriesThePreviousDay)
{
    TrainingHistory::FinishedRun run;
    run.model = QStringLiteral("Bertold-V1");
    run.recordings = 10;
    run.audioMinutes = 7;
    // Local 00:30 on 1 March at UTC+1 is 23:30 on 28 February in UTC, and the CSV row carries that
    // UTC day.
    TrainingHistory::record(run, QDateTime(QDate(2025, 3, 1), QTime(0, 30), QTimeZone(3600)));
    // The row shows size "base", audio minutes with one decimal, and empty fields for the unset
    // errors and training minutes.
    EXPECT_TRUE(learningCurveCSV(QStringLiteral("Bertold"))
                    .endsWith(QStringLiteral("\n2025-02-28;Bertold-V1;base;10;7.0;;;;;;\n")));
}

TEST_F(LearningCurveTest, HistoryEntriesOfOnePerson)
{
    useFixture();
    QStringList models;
    for (const Entry &entry : historyEntries(QStringLiteral("ILSE")))
        models.append(entry.model);
    // Matching ignores case, and the entries keep their order in the fixture.
    EXPECT_EQ(models, (QStringList{QStringLiteral("Ilse-V1"), QStringLiteral("Ilse-V2"), QStringLiteral("ILSE-V3")}));
    EXPECT_EQ(historyEntries(QStringLiteral("Bertold")).size(), 1);
    EXPECT_TRUE(historyEntries(QStringLiteral("Ilse2-V1")).isEmpty());
}

TEST_F(LearningCurveTest, LastThreeEntries)
{
    // Each pass records one more run and checks the window: its sizes go 1, 2, 3, 3, 3, and the
    // newest run is always last.
    for (int i = 1; i <= 5; ++i) {
        TrainingHistory::FinishedRun run;
        run.model = QStringLiteral("Ilse-V%1").arg(i);
        run.recordings = i;
        TrainingHistory::record(run, QDateTime(QDate(2025, 3, i), QTime(9, 0), QTimeZone::utc()));
        QStringList models;
        for (const Entry &entry : lastThreeEntries(QStringLiteral("Ilse")))
            models.append(entry.model);
        SCOPED_TRACE(i);
        EXPECT_EQ(models.size(), std::min(i, 3));
        EXPECT_EQ(models.last(), run.model);
    }
    QStringList models;
    for (const Entry &entry : lastThreeEntries(QStringLiteral("Ilse")))
        models.append(entry.model);
    EXPECT_EQ(models, (QStringList{QStringLiteral("Ilse-V3"), QStringLiteral("Ilse-V4"), QStringLiteral("Ilse-V5")}));
}

TEST(LearningCurveScore, EntryScore)
{
    struct Case {
        std::optional<double> words;
        std::optional<double> sentences;
        double score;
    };
    // Each error is clamped to 0..100 and the score is 100 minus the mean of those given. So 20
    // and 40 give 70, 25 alone gives 75, -10 clamps to 0 and gives 100, and 150 with 0 clamps to
    // 100 and 0, giving 50. With no error at all the score is 0.
    const Case cases[] = {
        {20, 40, 70},
        {std::nullopt, 130, 0},
        {std::nullopt, std::nullopt, 0},
        {-10, std::nullopt, 100},
        {25, std::nullopt, 75},
        {std::nullopt, 12.5, 87.5},
        {150, 0, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words) + " " + testing::PrintToString(c.sentences));
        EXPECT_DOUBLE_EQ(entryScore(scored(c.words, c.sentences)), c.score);
    }
}

TEST(LearningCurveScore, BestEntryKeepsTheEarlierOfATie)
{
    // An empty list has no best entry.
    EXPECT_EQ(bestEntry({}), std::nullopt);
    // "a" scores 70, while "b" and "c" tie at 80; the earlier of the tie wins.
    const QList<Entry> entries{scored(30, 30, "a"), scored(20, 20, "b"), scored(20, 20, "c")};
    EXPECT_EQ(bestEntry(entries)->model, QStringLiteral("b"));
    // A lone unscored entry, with score 0, is still returned.
    EXPECT_EQ(bestEntry({scored(std::nullopt, std::nullopt, "x")})->model, QStringLiteral("x"));
}
