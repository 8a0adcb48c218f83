#pragma once

#include "pipeline/ErrorReport.h"
#include "pipeline/ModelPlacement.h"
#include "pipeline/PipelineError.h"
#include "pipeline/PipelineRecords.h"
#include "pipeline/PipelineStage.h"
#include "pipeline/RunContext.h"
#include "pipeline/RunHooks.h"
#include "pipeline/UploadWatch.h"
#include "pipeline/RunLog.h"
#include "pipeline/TrainingSource.h"
#include "pipeline/TaskHandle.h"
#include "platform/GrowingText.h"
#include "platform/KeepAwake.h"
#include "records/PracticeFile.h"
#include "records/TrainingHistory.h"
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

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class QThreadPool;

namespace Halvora {

class CloudStatus;
class Desktop;
class NetworkMonitor;
class SharedFolderManager;

// A full run from the recordings, or only the conversion of a model trained before.
enum class RunKind { full, convertOnly };

// Carries a training run and everything the window shows about it. One per app, owned by
// the app object and handed to whoever needs it. Lives on the main thread; every field
// notifies its observers only when an assignment changes it.
class PipelineRunner final : public QObject {
    Q_OBJECT
public:
    using RunSummary = Halvora::RunSummary;
    using OptionalText = std::optional<QString>;
    using OptionalNumber = std::optional<double>;
    using OptionalTime = std::optional<QDateTime>;
    using OptionalStage = std::optional<PipelineStage>;
    using OptionalEpoch = std::optional<TrainEpoch>;
    using OptionalRunSummary = std::optional<RunSummary>;
    using OptionalComparison = std::optional<ModelComparison>;
    using OptionalUploadState = std::optional<ModelUploadState>;
    using UploadWatch = TaskHandlePointer;

private:
    Q_PROPERTY(bool isRunning READ isRunning WRITE setIsRunning NOTIFY isRunningChanged)
    Q_PROPERTY(bool exportedToSharedFolder READ exportedToSharedFolder WRITE setExportedToSharedFolder NOTIFY exportedToSharedFolderChanged)
    Q_PROPERTY(QStringList trainedDeviceIDs READ trainedDeviceIDs WRITE setTrainedDeviceIDs NOTIFY trainedDeviceIDsChanged)
    Q_PROPERTY(OptionalUploadState uploadState READ uploadState WRITE setUploadState NOTIFY uploadStateChanged)
    Q_PROPERTY(UploadWatch uploadWatch READ uploadWatch WRITE setUploadWatch NOTIFY uploadWatchChanged)
    Q_PROPERTY(OptionalText lastUploadedModel READ lastUploadedModel WRITE setLastUploadedModel NOTIFY lastUploadedModelChanged)
    Q_PROPERTY(bool uploadIsSlow READ uploadIsSlow WRITE setUploadIsSlow NOTIFY uploadIsSlowChanged)
    Q_PROPERTY(OptionalText networkError READ networkError WRITE setNetworkError NOTIFY networkErrorChanged)
    Q_PROPERTY(OptionalText saveError READ saveError WRITE setSaveError NOTIFY saveErrorChanged)
    Q_PROPERTY(OptionalStage currentStage READ currentStage WRITE setCurrentStage NOTIFY currentStageChanged)
    Q_PROPERTY(QString log READ log NOTIFY logChanged)
    Q_PROPERTY(OptionalText finishedFolder READ finishedFolder WRITE setFinishedFolder NOTIFY finishedFolderChanged)
    Q_PROPERTY(QList<HardWord> hardWords READ hardWords WRITE setHardWords NOTIFY hardWordsChanged)
    Q_PROPERTY(QList<ReviewSentence> reviewSentences READ reviewSentences WRITE setReviewSentences NOTIFY reviewSentencesChanged)
    Q_PROPERTY(QStringList retryTexts READ retryTexts WRITE setRetryTexts NOTIFY retryTextsChanged)
    Q_PROPERTY(OptionalText practiceSource READ practiceSource WRITE setPracticeSource NOTIFY practiceSourceChanged)
    Q_PROPERTY(bool practicePublished READ practicePublished WRITE setPracticePublished NOTIFY practicePublishedChanged)
    Q_PROPERTY(OptionalText finishedModelName READ finishedModelName WRITE setFinishedModelName NOTIFY finishedModelNameChanged)
    Q_PROPERTY(OptionalText errorMessage READ errorMessage WRITE setErrorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool wasCancelled READ wasCancelled WRITE setWasCancelled NOTIFY wasCancelledChanged)
    Q_PROPERTY(QProcess * currentProcess READ currentProcess NOTIFY currentProcessChanged)
    Q_PROPERTY(OptionalText logFilePath READ logFilePath NOTIFY logFilePathChanged)
    Q_PROPERTY(OptionalText failedStageName READ failedStageName WRITE setFailedStageName NOTIFY failedStageNameChanged)
    Q_PROPERTY(OptionalRunSummary lastRunSummary READ lastRunSummary WRITE setLastRunSummary NOTIFY lastRunSummaryChanged)
    Q_PROPERTY(bool trainEndedEarly READ trainEndedEarly WRITE setTrainEndedEarly NOTIFY trainEndedEarlyChanged)
    Q_PROPERTY(OptionalEpoch trainEpoch READ trainEpoch WRITE setTrainEpoch NOTIFY trainEpochChanged)
    Q_PROPERTY(OptionalText lastModelName READ lastModelName WRITE setLastModelName NOTIFY lastModelNameChanged)
    Q_PROPERTY(QFile * logFile READ logFile NOTIFY logFileChanged)
    Q_PROPERTY(OptionalText lastLoggedUploadKey READ lastLoggedUploadKey WRITE setLastLoggedUploadKey NOTIFY lastLoggedUploadKeyChanged)
    Q_PROPERTY(OptionalNumber trainProgress READ trainProgress WRITE setTrainProgress NOTIFY trainProgressChanged)
    Q_PROPERTY(OptionalText trainRemainingTime READ trainRemainingTime WRITE setTrainRemainingTime NOTIFY trainRemainingTimeChanged)
    Q_PROPERTY(OptionalText plateauHint READ plateauHint WRITE setPlateauHint NOTIFY plateauHintChanged)
    Q_PROPERTY(Halvora::ModelSize trainedSize READ trainedSize WRITE setTrainedSize NOTIFY trainedSizeChanged)
    Q_PROPERTY(OptionalNumber finalErrorRate READ finalErrorRate WRITE setFinalErrorRate NOTIFY finalErrorRateChanged)
    Q_PROPERTY(OptionalNumber testWordsErrorRate READ testWordsErrorRate WRITE setTestWordsErrorRate NOTIFY testWordsErrorRateChanged)
    Q_PROPERTY(OptionalComparison comparison READ comparison WRITE setComparison NOTIFY comparisonChanged)
    Q_PROPERTY(bool comparePlanned READ comparePlanned WRITE setComparePlanned NOTIFY comparePlannedChanged)
    Q_PROPERTY(OptionalNumber testSentencesErrorRate READ testSentencesErrorRate WRITE setTestSentencesErrorRate NOTIFY testSentencesErrorRateChanged)
    Q_PROPERTY(OptionalTime trainStartedAt READ trainStartedAt WRITE setTrainStartedAt NOTIFY trainStartedAtChanged)
    Q_PROPERTY(OptionalTime runStartedAt READ runStartedAt WRITE setRunStartedAt NOTIFY runStartedAtChanged)
    Q_PROPERTY(QList<Halvora::ModelSize> queuedSizes READ queuedSizes WRITE setQueuedSizes NOTIFY queuedSizesChanged)

public:
    PipelineRunner(SharedFolderManager &folders, NetworkMonitor &network, QObject *parent = nullptr);
    ~PipelineRunner() override;

