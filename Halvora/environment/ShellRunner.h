#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QProcess;

namespace Halvora::ShellRunner {

struct Result {
    // The child's exit code, the signal number when a signal killed it, or -1 when it
    // could not be started.
    qint32 exitCode = -1;
};

// One child to start. Every member but the executable has a default, so `{path, arguments}`
// is a whole command. Inside a coroutine, name the command before awaiting the run: GCC 12
// frees the lists of a braced command that spans a co_await twice.
struct Command {
    // Used as the path it is: a relative path is taken from the current folder, never
    // looked up along PATH.
    QString executable;
    QStringList arguments{};
    // The caller's own variables, applied after all that composeEnvironment puts in.
    QHash<QString, QString> environment{};
    std::optional<QString> workingDirectory{};
    // The child leads a process group of its own, so a stop reaches the helpers it
    // starts. Such a child reads its input from /dev/null: from a terminal it would
    // stop at its first read.
    bool ownProcessGroup = false;
    // When set, the child holds an exclusive lock on this file (made when missing) for as
    // long as it runs, so that a later app can tell it is still at work (isLockHeld).
    QString lockFile{};
};

// Receives one output line; an empty sink drops them.
using LineSink = std::function<void(const QString &line)>;
using ProcessCallback = std::function<void(QProcess *)>;

// Runs one child with stdout and stderr merged; the child gets SIGTERM when the app ends,
// even by a kill and hands every non-blank output line to
// `onLine` on the main thread, all of them before the result is returned. Must be
// awaited on the main thread. `onProcess` receives the started child, for instance to
// stop it with sendSignal(); the run then ends with the signal number.
QCoro::Task<Result> run(Command command, LineSink onLine, ProcessCallback onProcess = {});

// Sends `signal` to the child while it still runs — to its whole group when it was
// started with ownProcessGroup — and does nothing once it has ended. Goes through the
// QProcess, which holds the pid until it has seen the child end, so the pid is never one
// that the system has handed to another process meanwhile. Main thread only.
void sendSignal(QProcess *process, int signal);

// True while a running child (of this app or of an earlier one) holds the lock on
// `lockFile`.
bool isLockHeld(const QString &lockFile);

// Sends `signal` to the process group `group` led by a child that was started with
// ownProcessGroup, also after that child has ended: its helpers may still run. Only a
// group with a living member is reached.
void signalGroup(qint64 group, int signal);

// Stops a child started with ownProcessGroup: SIGTERM now, and SIGKILL to its whole group
// after `killDelay`, also when the child itself has ended by then (a helper may ignore
// SIGTERM). Main thread only.
void stopGroup(QProcess *process, std::chrono::milliseconds killDelay);

// The child's environment: the app's own without MTL_/METAL_/DYLD_ variables, the
// Homebrew folders in front of PATH, the data-folder variables, then the caller's entries.
QProcessEnvironment composeEnvironment(const QProcessEnvironment &own,
                                       const QHash<QString, QString> &overrides);

} // namespace Halvora::ShellRunner
