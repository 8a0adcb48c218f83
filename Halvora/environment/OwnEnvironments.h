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
};

const Environment &training();
const Environment &conversion();

// The interpreter that creates each environment.
QString trainingBaseInterpreter();
QString conversionBaseInterpreter();

// Creates the environment, or rebuilds one whose pip does not answer. True when the
// environment exists with a working pip, or was created anew.
QCoro::Task<bool> ensureVenv(QString title, QString baseInterpreter, QString folder, QString interpreter,
                             ShellRunner::LineSink log);

// The pip arguments for an environment: its requirement list when that ships with the app,
// otherwise its package list.
QStringList pipArguments(const Environment &environment, const SetupHooks &hooks = {});

// Creates or repairs the environment and installs its packages. True when pip succeeded.
QCoro::Task<bool> installTraining(ShellRunner::LineSink log, SetupHooks hooks = {});
QCoro::Task<bool> installConversion(ShellRunner::LineSink log, SetupHooks hooks = {});

} // namespace Halvora::OwnEnvironments