    // Whether the machine is online, which the error screen follows.
    NetworkMonitor &networkMonitor() const { return m_network; }

    // --- Injectable surroundings (tests) ---
    using Clock = std::function<QDateTime()>;
    // The current time: log stamps, progress and run start. The system clock by default.
    void setClock(Clock clock);
    QDateTime now() const;
    // The package clean-up at the end of every run; the folder manager's by default.
    void setPackageCleanup(std::function<void()> cleanup);

    // --- Observed fields ---
    bool isRunning() const { return m_isRunning; }
    bool exportedToSharedFolder() const { return m_exportedToSharedFolder; }
    const QStringList &trainedDeviceIDs() const { return m_trainedDeviceIDs; }
    const OptionalUploadState &uploadState() const { return m_uploadState; }
    const UploadWatch &uploadWatch() const { return m_uploadWatch; }
    const OptionalText &lastUploadedModel() const { return m_lastUploadedModel; }
    bool uploadIsSlow() const { return m_uploadIsSlow; }
    const OptionalText &networkError() const { return m_networkError; }
    const OptionalText &saveError() const { return m_saveError; }
    const OptionalStage &currentStage() const { return m_currentStage; }
    const OptionalText &finishedFolder() const { return m_finishedFolder; }
    const QList<HardWord> &hardWords() const { return m_hardWords; }
    const QList<ReviewSentence> &reviewSentences() const { return m_reviewSentences; }
    const QStringList &retryTexts() const { return m_retryTexts; }
    const OptionalText &practiceSource() const { return m_practiceSource; }
    bool practicePublished() const { return m_practicePublished; }
    const OptionalText &finishedModelName() const { return m_finishedModelName; }
    const OptionalText &errorMessage() const { return m_errorMessage; }
    bool wasCancelled() const { return m_wasCancelled; }
    const OptionalText &failedStageName() const { return m_failedStageName; }
    const OptionalRunSummary &lastRunSummary() const { return m_lastRunSummary; }
    bool trainEndedEarly() const { return m_trainEndedEarly; }
    const OptionalEpoch &trainEpoch() const { return m_trainEpoch; }
    const OptionalText &lastModelName() const { return m_lastModelName; }
    const OptionalText &lastLoggedUploadKey() const { return m_lastLoggedUploadKey; }
    const OptionalNumber &trainProgress() const { return m_trainProgress; }
    const OptionalText &trainRemainingTime() const { return m_trainRemainingTime; }
    const OptionalText &plateauHint() const { return m_plateauHint; }
    ModelSize trainedSize() const { return m_trainedSize; }
    const OptionalNumber &finalErrorRate() const { return m_finalErrorRate; }
    const OptionalNumber &testWordsErrorRate() const { return m_testWordsErrorRate; }
    const OptionalComparison &comparison() const { return m_comparison; }
    bool comparePlanned() const { return m_comparePlanned; }
    const OptionalNumber &testSentencesErrorRate() const { return m_testSentencesErrorRate; }
    const OptionalTime &trainStartedAt() const { return m_trainStartedAt; }
    const OptionalTime &runStartedAt() const { return m_runStartedAt; }
    const QList<ModelSize> &queuedSizes() const { return m_queuedSizes; }
    const QString &log() const { return m_log.text(); }
    // The log with its start, which changes when a full run clears it.
    const GrowingText &growingLog() const { return m_log; }
    QProcess *currentProcess() const { return m_currentProcess; }
    const OptionalText &logFilePath() const { return m_logFilePath; }
    QFile *logFile() const { return m_runLog.file(); }

