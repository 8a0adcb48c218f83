#pragma once

#include "environment/ShellRunner.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QProcess;

namespace Halvora::ChildProcesses {

// Starts one script child of a run: the executable with its arguments, never through a
// shell, as the leader of a process group of its own so that a stop reaches the helpers
// it starts. `environment` is added to the runner's own. Must be awaited on the main thread.
QCoro::Task<ShellRunner::Result> run(QString executable,
                                     QStringList arguments,
                                     std::optional<QString> workingDirectory,
                                     QHash<QString, QString> environment,
                                     std::function<void(const QString &)> onLine,
                                     std::function<void(QProcess *)> onProcess);

// Sends `signal` to the child's group through its QProcess while it still runs; nothing
// once it has ended. Main thread only.
void sendSignal(QProcess *process, int signal);

} // namespace Halvora::ChildProcesses
