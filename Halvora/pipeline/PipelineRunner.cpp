#include "PipelineRunner.h"

#include "environment/NetworkMonitor.h"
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
    // Its moves run on the file pool and its note and scan follow them; the run's end
    // doesn't wait for it.
    , m_packageCleanup([this] { m_folders.trashOlderPackages(filePool()); })
{
    m_practicePublishing.setMaxThreadCount(1);
    // The log copies of earlier error reports name the user's people, yet a notice may have
    // sent the user to one: each stays as long as a temporary folder would keep it.
    ErrorReport::removeOldCopies(ErrorReport::copiesFolder(), now());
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

// --- Observed state ---

void PipelineRunner::publish(PipelineState next, PipelineState::Fields also)
{
    const PipelineState::Fields fields = PipelineState::differences(m_state, next) | also;
    m_state = std::move(next);
    if (fields)
        emit changed(fields);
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
            emit changed(PipelineState::Field::currentProcess);
            // A stop that came between the launch and now found nothing to end.
            if (m_state.isRunning && m_state.wasCancelled)
                stopProcess(guarded);
        },
        Qt::QueuedConnection);
}

// --- What the user does to the shown run ---

void PipelineRunner::dismissError()
{
    update([](PipelineState &state) {
        state.errorMessage = std::nullopt;
        state.networkError = std::nullopt;
    });
}

void PipelineRunner::showSaveOutcome(const std::optional<PipelineError> &error)
{
    set(&PipelineState::saveError, error ? OptionalText(error->description) : std::nullopt);
}

void PipelineRunner::editReviewSentences(const QList<ReviewSentence> &sentences)
{
    set(&PipelineState::reviewSentences, sentences);
}

// --- Start of a run ---

void PipelineRunner::resetForRun(const QStringList &deviceIDs, ModelSize size, bool convertOnly)
{
    if (m_state.uploadWatch)
        m_state.uploadWatch->cancel();
    PipelineState::Fields also;
    if (m_currentProcess) {
        m_currentProcess = nullptr;
        also |= PipelineState::Field::currentProcess;
    }
    if (!convertOnly && !m_log.text().isEmpty()) {
        m_log.clear();
        also |= PipelineState::Field::log;
    }
    // A run whose own file can't be opened must neither write into the previous run's file
    // nor name it in its messages and error report.
    if (m_runLog.isOpen()) {
        m_runLog.close();
        also |= PipelineState::Field::logFile;
    }
    m_runLogStart = m_log.text().size();

    update(
        [&](PipelineState &state) {
            state.trainedDeviceIDs = deviceIDs;
            state.trainedSize = size;
            if (!convertOnly)
                state.runStartedAt = now();

            state.isRunning = true;
            state.exportedToSharedFolder = false;
            state.uploadState = std::nullopt;
            state.saveError = std::nullopt;
            state.errorMessage = std::nullopt;
            state.networkError = std::nullopt;
            state.failedStageName = std::nullopt;
            state.wasCancelled = false;
            state.logFilePath = std::nullopt;
            if (convertOnly)
                return;
            state.finishedFolder = std::nullopt;
            state.finishedModelName = std::nullopt;
            state.hardWords = {};
            state.reviewSentences = {};
            state.retryTexts = {};
            state.practiceSource = std::nullopt;
            state.practicePublished = false;
            state.lastRunSummary = std::nullopt;
            state.trainEndedEarly = false;
            state.trainEpoch = std::nullopt;
            state.trainProgress = std::nullopt;
            state.trainRemainingTime = std::nullopt;
            state.plateauHint = std::nullopt;
            state.finalErrorRate = std::nullopt;
            state.testWordsErrorRate = std::nullopt;
            state.comparison = std::nullopt;
            state.comparePlanned = false;
            state.testSentencesErrorRate = std::nullopt;
            state.trainStartedAt = std::nullopt;
        },
        also);
}

// --- Run log ---

void PipelineRunner::appendLog(const QString &entry)
{
    m_log.append(entry);
    m_log.append(u"\n");
    emit changed(PipelineState::Field::log);
    writeLogLine(entry);
}

void PipelineRunner::writeLogLine(QStringView entry)
{
    if (m_runLog.isOpen())
        m_runLog.write(entry, now());
}

void PipelineRunner::openLogFile(const QString &workFolder, const QString &modelName, RunLog::Start start)
{
    if (m_runLog.isOpen()) {
        m_runLog.close();
        emit changed(PipelineState::Field::logFile);
    }
    const QString target = QDir(workFolder).filePath(QStringLiteral("training.log"));
    if (!m_runLog.open(target, start))
        return;
    update(
        [&](PipelineState &state) {
            state.logFilePath = target;
            state.lastLoggedUploadKey = std::nullopt;
        },
        PipelineState::Field::logFile);

    writeLogLine(RunLog::headerText(modelName, m_state.trainedSize, now()));
    for (const QStringView line : QStringView(m_log.text()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        writeLogLine(line);
}

void PipelineRunner::flushLogFile()
{
    m_runLog.flush();
}

} // namespace Halvora