    void setIsRunning(bool value);
    void setExportedToSharedFolder(bool value);
    void setTrainedDeviceIDs(const QStringList &value);
    void setUploadState(const OptionalUploadState &value);
    void setUploadWatch(const UploadWatch &value);
    void setLastUploadedModel(const OptionalText &value);
    void setUploadIsSlow(bool value);
    void setNetworkError(const OptionalText &value);
    void setSaveError(const OptionalText &value);
    void setCurrentStage(const OptionalStage &value);
    void setFinishedFolder(const OptionalText &value);
    void setHardWords(const QList<HardWord> &value);
    void setReviewSentences(const QList<ReviewSentence> &value);
    void setRetryTexts(const QStringList &value);
    void setPracticeSource(const OptionalText &value);
    void setPracticePublished(bool value);
    void setFinishedModelName(const OptionalText &value);
    void setErrorMessage(const OptionalText &value);
    void setWasCancelled(bool value);
    void setFailedStageName(const OptionalText &value);
    void setLastRunSummary(const OptionalRunSummary &value);
    void setTrainEndedEarly(bool value);
    void setTrainEpoch(const OptionalEpoch &value);
    void setLastModelName(const OptionalText &value);
    void setLastLoggedUploadKey(const OptionalText &value);
    void setTrainProgress(const OptionalNumber &value);
    void setTrainRemainingTime(const OptionalText &value);
    void setPlateauHint(const OptionalText &value);
    void setTrainedSize(ModelSize value);
    void setFinalErrorRate(const OptionalNumber &value);
    void setTestWordsErrorRate(const OptionalNumber &value);
    void setComparison(const OptionalComparison &value);
    void setComparePlanned(bool value);
    void setTestSentencesErrorRate(const OptionalNumber &value);
    void setTrainStartedAt(const OptionalTime &value);
    void setRunStartedAt(const OptionalTime &value);
    void setQueuedSizes(const QList<ModelSize> &value);
    // Records the child a stop must reach. May be called on the process's own thread; the
    // field changes on the main thread shortly after, and not at all once the runner or the
    // process is gone.
    void setCurrentProcess(QProcess *process);

