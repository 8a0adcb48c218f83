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
    set(&PipelineState::isRunning, false);

    const bool failed = m_state.errorMessage.has_value();
    set(&PipelineState::failedStageName, failed && m_state.currentStage ? OptionalText(title(*m_state.currentStage)) : std::nullopt);
    // The diagnosis reads the log before the closing lines below are added.
    set(&PipelineState::networkError, failed && !m_state.wasCancelled
                        ? FailureDiagnosis::networkErrorLine(m_log.text(), !m_network.isOnline())
                        : std::nullopt);
    set(&PipelineState::currentStage, std::nullopt);

    // Only this run's lines count: a convert-only run keeps the text of an earlier run,
    // which may have been cancelled too.
    if (m_state.wasCancelled && !QStringView(m_log.text()).sliced(m_runLogStart).contains(cancelledLine()))
        appendLog(cancelledLine());
    if (m_state.errorMessage)
        appendLog(QStringLiteral("FEHLER: ") + *m_state.errorMessage);

    if (m_packageCleanup)
        m_packageCleanup();
    flushLogFile();
}

} // namespace Halvora
