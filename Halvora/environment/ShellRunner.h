#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QProcess;

namespace Halvora::ShellRunner {

struct Result {
    // The child's exit code, the signal number when a signal killed it, or -1 when it
    // could not be started.
    qint32 exitCode = -1;
};

using ProcessCallback = std::function<void(QProcess *)>;
using OutputCallback = std::function<void(const QString &line)>;

// Runs one child with stdout and stderr merged and hands every non-blank output line to
// `onOutput` on the main thread, all of them before the result is returned. Must be
// awaited on the main thread. To stop the child, terminate the process that `onProcess`
// received; the run then ends with the signal number.
QCoro::Task<Result> run(QString executable,
                        ProcessCallback onProcess,
                        QStringList arguments,
                        QHash<QString, QString> environment,
                        std::optional<QString> workingDirectory,
                        OutputCallback onOutput);

// The child's environment: the app's own without MTL_/METAL_/DYLD_ variables, the
// Homebrew folders in front of PATH, the data-folder variables, then the caller's entries.
QProcessEnvironment composeEnvironment(const QProcessEnvironment &own,
                                       const QHash<QString, QString> &overrides);

} // namespace Halvora::ShellRunner
