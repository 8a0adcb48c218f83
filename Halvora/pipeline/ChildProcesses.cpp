/*
 * Runs the child processes of a pipeline run through ShellRunner and stops them again. run packs
 * its arguments into a ShellRunner::Command that always asks for a process group of its own and a
 * lock file, then passes on the line and process callbacks. sendSignal and stop act on the
 * QProcess that onProcess hands out: stop sends SIGTERM to the child now and SIGKILL to its whole
 * group after a delay. The lock file's path comes from the work folder, and workFolderInUse asks
 * ShellRunner whether that lock is still held.
 */
#include "ChildProcesses.h"

#include <QProcess>
#include <QTimer>

#include <signal.h>

namespace Halvora::ChildProcesses {

QCoro::Task<ShellRunner::Result> run(QString executable,
                                     QStringList arguments,
                                     std::optional<QString> workingDirectory,
                                     QHash<QString, QString> environment,
                                     QString lockFile,
                                     std::function<void(const QString &)> onLine,
                                     std::function<void(QProcess *)> onProcess)
{
    ShellRunner::Command command;
    command.executable = std::move(executable);
    command.arguments = std::move(arguments);
    command.workingDirectory = std::move(workingDirectory);
    command.environment = std::move(environment);
    // Always set: stop's delayed SIGKILL goes to the group by the child's pid, and that reaches
    // the helpers only when the child leads a group of its own.
    command.ownProcessGroup = true;
    command.lockFile = std::move(lockFile);
    co_return co_await ShellRunner::run(std::move(command), std::move(onLine), std::move(onProcess));
}

void sendSignal(QProcess *process, int signal)
{
    if (process)
        ShellRunner::sendSignal(process, signal);
}

void stop(QProcess *process, std::chrono::milliseconds delay)
{
    // With no process, or one that has ended, there is no pid to take as the group, so neither
    // SIGTERM nor the later SIGKILL is sent.
    if (!process || process->state() == QProcess::NotRunning)
        return;
    // Read while the child still runs. The timer captures only this number, not the QProcess
    // pointer, so the SIGKILL still fires after the QProcess is gone.
    const qint64 group = process->processId();
    ShellRunner::sendSignal(process, SIGTERM);
    // Not bound to the process: its helpers may outlive it.
    QTimer::singleShot(delay, [group] { ShellRunner::signalGroup(group, SIGKILL); });
}

QString lockFileOf(const QString &workFolder)
{
    return workFolder + QStringLiteral("/.kind-laeuft");
}

bool workFolderInUse(const QString &workFolder)
{
    return ShellRunner::isLockHeld(lockFileOf(workFolder));
}

} // namespace Halvora::ChildProcesses
