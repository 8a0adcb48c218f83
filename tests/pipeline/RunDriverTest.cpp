/*
 * Tests how PipelineRunner starts and prepares a run before its stages. The start checks cover
 * memory for the chosen size, the app's scripts, both interpreters, and a trained model for a
 * convert-only run; each ends the run with its own message. The work folder is deleted when
 * untrained, trashed when it holds a trained model, and left alone while another process holds its
 * lock; deleting and trashing happen on the thread pool. The tests also cover the log, the stage
 * sequence, a second start during a run, and waiting for the base model's start-up copy. Hooks
 * replace memory, interpreters and keep-awake so each case controls them.
 */
#include "DriverTestSupport.h"
#include "FaultInjection.h"
#include "OccupiedPool.h"
#include "PipelineRunnerProbe.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QFileInfo>
#include <QProcess>
#include <QPromise>
#include <QTest>

#include <cerrno>

using namespace Halvora;

namespace HalvoraTest {
namespace {

class RunDriverTest : public DriverTest {
protected:
    // Two packages with different phone codes, so the recordings stage runs two imports.
    TrainingSource twoPhones()
    {
        return TrainingSource::collection(QStringLiteral("Ilse"), {package(QStringLiteral("AB12")), package(QStringLiteral("cd34"))});
    }
    QString workFolder(const QString &name = QStringLiteral("Ilse-V1")) const { return m_data + QStringLiteral("/work/") + name; }
    // A work folder whose training has finished.
    void trainedModel(const QString &name = QStringLiteral("Ilse-V1"))
    {
        writeFile(workFolder(name) + QStringLiteral("/model/model.safetensors"), "weights");
    }
};

// Each case sets memory, size, run kind, a missing script or interpreter, and the message it
// expects. A fraction of a GiB is shown without its fraction: 15.49 GiB reads as 15 GB.
TEST_F(RunDriverTest, EveryStartCheckEndsTheRunWithItsMessage)
{
    const QString scriptsMissing = QStringLiteral("Die eingebauten Trainings-Skripte fehlen im Programm – bitte neu installieren.");
    const struct Case {
        const char *name;
        quint64 memory;
        ModelSize size;
        RunKind kind;
        const char *missingScript;
        bool noTraining;
        bool noConversion;
        QString message;
    } cases[] = {
        {"turbo on 8 GiB", quint64(8) << 30, ModelSize::turbo, RunKind::full, nullptr, false, false,
         QStringLiteral("Am genauesten (Turbo) braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 8 GB. "
                        "Bitte eine kleinere Modellgröße wählen.")},
        {"base on 7.4 GiB", quint64(7.4 * double(quint64(1) << 30)), ModelSize::base, RunKind::full, nullptr, false, false,
         QStringLiteral("Klein (Base) braucht mindestens 8 GB Arbeitsspeicher, dieser Mac hat 7 GB. "
                        "Bitte eine kleinere Modellgröße wählen.")},
        {"turbo on 15.49 GiB", quint64(15.49 * double(quint64(1) << 30)), ModelSize::turbo, RunKind::full, nullptr, false, false,
         QStringLiteral("Am genauesten (Turbo) braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 15 GB. "
                        "Bitte eine kleinere Modellgröße wählen.")},
        {"convert-only without a model", quint64(8) << 30, ModelSize::small, RunKind::convertOnly, nullptr, false, false,
         QStringLiteral("Das trainierte Modell Ilse-V1 wurde im Arbeitsordner nicht gefunden.")},
        {"no import script", quint64(8) << 30, ModelSize::base, RunKind::full, "library_import", false, false, scriptsMissing},
        {"no training script", quint64(8) << 30, ModelSize::base, RunKind::full, "train_whisper", false, false, scriptsMissing},
        {"no training interpreter", quint64(16) << 30, ModelSize::turbo, RunKind::full, nullptr, true, false,
         QStringLiteral("Trainings-Umgebung nicht gefunden – bitte erst unter \"Voraussetzungen\" einrichten.")},
        {"no conversion interpreter", quint64(16) << 30, ModelSize::turbo, RunKind::full, nullptr, false, true,
         QStringLiteral("Umwandlungs-Umgebung nicht gefunden – bitte erst unter \"Voraussetzungen\" einrichten.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_memory = c.memory;
        // Reset per case, because each case checks exactly one begin and one end.
        m_activityBegins = m_activityEnds = 0;
        QFile::remove(m_calls);
        // The removed script's bytes are kept and written back at the end of the case, so later
        // cases find it again.
        const QString removed = c.missingScript ? m_scripts + QLatin1Char('/') + QLatin1String(c.missingScript) + QStringLiteral(".py") : QString();
        QByteArray kept;
        if (!removed.isEmpty()) {
            kept = readFile(removed);
            QFile::remove(removed);
        }
        RunHooks hooks;
        // Lookups answer with an interpreter path or with none, which lets a case pretend either
        // environment is missing.
        const auto found = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/bin/sh"); };
        const auto none = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
        hooks.trainingPython = c.noTraining ? RunHooks::PythonLookup(none) : RunHooks::PythonLookup(found);
        hooks.conversionPython = c.noConversion ? RunHooks::PythonLookup(none) : RunHooks::PythonLookup(found);
        hooks.physicalMemory = [this] { return m_memory; };
        // Counts a begin on each request. The returned object calls the counter for the end when
        // it is released.
        hooks.keepAwake = [this](const QString &) {
            ++m_activityBegins;
            return KeepAwake([this] { ++m_activityEnds; });
        };
        hooks.scriptsFolder = m_scripts;
        m_runner->setRunHooks(hooks);

        runToEnd(twoPhones(), QStringLiteral("Ilse-V1"), c.size, c.kind);

        EXPECT_EQ(m_runner->errorMessage(), c.message);
        EXPECT_FALSE(m_runner->isRunning());
        // No stage is named because every check fails before the first stage begins.
        EXPECT_EQ(m_runner->failedStageName(), std::nullopt);
        // The name and size are still recorded for the failed run.
        EXPECT_EQ(m_runner->lastModelName(), QStringLiteral("Ilse-V1"));
        EXPECT_EQ(m_runner->trainedSize(), c.size);
        // The message is also the last log line, after the error prefix.
        EXPECT_EQ(logLines().last(), QStringLiteral("FEHLER: ") + c.message);
        // The activity began before the first check and ended with the run.
        EXPECT_EQ(m_activityBegins, 1);
        EXPECT_EQ(m_activityEnds, 1);
        // Every check happens before any script is started.
        EXPECT_TRUE(calls().isEmpty()) << "no script ran";
        if (!removed.isEmpty())
            writeFile(removed, kept);
    }
}

// 8 GiB is the smallest amount that passes for base and small; 7.4 GiB fails for base in the test
// above.
TEST_F(RunDriverTest, EightGibibytesAreEnoughForBaseAndSmall)
{
    m_memory = quint64(8) << 30;
    for (ModelSize size : {ModelSize::base, ModelSize::small}) {
        SCOPED_TRACE(toString(size).toStdString());
        runToEnd(twoPhones(), QStringLiteral("Ilse-V1"), size);
        EXPECT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    }
}

// The given name contains a space and an exclamation mark. It becomes the hyphenated name without
// the mark.
TEST_F(RunDriverTest, AFullRunPreparesItsWorkFolderAndLogThenWalksTheStages)
{
    writeFile(workFolder() + QStringLiteral("/leftover.txt"), "old");
    // Counts changes of the current stage, to show the run moved through stages.
    const PipelineChangeCounter stages(*m_runner, PipelineState::Field::currentStage);
    runToEnd(twoPhones(), QStringLiteral("Ilse V1!"));

    EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
    EXPECT_FALSE(m_runner->wasCancelled());
    EXPECT_EQ(m_runner->lastModelName(), QStringLiteral("Ilse-V1"));
    EXPECT_EQ(m_runner->trainedDeviceIDs(), (QStringList{QStringLiteral("AB12"), QStringLiteral("cd34")}));
    // A work folder without a trained model is deleted outright, not trashed.
    EXPECT_FALSE(QFile::exists(workFolder() + QStringLiteral("/leftover.txt")));
    EXPECT_TRUE(QFile::exists(workFolder() + QStringLiteral("/converted/manifest.jsonl")));
    EXPECT_EQ(m_runner->logFilePath(), workFolder() + QStringLiteral("/training.log"));
    // The log starts over; the stage header follows the line naming the file.
    EXPECT_EQ(logLines().mid(0, 2),
              (QStringList{QStringLiteral("Protokoll wird gespeichert in: ") + workFolder() + QStringLiteral("/training.log"),
                           QStringLiteral("— Aufnahmen werden aufbereitet —")}));
    EXPECT_EQ(m_activityEnds, 1);
    EXPECT_GE(stages.count(), 1);
}

// Another process holds an exclusive flock on a file in the work folder. The run must refuse the
// folder, run no script and leave every entry, hidden ones too, as it was.
TEST_F(RunDriverTest, AWorkFolderThatAChildOfAnEarlierAppStillUsesIsLeftAlone)
{
    trainedModel();
    // Stands in for a training child that outlived a killed app: it holds the folder's lock.
    QProcess earlier;
    earlier.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import fcntl, sys, time; f = open(sys.argv[1], 'w'); fcntl.flock(f, fcntl.LOCK_EX); "
                                  "print('bereit', flush=True); time.sleep(30)"),
                   workFolder() + QStringLiteral("/.kind-laeuft")});
    // Waits for the ready line, so the lock is surely held before the run starts.
    ASSERT_TRUE(earlier.waitForReadyRead(10000));
    const auto before = QDir(workFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    runToEnd(twoPhones());
    earlier.kill();
    earlier.waitForFinished();

    ASSERT_TRUE(m_runner->errorMessage().has_value());
    EXPECT_EQ(*m_runner->errorMessage(),
              QStringLiteral("Im Arbeitsordner „") + workFolder()
                  + QStringLiteral("“ arbeitet noch ein Programm eines früheren Trainings. Bitte warten, bis es sich "
                                   "beendet hat (oder den Mac neu starten), und dann erneut starten."));
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(QDir(workFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// A trained model is moved to the Trash folder under the user's data location. The line saying so
// comes first in the log, before the log file line, and is still written into the new log file.
TEST_F(RunDriverTest, AnOldTrainedModelOfTheSameNameGoesToTheTrashAndIntoTheNewLog)
{
    trainedModel();
    runToEnd(twoPhones());

    const QString line = QStringLiteral("Vorhandenes Modell Ilse-V1 in den Papierkorb gelegt.");
    EXPECT_EQ(logLines().first(), line);
    EXPECT_FALSE(QFile::exists(workFolder() + QStringLiteral("/model/model.safetensors")));
    EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/Ilse-V1/model/model.safetensors")));
    EXPECT_TRUE(logFileBytes().contains(line.toUtf8()));
}

TEST_F(RunDriverTest, AnOldTrainedModelThatTheTrashRefusesEndsTheRunWithItsMessageAndStaysWithoutTheWindowWaiting)
{
    trainedModel();
    {
        // While this object lives, moving to the Trash fails with ENOSPC, and the attempts and
        // their threads are recorded.
        const FailingTrashNotes failing(ENOSPC);
        runToEnd(twoPhones());
        EXPECT_GT(FailingTrashNotes::tries(), 0);
        EXPECT_FALSE(FailingTrashNotes::triedOnMainThread()) << "the move to the Trash must run on the pool";
    }

    // The run ends with the work-folder error, and the old model stays where it was, unchanged.
    ASSERT_TRUE(m_runner->errorMessage().has_value());
    EXPECT_EQ(*m_runner->errorMessage(), QStringLiteral("Konnte keinen Arbeitsordner anlegen: Der alte Ordner „") + workFolder()
                                             + QStringLiteral("“ ließ sich nicht in den Papierkorb legen."));
    EXPECT_FALSE(m_runner->isRunning());
    EXPECT_EQ(readFile(workFolder() + QStringLiteral("/model/model.safetensors")), QByteArray("weights"));
    EXPECT_TRUE(calls().isEmpty()) << "no script ran";
}

// Checkpoints without model.safetensors mark an untrained folder, which is deleted outright.
TEST_F(RunDriverTest, AnUntrainedWorkFolderIsDeletedOnThePoolAndTheRunGoesOnOnceItIsGone)
{
    for (int step = 1; step <= 3; ++step)
        writeFile(workFolder() + QStringLiteral("/model/checkpoint-%1/optimizer.pt").arg(step), "state");
    const QString checkpoint = workFolder() + QStringLiteral("/model/checkpoint-1/optimizer.pt");
    {
        // With no pool thread free the deletion waits for one, and the event loop goes on.
        const OccupiedPool occupied;
        startRun(twoPhones());
        QTest::qWait(100);
        EXPECT_TRUE(m_runner->isRunning());
        EXPECT_TRUE(QFile::exists(checkpoint)) << "the deletion must run on the pool";
        EXPECT_TRUE(calls().isEmpty());
    }
    // Once the pool is free, the deletion runs and the run goes on to its stages.
    ASSERT_TRUE(waitForEnd());

    EXPECT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    EXPECT_FALSE(QFile::exists(workFolder() + QStringLiteral("/model/checkpoint-1")));
    EXPECT_TRUE(QFile::exists(workFolder() + QStringLiteral("/converted/manifest.jsonl")));
    EXPECT_EQ(logLines().mid(0, 2),
              (QStringList{QStringLiteral("Protokoll wird gespeichert in: ") + workFolder() + QStringLiteral("/training.log"),
                           QStringLiteral("— Aufnahmen werden aufbereitet —")}));
}

// A cancel made while the deletion waits for the pool takes effect only when the deletion is over.
// The folder is still deleted, no script runs, and keep-awake ends once.
TEST_F(RunDriverTest, AStopWhileTheOldWorkFolderIsDeletedEndsTheRunBeforeAnyScript)
{
    writeFile(workFolder() + QStringLiteral("/model/checkpoint-1/optimizer.pt"), "state");
    {
        const OccupiedPool occupied;
        startRun(twoPhones());
        m_runner->cancel();
        EXPECT_TRUE(m_runner->isRunning()) << "the run ends once the deletion is over";
    }
    ASSERT_TRUE(waitForEnd());

    EXPECT_TRUE(m_runner->wasCancelled());
    EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
    EXPECT_EQ(countInLog(QStringLiteral("Training abgebrochen.")), 1);
    EXPECT_TRUE(calls().isEmpty()) << "no script ran";
    EXPECT_FALSE(QFile::exists(workFolder() + QStringLiteral("/model/checkpoint-1")));
    EXPECT_EQ(m_activityEnds, 1);
}

// The first full run leaves a log. trainedModel then marks the folder as trained so that
// convert-only passes its check. The second run appends a header to the kept log, and the recorded
// script calls do not grow.
TEST_F(RunDriverTest, AConvertOnlyRunKeepsTheLogAndSkipsRecordingsAndTraining)
{
    runToEnd(twoPhones());
    const QString before = m_runner->log();
    const QStringList callsBefore = calls();
    trainedModel();

    runToEnd(twoPhones(), QStringLiteral("Ilse-V1"), ModelSize::base, RunKind::convertOnly);

    EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
    EXPECT_TRUE(m_runner->log().startsWith(before + QStringLiteral("\n— Umwandlung wird wiederholt (das Training ist schon fertig) —\n")));
    EXPECT_EQ(calls(), callsBefore);
    EXPECT_TRUE(QFile::exists(workFolder() + QStringLiteral("/model/model.safetensors")));
}

TEST_F(RunDriverTest, ASecondRunWhileOneIsGoingChangesNothing)
{
    // The import sleeps, so the first run is surely still going when the second call comes.
    script(QStringLiteral("library_import"), "echo läuft\nsleep 0.3\n" + QByteArray("man=$4\necho '{}' > \"$man\"\n"));
    startRun(twoPhones());
    ASSERT_TRUE(m_runner->isRunning());
    const QString log = m_runner->log();
    // Returns without touching the log, the name or the size of the run that is going.
    await(m_runner->run(TrainingSource::file(QStringLiteral("/x/Other-EF56-ModellTraining.mireldb")), QStringLiteral("Other-V1"),
                        ModelSize::turbo, RunKind::full));
    EXPECT_EQ(m_runner->log(), log);
    EXPECT_EQ(m_runner->lastModelName(), QStringLiteral("Ilse-V1"));
    EXPECT_EQ(m_runner->trainedSize(), ModelSize::base);
    ASSERT_TRUE(waitForEnd());
    // The refused call never asked for keep-awake.
    EXPECT_EQ(m_activityBegins, 1);
}

TEST_F(RunDriverTest, TheStageSequenceLeavesOutWhatAConvertOnlyRunAndAMissingPredecessorSkip)
{
    QList<PipelineStage> full;
    QList<PipelineStage> convertOnly;
    // The sequence's flags: only compare runs just when planned, only train reads the base model,
    // and convert-only keeps just the conversion, practice and finish stages.
    for (const PipelineRunner::StageStep &step : PipelineRunner::stageSequence()) {
        full.append(step.stage);
        if (!step.fullRunOnly)
            convertOnly.append(step.stage);
        EXPECT_EQ(step.onlyWhenPlanned, step.stage == PipelineStage::compare);
        EXPECT_EQ(step.readsBaseModel, step.stage == PipelineStage::train);
    }
    EXPECT_EQ(full, QList<PipelineStage>(allPipelineStages.begin(), allPipelineStages.end()));
    EXPECT_EQ(convertOnly, (QList<PipelineStage>{PipelineStage::convertToDevice, PipelineStage::practice, PipelineStage::finish}));
}

TEST_F(RunDriverTest, TheStageThatReadsTheBaseModelWaitsForItsStartUpCopy)
{
    for (bool stop : {false, true}) {
        SCOPED_TRACE(stop);
        // Started but never finished until the test says so, so the run sees the base model's copy
        // still in progress.
        QPromise<void> copy;
        copy.start();
        RunHooks hooks;
        hooks.trainingPython = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/bin/sh"); };
        hooks.conversionPython = [converter = m_converter] { return found(converter); };
        hooks.physicalMemory = [] { return quint64(16) << 30; };
        hooks.scriptsFolder = m_scripts;
        hooks.keepAwake = [](const QString &) { return KeepAwake(); };
        hooks.baseModelCopy = [&copy] { return copy.future(); };
        m_runner->setRunHooks(hooks);

        startRun(twoPhones());
        const QString waiting = QStringLiteral("Das Basismodell wird noch in den Datenordner übernommen – einen Moment …");
        // The run logs the waiting line once and stays in that stage.
        QTRY_COMPARE(countInLog(waiting), 1);
        EXPECT_TRUE(m_runner->isRunning());
        if (stop)
            m_runner->cancel();
        // Finishing the copy lets the run go on. After a cancel it ends as stopped, without an
        // error message.
        copy.finish();
        ASSERT_TRUE(waitForEnd());
        EXPECT_EQ(m_runner->wasCancelled(), stop);
        EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
        EXPECT_EQ(countInLog(QStringLiteral("Training abgebrochen.")), stop ? 1 : 0);
    }
}

} // namespace
} // namespace HalvoraTest