    // --- Start of a run ---
    // The resets of a run start in their order: the run's phones and size, then what every
    // run clears, then what only a full run clears. The previous run's log file is closed
    // and forgotten, so nothing of this run can land in it or point to it.
    void resetForRun(const QStringList &deviceIDs, ModelSize size, bool convertOnly);

    // --- Run log ---
    // The only way to add a line to a run's log: the window's text, then the log file.
    void appendLog(const QString &entry);
    // Writes one entry to the open log file, unless it is a progress bar.
    void writeLogLine(QStringView entry);
    // Makes "<workFolder>/training.log" the run's log file, writes its header and then the
    // lines logged so far. Without a file the run goes on with the window's text only.
    void openLogFile(const QString &workFolder, const QString &modelName, bool append);
    // Brings the buffered log lines to the disk (before the file is read or attached).
    void flushLogFile();

    // --- Script output ---
    // The children of a run, by what their output is read for.
    enum class Child {
        recordings,     // "convert_mireldb", "library_import"
        peftCheck,      // "-c" "import peft"
        peftInstall,    // "-m" "pip" "install" "peft==…"
        training,       // "train_whisper"
        comparison,     // "compare_models"
        conversion,     // the conversion scripts
        recordingCheck, // "check_recordings"
    };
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
    // The stop of the window: ends the running child (and the helpers it started), killing
    // it when it is still there after the kill delay. The run ends at its next check.
    void cancel();

    // The stages of a run in their order, and when each is entered.
    struct StageStep {
        PipelineStage stage;
        bool fullRunOnly;     // a convert-only run leaves it out
        bool onlyWhenPlanned; // entered only when the training found a predecessor
        bool readsBaseModel;  // waits for the start-up copy of the base model first
    };
    static const QList<StageStep> &stageSequence();

    // What a stage hands back to the driver.
    enum class StageEnd {
        next,  // the run goes on with the next stage
        ended, // the stage has ended the run (finishRun)
    };
    QCoro::Task<StageEnd> recordingsStage(RunContext &run);
    QCoro::Task<StageEnd> trainingStage(RunContext &run);
    QCoro::Task<StageEnd> comparisonStage(RunContext &run);
    QCoro::Task<StageEnd> conversionStage(RunContext &run);
    QCoro::Task<StageEnd> practiceStage(RunContext &run);
    QCoro::Task<StageEnd> finishingStage(RunContext &run);

    // --- Training, comparison, conversion and practice ---
    // Deletes the training's "checkpoint-" folders once "model.safetensors" stands in
    // `modelFolder`. Never fails.
    static void removeCheckpoints(const QString &modelFolder);
    // The most recently trained older model in the work folders: of the same person when
    // there is one, else of anyone. Ties go to the first name in the listing's order.
    std::optional<Predecessor> previousModel(const QString &modelName) const;
    // A failed conversion of a model that is still trained can be repeated on its own.
    bool canConvertAgain() const;
    static QStringList hardWordList(const QList<HardWord> &words);
    // The distinct texts of at least three words of the manifest's lines that are not test
    // lines, in the order of their first line. Empty when the file can't be read.
    static QStringList readOwnTexts(const QString &manifestPath);
    // One included proposal with a fresh id per practice sentence, in order.
    static QList<ReviewSentence> makeReviewSentences(const QList<PracticeSentence> &sentences);

