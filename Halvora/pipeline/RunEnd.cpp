// The end of every run, finished, failed or cancelled.
#include "PipelineRunner.h"

#include "pipeline/FailureDiagnosis.h"

#include "environment/NetworkMonitor.h"

namespace Halvora {

namespace {

const QString &cancelledLine()
{
    static const QString line = QStringLiteral("Training abgebrochen.");
    return line;
}

} // namespace

void PipelineRunner::finishRun(KeepAwake activity)
{
    activity.end();
    setIsRunning(false);

    const bool failed = m_errorMessage.has_value();
    setFailedStageName(failed && m_currentStage ? OptionalText(title(*m_currentStage)) : std::nullopt);
    // The diagnosis reads the log before the closing lines below are added.
    setNetworkError(failed && !m_wasCancelled
                        ? FailureDiagnosis::networkErrorLine(m_log.text(), !m_network.isOnline())
                        : std::nullopt);
    setCurrentStage(std::nullopt);

    // Only this run's lines count: a convert-only run keeps the text of an earlier run,
    // which may have been cancelled too.
    if (m_wasCancelled && !QStringView(m_log.text()).sliced(m_runLogStart).contains(cancelledLine()))
        appendLog(cancelledLine());
    if (m_errorMessage)
        appendLog(QStringLiteral("FEHLER: ") + *m_errorMessage);

    if (m_packageCleanup)
        m_packageCleanup();
    flushLogFile();
}

} // namespace Halvora
