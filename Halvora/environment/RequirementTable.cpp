/*
 * Builds the fixed list of toolchain requirements: the command line tools, Homebrew, ffmpeg,
 * Python 3.11 and the two Python environments. make() wires each Requirement to check and install
 * functions from this file, HomebrewInstaller and OwnEnvironments. The dependsOn ids give the
 * order clt → brew → ffmpeg and python311 → venv-training, with venv-coreml needing only clt.
 * Checks that start a process read only its exit code. The hooks passed to make reach the
 * installers that wait or look for resources.
 */
#include "RequirementTable.h"

#include "environment/DataFolder.h"
#include "environment/HomebrewInstaller.h"
#include "environment/OwnEnvironments.h"
#include "environment/PythonLookup.h"
#include "environment/ShellRunner.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"


#include <qcoro/qcorotimer.h>

namespace Halvora::RequirementTable {

namespace {

using namespace std::chrono_literals;

// Together the polls allow 180 × 5 s = 900 s, fifteen minutes, for the system installer before the
// install counts as failed.
constexpr int kCommandLineToolsPolls = 180;
constexpr std::chrono::milliseconds kCommandLineToolsPollInterval = 5s;

// Used by the items whose install output goes to the log.
const auto kInstallFailedHint = QStringLiteral("Installation fehlgeschlagen – Details im Log oben.");

// Only exit code 0 counts as success; the output goes to the given sink, which may be empty.
QCoro::Task<bool> succeeds(QString executable, QStringList arguments, ShellRunner::LineSink output)
{
    ShellRunner::Command command{executable, arguments};
    const ShellRunner::Result result = co_await ShellRunner::run(std::move(command), output);
    co_return result.exitCode == 0;
}

QString xcodeSelect()
{
    return macLocation(QStringLiteral("/usr/bin/xcode-select"));
}

QCoro::Task<bool> commandLineToolsPresent()
{
    // `xcode-select -p` exits with 0 only when a developer directory is set, which serves as the
    // presence test.
    return succeeds(xcodeSelect(), {QStringLiteral("-p")}, {});
}

QCoro::Task<bool> installCommandLineTools(ShellRunner::LineSink log, SetupHooks hooks)
{
    log(QStringLiteral("Öffne die Apple-Installation für die Command Line Tools …"));
    log(QStringLiteral("Bitte im aufpoppenden Fenster auf \"Installieren\" tippen und warten, bis es fertig ist."));
    // The system's own installer window takes over; its answer tells us nothing.
    const QStringList install{QStringLiteral("--install")};
    // Each poll waits first and checks afterwards, so tools that are already present are noticed
    // only after one interval.
    co_await succeeds(xcodeSelect(), install, {});
    for (int poll = 0; poll < kCommandLineToolsPolls; ++poll) {
        // A set hooks.wait replaces the real timer, so callers can shorten or count the waits.
        // Otherwise QCoro sleeps without blocking the event loop.
        if (hooks.wait)
            co_await hooks.wait(kCommandLineToolsPollInterval);
        else
            co_await QCoro::sleepFor(kCommandLineToolsPollInterval);
        const bool present = co_await commandLineToolsPresent();
        if (present)
            co_return true;
    }
    co_return false;
}

QCoro::Task<bool> installFfmpeg(ShellRunner::LineSink log)
{
    // Without a Homebrew executable nothing is started and the install fails.
    const std::optional<QString> brew = brewExecutablePath();
    if (!brew)
        co_return false;
    const QStringList arguments{QStringLiteral("install"), QStringLiteral("ffmpeg")};
    const bool installed = co_await succeeds(*brew, arguments, log);
    co_return installed;
}

QCoro::Task<bool> installPython311(ShellRunner::LineSink log)
{
    const std::optional<QString> brew = brewExecutablePath();
    if (!brew)
        co_return false;
    // brew install runs only when the interpreter file is missing, and its exit code is ignored.
    // The file test and the self-test below decide, so an installed but broken Python goes
    // straight to the warning.
    if (!Files::isExecutableFile(python311Path())) {
        const QStringList arguments{QStringLiteral("install"), QStringLiteral("python@3.11")};
        co_await succeeds(*brew, arguments, log);
    }
    if (!Files::isExecutableFile(python311Path()))
        co_return false;
    const bool works = co_await checkPython311();
    if (!works) {
        log(QStringLiteral("⚠️ Python 3.11 ist installiert, kann aber Apples XML-Bibliothek nicht laden. Homebrews "
                           "Python ist für das aktuelle macOS gebaut – auf einem älteren Stand (z.B. macOS 26.2) "
                           "fehlt eine Funktion darin. Ein macOS-Update behebt das."));
        co_return false;
    }
    co_return true;
}

// Turns an interpreter lookup into a yes/no check and drops the path it found.
QCoro::Task<bool> found(QCoro::Task<std::optional<QString>> lookup)
{
    const std::optional<QString> interpreter = co_await std::move(lookup);
    co_return interpreter.has_value();
}

} // namespace

QString python311Path()
{
    return brewPrefix() + QStringLiteral("/opt/python@3.11/bin/python3.11");
}

QCoro::Task<bool> checkPython311()
{
    const QString interpreter = python311Path();
    if (!Files::isExecutableFile(interpreter))
        co_return false;
    // Importing pyexpat loads the system's XML library, and the assert needs platform.mac_ver() to
    // report a version. A failed import or assert gives a non-zero exit.
    const QStringList selfTest{QStringLiteral("-c"), QStringLiteral("import platform, pyexpat; assert platform.mac_ver()[0]")};
    const bool works = co_await succeeds(interpreter, selfTest, {});
    co_return works;
}

// Each Requirement gets `parent` as its QObject owner. The lambdas capture hooks by value, so the
// table does not depend on the caller's hooks object.
QList<Requirement *> make(const SetupHooks &hooks, QObject *parent)
{
    QList<Requirement *> table;
    // Each dependsOn entry names an id that is added earlier in this table.
    auto add = [&](const char *id, QString title, QString detail, QStringList dependsOn, QString hint,
                   Requirement::Operations operations) {
        table.append(new Requirement(QString::fromLatin1(id), std::move(title), std::move(detail),
                                     std::move(dependsOn), std::move(hint), std::move(operations), parent));
    };

    // clt has no installedButBroken and no dependencies; its install captures hooks to reach the
    // polling wait.
    add("clt", QStringLiteral("Xcode Command Line Tools"),
        QStringLiteral("Basis-Werkzeuge von Apple, die Homebrew & Python zum Bauen brauchen."), {},
        QStringLiteral("Die Apple-Werkzeuge sind noch nicht fertig. Im Apple-Fenster auf „Installieren“ tippen, warten "
                       "bis es fertig ist, dann „Fehlendes installieren“ erneut antippen."),
        {{}, commandLineToolsPresent, [hooks](ShellRunner::LineSink log) { return installCommandLineTools(std::move(log), hooks); }});

    // The check starts no process: it answers at once from whether brewExecutablePath finds
    // Homebrew.
    add("brew", QStringLiteral("Homebrew"),
        QStringLiteral("Installiert die restlichen Werkzeuge (Python, ffmpeg) automatisch."), {QStringLiteral("clt")},
        QStringLiteral("Homebrew wurde nicht installiert. Dafür braucht es einmal das Passwort eines Administrators "
                       "dieses Macs."),
        {{},
         [] { return answerAtOnce(brewExecutablePath().has_value()); },
         [hooks](ShellRunner::LineSink log) { return HomebrewInstaller::install(std::move(log), hooks); }});

    add("ffmpeg", QStringLiteral("ffmpeg"),
        QStringLiteral("Wandelt die Aufnahmen aus der App in das Trainingsformat um."), {QStringLiteral("brew")},
        kInstallFailedHint,
        {{}, [] { return answerAtOnce(Files::isExecutableFile(brewPrefix() + QStringLiteral("/bin/ffmpeg"))); }, installFfmpeg});

    // The only item with installedButBroken: an executable file that fails checkPython311 counts
    // as installed but broken, which its hint explains.
    add("python311", QStringLiteral("Python 3.11 (fürs Training)"),
        QStringLiteral("Wird für das eigentliche Fine-Tuning des Sprachmodells gebraucht."), {QStringLiteral("brew")},
        QStringLiteral("Python 3.11 lässt sich nicht starten. Meist ist macOS nicht aktuell: bitte über "
                       "Systemeinstellungen → Allgemein → Softwareupdate aktualisieren und den Mac neu starten."),
        {[] { return Files::isExecutableFile(python311Path()); }, checkPython311, installPython311});

    // Depends on python311, the interpreter trainingBaseInterpreter uses on macOS. Its check
    // accepts the app's own environment or the legacy one.
    add("venv-training", QStringLiteral("Trainings-Umgebung"),
        QStringLiteral("Eigener, abgeschotteter Bereich mit allen Paketen fürs Fine-Tuning (PyTorch, transformers, …). "
                       "Eine schon vorhandene, von Hand eingerichtete Umgebung wird automatisch erkannt und "
                       "wiederverwendet."),
        {QStringLiteral("python311")}, kInstallFailedHint,
        {{},
         [] { return found(trainingPython()); },
         [hooks](ShellRunner::LineSink log) { return OwnEnvironments::installTraining(std::move(log), hooks); }});

    // Needs only clt, because conversionBaseInterpreter uses /usr/bin/python3 rather than
    // Homebrew's Python.
    add("venv-coreml", QStringLiteral("Umwandlungs-Umgebung"),
        QStringLiteral("Eigener Bereich mit den Werkzeugen, die das fertige Modell fürs iPhone aufbereiten. Eine schon "
                       "vorhandene, von Hand eingerichtete Umgebung wird automatisch erkannt und wiederverwendet."),
        {QStringLiteral("clt")}, kInstallFailedHint,
        {{},
         [] { return found(conversionPython()); },
         [hooks](ShellRunner::LineSink log) { return OwnEnvironments::installConversion(std::move(log), hooks); }});

    return table;
}

} // namespace Halvora::RequirementTable