    // --- Finishing ---
    // The mean of the test error rates that are known; none without any.
    std::optional<double> meanTestErrorRate() const;
    // The minutes of sound of the recordings outside the test list, and how many training
    // sentences there are; both none when the manifest can't be read.
    static std::pair<std::optional<double>, std::optional<qint64>> readAudioMinutes(const QString &manifestPath);
    // The manifest's recordings by kind; all zero when it can't be read.
    static RunSummary readRunSummary(const QString &manifestPath);
    static bool historyHasModel(const QList<TrainingHistory::Entry> &entries, const QString &modelName);

    // --- Error report ---
    // The desktop the report and the log reveal use; the system's by default (tests).
    void setDesktop(std::shared_ptr<Desktop> desktop);
    Desktop &desktop() const;
    // What the report says about this machine; read from the system by default (tests).
    void setMachineFacts(std::function<ErrorReport::MachineFacts()> facts);
    // Opens a mail to support about the run with a private copy of its log, the home
    // folder written as "~"; without a mail program a "mailto:" link, and the copy shown.
    // What the user must write by hand when neither could be started.
    std::optional<ErrorReport::UnsentMail> sendErrorReport();
    // Shows the run's log file in the file manager, when there is one.
    void revealLogFile();

    // --- Queued runs ---
    // Trains the sizes one after the other, each further one under the next free version
    // of the name; stops at the first run that did not finish cleanly.
    QCoro::Task<void> runQueuedSizes(TrainingSource source, QString name, QList<ModelSize> sizes);

    // Moves the packages of one phone that the import has read completely, except the
    // newest, to the Trash. Reports only through the log; never fails the run.
    void trashImportedPackages(const QString &code, const QStringList &packages);

    // For the stages: the cancel check (logs and ends the run when a stop came), the end
    // of a run, and a failure that ends it.
    bool endIfCancelled(RunContext &run);
    StageEnd endRun(RunContext &run);
    StageEnd failRun(RunContext &run, const QString &message);
    // Starts one child of the run, its lines and its process going where `child` says.
    QCoro::Task<qint32> runChild(Child child, QString executable, QStringList arguments,
                                 std::optional<QString> workingDirectory = std::nullopt,
                                 QHash<QString, QString> environment = {});
    // "<scripts folder>/<name>.py".
    QString scriptPath(const QString &name) const;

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
    QCoro::Task<> pruneWorkFolders(int keep, QString modelName);
    // Copies the finished model into "Sicherung" when the disk has room; keeps `keep` per person.
    QCoro::Task<> backupModel(QString modelFolder, QString modelName, int keep);
    // Clears, on a pool thread, what interrupted backups left in the data folder (start-up).
    QFuture<void> clearBackupLeftovers() const;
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
    // Writes the practice file of the finished model; sets practicePublished on success.
    std::optional<PipelineError> publishPracticeSentences(const QString &sharedFolder);

