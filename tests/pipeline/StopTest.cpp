/*
 * Checks how a stop behaves at each moment of a run. The moments are before any launch, while an
 * import child waits, twice in a row, against background helpers, during the finishing stage and
 * with no run at all. The import script is replaced by shell bodies that print "bereit" and then
 * wait; they end on SIGTERM, ignore it, or leave helpers behind. The tests read the log, the call
 * record, the runner's cancel state and /proc. Two tests skip launching and set the runner's state
 * through PipelineRunnerProbe.
 */
#include "DriverTestSupport.h"
#include "PipelineRunnerProbe.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace Halvora;

namespace HalvoraTest {
namespace {

// Scripts that say "bereit" once they are set up, then wait.
const QByteArray kWaits = "echo bereit\nwhile :; do sleep 0.05; done\n";

class StopTest : public DriverTest {
protected:
    TrainingSource twoPhones()
    {
        // Two packages, so a second import follows the first unless the stop prevents it.
        return TrainingSource::collection(QStringLiteral("Ilse"), {package(QStringLiteral("AB12")), package(QStringLiteral("cd34"))});
    }
    // Starts a run whose first import runs `body`, and stops it once that has said "bereit".
    void stopDuringFirstImport(const QByteArray &body)
    {
        // The script writes '{}' to the file named by its fourth argument before running `body`.
        script(QStringLiteral("library_import"), "man=$4\necho '{}' > \"$man\"\n" + body);
        startRun(twoPhones());
        // Waits for both the ready line and a child held by the runner, so cancel() meets a live
        // process.
        QTRY_VERIFY(countInLog(QStringLiteral("bereit")) == 1 && m_runner->currentProcess());
        m_runner->cancel();
    }
    // The helper whose pid is in `pidFile` is gone, or only waiting to be reaped by
    // whoever adopted it.
    void expectHelperEnded(const QString &pidFile)
    {
        const QByteArray pid = readFile(pidFile).trimmed();
        ASSERT_FALSE(pid.isEmpty());
        const auto ended = [&pid] {
            // Reads Linux's /proc. An empty read means the process no longer exists, and state "Z"
            // in the stat line means it has exited and only awaits reaping.
            const QByteArray stat = readFile(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
            return stat.isEmpty() || stat.contains(") Z ");
        };
        QTRY_VERIFY_WITH_TIMEOUT(ended(), 5000);
    }
    void expectCancelledWithoutError()
    {
        EXPECT_FALSE(m_runner->isRunning());
        EXPECT_TRUE(m_runner->wasCancelled());
        EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
        EXPECT_EQ(countInLog(QStringLiteral("Training abgebrochen.")), 1);
    }
};

TEST_F(StopTest, AStopBeforeTheFirstLaunchStartsNothing)
{
    RunHooks hooks;
    // The hook cancels while the runner is still looking up the interpreter, before any script is
    // launched.
    hooks.trainingPython = [this]() -> QCoro::Task<std::optional<QString>> {
        m_runner->cancel();
        co_return QStringLiteral("/bin/sh");
    };
    hooks.conversionPython = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/bin/sh"); };
    hooks.physicalMemory = [] { return quint64(16) << 30; };
    hooks.keepAwake = [](const QString &) { return KeepAwake(); };
    hooks.scriptsFolder = m_scripts;
    m_runner->setRunHooks(hooks);

    runToEnd(twoPhones());

    expectCancelledWithoutError();
    // mid(1) drops the leading newline, so the count looks for the bare stop line.
    EXPECT_EQ(countInLog(QStringLiteral("\n— Training wird abgebrochen … —").mid(1)), 1);
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(m_runner->currentStage(), std::nullopt);
}

TEST_F(StopTest, AStopBetweenTwoImportsStartsNoFurtherImport)
{
    // The first import ends cleanly on the stop; the second must not start.
    stopDuringFirstImport("trap 'exit 0' TERM\n" + kWaits);
    ASSERT_TRUE(waitForEnd());

    expectCancelledWithoutError();
    EXPECT_EQ(calls().size(), 1);
    // The manifest the import stage would write into the work folder must not exist.
    EXPECT_FALSE(QFile::exists(m_data + QStringLiteral("/work/Ilse-V1/converted/manifest.jsonl")));
}

TEST_F(StopTest, AChildThatEndsOnTheStopIsNotKilled)
{
    RunHooks hooks;
    hooks.trainingPython = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/bin/sh"); };
    hooks.conversionPython = hooks.trainingPython;
    hooks.physicalMemory = [] { return quint64(16) << 30; };
    hooks.keepAwake = [](const QString &) { return KeepAwake(); };
    hooks.scriptsFolder = m_scripts;
    // With a 60 s kill delay, ending in under 30 s shows that the child ended on its own after
    // SIGTERM and was not killed. Its exit code 3 still counts as a stop, not an error.
    hooks.killDelay = std::chrono::milliseconds(60000);
    m_runner->setRunHooks(hooks);

    QElapsedTimer clock;
    clock.start();
    stopDuringFirstImport("trap 'echo beendet; exit 3' TERM\n" + kWaits);
    ASSERT_TRUE(waitForEnd());

    expectCancelledWithoutError();
    EXPECT_EQ(countInLog(QStringLiteral("beendet")), 1);
    EXPECT_EQ(calls().size(), 1);
    EXPECT_LT(clock.elapsed(), 30000);
}

TEST_F(StopTest, AChildThatIgnoresTheStopIsKilledAfterTheDelay)
{
    QElapsedTimer clock;
    stopDuringFirstImport("trap '' TERM\n" + kWaits);
    // The clock starts after cancel(), so it measures from the stop to the end of the run, which
    // here waits for the kill.
    clock.start();
    ASSERT_TRUE(waitForEnd());

    expectCancelledWithoutError();
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(calls().size(), 1);
}

TEST_F(StopTest, PressingStopTwiceLogsTwiceAndStillEndsOnce)
{
    stopDuringFirstImport("trap '' TERM\n" + kWaits);
    // The second stop arrives while the first child still ignores SIGTERM.
    m_runner->cancel();
    ASSERT_TRUE(waitForEnd());

    expectCancelledWithoutError();
    EXPECT_EQ(countInLog(QStringLiteral("— Training wird abgebrochen … —")), 2);
    // Two stop lines in the log, but only one end notification.
    EXPECT_EQ(m_activityEnds, 1);
}

TEST_F(StopTest, TheStopReachesTheHelpersAChildStarted)
{
    const QString pidFile = path(QStringLiteral("helper.pid"));
    // The shell records its background sleep's pid and blocks in wait. The stop must end that
    // helper too, not only the shell.
    stopDuringFirstImport("sleep 30 &\necho $! > '" + pidFile.toUtf8() + "'\necho bereit\nwait\n");
    ASSERT_TRUE(waitForEnd());
    expectCancelledWithoutError();
    expectHelperEnded(pidFile);
}

TEST_F(StopTest, AHelperThatIgnoresTheStopIsKilledAfterTheDelayThoughItsParentEndedAtOnce)
{
    const QString pidFile = path(QStringLiteral("helper.pid"));
    // The subshell ignores SIGTERM while its parent shell does not. The parent ends at once, and
    // only the kill after the delay can end the helper.
    stopDuringFirstImport("(trap '' TERM; while :; do sleep 0.05; done) &\necho $! > '" + pidFile.toUtf8()
                          + "'\necho bereit\nwait\n");
    ASSERT_TRUE(waitForEnd());
    expectCancelledWithoutError();
    expectHelperEnded(pidFile);
}

TEST_F(StopTest, AChildRecordedAfterTheStopIsStoppedAtOnce)
{
    // The child's launch was reported before the stop, its recording arrives after it.
    QProcess child;
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30")});
    ASSERT_TRUE(child.waitForStarted());
    // Prepares the runner's state for a run without launching anything, then stops it before any
    // child is recorded.
    m_runner->resetForRun({}, ModelSize::base, false);
    m_runner->cancel();
    QSignalSpy finished(&child, &QProcess::finished);
    // Recorded only after the stop; the test expects the runner to end the child as soon as it is
    // recorded.
    PipelineRunnerProbe::setCurrentProcess(*m_runner, &child);

    ASSERT_TRUE(finished.wait(5000));
    // CrashExit means a signal ended the child rather than a normal exit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(m_runner->currentProcess(), &child);
}

TEST_F(StopTest, AStopDuringTheFinishingStageIsNotTaken)
{
    // The stage starts no child and ends the run itself: the model is placed either way.
    m_runner->resetForRun({}, ModelSize::base, false);
    // Places the runner in the finishing stage directly.
    PipelineRunnerProbe::set(*m_runner, &PipelineState::currentStage, PipelineStage::finish);
    m_runner->cancel();
    // The stop is refused: no cancel flag and no log line.
    EXPECT_FALSE(m_runner->wasCancelled());
    EXPECT_TRUE(m_runner->log().isEmpty());
}

TEST_F(StopTest, AStopWhenNoRunIsGoingDoesNothing)
{
    m_runner->cancel();
    EXPECT_FALSE(m_runner->wasCancelled());
    EXPECT_TRUE(m_runner->log().isEmpty());
}

} // namespace
} // namespace HalvoraTest
