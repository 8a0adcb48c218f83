// The mail to support about a run, and the run log shown in the file manager.
#include "PipelineRunner.h"

#include "pipeline/ErrorReport.h"

#include "platform/Desktop.h"
#include "platform/FileServices.h"
#include "platform/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace Halvora {

void PipelineRunner::setDesktop(std::shared_ptr<Desktop> desktop)
{
    m_desktop = std::move(desktop);
}

void PipelineRunner::setMachineFacts(std::function<ErrorReport::MachineFacts()> facts)
{
    m_machineFacts = std::move(facts);
}

Desktop &PipelineRunner::desktop() const
{
    return m_desktop ? *m_desktop : *systemDesktop();
}

std::optional<ErrorReport::UnsentMail> PipelineRunner::sendErrorReport()
{
    Desktop *const desktop = &this->desktop();
    const QString home = QDir::homePath();
    const ErrorReport::RunFacts run{m_state.errorMessage, m_state.failedStageName, m_state.finishedModelName, m_state.trainedSize};

    std::optional<QString> attachment;
    if (m_state.logFilePath) {
        flushLogFile();
        if (const std::optional<QByteArray> bytes = Files::readRegularFile(*m_state.logFilePath)) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder.decode(*bytes);
            if (!decoder.hasError())
                attachment = ErrorReport::writeCopy(ErrorReport::copiesFolder(), ErrorReport::copyBaseName(run),
                                                    ErrorReport::withoutHome(text, home));
        }
    }

    const ErrorReport::MachineFacts machine = m_machineFacts ? m_machineFacts() : ErrorReport::thisMachine();
    // Paths in an error message name the user too.
    const QString body = ErrorReport::withoutHome(ErrorReport::body(run, machine), home);
    const QString subject = ErrorReport::subject(run);
    const QString address = Settings().supportAddress();
    if (desktop->composeMail(ErrorReport::mailProgramArguments(address, subject, body, attachment)))
        return std::nullopt;
    if (!desktop->openUrl(ErrorReport::mailtoUrl(address, subject, body)))
        return ErrorReport::UnsentMail{address, attachment};
    if (attachment)
        desktop->revealFile(*attachment);
    return std::nullopt;
}

void PipelineRunner::revealLogFile()
{
    if (!m_state.logFilePath || !QFileInfo(*m_state.logFilePath).isFile())
        return;
    desktop().revealFile(*m_state.logFilePath);
}

} // namespace Halvora
