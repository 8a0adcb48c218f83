#pragma once

#include "environment/Requirement.h"
#include "environment/SetupHooks.h"

#include <QString>
#include <QStringList>

namespace Halvora::OwnEnvironments {

// One of the app's two Python environments in the data folder.
struct Environment {
    QString title;           // "Trainings-Umgebung" / "Umwandlungs-Umgebung"
    QString folderName;      // "venv-training" / "venv-coreml"
    QString progressLine;    // logged before pip runs
    QString requirementList; // resource name of its pip list, with extension
    QStringList fallbackPackages;
    // Made with the venv module's --system-site-packages, so that it sees the system's own
    // packages (on Linux: Debian's PyTorch, NumPy and regex).
    bool systemPackages = false;
};

const Environment &training();
const Environment &conversion();

// The interpreter that creates each environment.
QString trainingBaseInterpreter();
QString conversionBaseInterpreter();

// Creates the environment, or rebuilds one whose pip does not answer. With systemPackages
// it is made to see the system's packages, and one that doesn't (see its pyvenv.cfg) or that
// holds the offline stand-in torch is rebuilt too. True when the environment exists with a
// working pip, or was created anew.
QCoro::Task<bool> ensureVenv(QString title, QString baseInterpreter, QString folder, QString interpreter,
                             ShellRunner::LineSink log, bool systemPackages = false);

// Whether the text of a pyvenv.cfg lets the environment see the system's packages.
bool includesSystemPackages(const QString &pyvenvConfig);
// Whether the environment in folder holds the app's offline stand-in torch.
bool holdsStandInTorch(const QString &folder);

// The pip arguments for an environment: its requirement list when that ships with the app,
// otherwise its package list.
QStringList pipArguments(const Environment &environment, const SetupHooks &hooks = {});

// Creates or repairs the environment and installs its packages. True when pip succeeded.
QCoro::Task<bool> installTraining(ShellRunner::LineSink log, SetupHooks hooks = {});
QCoro::Task<bool> installConversion(ShellRunner::LineSink log, SetupHooks hooks = {});

} // namespace Halvora::OwnEnvironments
