#pragma once

#include "pipeline/ErrorReport.h"
#include "pipeline/FinishingHost.h"
#include "pipeline/ModelPlacement.h"
#include "pipeline/PipelineError.h"
#include "pipeline/PipelineRecords.h"
#include "pipeline/PipelineStage.h"
#include "pipeline/PipelineState.h"
#include "pipeline/PracticeHost.h"
#include "pipeline/RunContext.h"
#include "pipeline/RunHooks.h"
#include "pipeline/StageHost.h"
#include "pipeline/UploadWatch.h"
#include "pipeline/RunLog.h"
#include "pipeline/TrainingSource.h"
#include "pipeline/TaskHandle.h"
#include "platform/GrowingText.h"
#include "platform/KeepAwake.h"
#include "records/PracticeFile.h"
#include "catalog/ModelSize.h"

#include <QDateTime>
#include <QFile>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace Halvora {

class CloudStatus;
class Desktop;
class NetworkMonitor;
class SharedFolderManager;

// A full run from the recordings, or only the conversion of a model trained before.
enum class RunKind { full, convertOnly };

// Carries a training run and everything the window shows about it. One per app, owned by
// the app object and handed to whoever needs it. Lives on the main thread; its state
// changes only through its own operations, and one `changed` names what an update changed.
class PipelineRunner final : public QObject, private PracticeHost, private FinishingHost {
    Q_OBJECT
public:
    using OptionalText = PipelineState::OptionalText;
    using OptionalNumber = PipelineState::OptionalNumber;
    using OptionalTime = PipelineState::OptionalTime;
    using OptionalStage = std::optional<PipelineStage>;
    using OptionalEpoch = std::optional<TrainEpoch>;
    using OptionalRunSummary = std::optional<RunSummary>;
    using OptionalComparison = std::optional<ModelComparison>;
    using OptionalUploadState = std::optional<ModelUploadState>;
    using UploadWatch = TaskHandlePointer;

    PipelineRunner(SharedFolderManager &folders, NetworkMonitor &network, QObject *parent = nullptr);
    ~PipelineRunner() override;

    // Whether the machine is online, which the error screen follows.
    NetworkMonitor &networkMonitor() const { return m_network; }

    // --- Injectable surroundings (tests) ---
    using Clock = std::function<QDateTime()>;
    // The current time: log stamps, progress and run start. The system clock by default.
    void setClock(Clock clock);
    QDateTime now() const override;
    // The package clean-up at the end of every run; the folder manager's by default.
    void setPackageCleanup(std::function<void()> cleanup);

    // --- Observed state ---
    // The run as the window sees it; `changed` follows every update.
    const PipelineState &state() const override { return m_state; }
    bool isRunning() const { return m_state.isRunning; }
    // A run is going, or a queue of sizes is still on between two of its runs: what a stop
    // question and the closing of the window are about. A change is told as queuedSizes.
    bool runIsOn() const { return m_state.isRunning || m_queueOn; }
    bool exportedToSharedFolder() const { return m_state.exportedToSharedFolder; }
    const QStringList &trainedDeviceIDs() const { return m_state.trainedDeviceIDs; }
    const OptionalUploadState &uploadState() const { return m_state.uploadState; }
    const UploadWatch &uploadWatch() const { return m_state.uploadWatch; }
    const OptionalText &lastUploadedModel() const { return m_state.lastUploadedModel; }
    bool uploadIsSlow() const { return m_state.uploadIsSlow; }
    const OptionalText &networkError() const { return m_state.networkError; }
    const OptionalText &saveError() const { return m_state.saveError; }
    const OptionalStage &currentStage() const { return m_state.currentStage; }
    const OptionalText &finishedFolder() const { return m_state.finishedFolder; }
    const QList<HardWord> &hardWords() const { return m_state.hardWords; }
    const QList<ReviewSentence> &reviewSentences() const { return m_state.reviewSentences; }
    const QStringList &retryTexts() const { return m_state.retryTexts; }
    const OptionalText &practiceSource() const { return m_state.practiceSource; }
    bool practicePublished() const { return m_state.practicePublished; }
    const OptionalText &finishedModelName() const { return m_state.finishedModelName; }
    const OptionalText &errorMessage() const { return m_state.errorMessage; }
    bool wasCancelled() const { return m_state.wasCancelled; }
    const OptionalText &failedStageName() const { return m_state.failedStageName; }
    const OptionalRunSummary &lastRunSummary() const { return m_state.lastRunSummary; }
    bool trainEndedEarly() const { return m_state.trainEndedEarly; }
    const OptionalEpoch &trainEpoch() const { return m_state.trainEpoch; }
    const OptionalText &lastModelName() const { return m_state.lastModelName; }
    const OptionalText &lastLoggedUploadKey() const { return m_state.lastLoggedUploadKey; }
    const OptionalNumber &trainProgress() const { return m_state.trainProgress; }
    const OptionalText &trainRemainingTime() const { return m_state.trainRemainingTime; }
    const OptionalText &plateauHint() const { return m_state.plateauHint; }
    ModelSize trainedSize() const { return m_state.trainedSize; }
    const OptionalNumber &finalErrorRate() const { return m_state.finalErrorRate; }
    const OptionalNumber &testWordsErrorRate() const { return m_state.testWordsErrorRate; }
    const OptionalComparison &comparison() const { return m_state.comparison; }
    bool comparePlanned() const { return m_state.comparePlanned; }
    const OptionalNumber &testSentencesErrorRate() const { return m_state.testSentencesErrorRate; }
    const OptionalTime &trainStartedAt() const { return m_state.trainStartedAt; }
    const OptionalTime &runStartedAt() const { return m_state.runStartedAt; }
    const QList<ModelSize> &queuedSizes() const { return m_state.queuedSizes; }
    const QString &log() const { return m_log.text(); }
    // The log with its start, which changes when a full run clears it.
    const GrowingText &growingLog() const { return m_log; }
    QProcess *currentProcess() const { return m_currentProcess; }
    const OptionalText &logFilePath() const { return m_state.logFilePath; }
    QFile *logFile() const { return m_runLog.file(); }

