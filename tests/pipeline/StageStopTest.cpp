/*
 * Drives a real run into each pipeline stage until that stage's child process hangs, then stops
 * the run. It checks that the run ends cancelled, without an error and without launching anything
 * more. Hangs come either from the LoRA state the training interpreter reads or from a fault
 * switch handed to one script. Each case names the expected stage and gives a predicate that turns
 * true once that stage's child is waiting.
 */
#include "StageTestSupport.h"

#include "pipeline/StageCommands.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <functional>

using namespace Halvora;

namespace HalvoraTest {
namespace {

class StageStopTest : public StageTest {
protected:
    // True only while the runner holds a child and that child is still running, so a wait
    // predicate cannot pass on a child that has already exited.
    bool childRunning() const
    {
        return m_runner->currentProcess() && m_runner->currentProcess()->state() == QProcess::Running;
    }
};

// A stop inside each stage ends the run there: the waiting child is ended, no later child
// starts, and the run ends as stopped, with no error.
TEST_F(StageStopTest, AStopInsideEachStageStartsNothingFurther)
{
    // Used for the stages whose script prints the waiting line when the hang fault is set. The
    // running check makes sure the live child printed it.
    const auto saysWaiting = [this] { return m_runner->log().contains(QStringLiteral("Wartet auf den Stopp.")) && childRunning(); };
    const struct Case {
        const char *name;
        ModelSize size;
        const char *lora;
        QByteArray faults;
        PipelineStage stage;
        std::function<bool()> waiting;
        QString modelName;
    } cases[] = {
        {"the LoRA check", ModelSize::turbo, "check-hangs", "", PipelineStage::train,
         [this] { return callsBy(QStringLiteral("training")).contains(StageCommands::loraCheck()) && childRunning(); },
         QStringLiteral("Ilse-V1")},
        {"the LoRA install", ModelSize::turbo, "install-hangs", "", PipelineStage::train,
         [this] { return countInLog(QStringLiteral("wartet")) == 1 && childRunning(); }, QStringLiteral("Ilse-V1")},
        {"the training", ModelSize::base, "present", "train_whisper=hang", PipelineStage::train, saysWaiting,
         QStringLiteral("Ilse-V1")},
        {"the conversion", ModelSize::base, "present", "generate_model=hang", PipelineStage::convertToDevice, saysWaiting,
         QStringLiteral("Ilse-V1")},
        {"the recording check", ModelSize::base, "present", "check_recordings=hang", PipelineStage::practice,
         [this] { return !scriptCalls(QStringLiteral("check_recordings")).isEmpty() && childRunning(); }, QStringLiteral("Ilse-V1")},
        // Last: Ilse-V1 is trained first, as the predecessor.
        {"the comparison", ModelSize::base, "present", "compare_models=hang", PipelineStage::compare, saysWaiting,
         QStringLiteral("Ilse-V2")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The comparison stage runs only when a predecessor of the same name exists, so a clean
        // run of the first model comes first. That run must end without an error, or the
        // comparison case would never reach its stage.
        if (c.stage == PipelineStage::compare) {
            faults("");
            runSize(ModelSize::base);
            ASSERT_EQ(m_runner->errorMessage(), std::nullopt);
        }
        lora(c.lora);
        faults(c.faults);
        // Clearing the call record keeps earlier cases' calls out of `before` and the final
        // comparison.
        QFile::remove(m_calls);
        startSized(m_source, c.size, c.modelName);
        QTRY_VERIFY_WITH_TIMEOUT(c.waiting(), 60000);
        EXPECT_EQ(m_runner->currentStage(), c.stage);
        // Snapshot taken after the wait and before the stop; any call added afterwards would mean
        // a later child started.
        const QStringList before = calls();
        m_runner->cancel();
        ASSERT_TRUE(waitForEnd(30000));

        EXPECT_FALSE(m_runner->isRunning());
        EXPECT_TRUE(m_runner->wasCancelled());
        EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
        EXPECT_EQ(m_runner->failedStageName(), std::nullopt);
        EXPECT_EQ(countInLog(QStringLiteral("Training abgebrochen.")), 1);
        EXPECT_EQ(logLines().last(), QStringLiteral("Training abgebrochen."));
        EXPECT_EQ(calls(), before) << "nothing started after the stop";
        EXPECT_FALSE(m_runner->canConvertAgain());
    }
}

} // namespace
} // namespace HalvoraTest
