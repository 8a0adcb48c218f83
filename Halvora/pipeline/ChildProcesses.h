#pragma once

#include "environment/ShellRunner.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QProcess;

namespace Halvora::ChildProcesses {

// Starts one script child of a run: the executable with its arguments, never through a
// shell, as the leader of a process group of its own so that a stop reaches the helpers
// it starts. `environment` is added to the runner's own. The child holds the lock on
// `lockFile` while it runs (see workFolderInUse). Must be awaited on the main thread.
QCoro::Task<ShellRunner::Result> run(QString executable,
                                     QStringList arguments,
                                     std::optional<QString> workingDirectory,
                                     QHash<QString, QString> environment,
                                     QString lockFile,
                                     std::function<void(const QString &)> onLine,
                                     std::function<void(QProcess *)> onProcess);

// Sends `signal` to the child's group through its QProcess while it still runs; nothing
// once it has ended. Main thread only.
void sendSignal(QProcess *process, int signal);

// Stops a child: SIGTERM now, and SIGKILL to its whole group after `delay`, also when the
// child itself has ended by then (a helper may ignore SIGTERM). Main thread only.
void stop(QProcess *process, std::chrono::milliseconds delay);

// The file the children of a run lock inside its work folder.
QString lockFileOf(const QString &workFolder);
// True while a child of an earlier run (of this app or of one that was killed) still
// works in `workFolder`.
bool workFolderInUse(const QString &workFolder);

} // namespace Halvora::ChildProcesses
