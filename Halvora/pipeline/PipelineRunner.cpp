#include "PipelineRunner.h"

#include "environment/NetworkMonitor.h"
#include "platform/PropertyHelpers.h"
#include "sharedfolder/SharedFolderManager.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace Halvora {

PipelineRunner::PipelineRunner(SharedFolderManager &folders, NetworkMonitor &network, QObject *parent)
    : QObject(parent)
    , m_folders(folders)
    , m_network(network)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
    , m_packageCleanup([this] { m_folders.trashOlderPackages(); })
{
    // The log copies of earlier error reports name the user's people: not kept past a start.
    ErrorReport::removeCopies(ErrorReport::copiesFolder());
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
    assignIfChanged(m_isRunning, value, this, &PipelineRunner::isRunningChanged);
}

void PipelineRunner::setExportedToSharedFolder(bool value)
{
    assignIfChanged(m_exportedToSharedFolder, value, this, &PipelineRunner::exportedToSharedFolderChanged);
}

void PipelineRunner::setTrainedDeviceIDs(const QStringList &value)
{
    assignIfChanged(m_trainedDeviceIDs, value, this, &PipelineRunner::trainedDeviceIDsChanged);
}

void PipelineRunner::setUploadState(const OptionalUploadState &value)
{
    assignIfChanged(m_uploadState, value, this, &PipelineRunner::uploadStateChanged);
}

void PipelineRunner::setUploadWatch(const UploadWatch &value)
{
    assignIfChanged(m_uploadWatch, value, this, &PipelineRunner::uploadWatchChanged);
}

void PipelineRunner::setLastUploadedModel(const OptionalText &value)
{
    assignIfChanged(m_lastUploadedModel, value, this, &PipelineRunner::lastUploadedModelChanged);
}

void PipelineRunner::setUploadIsSlow(bool value)
{
    assignIfChanged(m_uploadIsSlow, value, this, &PipelineRunner::uploadIsSlowChanged);
}

void PipelineRunner::setNetworkError(const OptionalText &value)
{
    assignIfChanged(m_networkError, value, this, &PipelineRunner::networkErrorChanged);
}

void PipelineRunner::setSaveError(const OptionalText &value)
{
    assignIfChanged(m_saveError, value, this, &PipelineRunner::saveErrorChanged);
}

void PipelineRunner::setCurrentStage(const OptionalStage &value)
{
    assignIfChanged(m_currentStage, value, this, &PipelineRunner::currentStageChanged);
}

void PipelineRunner::setFinishedFolder(const OptionalText &value)
{
    assignIfChanged(m_finishedFolder, value, this, &PipelineRunner::finishedFolderChanged);
}

void PipelineRunner::setHardWords(const QList<HardWord> &value)
{
    assignIfChanged(m_hardWords, value, this, &PipelineRunner::hardWordsChanged);
}

void PipelineRunner::setReviewSentences(const QList<ReviewSentence> &value)
{
    assignIfChanged(m_reviewSentences, value, this, &PipelineRunner::reviewSentencesChanged);
}

void PipelineRunner::setRetryTexts(const QStringList &value)
{
    assignIfChanged(m_retryTexts, value, this, &PipelineRunner::retryTextsChanged);
}

void PipelineRunner::setPracticeSource(const OptionalText &value)
{
    assignIfChanged(m_practiceSource, value, this, &PipelineRunner::practiceSourceChanged);
}

void PipelineRunner::setPracticePublished(bool value)
{
    assignIfChanged(m_practicePublished, value, this, &PipelineRunner::practicePublishedChanged);
}

void PipelineRunner::setFinishedModelName(const OptionalText &value)
{
    assignIfChanged(m_finishedModelName, value, this, &PipelineRunner::finishedModelNameChanged);
}

void PipelineRunner::setErrorMessage(const OptionalText &value)
{
    assignIfChanged(m_errorMessage, value, this, &PipelineRunner::errorMessageChanged);
}

void PipelineRunner::setWasCancelled(bool value)
{
    assignIfChanged(m_wasCancelled, value, this, &PipelineRunner::wasCancelledChanged);
}

void PipelineRunner::setFailedStageName(const OptionalText &value)
{
    assignIfChanged(m_failedStageName, value, this, &PipelineRunner::failedStageNameChanged);
}

