#include "Desktop.h"

#include <QFileInfo>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>

#include <qcoro/qcoroprocess.h>

#include <memory>

namespace Halvora {

namespace {

// How a program answered.
struct Answer {
    ProgramLaunch launch;
    // Only when asked for, and only from a program that has ended.
    QByteArray output;
};

// Starts `program` with no input and waits for its end, for `grace` at most (-1: no limit);
// keeps its output only when asked. A program still running after `grace` is left to run.
QCoro::Task<Answer> ask(QString program, QStringList arguments, std::chrono::milliseconds grace, bool keepOutput)
{
    auto process = std::make_unique<QProcess>();
    process->setStandardInputFile(QProcess::nullDevice());
    if (!keepOutput)
        process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(program, arguments, QIODevice::ReadOnly);
    // The exec result arrives through a pipe right after the fork, so this returns at once.
    if (!process->waitForStarted(-1))
        co_return Answer{};
    co_await qCoro(process.get()).waitForFinished(grace);
    if (process->state() != QProcess::NotRunning)
        co_return Answer{ProgramLaunch(process.release()), {}};
    co_return Answer{ProgramLaunch(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0),
                     keepOutput ? process->readAllStandardOutput() : QByteArray()};
}

} // namespace

Desktop::~Desktop() = default;

QCoro::Task<ProgramLaunch> Desktop::launch(QString name, QStringList arguments, std::chrono::milliseconds grace)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty())
        co_return ProgramLaunch();
    const Answer answer = co_await ask(program, arguments, grace, false);
    co_return answer.launch;
}

QCoro::Task<bool> Desktop::takes(QString name, QStringList arguments)
{
    // Its end decides, however long it runs: a mail program may stay open while the mail is
    // written, and xdg-email on a busy machine takes seconds to end with "no method
    // available", which must still lead the caller to the next way.
    const ProgramLaunch started = co_await launch(name, arguments, std::chrono::milliseconds(-1));
    co_return co_await started.taken();
}

QCoro::Task<bool> Desktop::composeMail(QStringList arguments)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(arguments);
    co_return false;
#else
    const QString program = QStringLiteral("xdg-email");
    co_return co_await takes(program, arguments);
#endif
}

QCoro::Task<ProgramLaunch> Desktop::openUrl(QUrl url)
{
#ifdef Q_OS_MACOS
    const QString program = QStringLiteral("open");
#else
    const QString program = QStringLiteral("xdg-open");
#endif
    const QStringList arguments{url.toString(QUrl::FullyEncoded)};
    co_return co_await launch(program, arguments, m_gracePeriod);
}

QCoro::Task<bool> Desktop::revealFile(QString path)
{
#ifdef Q_OS_MACOS
    const QStringList arguments{QStringLiteral("-R"), path};
    const QString program = QStringLiteral("open");
    co_return co_await takes(program, arguments);
#else
    // The portable file-manager call opens the folder; selecting the file needs a bus call.
    const QString program = QStringLiteral("xdg-open");
    const QStringList arguments{QFileInfo(path).absolutePath()};
    const bool shown = co_await takes(program, arguments);
    if (!shown)
        m_revealFailed = true;
    co_return shown;
#endif
}

QCoro::Task<bool> Desktop::canRevealFiles()
{
#ifdef Q_OS_MACOS
    co_return true;
#else
    if (m_revealFailed || QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
        co_return false;
    // xdg-open shows a folder with the program the desktop registered for folders; asking
    // which one that is opens nothing. A browser it might fall back to is no file manager.
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        co_return false;
    const QStringList arguments{QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")};
    const Answer answer = co_await ask(query, arguments, m_gracePeriod, true);
    co_return answer.launch.state() == ProgramLaunch::State::endedWell
        && answer.output.trimmed().endsWith(".desktop");
#endif
}

std::shared_ptr<Desktop> systemDesktop()
{
    static const std::shared_ptr<Desktop> desktop = std::make_shared<Desktop>();
    return desktop;
}

} // namespace Halvora