    // --- What the user does to the shown run ---
    // Leaving the error screen: the run's error and its network diagnosis are gone.
    void dismissError();
    // A placement or a resend the user started has ended: its error is the save error the
    // window shows, or none.
    void showSaveOutcome(const std::optional<PipelineError> &error);
    // Ticking, unticking or rewording a proposed practice sentence.
    void editReviewSentences(const QList<ReviewSentence> &sentences);

    // --- Start of a run ---
    // The resets of a run start in their order: the run's phones and size, then what every
    // run clears, then what only a full run clears. The previous run's log file is closed
    // and forgotten, so nothing of this run can land in it or point to it.
    void resetForRun(const QStringList &deviceIDs, ModelSize size, bool convertOnly);

    // --- Run log ---
    // The only way to add a line to a run's log: the window's text, then the log file.
    void appendLog(const QString &entry) override;
    // Writes one entry to the open log file, unless it is a progress bar.
    void writeLogLine(QStringView entry);
    // Makes "<workFolder>/training.log" the run's log file, writes its header and then the
    // lines logged so far. Without a file the run goes on with the window's text only.
    void openLogFile(const QString &workFolder, const QString &modelName, RunLog::Start start);
    // Brings the buffered log lines to the disk (before the file is read or attached).
    void flushLogFile();

    // --- Script output ---
    using Child = StageHost::Child;
    using LineHandler = std::function<void(const QString &line)>;
    using ProcessHandler = std::function<void(QProcess *process)>;
    // The handler of a child's output lines; empty when its output is dropped. It takes each
    // line without its surrounding blanks and drops blank ones. It holds the runner weakly
    // and does nothing once the runner is gone.
    LineHandler outputHandler(Child child);
    // Records the child as the process a stop ends.
    ProcessHandler processHandler(Child child);

    void handleTrainOutput(const QString &line);
    void handleCompareOutput(const QString &line);
    void handleCheckOutput(const QString &line);
    // Progress, its start time, the remaining time and the early-end flag.
    void parseProgress(const QString &line);
    void parseEpoch(const QString &line);
    void parseTestErrorRates(const QString &line);

    // --- Run driver ---
    // The run's surroundings; the app keeps the defaults.
    void setRunHooks(RunHooks hooks);
    // Carries one run from its source to its end: the start checks, then the stages in
    // their order. Returns when the run has ended; a call while a run is going is ignored.
    QCoro::Task<void> run(TrainingSource source, QString name, ModelSize size, RunKind kind);
    // The stop of the window: drops the queued sizes, and ends the running child (and the
    // helpers it started), killing it when it is still there after the kill delay. The run
    // ends at its next check.
    void cancel();