    // Starts watching the upload of `folder`, ending any watch before.
    void watchUpload(const QString &folder);
    QCoro::Task<> uploadWatchLoop(QString folder, TaskHandlePointer handle);
    static std::optional<ModelUploadState> uploadStatus(const QString &folder);
    static std::optional<std::pair<qint64, qint64>> uploadProgress(const QString &folder);
    static qint64 folderBytes(const QString &path);
    // Logs the state's line unless it was the last upload line written.
    void logUploadState(const OptionalUploadState &state);

private:
    // SIGTERM now, SIGKILL after the kill delay if the same child still runs.
    void stopProcess(QProcess *process);
    QCoro::Task<StageEnd> enterStage(PipelineStage stage, RunContext &run);

signals:
    void isRunningChanged();
    void exportedToSharedFolderChanged();
    void trainedDeviceIDsChanged();
    void uploadStateChanged();
    void uploadWatchChanged();
    void lastUploadedModelChanged();
    void uploadIsSlowChanged();
    void networkErrorChanged();
    void saveErrorChanged();
    void currentStageChanged();
    void logChanged();
    void finishedFolderChanged();
    void hardWordsChanged();
    void reviewSentencesChanged();
    void retryTextsChanged();
    void practiceSourceChanged();
    void practicePublishedChanged();
    void finishedModelNameChanged();
    void errorMessageChanged();
    void wasCancelledChanged();
    void currentProcessChanged();
    void logFilePathChanged();
    void failedStageNameChanged();
    void lastRunSummaryChanged();
    void trainEndedEarlyChanged();
    void trainEpochChanged();
    void lastModelNameChanged();
    void logFileChanged();
    void lastLoggedUploadKeyChanged();
    void trainProgressChanged();
    void trainRemainingTimeChanged();
    void plateauHintChanged();
    void trainedSizeChanged();
    void finalErrorRateChanged();
    void testWordsErrorRateChanged();
    void comparisonChanged();
    void comparePlannedChanged();
    void testSentencesErrorRateChanged();
    void trainStartedAtChanged();
    void runStartedAtChanged();
    void queuedSizesChanged();

private:
    SharedFolderManager &m_folders;
    NetworkMonitor &m_network;
    Clock m_clock;
    std::function<void()> m_packageCleanup;
    RunHooks m_hooks;

    RunLog m_runLog;
    // Where this run's lines begin in m_log; a convert-only run keeps the earlier text.
    qsizetype m_runLogStart = 0;

    // Observed fields, in their order.
    bool m_isRunning = false;
    bool m_exportedToSharedFolder = false;
    QStringList m_trainedDeviceIDs;
    OptionalUploadState m_uploadState;
    UploadWatch m_uploadWatch;
    OptionalText m_lastUploadedModel;
    bool m_uploadIsSlow = false;
    OptionalText m_networkError;
    OptionalText m_saveError;
    OptionalStage m_currentStage;
    OptionalText m_finishedFolder;
    QList<HardWord> m_hardWords;
    QList<ReviewSentence> m_reviewSentences;
    QStringList m_retryTexts;
    OptionalText m_practiceSource;
    bool m_practicePublished = false;
    OptionalText m_finishedModelName;
    OptionalText m_errorMessage;
    bool m_wasCancelled = false;
    OptionalText m_failedStageName;
    OptionalRunSummary m_lastRunSummary;
    bool m_trainEndedEarly = false;
    OptionalEpoch m_trainEpoch;
    OptionalText m_lastModelName;
    OptionalText m_lastLoggedUploadKey;
    OptionalNumber m_trainProgress;
    OptionalText m_trainRemainingTime;
    OptionalText m_plateauHint;
    ModelSize m_trainedSize = ModelSize::base;
    OptionalNumber m_finalErrorRate;
    OptionalNumber m_testWordsErrorRate;
    OptionalComparison m_comparison;
    bool m_comparePlanned = false;
    OptionalNumber m_testSentencesErrorRate;
    OptionalTime m_trainStartedAt;
    OptionalTime m_runStartedAt;
    QList<ModelSize> m_queuedSizes;
    GrowingText m_log;
    QPointer<QProcess> m_currentProcess;
    // The lock file in the current run's work folder that its children hold.
    QString m_childLockFile;
    OptionalText m_logFilePath;

    // Housekeeping, placing and upload watch.
    QThreadPool *filePool() const;
    void appendLogLines(const QStringList &lines);
    QCoro::Task<> writeCurveAndTidy(QString sharedFolder, QString personFolder, QString person);
    FreeSpaceProbe m_freeSpaceProbe;
    Halvora::UploadWatch::Timing m_uploadTiming;
    std::shared_ptr<CloudStatus> m_cloud;
    std::shared_ptr<Desktop> m_desktop;
    std::function<ErrorReport::MachineFacts()> m_machineFacts;
};

} // namespace Halvora
