#pragma once

#include "environment/ShellRunner.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace Halvora {

// Interpreters of the hand-made environments from the old manual set-up, below the home
// folder. No check is made.
QString legacyTrainingPython();
QString legacyConversionPython();

// The first interpreter that exists, is executable and imports what training (or the
// conversion for the phone) needs: the app's own environment first, then the legacy one.
// Nothing is remembered: a call made while the same lookup runs shares its answer, every
// later call checks again. Must be called and awaited on the main thread.
QCoro::Task<std::optional<QString>> trainingPython();
QCoro::Task<std::optional<QString>> conversionPython();

namespace PythonLookup {

// Runs one import check; tests count or replace the child processes with it.
using CheckRunner = std::function<QCoro::Task<ShellRunner::Result>(QString executable, QStringList arguments)>;

// Runs `executable -c <importCheck>` through ShellRunner and discards its output.
QCoro::Task<ShellRunner::Result> runCheck(QString executable, QStringList arguments);

QStringList trainingCandidates();
QStringList conversionCandidates();
extern const QString trainingImportCheck;
extern const QString conversionImportCheck;

// The first candidate that is an executable file and passes the check, trying one at a
// time; candidates that aren't executable files are skipped without starting anything.
QCoro::Task<std::optional<QString>> firstUsable(QStringList candidates, QString importCheck,
                                                CheckRunner runner = runCheck);

} // namespace PythonLookup

} // namespace Halvora
