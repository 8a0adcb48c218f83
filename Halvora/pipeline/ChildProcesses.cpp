#include "ChildProcesses.h"

namespace Halvora::ChildProcesses {

QCoro::Task<ShellRunner::Result> run(QString executable,
                                     QStringList arguments,
                                     std::optional<QString> workingDirectory,
                                     QHash<QString, QString> environment,
                                     std::function<void(const QString &)> onLine,
                                     std::function<void(QProcess *)> onProcess)
{
    ShellRunner::Command command;
    command.executable = std::move(executable);
    command.arguments = std::move(arguments);
    command.workingDirectory = std::move(workingDirectory);
    command.environment = std::move(environment);
    command.ownProcessGroup = true;
    co_return co_await ShellRunner::run(std::move(command), std::move(onLine), std::move(onProcess));
}

void sendSignal(QProcess *process, int signal)
{
    if (process)
        ShellRunner::sendSignal(process, signal);
}

} // namespace Halvora::ChildProcesses
