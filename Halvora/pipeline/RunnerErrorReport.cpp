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

std::shared_ptr<Desktop> PipelineRunner::desktop() const
{
    return m_desktop ? m_desktop : systemDesktop();
}

QCoro::Task<std::optional<ErrorReport::HandWork>> PipelineRunner::sendErrorReport()
{
    // Held here: the runner's fields are read before the first wait, the desktop after it.
    const std::shared_ptr<Desktop> desktop = this->desktop();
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
    using Step = ErrorReport::HandWork::Step;
    if (co_await desktop->composeMail(ErrorReport::mailProgramArguments(address, subject, body, attachment)))
        co_return std::nullopt;
    // The link's program may stay open for as long as the mail is written: the log copy is
    // shown as soon as its window is up, and a copy that can't be shown is told at once.
    const ProgramLaunch link = co_await desktop->openUrl(ErrorReport::mailtoUrl(address, subject, body));
    if (!link.cameUp())
        co_return ErrorReport::HandWork{Step::writeMail, address, attachment};
    if (attachment && !co_await desktop->revealFile(*attachment))
        co_return ErrorReport::HandWork{Step::attachLogCopy, address, attachment};
    // A program that fails after its window came up sent no mail either.
    if (!co_await link.taken())
        co_return ErrorReport::HandWork{Step::writeMail, address, attachment};
    co_return std::nullopt;
}

QCoro::Task<bool> PipelineRunner::revealLogFile()
{
    if (!m_state.logFilePath || !QFileInfo(*m_state.logFilePath).isFile())
        co_return true;
    co_return co_await desktop()->revealFile(*m_state.logFilePath);
}

} // namespace Halvora
