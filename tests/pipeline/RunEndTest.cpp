/*
 * Checks what PipelineRunner::finishRun leaves behind for each way a run can end. It covers the
 * outcome fields, the closing lines added to the window log and the network diagnosis, and it
 * checks that the keep-awake activity and the cleanup each end exactly once. Every test first
 * calls resetForRun, then sets the state it needs through PipelineRunnerProbe and appendLog, and
 * only then calls finish(), so finishRun sees a run that is already over.
 */
#include "PipelineTestSupport.h"
#include "PipelineRunnerProbe.h"

#include <QDir>

using namespace Halvora;

namespace HalvoraTest {
namespace {

class RunEndTest : public RunnerTest {
protected:
    // Ends the run with an activity whose end the test counts.
    void finish()
    {
        // Each finishRun call is expected to run this callback once, so m_activityEnds should read
        // 1 after every finish().
        m_runner->finishRun(KeepAwake([this] { ++m_activityEnds; }));
    }

    // SkipEmptyParts drops the empty piece after the log's trailing newline, so comparisons list
    // only the real lines.
    QStringList logLines() const { return m_runner->log().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

    int m_activityEnds = 0;
};

TEST_F(RunEndTest, EachOutcomeLeavesItsFieldsAndClosingLines)
{
    const QString networkLine = QStringLiteral("requests.exceptions.ConnectionError: Max retries exceeded");
    // The inputs are error and cancelled; failedStage, networkError and closingLines are what
    // finishRun must produce. In the failed-and-cancelled row the cancel line comes before the
    // error line, and the network line is not diagnosed.
    const struct Case {
        const char *name;
        std::optional<QString> error;
        bool cancelled;
        std::optional<QString> failedStage;
        std::optional<QString> networkError;
        QStringList closingLines;
    } cases[] = {
        {"finished", std::nullopt, false, std::nullopt, std::nullopt, {}},
        {"failed", QStringLiteral("Training fehlgeschlagen."), false,
         QStringLiteral("Sprachmodell wird trainiert"), networkLine,
         {QStringLiteral("FEHLER: Training fehlgeschlagen.")}},
        {"cancelled", std::nullopt, true, std::nullopt, std::nullopt, {QStringLiteral("Training abgebrochen.")}},
        {"failed and cancelled", QStringLiteral("Paket fehlt."), true,
         QStringLiteral("Sprachmodell wird trainiert"), std::nullopt,
         {QStringLiteral("Training abgebrochen."), QStringLiteral("FEHLER: Paket fehlt.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives across all rows, so both counters restart here; otherwise the second
        // row would see 2.
        m_activityEnds = 0;
        m_cleanups = 0;
        m_runner->resetForRun({}, ModelSize::base, false);
        // With the stage set to train, a failure can report that stage's name; the currentStage
        // check below shows that finishRun clears the stage in every row.
        PipelineRunnerProbe::set(*m_runner, &PipelineState::currentStage, PipelineStage::train);
        // The same connection error is logged in every row, yet only the row that failed without
        // being cancelled turns it into networkError. The diagnosis therefore depends on the
        // outcome and not on the text alone.
        m_runner->appendLog(networkLine);
        PipelineRunnerProbe::set(*m_runner, &PipelineState::errorMessage, c.error);
        PipelineRunnerProbe::set(*m_runner, &PipelineState::wasCancelled, c.cancelled);
        finish();

        EXPECT_EQ(m_activityEnds, 1);
        EXPECT_FALSE(m_runner->isRunning());
        EXPECT_EQ(m_runner->currentStage(), std::nullopt);
        EXPECT_EQ(m_runner->failedStageName(), c.failedStage);
        EXPECT_EQ(m_runner->networkError(), c.networkError);
        EXPECT_EQ(logLines(), QStringList{networkLine} + c.closingLines);
        // The window reads these to tell the outcome.
        EXPECT_EQ(m_runner->errorMessage(), c.error);
        EXPECT_EQ(m_runner->wasCancelled(), c.cancelled);
        EXPECT_EQ(m_cleanups, 1);
    }
}

TEST_F(RunEndTest, AFailureBeforeTheFirstStageNamesNoStage)
{
    // No stage is set after the reset, so the failure has none to name, and the closing line is
    // just the message after the error prefix.
    m_runner->resetForRun({}, ModelSize::turbo, false);
    PipelineRunnerProbe::set(*m_runner, &PipelineState::errorMessage, QStringLiteral(
        "Am genauesten (Turbo) braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 8 GB. "
        "Bitte eine kleinere Modellgröße wählen."));
    finish();
    EXPECT_EQ(m_runner->failedStageName(), std::nullopt);
    EXPECT_EQ(logLines().last(), QStringLiteral("FEHLER: ") + *m_runner->errorMessage());
}

TEST_F(RunEndTest, TheDiagnosisReportsOfflineOnlyWhenTheMacIsOffline)
{
    for (const bool online : {false, true}) {
        SCOPED_TRACE(online);
        // The log line mentions a download but holds no exception text, so networkError can only
        // come from this reachability: offline yields the offline message and online yields none.
        m_network.applyReachability(online ? QNetworkInformation::Reachability::Online
                                           : QNetworkInformation::Reachability::Disconnected);
        m_runner->resetForRun({}, ModelSize::base, false);
        m_runner->appendLog(QStringLiteral("Lade Basismodell von Hugging Face …"));
        PipelineRunnerProbe::set(*m_runner, &PipelineState::errorMessage, QStringLiteral("Training fehlgeschlagen."));
        finish();
        EXPECT_EQ(m_runner->networkError(),
                  online ? std::nullopt : std::optional<QString>(QStringLiteral("Der Mac war offline.")));
    }
}

TEST_F(RunEndTest, AStageThatAlreadyLoggedTheCancelGetsNoSecondLine)
{
    // The cancel line is already in the log before finish(), so finishRun must find it there and
    // not add its own.
    m_runner->resetForRun({}, ModelSize::base, false);
    PipelineRunnerProbe::set(*m_runner, &PipelineState::wasCancelled, true);
    m_runner->appendLog(QStringLiteral("Training abgebrochen."));
    finish();
    EXPECT_EQ(m_runner->log().count(QStringLiteral("Training abgebrochen.")), 1);
}

// The cancel line of an earlier run that a convert-only run keeps in its text must not
// swallow this run's own line, in the window or in this run's file.
TEST_F(RunEndTest, ACancelledConversionAfterACancelledRunStillGetsItsLine)
{
    const QString work = path(QStringLiteral("work/Ilse-V3"));
    QDir().mkpath(work);
    m_runner->resetForRun({}, ModelSize::base, false);
    m_runner->openLogFile(work, QStringLiteral("Ilse-V3"), RunLog::Start::fresh);
    PipelineRunnerProbe::set(*m_runner, &PipelineState::wasCancelled, true);
    finish();

    // The true argument starts a convert-only run, which keeps the earlier window text; the first
    // run's cancel line is still in the log when this run finishes.
    m_runner->resetForRun({}, ModelSize::base, true);
    const QString second = path(QStringLiteral("work/Ilse-V3-neu"));
    QDir().mkpath(second);
    m_runner->openLogFile(second, QStringLiteral("Ilse-V3"), RunLog::Start::continued);
    PipelineRunnerProbe::set(*m_runner, &PipelineState::wasCancelled, true);
    finish();

    EXPECT_EQ(m_runner->log(), QStringLiteral("Training abgebrochen.\nTraining abgebrochen.\n"));
    // Replayed from the earlier text, then this run's own line.
    EXPECT_EQ(logFileBytes().count("Training abgebrochen."), 2);
}

TEST_F(RunEndTest, ACancelledRunIsNotDiagnosed)
{
    m_runner->resetForRun({}, ModelSize::base, false);
    // The line names a failed connection and an error is set, yet the cancel alone keeps
    // networkError empty.
    m_runner->appendLog(QStringLiteral("urllib3.exceptions.NewConnectionError: Failed to resolve 'huggingface.co'"));
    PipelineRunnerProbe::set(*m_runner, &PipelineState::errorMessage, QStringLiteral("Training fehlgeschlagen."));
    PipelineRunnerProbe::set(*m_runner, &PipelineState::wasCancelled, true);
    finish();
    EXPECT_EQ(m_runner->networkError(), std::nullopt);
}

} // namespace
} // namespace HalvoraTest