    // The stages of a run in their order, and when each is entered.
    struct StageStep {
        PipelineStage stage;
        bool fullRunOnly;     // a convert-only run leaves it out
        bool onlyWhenPlanned; // entered only when the training found a predecessor
        bool readsBaseModel;  // waits for the start-up copy of the base model first
    };
    static const QList<StageStep> &stageSequence();

    using StageEnd = Halvora::StageEnd;

    // --- Training, comparison and conversion ---
    // The most recently trained older model in the work folders: of the same person when
    // there is one, else of anyone. Ties go to the first name in the listing's order.
    std::optional<Predecessor> previousModel(const QString &modelName) const override;
    // A failed conversion of a model that is still trained can be repeated on its own.
    bool canConvertAgain() const;

    // --- Error report ---
    // The desktop the report and the log reveal use; the system's by default (tests).
    void setDesktop(std::shared_ptr<Desktop> desktop);
    std::shared_ptr<Desktop> desktop() const;
    // What the report says about this machine; read from the system by default (tests).
    void setMachineFacts(std::function<ErrorReport::MachineFacts()> facts);
    // Opens a mail to support about the run with a private copy of its log, the home
    // folder written as "~"; when no mail program takes it a "mailto:" link, and the copy
    // shown. What is left for the user when a step failed.
    QCoro::Task<std::optional<ErrorReport::HandWork>> sendErrorReport();
    // Shows the run's log file in the file manager, when there is one; false when it
    // could not be shown.
    QCoro::Task<bool> revealLogFile();

    // --- Queued runs ---
    // Trains the sizes one after the other, each further one under the next free version
    // of the name; stops at the first run that did not finish cleanly, or at a stop.
    QCoro::Task<void> runQueuedSizes(TrainingSource source, QString name, QList<ModelSize> sizes);

    // Moves the packages of one phone that the import has read completely, except the
    // newest, to the Trash, on a pool thread. Reports only through the log; never fails the run.
    QCoro::Task<> trashImportedPackages(QString code, QStringList packages) override;

    // For the stages: the cancel check (logs and ends the run when a stop came), the end
    // of a run, and a failure that ends it.
    bool endIfCancelled(RunContext &run) override;
    StageEnd endRun(RunContext &run) override;
    StageEnd failRun(RunContext &run, const QString &message) override;
    // Starts one child of the run, its lines and its process going where `child` says.
    QCoro::Task<qint32> runChild(Child child, QString executable, QStringList arguments,
                                 std::optional<QString> workingDirectory = std::nullopt,
                                 QHash<QString, QString> environment = {}) override;
    // "<scripts folder>/<name>.py".
    QString scriptPath(const QString &name) const override;

    // --- End of a run ---
    // Every path out of a run ends here, exactly once: ends the activity, clears the
    // running state, diagnoses a failure, writes the closing lines, tidies packages.
    void finishRun(KeepAwake activity);

    // --- Housekeeping, placing, practice file and upload watch ---
    // The file work of these runs on a pool thread; their log lines and fields change here.
    // Free bytes where backups go; the data folder's volume by default (tests).
    using FreeSpaceProbe = std::function<qint64(const QString &path)>;
    void setFreeSpaceProbe(FreeSpaceProbe probe);
    // How the upload watch tells and waits for time; the real clock by default (tests).
    void setUploadTiming(Halvora::UploadWatch::Timing timing);
    // The cloud service the upload watch asks; the platform's by default (tests).
    void setCloudStatus(std::shared_ptr<CloudStatus> cloud);

    // Trashes the older work folders of each person, keeping `keep` and `modelName`'s own.
    QCoro::Task<> pruneWorkFolders(int keep, QString modelName) override;
    // Copies the finished model into "Sicherung" when the disk has room; keeps `keep` per person.
    QCoro::Task<> backupModel(QString modelFolder, QString modelName, int keep) override;
    // Clears, on a pool thread, what interrupted backups left in the data folder (start-up).
    QFuture<void> clearBackupLeftovers() const;
    // Clears, on a pool thread, what interrupted placings left in the model folders of the
    // shared folder and of every phone's folder (start-up). A placing waits for it.
    QFuture<void> clearPlacingLeftovers();
    // Trashes each person's older models in the shared folder; `placedNow` always stays.
    QCoro::Task<> pruneSharedFolderModels(QString sharedFolder, int keep, QStringList placedNow = {});
    QCoro::Task<ModelPlacement::Outcome> placeModel(QString modelFolder, QString modelName, QString sharedFolder);
    // Places the finished model with its practice file and learning curve; nothing (no
    // error, no folder) without a finished model.
    QCoro::Task<ModelPlacement::Outcome> exportFinishedModel(QString sharedFolder);
    // The same, reported through saveError, the log and exportedToSharedFolder; prunes
    // and starts the upload watch only when a model was placed.
    QCoro::Task<> exportToSharedFolder(QString sharedFolder);
    // Places a model saved on this Mac (no practice file); the caller shows an error.
    QCoro::Task<ModelPlacement::Outcome> placeSavedModel(QString modelFolder, QString modelName, QString sharedFolder);
    // Writes the practice file of the finished model, and records its sentences as sent, on
    // the file pool; sets practicePublished on success.
    QCoro::Task<std::optional<PipelineError>> publishPracticeSentences(QString sharedFolder);

