#include "OwnEnvironments.h"

#include "environment/DataFolder.h"
#include "environment/ShellRunner.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"

#include <QDir>
#include <QFileInfo>

namespace Halvora::OwnEnvironments {

namespace {

QCoro::Task<bool> installEnvironment(Environment environment, QString baseInterpreter, ShellRunner::LineSink log, SetupHooks hooks)
{
    const QString folder = dataFolderPath() + QLatin1Char('/') + environment.folderName;
    const QString interpreter = folder + QStringLiteral("/bin/python3");
    const bool ready = co_await ensureVenv(environment.title, baseInterpreter, folder, interpreter, log);
    if (!ready)
        co_return false;

    log(environment.progressLine);
    ShellRunner::Command pipInstall{interpreter, pipArguments(environment, hooks)};
    const ShellRunner::Result pip = co_await ShellRunner::run(std::move(pipInstall), log);
    co_return pip.exitCode == 0;
}

} // namespace

const Environment &training()
{
    static const Environment environment{
        QStringLiteral("Trainings-Umgebung"),
        DataFolderNames::trainingEnvironment,
        QStringLiteral("Installiere Trainings-Pakete – das kann beim ersten Mal 10-20 Minuten dauern …"),
        QStringLiteral("requirements-training.txt"),
        {QStringLiteral("--upgrade"), QStringLiteral("pip"), QStringLiteral("torch"), QStringLiteral("transformers"),
         QStringLiteral("datasets"), QStringLiteral("evaluate"), QStringLiteral("accelerate"), QStringLiteral("jiwer")},
    };
    return environment;
}

const Environment &conversion()
{
    static const Environment environment{
        QStringLiteral("Umwandlungs-Umgebung"),
        DataFolderNames::conversionEnvironment,
        QStringLiteral("Installiere Umwandlungs-Pakete – das kann einige Minuten dauern …"),
        QStringLiteral("requirements-coreml.txt"),
        {QStringLiteral("--upgrade"), QStringLiteral("pip"), QStringLiteral("torch"), QStringLiteral("transformers"),
         QStringLiteral("coremltools"), QStringLiteral("whisperkit")},
    };
    return environment;
}

QString trainingBaseInterpreter()
{
    return brewPrefix() + QStringLiteral("/opt/python@3.11/bin/python3.11");
}

QString conversionBaseInterpreter()
{
    return macLocation(QStringLiteral("/usr/bin/python3"));
}

QCoro::Task<bool> ensureVenv(QString title, QString baseInterpreter, QString folder, QString interpreter,
                             ShellRunner::LineSink log)
{
    // A dangling link left by a vanished base interpreter counts as present, so it is
    // rebuilt rather than tripping up the venv module.
    if (Files::itemExists(interpreter)) {
        const QStringList pipVersion{QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("--version")};
        ShellRunner::Command probeCommand{interpreter, pipVersion};
        const ShellRunner::Result probe = co_await ShellRunner::run(std::move(probeCommand), {});
        if (probe.exitCode == 0)
            co_return true;
        log(QStringLiteral("Die ") + title
            + QStringLiteral(" von einem früheren Versuch ist unvollständig – lege sie neu an …"));
        QDir(folder).removeRecursively();
    } else {
        log(QStringLiteral("Richte eigene ") + title + QStringLiteral(" ein …"));
    }

    const QStringList venv{QStringLiteral("-m"), QStringLiteral("venv"), folder};
    ShellRunner::Command createVenv{baseInterpreter, venv};
    const ShellRunner::Result created = co_await ShellRunner::run(std::move(createVenv), log);
    co_return created.exitCode == 0;
}

QStringList pipArguments(const Environment &environment, const SetupHooks &hooks)
{
    const QString list = hooks.resourcesFolder.isEmpty()
        ? resourcePath(environment.requirementList)
        : hooks.resourcesFolder + QLatin1Char('/') + environment.requirementList;
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("install")};
    if (QFileInfo(list).isFile())
        arguments << QStringLiteral("-r") << list;
    else
        arguments << environment.fallbackPackages;
    return arguments;
}

QCoro::Task<bool> installTraining(ShellRunner::LineSink log, SetupHooks hooks)
{
    return installEnvironment(training(), trainingBaseInterpreter(), std::move(log), std::move(hooks));
}

QCoro::Task<bool> installConversion(ShellRunner::LineSink log, SetupHooks hooks)
{
    return installEnvironment(conversion(), conversionBaseInterpreter(), std::move(log), std::move(hooks));
}

} // namespace Halvora::OwnEnvironments
