#include "PipelineRunner.h"

#include "environment/NetworkMonitor.h"
#include "sharedfolder/SharedFolderManager.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace Halvora {

namespace {

template<typename T>
bool assignIfChanged(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

PipelineRunner::PipelineRunner(SharedFolderManager &folders, NetworkMonitor &network, QObject *parent)
    : QObject(parent)
    , m_folders(folders)
    , m_network(network)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_packageCleanup([this] { m_folders.trashOlderPackages(); })
{
}

PipelineRunner::~PipelineRunner() = default;

void PipelineRunner::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

QDateTime PipelineRunner::now() const
{
    return m_clock();
}

void PipelineRunner::setPackageCleanup(std::function<void()> cleanup)
{
    m_packageCleanup = std::move(cleanup);
}

// --- Observed fields ---

void PipelineRunner::setIsRunning(bool value)
{
    if (assignIfChanged(m_isRunning, value))
        emit isRunningChanged();
}

void PipelineRunner::setExportedToSharedFolder(bool value)
{
    if (assignIfChanged(m_exportedToSharedFolder, value))
        emit exportedToSharedFolderChanged();
}

void PipelineRunner::setTrainedDeviceIDs(const QStringList &value)
{
    if (assignIfChanged(m_trainedDeviceIDs, value))
        emit trainedDeviceIDsChanged();
}

void PipelineRunner::setUploadState(const OptionalUploadState &value)
{
    if (assignIfChanged(m_uploadState, value))
        emit uploadStateChanged();
}

void PipelineRunner::setUploadWatch(const UploadWatch &value)
{
    if (assignIfChanged(m_uploadWatch, value))
        emit uploadWatchChanged();
}

void PipelineRunner::setLastUploadedModel(const OptionalText &value)
{
    if (assignIfChanged(m_lastUploadedModel, value))
        emit lastUploadedModelChanged();
}

void PipelineRunner::setUploadIsSlow(bool value)
{
    if (assignIfChanged(m_uploadIsSlow, value))
        emit uploadIsSlowChanged();
}

void PipelineRunner::setNetworkError(const OptionalText &value)
{
    if (assignIfChanged(m_networkError, value))
        emit networkErrorChanged();
}

void PipelineRunner::setSaveError(const OptionalText &value)
{
    if (assignIfChanged(m_saveError, value))
        emit saveErrorChanged();
}

void PipelineRunner::setCurrentStage(const OptionalStage &value)
{
    if (assignIfChanged(m_currentStage, value))
        emit currentStageChanged();
}

void PipelineRunner::setFinishedFolder(const OptionalText &value)
{
    if (assignIfChanged(m_finishedFolder, value))
        emit finishedFolderChanged();
}

void PipelineRunner::setHardWords(const QList<HardWord> &value)
{
    if (assignIfChanged(m_hardWords, value))
        emit hardWordsChanged();
}

void PipelineRunner::setReviewSentences(const QList<ReviewSentence> &value)
{
    if (assignIfChanged(m_reviewSentences, value))
        emit reviewSentencesChanged();
}

void PipelineRunner::setRetryTexts(const QStringList &value)
{
    if (assignIfChanged(m_retryTexts, value))
        emit retryTextsChanged();
}

void PipelineRunner::setPracticeSource(const OptionalText &value)
{
    if (assignIfChanged(m_practiceSource, value))
        emit practiceSourceChanged();
}

void PipelineRunner::setPracticePublished(bool value)
{
    if (assignIfChanged(m_practicePublished, value))
        emit practicePublishedChanged();
}

void PipelineRunner::setFinishedModelName(const OptionalText &value)
{
    if (assignIfChanged(m_finishedModelName, value))
        emit finishedModelNameChanged();
}

void PipelineRunner::setErrorMessage(const OptionalText &value)
{
    if (assignIfChanged(m_errorMessage, value))
        emit errorMessageChanged();
}

void PipelineRunner::setWasCancelled(bool value)
{
    if (assignIfChanged(m_wasCancelled, value))
        emit wasCancelledChanged();
}

void PipelineRunner::setFailedStageName(const OptionalText &value)
{
    if (assignIfChanged(m_failedStageName, value))
        emit failedStageNameChanged();
}

void PipelineRunner::setLastRunSummary(const OptionalRunSummary &value)
{
    if (assignIfChanged(m_lastRunSummary, value))
        emit lastRunSummaryChanged();
}

void PipelineRunner::setTrainEndedEarly(bool value)
{
    if (assignIfChanged(m_trainEndedEarly, value))
        emit trainEndedEarlyChanged();
}

void PipelineRunner::setTrainEpoch(const OptionalEpoch &value)
{
    if (assignIfChanged(m_trainEpoch, value))
        emit trainEpochChanged();
}

void PipelineRunner::setLastModelName(const OptionalText &value)
{
    if (assignIfChanged(m_lastModelName, value))
        emit lastModelNameChanged();
}

void PipelineRunner::setLastLoggedUploadKey(const OptionalText &value)
{
    if (assignIfChanged(m_lastLoggedUploadKey, value))
        emit lastLoggedUploadKeyChanged();
}

void PipelineRunner::setTrainProgress(const OptionalNumber &value)
{
    if (assignIfChanged(m_trainProgress, value))
        emit trainProgressChanged();
}

void PipelineRunner::setTrainRemainingTime(const OptionalText &value)
{
    if (assignIfChanged(m_trainRemainingTime, value))
        emit trainRemainingTimeChanged();
}

void PipelineRunner::setPlateauHint(const OptionalText &value)
{
    if (assignIfChanged(m_plateauHint, value))
        emit plateauHintChanged();
}

void PipelineRunner::setTrainedSize(ModelSize value)
{
    if (assignIfChanged(m_trainedSize, value))
        emit trainedSizeChanged();
}

void PipelineRunner::setFinalErrorRate(const OptionalNumber &value)
{
    if (assignIfChanged(m_finalErrorRate, value))
        emit finalErrorRateChanged();
}

void PipelineRunner::setTestWordsErrorRate(const OptionalNumber &value)
{
    if (assignIfChanged(m_testWordsErrorRate, value))
        emit testWordsErrorRateChanged();
}

void PipelineRunner::setComparison(const OptionalComparison &value)
{
    if (assignIfChanged(m_comparison, value))
        emit comparisonChanged();
}

void PipelineRunner::setComparePlanned(bool value)
{
    if (assignIfChanged(m_comparePlanned, value))
        emit comparePlannedChanged();
}

void PipelineRunner::setTestSentencesErrorRate(const OptionalNumber &value)
{
    if (assignIfChanged(m_testSentencesErrorRate, value))
        emit testSentencesErrorRateChanged();
}

void PipelineRunner::setTrainStartedAt(const OptionalTime &value)
{
    if (assignIfChanged(m_trainStartedAt, value))
        emit trainStartedAtChanged();
}

void PipelineRunner::setRunStartedAt(const OptionalTime &value)
{
    if (assignIfChanged(m_runStartedAt, value))
        emit runStartedAtChanged();
}

void PipelineRunner::setQueuedSizes(const QList<ModelSize> &value)
{
    if (assignIfChanged(m_queuedSizes, value))
        emit queuedSizesChanged();
}

void PipelineRunner::setCurrentProcess(QProcess *process)
{
    // The runner may call this from the process's own thread; the field is written on the
    // main thread, and not at all once the runner or the process is gone.
    QPointer<QProcess> guarded(process);
    QMetaObject::invokeMethod(
        this,
        [this, guarded] {
            if (m_currentProcess == guarded)
                return;
            m_currentProcess = guarded;
            emit currentProcessChanged();
            // A stop that came between the launch and now found nothing to end.
            if (m_isRunning && m_wasCancelled)
                stopProcess(guarded);
        },
        Qt::QueuedConnection);
}

// --- Start of a run ---

void PipelineRunner::resetForRun(const QStringList &deviceIDs, ModelSize size, bool convertOnly)
{
    setTrainedDeviceIDs(deviceIDs);
    setTrainedSize(size);
    if (!convertOnly)
        setRunStartedAt(now());

    setIsRunning(true);
    setExportedToSharedFolder(false);
    if (m_uploadWatch)
        m_uploadWatch->cancel();
    setUploadState(std::nullopt);
    setSaveError(std::nullopt);
    setErrorMessage(std::nullopt);
    setNetworkError(std::nullopt);
    setFailedStageName(std::nullopt);
    setWasCancelled(false);
    if (m_currentProcess) {
        m_currentProcess = nullptr;
        emit currentProcessChanged();
    }

    if (!convertOnly) {
        setFinishedFolder(std::nullopt);
        setFinishedModelName(std::nullopt);
        setHardWords({});
        setReviewSentences({});
        setRetryTexts({});
        setPracticeSource(std::nullopt);
        setPracticePublished(false);
        setLastRunSummary(std::nullopt);
        setTrainEndedEarly(false);
        setTrainEpoch(std::nullopt);
        if (!m_log.isEmpty()) {
            m_log.clear();
            emit logChanged();
        }
        setTrainProgress(std::nullopt);
        setTrainRemainingTime(std::nullopt);
        setPlateauHint(std::nullopt);
        setFinalErrorRate(std::nullopt);
        setTestWordsErrorRate(std::nullopt);
        setComparison(std::nullopt);
        setComparePlanned(false);
        setTestSentencesErrorRate(std::nullopt);
        setTrainStartedAt(std::nullopt);
    }

    // A run whose own file can't be opened must neither write into the previous run's file
    // nor name it in its messages and error report.
    if (m_runLog.isOpen()) {
        m_runLog.close();
        emit logFileChanged();
    }
    if (assignIfChanged(m_logFilePath, OptionalText()))
        emit logFilePathChanged();
    m_runLogStart = m_log.size();
}

// --- Run log ---

void PipelineRunner::appendLog(const QString &entry)
{
    m_log.append(entry);
    m_log.append(QLatin1Char('\n'));
    emit logChanged();
    writeLogLine(entry);
}

void PipelineRunner::writeLogLine(QStringView entry)
{
    if (m_runLog.isOpen())
        m_runLog.write(entry, now());
}

void PipelineRunner::openLogFile(const QString &workFolder, const QString &modelName, bool append)
{
    if (m_runLog.isOpen()) {
        m_runLog.close();
        emit logFileChanged();
    }
    const QString target = QDir(workFolder).filePath(QStringLiteral("training.log"));
    if (!m_runLog.open(target, append))
        return;
    emit logFileChanged();
    if (assignIfChanged(m_logFilePath, OptionalText(target)))
        emit logFilePathChanged();
    setLastLoggedUploadKey(std::nullopt);

    writeLogLine(RunLog::headerText(modelName, m_trainedSize, now()));
    for (const QStringView line : QStringView(m_log).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        writeLogLine(line);
}

void PipelineRunner::flushLogFile()
{
    m_runLog.flush();
}

} // namespace Halvora
