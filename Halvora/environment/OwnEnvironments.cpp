/*
 * Creates, checks and fills the app's two Python virtual environments in the data folder.
 * installTraining and installConversion pair an Environment description with its base interpreter
 * and pass both to installEnvironment. It calls ensureVenv to keep, rebuild or create the venv,
 * then runs pip with the arguments from pipArguments. An existing folder is kept only when its pip
 * answers and, for environments that must see system packages, when seesSystemPackages accepts its
 * pyvenv.cfg and torch. The constant trainsWithSystemTorch decides both the training environment's
 * systemPackages flag and its base interpreter.
 */
#include "OwnEnvironments.h"

#include "environment/DataFolder.h"
#include "environment/ShellRunner.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"

#include <QDir>
#include <QFileInfo>

namespace Halvora::OwnEnvironments {

namespace {

// The arguments are taken by value, so they stay alive across the co_awaits. When ensureVenv
// fails, the function returns false before the progress line is logged. Otherwise the result
// depends only on pip's exit code.
QCoro::Task<bool> installEnvironment(Environment environment, QString baseInterpreter, ShellRunner::LineSink log, SetupHooks hooks)
{
    // For example, folderName venv-training gives <data folder>/venv-training/bin/python3, the
    // same path PythonLookup's candidates start with.
    const QString folder = dataFolderPath() + QLatin1Char('/') + environment.folderName;
    const QString interpreter = folder + QStringLiteral("/bin/python3");
    const bool ready =
        co_await ensureVenv(environment.title, baseInterpreter, folder, interpreter, log, environment.systemPackages);
    if (!ready)
        co_return false;

    log(environment.progressLine);
    // pip runs through the venv's own interpreter, so the packages land in that environment rather
    // than in the base one.
    ShellRunner::Command pipInstall{interpreter, pipArguments(environment, hooks)};
    const ShellRunner::Result pip = co_await ShellRunner::run(std::move(pipInstall), log);
    co_return pip.exitCode == 0;
}

// Whether the environment folder can be kept for an environment that must see the
// system's packages.
bool seesSystemPackages(const QString &folder)
{
    // Without a readable pyvenv.cfg the folder is not kept, so ensureVenv rebuilds it.
    const std::optional<QByteArray> config = Files::readRegularFile(folder + QStringLiteral("/pyvenv.cfg"), 64 * 1024);
    if (!config)
        return false;
    // Both must hold: a config that sees system packages still fails when holdsStandInTorch finds
    // its marker.
    return includesSystemPackages(QString::fromUtf8(*config)) && !holdsStandInTorch(folder);
}

#ifdef Q_OS_MACOS
// On macOS the training environment keeps its own packages and is built from Homebrew's Python
// 3.11 (see trainingBaseInterpreter).
constexpr bool trainsWithSystemTorch = false;
#else
// Linux trains for real with Debian's PyTorch, which belongs to the system's Python.
constexpr bool trainsWithSystemTorch = true;
#endif

} // namespace

// A function-local static, built on first call and shared by reference for the rest of the
// program.
const Environment &training()
{
    // The fallback list starts with --upgrade, so without a shipped list the call becomes `-m pip
    // install --upgrade pip torch …` and also upgrades pip itself.
    static const Environment environment{
        QStringLiteral("Trainings-Umgebung"),
        DataFolderNames::trainingEnvironment,
        QStringLiteral("Installiere Trainings-Pakete – das kann beim ersten Mal 10-20 Minuten dauern …"),
        QStringLiteral("requirements-training.txt"),
        {QStringLiteral("--upgrade"), QStringLiteral("pip"), QStringLiteral("torch"), QStringLiteral("transformers"),
         QStringLiteral("datasets"), QStringLiteral("evaluate"), QStringLiteral("accelerate"), QStringLiteral("jiwer")},
        trainsWithSystemTorch,
    };
    return environment;
}

const Environment &conversion()
{
    // systemPackages keeps its default of false, so this environment never sees system packages on
    // either platform.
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

// trainsWithSystemTorch is constexpr, so each platform uses only one branch: Linux uses
// /usr/bin/python3 through macLocation, and macOS uses Homebrew's Python 3.11 below brewPrefix().
QString trainingBaseInterpreter()
{
    if (trainsWithSystemTorch)
        return macLocation(QStringLiteral("/usr/bin/python3"));
    return brewPrefix() + QStringLiteral("/opt/python@3.11/bin/python3.11");
}

QString conversionBaseInterpreter()
{
    return macLocation(QStringLiteral("/usr/bin/python3"));
}

QCoro::Task<bool> ensureVenv(QString title, QString baseInterpreter, QString folder, QString interpreter,
                             ShellRunner::LineSink log, bool systemPackages)
{
    // A dangling link left by a vanished base interpreter counts as present, so it is
    // rebuilt rather than tripping up the venv module.
    if (Files::itemExists(interpreter)) {
        // `-m pip --version` tests both that the interpreter starts and that pip imports; the
        // empty sink drops its output.
        const QStringList pipVersion{QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("--version")};
        ShellRunner::Command probeCommand{interpreter, pipVersion};
        const ShellRunner::Result probe = co_await ShellRunner::run(std::move(probeCommand), {});
        // A failed pip check, or a systemPackages environment that seesSystemPackages rejects,
        // falls through to the delete-and-rebuild path.
        if (probe.exitCode == 0 && (!systemPackages || seesSystemPackages(folder)))
            co_return true;
        log(QStringLiteral("Die ") + title
            + QStringLiteral(" von einem früheren Versuch ist unvollständig – lege sie neu an …"));
        // QDir goes on past what it cannot delete, where Files::removeTree stops at the first failure.
        QDir(folder).removeRecursively();
    } else {
        log(QStringLiteral("Richte eigene ") + title + QStringLiteral(" ein …"));
    }

    QStringList venv{QStringLiteral("-m"), QStringLiteral("venv")};
    if (systemPackages)
        venv << QStringLiteral("--system-site-packages");
    venv << folder;
    ShellRunner::Command createVenv{baseInterpreter, venv};
    const ShellRunner::Result created = co_await ShellRunner::run(std::move(createVenv), log);
    co_return created.exitCode == 0;
}

// The first line whose key matches decides, and later duplicates are ignored. Lines without '='
// are skipped, and a missing key gives false. For example, ' Include-System-Site-Packages = TRUE'
// gives true, while '= yes' gives false.
bool includesSystemPackages(const QString &pyvenvConfig)
{
    // Read as Python's site module reads it: key and value trimmed, either case.
    for (const QStringView line : QStringView(pyvenvConfig).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        if (line.left(equals).trimmed().compare(u"include-system-site-packages", Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1).trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
    }
    return false;
}

// Checks each lib/python3* folder, because the version suffix varies. A torch/__init__.py with the
// marker line in any of them gives true. A missing lib folder lists nothing and gives false.
bool holdsStandInTorch(const QString &folder)
{
    const QDir lib(folder + QStringLiteral("/lib"));
    for (const QString &python : lib.entryList({QStringLiteral("python3*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const std::optional<QByteArray> init =
            Files::readRegularFile(lib.filePath(python + QStringLiteral("/site-packages/torch/__init__.py")), 16 * 1024);
        if (init && init->contains("\nSTANDIN = True"))
            return true;
    }
    return false;
}

// A set hooks.resourcesFolder replaces resourcePath as the source of the list. For example, if
// requirements-training.txt exists there, the result is `-m pip install -r
// <folder>/requirements-training.txt`.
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

// The returned task owns the moved log and hooks until installEnvironment ends.
QCoro::Task<bool> installTraining(ShellRunner::LineSink log, SetupHooks hooks)
{
    return installEnvironment(training(), trainingBaseInterpreter(), std::move(log), std::move(hooks));
}

QCoro::Task<bool> installConversion(ShellRunner::LineSink log, SetupHooks hooks)
{
    return installEnvironment(conversion(), conversionBaseInterpreter(), std::move(log), std::move(hooks));
}

} // namespace Halvora::OwnEnvironments