void PipelineRunner::setLastRunSummary(const OptionalRunSummary &value)
{
    assignIfChanged(m_lastRunSummary, value, this, &PipelineRunner::lastRunSummaryChanged);
}

void PipelineRunner::setTrainEndedEarly(bool value)
{
    assignIfChanged(m_trainEndedEarly, value, this, &PipelineRunner::trainEndedEarlyChanged);
}

void PipelineRunner::setTrainEpoch(const OptionalEpoch &value)
{
    assignIfChanged(m_trainEpoch, value, this, &PipelineRunner::trainEpochChanged);
}

void PipelineRunner::setLastModelName(const OptionalText &value)
{
    assignIfChanged(m_lastModelName, value, this, &PipelineRunner::lastModelNameChanged);
}

void PipelineRunner::setLastLoggedUploadKey(const OptionalText &value)
{
    assignIfChanged(m_lastLoggedUploadKey, value, this, &PipelineRunner::lastLoggedUploadKeyChanged);
}

void PipelineRunner::setTrainProgress(const OptionalNumber &value)
{
    assignIfChanged(m_trainProgress, value, this, &PipelineRunner::trainProgressChanged);
}

void PipelineRunner::setTrainRemainingTime(const OptionalText &value)
{
    assignIfChanged(m_trainRemainingTime, value, this, &PipelineRunner::trainRemainingTimeChanged);
}

void PipelineRunner::setPlateauHint(const OptionalText &value)
{
    assignIfChanged(m_plateauHint, value, this, &PipelineRunner::plateauHintChanged);
}

void PipelineRunner::setTrainedSize(ModelSize value)
{
    assignIfChanged(m_trainedSize, value, this, &PipelineRunner::trainedSizeChanged);
}

void PipelineRunner::setFinalErrorRate(const OptionalNumber &value)
{
    assignIfChanged(m_finalErrorRate, value, this, &PipelineRunner::finalErrorRateChanged);
}

void PipelineRunner::setTestWordsErrorRate(const OptionalNumber &value)
{
    assignIfChanged(m_testWordsErrorRate, value, this, &PipelineRunner::testWordsErrorRateChanged);
}

void PipelineRunner::setComparison(const OptionalComparison &value)
{
    assignIfChanged(m_comparison, value, this, &PipelineRunner::comparisonChanged);
}

void PipelineRunner::setComparePlanned(bool value)
{
    assignIfChanged(m_comparePlanned, value, this, &PipelineRunner::comparePlannedChanged);
}

void PipelineRunner::setTestSentencesErrorRate(const OptionalNumber &value)
{
    assignIfChanged(m_testSentencesErrorRate, value, this, &PipelineRunner::testSentencesErrorRateChanged);
}

void PipelineRunner::setTrainStartedAt(const OptionalTime &value)
{
    assignIfChanged(m_trainStartedAt, value, this, &PipelineRunner::trainStartedAtChanged);
}

void PipelineRunner::setRunStartedAt(const OptionalTime &value)
{
    assignIfChanged(m_runStartedAt, value, this, &PipelineRunner::runStartedAtChanged);
}

void PipelineRunner::setQueuedSizes(const QList<ModelSize> &value)
{
    // Qt compares two empty lists of plain values with a memcmp of a null pointer.
    if (m_queuedSizes.isEmpty() && value.isEmpty())
        return;
    assignIfChanged(m_queuedSizes, value, this, &PipelineRunner::queuedSizesChanged);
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
        if (!m_log.text().isEmpty()) {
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
    assignIfChanged(m_logFilePath, OptionalText(), this, &PipelineRunner::logFilePathChanged);
    m_runLogStart = m_log.text().size();
}

// --- Run log ---

void PipelineRunner::appendLog(const QString &entry)
{
    m_log.append(entry);
    m_log.append(u"\n");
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
    assignIfChanged(m_logFilePath, OptionalText(target), this, &PipelineRunner::logFilePathChanged);
    setLastLoggedUploadKey(std::nullopt);

    writeLogLine(RunLog::headerText(modelName, m_trainedSize, now()));
    for (const QStringView line : QStringView(m_log.text()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        writeLogLine(line);
}

void PipelineRunner::flushLogFile()
{
    m_runLog.flush();
}

} // namespace Halvora
