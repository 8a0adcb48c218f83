// The start of a run, its checks, the walk through the stages, and the stop.
#include "PipelineRunner.h"

#include "pipeline/RecordingJobs.h"
#include "pipeline/StageCommands.h"
#include "pipeline/ComparisonStage.h"
#include "pipeline/ConversionStage.h"
#include "pipeline/FinishingStage.h"
#include "pipeline/PracticeStage.h"
#include "pipeline/RecordingsStage.h"
#include "pipeline/TrainingStage.h"

#include "environment/DataFolder.h"
#include "environment/ShellRunner.h"
#include "environment/PythonLookup.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"
#include "platform/PhysicalMemory.h"
#include "records/ModelFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>

namespace Halvora {

namespace {

// Shared by endIfCancelled() and kept equal to the line finishRun() looks for, so a cancelled run
// logs this line once.
const QString &cancelledLine()
{
    static const QString line = QStringLiteral("Training abgebrochen.");
    return line;
}

// Gives the message to show when `bytes` of physical memory fall short of what `size` needs, or
// nullopt when it is enough. Bytes are turned into GiB by dividing by 2^30: 8589934592 bytes are
// 8.0 GiB, which passes when the size needs 8. The figure in the message is rounded, so 7.6 GiB
// reads as 8.
std::optional<QString> memoryShortage(ModelSize size, quint64 bytes)
{
    const double gib = double(bytes) / double(quint64(1) << 30);
    const bool turbo = size == ModelSize::turbo;
    if (gib >= requiredMacMemoryGiB(size))
        return std::nullopt;
    return label(size) + QStringLiteral(" braucht mindestens ") + (turbo ? QStringLiteral("16") : QStringLiteral("8"))
        + QStringLiteral(" GB Arbeitsspeicher, dieser Mac hat ") + QString::number(std::llround(gib))
        + QStringLiteral(" GB. Bitte eine kleinere Modellgröße wählen.");
}

} // namespace

void PipelineRunner::setRunHooks(RunHooks hooks)
{
    m_hooks = std::move(hooks);
}

// Built once and shared by every run, which walks it front to back and skips a step by its flags.
// A convert-only run drops the first three steps. The comparison runs only when a predecessor was
// found.
const QList<PipelineRunner::StageStep> &PipelineRunner::stageSequence()
{
    static const QList<StageStep> sequence{
        {PipelineStage::convert, true, false, false},
        {PipelineStage::train, true, false, true},
        {PipelineStage::compare, true, true, false},
        {PipelineStage::convertToDevice, false, false, false},
        {PipelineStage::practice, false, false, false},
        {PipelineStage::finish, false, false, false},
    };
    return sequence;
}

// A non-empty scriptsFolder hook wins over the bundled resources. For the name "train_whisper"
// this gives "<folder>/train_whisper.py".
QString PipelineRunner::scriptPath(const QString &name) const
{
    const QString folder = m_hooks.scriptsFolder.isEmpty() ? resourcePath(QStringLiteral("scripts")) : m_hooks.scriptsFolder;
    return folder + QLatin1Char('/') + name + QStringLiteral(".py");
}

// Checks the machine, lock, work folder, scripts and interpreters, then walks stageSequence(). A
// second call while a run is going does nothing and resets nothing. Every failure before the
// stages goes through failRun(), which ends the keep-awake activity begun here and sets the error
// that finishRun() reports.
QCoro::Task<void> PipelineRunner::run(TrainingSource source, QString name, ModelSize size, RunKind kind)
{
    if (m_state.isRunning)
        co_return;
    const bool convertOnly = kind == RunKind::convertOnly;
    // Resets the state before any check, so a run that fails at once still shows its own error and
    // not an earlier run's.
    resetForRun(RecordingJobs::deviceCodes(source), size, convertOnly);

    RunContext run;
    run.source = std::move(source);
    run.convertOnly = convertOnly;
    const QString reason = QStringLiteral("Talvo Sprachmodell wird trainiert");
    // Begun before the first check that can fail, because failRun() hands this activity to
    // finishRun() to end it.
    run.activity = m_hooks.keepAwake ? m_hooks.keepAwake(reason) : KeepAwake::begin(reason);
    run.modelName = ModelFolders::sanitizedName(name);
    set(&PipelineState::lastModelName, run.modelName);

    const quint64 memory = m_hooks.physicalMemory ? m_hooks.physicalMemory() : physicalMemory();
    // The memory check comes before any file is touched, so a refused size leaves the work folder
    // as it was.
    if (const std::optional<QString> shortage = memoryShortage(size, memory)) {
        failRun(run, *shortage);
        co_return;
    }

    run.workFolder = dataFolderPath() + QLatin1Char('/') + DataFolderNames::work + QLatin1Char('/') + run.modelName;
    // A child of an earlier app that was killed may still write there.
    if (ShellRunner::isLockHeld(run.childLockFile())) {
        failRun(run, QStringLiteral("Im Arbeitsordner „") + run.workFolder
                         + QStringLiteral("“ arbeitet noch ein Programm eines früheren Trainings. Bitte warten, bis "
                                          "es sich beendet hat (oder den Mac neu starten), und dann erneut starten."));
        co_return;
    }
    m_childLockFile = run.childLockFile();
    // A finished training in this folder decides both branches. A full run moves it to the Trash
    // so that nothing of it is lost. A convert-only run needs it and fails without it.
    const bool trained = QFileInfo(run.trainedModelMarker()).isFile();
    const QString noWorkFolder = QStringLiteral("Konnte keinen Arbeitsordner anlegen: ");
    if (!convertOnly) {
        if (trained) {
            // A move to the Trash waits for the disk: on the pool, so the window goes on.
            const QPointer<PipelineRunner> self(this);
            QFuture<bool> trashing = QtConcurrent::run(filePool(), [folder = run.workFolder] {
                return Files::moveToTrash(folder) && !Files::itemExists(folder);
            });
            const bool trashed = co_await trashing;
            // The runner may be destroyed while the pool works; then nothing of it is touched
            // again.
            if (!self)
                co_return;
            if (!trashed) {
                failRun(run, noWorkFolder + QStringLiteral("Der alte Ordner „") + run.workFolder
                                 + QStringLiteral("“ ließ sich nicht in den Papierkorb legen."));
                co_return;
            }
            appendLog(QStringLiteral("Vorhandenes Modell ") + run.modelName + QStringLiteral(" in den Papierkorb gelegt."));
        } else if (Files::itemExists(run.workFolder)) {
            // Checkpoints and converted recordings make it large: deleted on the pool too.
            const QPointer<PipelineRunner> self(this);
            QFuture<void> removal = QtConcurrent::run(filePool(), [folder = run.workFolder] { Files::removeTree(folder); });
            co_await removal;
            if (!self)
                co_return;
        }
        // mkpath alone would also succeed on something that is not a plain folder; isRealFolder
        // rules that out before the log file is opened inside it.
        if (!QDir().mkpath(run.workFolder) || !Files::isRealFolder(run.workFolder)) {
            failRun(run, noWorkFolder + QStringLiteral("Der Ordner „") + run.workFolder
                             + QStringLiteral("“ ließ sich nicht anlegen."));
            co_return;
        }
        // A full run starts the log file empty. The convert-only branch below appends to the
        // earlier run's file.
        openLogFile(run.workFolder, run.modelName, RunLog::Start::fresh);
    } else {
        if (!trained) {
            failRun(run, QStringLiteral("Das trainierte Modell ") + run.modelName
                             + QStringLiteral(" wurde im Arbeitsordner nicht gefunden."));
            co_return;
        }
        openLogFile(run.workFolder, run.modelName, RunLog::Start::continued);
        appendLog(QStringLiteral("\n— Umwandlung wird wiederholt (das Training ist schon fertig) —"));
    }
    if (m_state.logFilePath)
        appendLog(QStringLiteral("Protokoll wird gespeichert in: ") + *m_state.logFilePath);

    // All three scripts are checked before the slow interpreter look-ups, so a broken installation
    // is reported at once.
    for (const char *script : {"convert_mireldb", "library_import", "train_whisper"}) {
        if (!QFileInfo(scriptPath(QString::fromLatin1(script))).isFile()) {
            failRun(run, QStringLiteral("Die eingebauten Trainings-Skripte fehlen im Programm – bitte neu installieren."));
            co_return;
        }
    }

    // g++ 12 destroys a task picked by ?: inside co_await twice: name the look-ups first.
    const RunHooks::PythonLookup findTraining =
        m_hooks.trainingPython ? m_hooks.trainingPython : RunHooks::PythonLookup(&trainingPython);
    const RunHooks::PythonLookup findConversion =
        m_hooks.conversionPython ? m_hooks.conversionPython : RunHooks::PythonLookup(&conversionPython);
    // The look-ups run one after the other. Without a training interpreter the conversion one is
    // never tried.
    const std::optional<QString> training = co_await findTraining();
    if (!training) {
        failRun(run, QStringLiteral("Trainings-Umgebung nicht gefunden – bitte erst unter \"Voraussetzungen\" einrichten."));
        co_return;
    }
    run.trainingPython = *training;
    const std::optional<QString> conversion = co_await findConversion();
    if (!conversion) {
        failRun(run, QStringLiteral("Umwandlungs-Umgebung nicht gefunden – bitte erst unter \"Voraussetzungen\" einrichten."));
        co_return;
    }
    run.conversionPython = *conversion;

    // A stop pressed during the waits above is honoured here, before the first stage starts.
    if (endIfCancelled(run))
        co_return;
    for (const StageStep &step : stageSequence()) {
        if ((convertOnly && step.fullRunOnly) || (step.onlyWhenPlanned && !run.predecessor))
            continue;
        if (step.readsBaseModel) {
            // The start-up copy may still be replacing the cached base model.
            QFuture<void> copy = m_hooks.baseModelCopy ? m_hooks.baseModelCopy() : QFuture<void>();
            if (copy.isRunning()) {
                appendLog(QStringLiteral("Das Basismodell wird noch in den Datenordner übernommen – einen Moment …"));
                co_await copy;
            }
            // Waiting for the copy can take long; a stop during it ends the run before the stage
            // starts.
            if (endIfCancelled(run))
                co_return;
        }
        // A stage that returns ended has already ended the run itself, so returning here avoids a
        // second endRun().
        if (co_await enterStage(step.stage, run) == StageEnd::ended)
            co_return;
        if (endIfCancelled(run))
            co_return;
    }
    // The finishing stage ends every run; this only guards the end of the sequence.
    endRun(run);
}

void PipelineRunner::showStage(PipelineStage stage)
{
    set(&PipelineState::currentStage, stage);
}

void PipelineRunner::planComparison()
{
    set(&PipelineState::comparePlanned, true);
}

void PipelineRunner::beginPracticeProposal(const QString &source)
{
    set(&PipelineState::practiceSource, source);
    set(&PipelineState::retryTexts, {});
}

void PipelineRunner::showPracticeProposal(const QList<ReviewSentence> &sentences)
{
    set(&PipelineState::reviewSentences, sentences);
}

QPointer<QObject> PipelineRunner::lifetime()
{
    return this;
}

void PipelineRunner::showRunSummary(const RunSummary &summary)
{
    set(&PipelineState::lastRunSummary, summary);
}

void PipelineRunner::showPlateauHint(const std::optional<QString> &hint)
{
    set(&PipelineState::plateauHint, hint);
}

void PipelineRunner::recordFinishedModel(const QString &folder, const QString &modelName)
{
    set(&PipelineState::finishedFolder, folder);
    set(&PipelineState::finishedModelName, modelName);
}

// Dispatches one stage to its free function, which gets the runner as its StageHost. A value
// outside the switch just moves on to the next step.
QCoro::Task<PipelineRunner::StageEnd> PipelineRunner::enterStage(PipelineStage stage, RunContext &run)
{
    switch (stage) {
    case PipelineStage::convert:
        co_return co_await recordingsStage(*this, run);
    case PipelineStage::train:
        co_return co_await trainingStage(*this, run);
    case PipelineStage::compare:
        co_return co_await comparisonStage(*this, run);
    case PipelineStage::convertToDevice:
        co_return co_await conversionStage(*this, run);
    case PipelineStage::practice:
        co_return co_await practiceStage(*this, run);
    case PipelineStage::finish:
        co_return co_await finishingStage(*this, run);
    }
    co_return StageEnd::next;
}

// True when cancel() has marked the run. The run is then ended here and the caller must return at
// once. finishRun() sees this line in the log and does not add another.
bool PipelineRunner::endIfCancelled(RunContext &run)
{
    if (!m_state.wasCancelled)
        return false;
    appendLog(cancelledLine());
    endRun(run);
    return true;
}

// Gives the activity to finishRun(), which ends it. Returning ended lets a caller hand the result
// straight back as a stage's end.
PipelineRunner::StageEnd PipelineRunner::endRun(RunContext &run)
{
    finishRun(std::move(run.activity));
    return StageEnd::ended;
}

// The error is set first because finishRun() decides from it whether the run failed and which
// stage to name.
PipelineRunner::StageEnd PipelineRunner::failRun(RunContext &run, const QString &message)
{
    set(&PipelineState::errorMessage, message);
    return endRun(run);
}

// Starts one child process and gives only its exit code. Output and process events go to the
// handlers chosen for `child`.
QCoro::Task<qint32> PipelineRunner::runChild(Child child, QString executable, QStringList arguments,
                                             std::optional<QString> workingDirectory,
                                             QHash<QString, QString> environment)
{
    // Only these three kinds get the speech-model variable; the other kinds of child run without
    // it.
    if (child == Child::training || child == Child::comparison || child == Child::recordingCheck)
        environment.insert(StageCommands::speechModelEnvironment());
    // Never through a shell, and as the leader of a process group of its own, so that a stop
    // reaches the helpers it starts.
    ShellRunner::Command command;
    command.executable = std::move(executable);
    command.arguments = std::move(arguments);
    command.workingDirectory = std::move(workingDirectory);
    command.environment = std::move(environment);
    command.ownProcessGroup = true;
    // The lock file set by run(), so a later start can see through isLockHeld() that a child of
    // this run still writes in the work folder.
    command.lockFile = m_childLockFile;
    const ShellRunner::Result result =
        co_await ShellRunner::run(std::move(command), outputHandler(child), processHandler(child));
    co_return result.exitCode;
}

// Clears the queue in every case, but marks and stops a run only while one is running and not in
// its finishing stage.
void PipelineRunner::cancel()
{
    // A stop is about the whole queue: no size after this run is trained, even when the
    // run itself can no longer be stopped.
    set(&PipelineState::queuedSizes, {});
    // The finishing stage starts no child and ends the run by itself; a stop there would
    // only call a finished, placed model stopped.
    if (!m_state.isRunning || m_state.currentStage == PipelineStage::finish)
        return;
    set(&PipelineState::wasCancelled, true);
    appendLog(QStringLiteral("\n— Training wird abgebrochen … —"));
    // Stops the running child's whole process group. The stage that awaited it then returns, and
    // endIfCancelled() ends the run.
    stopProcess(m_currentProcess);
}

void PipelineRunner::stopProcess(QProcess *process)
{
    // A child gets killDelay to end by itself before it is killed. Tests shorten this through the
    // hooks.
    ShellRunner::stopGroup(process, m_hooks.killDelay);
}

} // namespace Halvora
