/*
 * Runs the training stage for each model size and checks the training script's arguments, the log
 * header, the LoRA check and install that only turbo needs, and how a failed install or training
 * ends the run. Calls are read from the record the interpreters write, so each case removes that
 * record before its run. The last two tests call removeCheckpoints directly. It deletes checkpoint
 * entries only once model.safetensors exists and does the work on the thread pool, returning a
 * QFuture.
 */
#include "StageTestSupport.h"

#include "pipeline/StageCommands.h"
#include "pipeline/TrainingStage.h"

#include "platform/MacLocation.h"

#include "FaultInjection.h"
#include "OccupiedPool.h"

#include <QDir>
#include <QFile>

using namespace Halvora;

namespace HalvoraTest {
namespace {

class TrainingStageTest : public StageTest {};

// The line turbo logs before training with LoRA; counting it tells LoRA runs from full training.
const QString kLoraLine =
    QStringLiteral("Training mit LoRA: nur kleine Zusatzschichten werden angepasst. Das dauert deutlich länger als bei base/small.");
const QString kInstallLine = QStringLiteral("Installiere das Zusatzpaket „peft“ (für LoRA) …");

TEST_F(TrainingStageTest, EachSizeTrainsWithItsOwnArgumentsAndLeavesNoCheckpoints)
{
    // The training call starts with the script path, then four fixed manifest and output
    // arguments. The rows fix everything after those: small adds batch size 1, gradient
    // accumulation 8, checkpointing and 8 epochs, and turbo adds --lora with batch size 1,
    // accumulation 8 and 3 epochs.
    const struct {
        ModelSize size;
        const char *label;
        QStringList tail;
    } cases[] = {
        {ModelSize::base, "Klein (Base)", {QStringLiteral("--base-model"), QStringLiteral("openai/whisper-base")}},
        {ModelSize::small, "Noch genauer (small)",
         {QStringLiteral("--base-model"), QStringLiteral("openai/whisper-small"), QStringLiteral("--batch-size"), QStringLiteral("1"),
          QStringLiteral("--grad-accum"), QStringLiteral("8"), QStringLiteral("--checkpointing"), QStringLiteral("--epochs"),
          QStringLiteral("8")}},
        {ModelSize::turbo, "Am genauesten (Turbo)",
         {QStringLiteral("--base-model"), QStringLiteral("openai/whisper-large-v3-turbo"), QStringLiteral("--lora"),
          QStringLiteral("--batch-size"), QStringLiteral("1"), QStringLiteral("--grad-accum"), QStringLiteral("8"),
          QStringLiteral("--epochs"), QStringLiteral("3")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Clearing the call record keeps the earlier size's calls out of this case's counts.
        QFile::remove(m_calls);
        runSize(c.size);

        ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
        const QList<QStringList> training = scriptCalls(QStringLiteral("train_whisper"));
        ASSERT_EQ(training.size(), 1);
        EXPECT_EQ(training[0].mid(1, 4), (QStringList{QStringLiteral("--manifest"), work(QStringLiteral("converted/manifest.jsonl")),
                                                      QStringLiteral("--output"), work(QStringLiteral("model"))}));
        EXPECT_EQ(training[0].mid(5), c.tail);
        const int header = logIndex(QStringLiteral("— Sprachmodell wird trainiert —"));
        ASSERT_GE(header, 0);
        // The size label is the log line right after the header.
        EXPECT_EQ(logLines().value(header + 1), QStringLiteral("Modellgröße: ") + QString::fromUtf8(c.label));
        EXPECT_EQ(countInLog(kLoraLine), c.size == ModelSize::turbo ? 1 : 0);
        // The default LoRA state is "present", so no install happens.
        EXPECT_EQ(countInLog(kInstallLine), 0);
        // The check's own output never reaches the log; only turbo runs it.
        EXPECT_EQ(callsBy(QStringLiteral("training")).count(StageCommands::loraCheck()), c.size == ModelSize::turbo ? 1 : 0);

        EXPECT_TRUE(QFile::exists(work(QStringLiteral("model/model.safetensors"))));
        // Files and folders named checkpoint-* both count.
        EXPECT_TRUE(QDir(work(QStringLiteral("model"))).entryList({QStringLiteral("checkpoint-*")}, QDir::AllEntries).isEmpty());
        // No predecessor of the same name: the conversion follows the training directly.
        EXPECT_FALSE(m_runner->comparePlanned());
        EXPECT_GT(logIndex(QStringLiteral("— Modell wird fürs iPhone aufbereitet —")), header);
        EXPECT_FALSE(m_runner->log().contains(QStringLiteral("— Vergleich mit dem Vorgänger")));
        EXPECT_TRUE(m_runner->finalErrorRate().has_value());
        EXPECT_FALSE(m_runner->hardWords().isEmpty());
    }
}

TEST_F(TrainingStageTest, TheLoraPackageIsInstalledWhenItIsMissing)
{
    const struct {
        const char *state;
        std::optional<QString> error;
    } cases[] = {
        {"missing", std::nullopt},
        {"install-fails", QStringLiteral("Das Zusatzpaket „peft“ ließ sich nicht installieren – siehe Log.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        QFile::remove(m_calls);
        lora(c.state);
        runSize(ModelSize::turbo);

        EXPECT_EQ(m_runner->errorMessage(), c.error);
        // After the recordings' script.
        const QList<QStringList> training = callsBy(QStringLiteral("training")).mid(1);
        ASSERT_GE(training.size(), 2);
        EXPECT_EQ(training[0], StageCommands::loraCheck());
        // The install arguments depend on the platform, as the StageCommands test below shows.
        EXPECT_EQ(training[1], StageCommands::loraInstall(resourcePath(QStringLiteral("python/wheels"))));
        const int install = logIndex(kInstallLine);
        ASSERT_GE(install, 0);
        // On failure the pip error is the log line right after the install note, training never
        // starts and the LoRA line never appears. On success the pip output is followed by the
        // LoRA line and one training call.
        if (c.error) {
            EXPECT_EQ(logLines().value(install + 1), QStringLiteral("ERROR: No matching distribution found for peft==0.22.0"));
            EXPECT_EQ(m_runner->failedStageName(), QStringLiteral("Sprachmodell wird trainiert"));
            EXPECT_TRUE(scriptCalls(QStringLiteral("train_whisper")).isEmpty());
            EXPECT_EQ(countInLog(kLoraLine), 0);
        } else {
            EXPECT_EQ(logLines().value(install + 1), QStringLiteral("Successfully installed peft-0.22.0"));
            EXPECT_EQ(logLines().value(install + 2), kLoraLine);
            EXPECT_EQ(scriptCalls(QStringLiteral("train_whisper")).size(), 1);
        }
    }
}

TEST(StageCommands, TheLoraInstallUsesTheShippedPackagesAwayFromMacOS)
{
    const QStringList install = StageCommands::loraInstall(QStringLiteral("/app/resources/python/wheels"));
#ifdef Q_OS_MACOS
    EXPECT_EQ(install, (QStringList{"-m", "pip", "install", "peft==0.22.0"}));
#else
    EXPECT_EQ(install, (QStringList{"-m", "pip", "install", "--no-index", "--find-links", "/app/resources/python/wheels", "peft==0.22.0"}));
#endif
}

TEST_F(TrainingStageTest, AFailingTrainingEndsTheRunBeforeAnythingElseStarts)
{
    // Asks the training script to fail, which also makes it print the test's failure line counted
    // below.
    faults("train_whisper=exit");
    runSize(ModelSize::base);

    EXPECT_EQ(m_runner->errorMessage(), QStringLiteral("Training fehlgeschlagen – siehe Log."));
    EXPECT_EQ(m_runner->failedStageName(), QStringLiteral("Sprachmodell wird trainiert"));
    EXPECT_EQ(countInLog(QStringLiteral("Absichtlicher Fehler für den Test.")), 1);
    // No conversion interpreter call was made, so the run ended in the training stage.
    EXPECT_TRUE(callsBy(QStringLiteral("conversion")).isEmpty());
    EXPECT_EQ(logLines().last(), QStringLiteral("FEHLER: Training fehlgeschlagen – siehe Log."));
    // A failed training leaves nothing that could be converted again.
    EXPECT_FALSE(m_runner->canConvertAgain());
}

TEST_F(TrainingStageTest, CheckpointsGoOnlyOnceTheModelStands)
{
    // The same folder contents are removed or kept depending only on whether model.safetensors
    // exists.
    for (bool trained : {true, false}) {
        SCOPED_TRACE(trained);
        const QString folder = path(trained ? QStringLiteral("trained") : QStringLiteral("unfinished"));
        writeFile(folder + QStringLiteral("/checkpoint-5/trainer_state.json"), "{}");
        writeFile(folder + QStringLiteral("/checkpoint-final"), "x");
        writeFile(folder + QStringLiteral("/config.json"), "{}");
        if (trained)
            writeFile(folder + QStringLiteral("/model.safetensors"), "weights");

        // waitForFinished blocks until the pool task is done, so the listing shows the result of
        // the removal.
        removeCheckpoints(folder).waitForFinished();

        const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
        EXPECT_EQ(left, trained ? (QStringList{"config.json", "model.safetensors"})
                                : (QStringList{"checkpoint-5", "checkpoint-final", "config.json"}));
    }
}

TEST_F(TrainingStageTest, CheckpointsAreRemovedOnThePoolNotInTheCaller)
{
    const QString folder = path(QStringLiteral("trained"));
    writeFile(folder + QStringLiteral("/checkpoint-5/trainer_state.json"), "{}");
    writeFile(folder + QStringLiteral("/model.safetensors"), "weights");

    // Declared outside the scope so the future survives OccupiedPool and can be waited on once the
    // pool threads are free.
    QFuture<void> removal;
    {
        // With no pool thread free, the call returns and the removal waits for one.
        const OccupiedPool occupied;
        removal = removeCheckpoints(folder);
        // The removal is not finished and the checkpoint still exists, which shows the work did
        // not run inside the call.
        EXPECT_FALSE(removal.isFinished());
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/checkpoint-5/trainer_state.json")));
    }
    // Once the pool is free again the removal runs, and only the weights remain.
    removal.waitForFinished();
    EXPECT_EQ(entryNames(folder), QStringList{QStringLiteral("model.safetensors")});
}

} // namespace
} // namespace HalvoraTest