    // Starts watching the upload of `folder`, ending any watch before.
    void watchUpload(const QString &folder);
    QCoro::Task<> uploadWatchLoop(QString folder, TaskHandlePointer handle);
    static std::optional<ModelUploadState> uploadStatus(const QString &folder);
    static std::optional<std::pair<qint64, qint64>> uploadProgress(const QString &folder);
    static qint64 folderBytes(const QString &path);
    // Logs the state's line unless it was the last upload line written.
    void logUploadState(const OptionalUploadState &state);

private:
    friend class PipelineRunnerProbe; // tests: puts the runner into a state for a view

    // The one path by which the state changes: `change` edits a copy, and one `changed`
    // names the fields that differ, together with `also` (the runner's own members).
    template<typename Change>
    void update(Change &&change, PipelineState::Fields also = {})
    {
        PipelineState next = m_state;
        change(next);
        publish(std::move(next), also);
    }
    void publish(PipelineState next, PipelineState::Fields also);
    // Updates one field.
    template<typename T>
    void set(T PipelineState::*field, std::type_identity_t<T> value)
    {
        update([&](PipelineState &state) { state.*field = std::move(value); });
    }
    // Records the child a stop must reach. May be called on the process's own thread; the
    // field changes on the main thread shortly after, and not at all once the runner or the
    // process is gone.
    void setCurrentProcess(QProcess *process);
    // For the stages, which are functions over the runner as their host.
    void showStage(PipelineStage stage) override;
    void planComparison() override;
    void beginPracticeProposal(const QString &source) override;
    void showPracticeProposal(const QList<ReviewSentence> &sentences) override;
    QPointer<QObject> lifetime() override;
    void showRunSummary(const RunSummary &summary) override;
    void showPlateauHint(const std::optional<QString> &hint) override;
    void recordFinishedModel(const QString &folder, const QString &modelName) override;
    QCoro::Task<> placeForTrainedPhones() override;

    // SIGTERM now, SIGKILL after the kill delay if the same child still runs.
    void stopProcess(QProcess *process);
    QCoro::Task<StageEnd> enterStage(PipelineStage stage, RunContext &run);

signals:
    // Once per update of the state, the log, the log file or the running child: what it
    // changed. A grouped update (the start of a run) says it once.
    void changed(Halvora::PipelineState::Fields fields);

private:
    SharedFolderManager &m_folders;
    NetworkMonitor &m_network;
    Clock m_clock;
    std::function<void()> m_packageCleanup;
    RunHooks m_hooks;

    RunLog m_runLog;
    // Where this run's lines begin in m_log; a convert-only run keeps the earlier text.
    qsizetype m_runLogStart = 0;

    PipelineState m_state;
    // From the start of a queue of sizes to its end, across the moments between its runs.
    bool m_queueOn = false;
    GrowingText m_log;
    QPointer<QProcess> m_currentProcess;
    // The lock file in the current run's work folder that its children hold.
    QString m_childLockFile;

    // Housekeeping, placing and upload watch.
    QThreadPool *filePool() const;
    void appendLogLines(const QStringList &lines);
    QCoro::Task<> writeCurveAndTidy(QString sharedFolder, QString personFolder, QString person);
    // Publishings of practice sentences, one at a time in the order asked (one thread).
    QThreadPool m_practicePublishing;
    FreeSpaceProbe m_freeSpaceProbe;
    QFuture<void> m_placingLeftovers;
    Halvora::UploadWatch::Timing m_uploadTiming;
    std::shared_ptr<CloudStatus> m_cloud;
    std::shared_ptr<Desktop> m_desktop;
    std::function<ErrorReport::MachineFacts()> m_machineFacts;
};

} // namespace Halvora
