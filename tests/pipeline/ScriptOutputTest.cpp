/*
 * Checks how PipelineRunner turns lines printed by its child scripts into state. Training lines
 * carry PROGRESS, EPOCH, evaluation dicts, HARDWORDS_JSON or the early-stop sentence; the
 * comparison prints COMPARE_JSON and the recording check prints RETRY_JSON. A recognised line sets
 * its field, and some kinds, such as PROGRESS lines and evaluation dicts, are logged as well,
 * while unrecognised text falls through to the log. Further tests show that outputHandler routes
 * each Child to its own parser, that lines are trimmed on that path, that repeated values notify
 * only once, and that handlers kept after the runner is destroyed drop their lines.
 */
#include "PipelineTestSupport.h"
#include "PipelineRunnerProbe.h"


#include <functional>

using namespace Halvora;

namespace HalvoraTest {
namespace {

using ScriptOutputTest = RunnerTest;

// Builds a well-formed HARDWORDS_JSON line naming one word; the tests take a non-empty hardWords()
// as proof that such a line was parsed.
QString hardWordsLine(const QString &word)
{
    return QStringLiteral("HARDWORDS_JSON {\"words\": [{\"word\": \"%1\", \"seen\": 5, \"missed\": 3, \"heard\": [\"x\"]}]}")
        .arg(word);
}

TEST_F(ScriptOutputTest, TrainingLinesReachTheLogOrTheirFields)
{
    PipelineRunner &r = *m_runner;
    // Marker lines that are read, such as EPOCH or HARDWORDS_JSON with a payload, stay out of the
    // log, even when the payload lacks fields and is ignored. A bare HARDWORDS_JSON with nothing
    // after it is ordinary text and is logged. Evaluation dicts and the early-stop sentence are
    // both logged and read. "EPOCH 3/8 fertig" is swallowed without changing the epoch, which
    // stays 2/8.
    const struct {
        QString line;
        bool logged;
    } lines[] = {
        {QStringLiteral("Lade Basismodell openai/whisper-base"), true},
        {hardWordsLine(QStringLiteral("Kuchen")), false},
        {QStringLiteral("EPOCH 2/8"), false},
        {QStringLiteral(" 40%|████      | 4/10 [00:04<00:06,  1.00it/s]"), true},
        {QStringLiteral("{'eval_loss': 0.41, 'eval_wer': 14.0, 'epoch': 1.0}"), true},
        {QStringLiteral("{'eval_wer': 12.5, 'testwords_wer': 20.0, 'testsentences_wer': 9.75}"), true},
        {QStringLiteral("Training frueh beendet: keine Verbesserung seit 3 Auswertungen"), true},
        {QStringLiteral("HARDWORDS_JSON {\"words\": [{\"word\": \"Brot\", \"seen\": 1, \"missed\": 1}]}"), false},
        {QStringLiteral("HARDWORDS_JSON"), true},
        {QStringLiteral("EPOCH 3/8 fertig"), false},
    };
    QStringList expectedLog;
    for (const auto &l : lines) {
        // handleTrainOutput is called directly here, so the progress bar is logged with its
        // leading blank; trimming happens on the path through outputHandler, as a later test
        // shows.
        r.handleTrainOutput(l.line);
        if (l.logged)
            expectedLog.append(l.line);
    }
    EXPECT_EQ(r.log(), expectedLog.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    ASSERT_EQ(r.hardWords().size(), 1); // the malformed payload left the list alone
    EXPECT_EQ(r.hardWords()[0].word, QStringLiteral("Kuchen"));
    EXPECT_EQ(r.trainEpoch(), (TrainEpoch{2, 8}));
    // Two evaluations arrived, 14.0 and then 12.5; the field holds the later one.
    EXPECT_EQ(r.finalErrorRate(), 12.5); // the last evaluation wins
    EXPECT_EQ(r.testWordsErrorRate(), 20.0);
    EXPECT_EQ(r.testSentencesErrorRate(), 9.75);
    EXPECT_TRUE(r.trainEndedEarly());
    // No PROGRESS line was fed, so the progress bar text alone sets no progress.
    EXPECT_EQ(r.trainProgress(), std::nullopt);
}

TEST_F(ScriptOutputTest, ProgressAndRemainingTimeFollowTheClock)
{
    PipelineRunner &r = *m_runner;
    const QDateTime start = m_now;
    // Offsets count from the start, not from the previous row, so the clock may go back between
    // rows. At 100 s with 10 of 100 steps done, the rest takes 100 × 90 / 10 = 900 s, shown as 15
    // Minuten. At 3000 s with 50 done, it takes 3000 × 50 / 50 = 3000 s, shown as 50 Minuten. The
    // lowercase and spaced variants are not read, so progress stays 0.10, and 120/100 is capped at
    // 1.0.
    const struct {
        double after; // seconds since the first progress line
        const char *line;
        std::optional<double> progress;
        std::optional<QString> remaining;
    } steps[] = {
        {0, "PROGRESS 3/0", std::nullopt, std::nullopt},
        {0, "PROGRESS 1/100", 0.01, std::nullopt},
        {40, "PROGRESS 2/100", 0.02, std::nullopt},               // fewer than 3 steps
        {20, "PROGRESS 3/100", 0.03, std::nullopt},               // only 20 s in
        {100, "PROGRESS 10/100", 0.10, QStringLiteral("15 Minuten")},
        {100, "progress 50/100", 0.10, QStringLiteral("15 Minuten")},
        {100, "PROGRESS 50 / 100", 0.10, QStringLiteral("15 Minuten")},
        {3000, "PROGRESS 50/100", 0.5, QStringLiteral("50 Minuten")},
        {3600, "PROGRESS 120/100", 1.0, QStringLiteral("weniger als 1 Minute")},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.line);
        // Setting m_now before each line controls the elapsed time the estimate sees.
        m_now = start.addMSecs(qint64(s.after * 1000));
        r.handleTrainOutput(QString::fromUtf8(s.line));
        EXPECT_EQ(r.trainProgress(), s.progress);
        EXPECT_EQ(r.trainRemainingTime(), s.remaining);
        // The first line with a total above 0 starts the clock, and nothing moves it.
        EXPECT_EQ(r.trainStartedAt(), s.progress ? std::optional<QDateTime>(start) : std::nullopt);
    }
    // A line with a total of 0 sets no progress, yet it is still logged like the valid one after
    // it.
    EXPECT_TRUE(r.log().contains(QStringLiteral("PROGRESS 3/0\nPROGRESS 1/100\n")));
}

TEST_F(ScriptOutputTest, RepeatedLinesNotifyOnlyOnChange)
{
    PipelineRunner &r = *m_runner;
    const PipelineChangeCounter progress(r, PipelineState::Field::trainProgress);
    const PipelineChangeCounter epoch(r, PipelineState::Field::trainEpoch);
    const PipelineChangeCounter rate(r, PipelineState::Field::errorRates);
    // Each line is fed three times with the same value; only the first changes a field, so each
    // counter should read 1.
    for (int i = 0; i < 3; ++i) {
        r.handleTrainOutput(QStringLiteral("PROGRESS 5/10"));
        r.handleTrainOutput(QStringLiteral("EPOCH 1/4"));
        r.handleTrainOutput(QStringLiteral("{'eval_wer': 30.0}"));
    }
    EXPECT_EQ(progress.count(), 1);
    EXPECT_EQ(epoch.count(), 1);
    EXPECT_EQ(rate.count(), 1);
}

TEST_F(ScriptOutputTest, ComparisonLinesSetTheComparisonAndLogTheRest)
{
    PipelineRunner &r = *m_runner;
    const QString good = QStringLiteral(
        "COMPARE_JSON {\"old_name\": \"Ilse-V2\", \"new_name\": \"Ilse-V3\", \"count\": 1, \"old\": {}, "
        "\"new\": {\"all\": 5.5}, \"items\": [{\"text\": \"Brot\", \"old\": \"Boot\", \"new\": \"Brot\", "
        "\"new_correct\": true, \"old_correct\": false}]}");
    // Plain text from the comparison child is logged, but COMPARE_JSON lines are not. The
    // incomplete second JSON line leaves the parsed comparison in place, so newScores.all is still
    // 5.5.
    r.handleCompareOutput(QStringLiteral("Vergleiche Ilse-V2 mit Ilse-V3 …"));
    r.handleCompareOutput(good);
    r.handleCompareOutput(QStringLiteral("COMPARE_JSON {\"old_name\": \"Ilse-V2\"}"));
    ASSERT_TRUE(r.comparison());
    EXPECT_EQ(r.comparison()->newScores.all, 5.5);
    EXPECT_EQ(r.comparison()->items.size(), 1);
    EXPECT_EQ(r.log(), QStringLiteral("Vergleiche Ilse-V2 mit Ilse-V3 …\n"));
}

TEST_F(ScriptOutputTest, TheRecordingCheckKeepsOnlyItsFirstFifteenRetryTexts)
{
    PipelineRunner &r = *m_runner;
    QStringList twenty;
    for (int i = 1; i <= 20; ++i)
        twenty.append(QStringLiteral("Satz %1").arg(i));
    const auto retryLine = [](const QStringList &texts) {
        return QStringLiteral("RETRY_JSON {\"texts\": [\"") + texts.join(QStringLiteral("\", \"")) + QStringLiteral("\"]}");
    };
    // None of the recording check's lines reach the log, not even the plain count line. A list of
    // 20 is cut to its first 15, a later valid list replaces it whole, and a texts value that is
    // not an array changes nothing.
    r.handleCheckOutput(QStringLiteral("Prüfe 120 Aufnahmen"));
    r.handleCheckOutput(retryLine(twenty));
    EXPECT_EQ(r.retryTexts(), twenty.mid(0, 15));
    r.handleCheckOutput(retryLine({QStringLiteral("Nur einer")}));
    EXPECT_EQ(r.retryTexts(), QStringList{QStringLiteral("Nur einer")});
    r.handleCheckOutput(QStringLiteral("RETRY_JSON {\"texts\": 3}"));
    EXPECT_EQ(r.retryTexts(), QStringList{QStringLiteral("Nur einer")});
    EXPECT_EQ(r.log(), QString());
}

TEST_F(ScriptOutputTest, EachChildsLinesGoToItsHandler)
{
    using Child = PipelineRunner::Child;
    const QString line = QStringLiteral("EPOCH 1/2");
    // The same EPOCH line is read as an epoch only by the training handler. peftCheck logs nothing
    // because it has no output handler, recordingCheck logs nothing either, and the other children
    // log the line as text.
    const struct {
        Child child;
        bool logged;       // the line shows in the log
        bool epoch;        // the line was read as an epoch
    } cases[] = {
        {Child::recordings, true, false},
        {Child::peftCheck, false, false},
        {Child::peftInstall, true, false},
        {Child::training, false, true},
        {Child::comparison, true, false},
        {Child::conversion, true, false},
        {Child::recordingCheck, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.child));
        m_runner->resetForRun({}, ModelSize::base, false);
        const auto handler = m_runner->outputHandler(c.child);
        EXPECT_EQ(bool(handler), c.child != Child::peftCheck);
        if (handler)
            handler(line);
        EXPECT_EQ(m_runner->log() == line + QLatin1Char('\n'), c.logged);
        EXPECT_EQ(m_runner->trainEpoch().has_value(), c.epoch);
        // Every child is recorded, so a stop reaches each of them.
        EXPECT_TRUE(bool(m_runner->processHandler(c.child)));
    }
}

TEST_F(ScriptOutputTest, TheHandlersReadAndLogLinesWithoutTheirSurroundingBlanks)
{
    using Child = PipelineRunner::Child;
    using Read = std::function<bool(const PipelineRunner &)>;
    // Each row's read predicate checks that the trimmed line was still recognised for what it is;
    // nothingElse is for rows where only the log matters.
    const QString comparison = QStringLiteral(
        "COMPARE_JSON {\"old_name\": \"Ilse-V2\", \"new_name\": \"Ilse-V3\", \"count\": 0, \"old\": {}, "
        "\"new\": {}, \"items\": []}");
    const Read nothingElse = [](const PipelineRunner &) { return true; };
    // Trimming also removes the trailing no-break space in the evaluation row, and a line of
    // blanks only leaves the log untouched.
    const struct {
        Child child;
        QString line;
        std::optional<QString> logged;
        Read read; // what the line was taken for
    } cases[] = {
        {Child::training, QStringLiteral("PROGRESS 1/4 "), QStringLiteral("PROGRESS 1/4"),
         [](const PipelineRunner &r) { return r.trainProgress() == 0.25; }},
        {Child::training, QStringLiteral("\tEPOCH 2/8"), std::nullopt,
         [](const PipelineRunner &r) { return r.trainEpoch() == TrainEpoch{2, 8}; }},
        {Child::training, QStringLiteral("  ") + hardWordsLine(QStringLiteral("Kuchen")) + QStringLiteral("  "), std::nullopt,
         [](const PipelineRunner &r) { return r.hardWords().size() == 1; }},
        {Child::training, QStringLiteral("   {'eval_wer': 12.5, 'testwords_wer': 20.0}\u00A0"),
         QStringLiteral("{'eval_wer': 12.5, 'testwords_wer': 20.0}"),
         [](const PipelineRunner &r) { return r.finalErrorRate() == 12.5 && r.testWordsErrorRate() == 20.0; }},
        {Child::training, QStringLiteral("  Training frueh beendet"), QStringLiteral("Training frueh beendet"),
         [](const PipelineRunner &r) { return r.trainEndedEarly(); }},
        {Child::comparison, QStringLiteral(" ") + comparison + QStringLiteral(" "), std::nullopt,
         [](const PipelineRunner &r) { return r.comparison().has_value(); }},
        {Child::recordingCheck, QStringLiteral("  RETRY_JSON {\"texts\": [\"Brot\"]}"), std::nullopt,
         [](const PipelineRunner &r) { return r.retryTexts() == QStringList{QStringLiteral("Brot")}; }},
        {Child::recordings, QStringLiteral("    Paket 1 von 2 gelesen  "), QStringLiteral("Paket 1 von 2 gelesen"), nothingElse},
        {Child::conversion, QStringLiteral("   "), std::nullopt, nothingElse}, // a rest of blanks only
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        m_runner->resetForRun({}, ModelSize::base, false);
        // peftCheck is absent from this table, so every handler called here exists.
        m_runner->outputHandler(c.child)(c.line);
        EXPECT_EQ(m_runner->log(), c.logged ? *c.logged + QLatin1Char('\n') : QString());
        EXPECT_TRUE(c.read(*m_runner));
    }
}

TEST_F(ScriptOutputTest, LinesAfterTheRunnerIsGoneAreDropped)
{
    // Both callables are taken while the runner exists and invoked after it is destroyed; the test
    // passes as long as these calls return and the line is simply dropped.
    const auto handler = m_runner->outputHandler(PipelineRunner::Child::training);
    const auto recorder = m_runner->processHandler(PipelineRunner::Child::training);
    m_runner.reset();
    handler(QStringLiteral("PROGRESS 1/2"));
    recorder(nullptr);
}

} // namespace
} // namespace HalvoraTest
