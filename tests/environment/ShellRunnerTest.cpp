/*
 * Tests ShellRunner: run starts a program, hands each line of its merged output to one callback
 * and the started QProcess to another, then yields a Result with an exit code. The local run
 * helper collects lines and whether the process callback fired, and tests that stop a child do it
 * from inside the line callback, so the process is known to be running. Cases cover line
 * splitting, failed starts, relative program paths, signals to the child and its process group,
 * the parent-death signal, lock files, and composeEnvironment's cleaning, PATH prefixes and
 * overrides.
 */
#include "environment/ShellRunner.h"
#include "environment/DataFolder.h"
#include "platform/MacLocation.h"

#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QTest>

#include <atomic>
#include <signal.h>

using namespace Halvora;
using HalvoraTest::await;

namespace {

// What one run produced: the result, every delivered line in order, and whether the process
// callback fired.
struct Outcome {
    ShellRunner::Result result;
    QStringList lines;
    bool processSeen = false;
};

// The callbacks capture outcome by reference, which relies on await returning only once the run
// has ended.
Outcome run(ShellRunner::Command command, std::function<void(QProcess *)> onProcess = {},
            std::function<void(const QString &)> onLine = {})
{
    Outcome outcome;
    outcome.result = await(ShellRunner::run(
        std::move(command),
        [&](const QString &line) {
            outcome.lines.append(line);
            if (onLine)
                onLine(line);
        },
        [&](QProcess *process) {
            outcome.processSeen = true;
            if (onProcess)
                onProcess(process);
        }));
    return outcome;
}

Outcome runShell(const QString &script, QHash<QString, QString> environment = {},
                 std::function<void(QProcess *)> onProcess = {})
{
    // The environment map becomes the Command's third field and is passed to the child as extra
    // variables.
    return run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, std::move(environment)},
               std::move(onProcess));
}

// Start of the single line a failed start produces; the program name, " – " and a non-empty reason
// follow.
const QString kStartFailure = QStringLiteral("⚠️ Konnte nicht gestartet werden: ");

// Counts the signal in this process, to see a stop that went astray.
std::atomic<int> g_strayUsr1{0};

// Only increments an atomic, which keeps the handler usable in signal context.
void countStrayUsr1(int)
{
    ++g_strayUsr1;
}

} // namespace

TEST(ShellRunner, DeliversMergedLinesInOrderBeforeTheResult)
{
    // Checks that CRLF ends a line, that stderr is merged in order, that a bare CR also splits (1%
    // and 2%), that the line holding a \377 byte is dropped, that a whitespace-only line is
    // dropped while leading spaces are kept, and that a final line without a newline still
    // arrives.
    const Outcome outcome = runShell(QStringLiteral(
        "printf 'a\\r\\nb\\n'; printf 'err\\n' >&2; printf '1%%\\r2%%\\r\\n'; printf '\\377bad\\nafter\\n'; "
        "printf '  \\n'; printf '  kept\\n'; printf 'last'; exit 3"));
    EXPECT_EQ(outcome.result.exitCode, 3);
    EXPECT_TRUE(outcome.processSeen);
    EXPECT_EQ(outcome.lines, (QStringList{"a", "b", "err", "1%", "2%", "after", "  kept", "last"}));
}

TEST(ShellRunner, ManyLinesRightBeforeExitAllArrive)
{
    // 2000 lines written just before exit make sure the last buffered output is not lost when the
    // child ends.
    const Outcome outcome = runShell(QStringLiteral("i=0; while [ $i -lt 2000 ]; do echo line$i; i=$((i+1)); done"));
    EXPECT_EQ(outcome.result.exitCode, 0);
    ASSERT_EQ(outcome.lines.size(), 2000);
    EXPECT_EQ(outcome.lines.last(), QStringLiteral("line1999"));
}

TEST(ShellRunner, AFailedStartGivesOneWarningLine)
{
    // A bare name is a path in the current folder, never a program found along PATH.
    for (const QString &missing : {QStringLiteral("/nonexistent/tool"), QStringLiteral("sh")}) {
        SCOPED_TRACE(missing.toStdString());
        ASSERT_FALSE(QFile::exists(missing));
        const Outcome outcome = run({missing, {QStringLiteral("-c"), QStringLiteral("echo ran")}});
        // A failed start yields exit code -1, no process callback and exactly one warning line.
        EXPECT_EQ(outcome.result.exitCode, -1);
        EXPECT_FALSE(outcome.processSeen);
        ASSERT_EQ(outcome.lines.size(), 1);
        const QString prefix = kStartFailure + missing + QStringLiteral(" – ");
        EXPECT_TRUE(outcome.lines.first().startsWith(prefix)) << outcome.lines.first().toStdString();
        EXPECT_GT(outcome.lines.first().size(), prefix.size());
    }
}

TEST(ShellRunner, ARelativePathIsTakenFromTheCurrentFolderOnly)
{
    QTemporaryDir current;
    QTemporaryDir working;
    // Both folders get a script named tool that echoes its own folder name, so the output shows
    // which one ran.
    for (const auto *folder : {&current, &working}) {
        const QString tool = folder->filePath(QStringLiteral("tool"));
        HalvoraTest::writeFile(tool, "#!/bin/sh\necho " + QFileInfo(folder->path()).fileName().toUtf8() + "\n");
        QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    // The fourth Command field is the working directory; the expected output names the current
    // folder, so a relative program is resolved against the process's current folder, not against
    // this directory.
    const Outcome outcome = run({QStringLiteral("tool"), {}, {}, working.path()});
    const Outcome dotted = run({QStringLiteral("./tool")});
    // Restored before the checks so the rest of the suite runs in the original folder.
    QDir::setCurrent(previous);

    EXPECT_EQ(outcome.result.exitCode, 0);
    EXPECT_EQ(outcome.lines, QStringList{QFileInfo(current.path()).fileName()});
    EXPECT_EQ(dotted.lines, QStringList{QFileInfo(current.path()).fileName()});
}

TEST(ShellRunner, AStoppedChildReportsTheSignalAndItsLines)
{
    QProcess *child = nullptr;
    // exec replaces the shell with sleep, so SIGTERM reaches the sleeping process; the first line
    // triggers the stop.
    const Outcome outcome = run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo started; exec sleep 30")}},
                                [&](QProcess *process) { child = process; },
                                [&](const QString &) { ShellRunner::sendSignal(child, SIGTERM); });
    // A child ended by a signal reports the signal number as its exit code.
    EXPECT_EQ(outcome.result.exitCode, SIGTERM);
    EXPECT_EQ(outcome.lines, QStringList{"started"});
}

TEST(ShellRunner, AStopReachesTheHelpersOfAChildInAGroupOfItsOwn)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("helper-stopped"));
    // The helper notes the stop in a file: its output would come after the child's end. Its
    // errors stay out, as its shell may report the sleep it was in as terminated.
    const QString helper = QStringLiteral("trap 'touch \"$0\"; exit 0' TERM; echo ready; while :; do sleep 0.05; done");
    // $0 and $1 carry the helper script and the marker path; the child starts the helper in the
    // background and waits for it.
    const QString script = QStringLiteral("sh -c \"$0\" \"$1\" 2>/dev/null & wait");
    QProcess *child = nullptr;
    // The fifth field puts the child in a process group of its own, so sendSignal has to reach the
    // background helper as well.
    const Outcome outcome = run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, helper, marker}, {},
                                 std::nullopt, true},
                                [&](QProcess *process) { child = process; },
                                [&](const QString &line) {
                                    if (line == QLatin1String("ready"))
                                        ShellRunner::sendSignal(child, SIGTERM);
                                });
    EXPECT_EQ(outcome.result.exitCode, SIGTERM);
    EXPECT_EQ(outcome.lines, QStringList{"ready"});
    // The helper's trap touches the marker; this waits up to ten seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker); }, 10000));
}

TEST(ShellRunner, EveryChildEndsWithTheAppThroughTheParentDeathSignal)
{
    // prctl(PR_GET_PDEATHSIG) of the child itself.
    const QString probe = QStringLiteral("import ctypes; value = ctypes.c_int(); "
                                         "ctypes.CDLL(None).prctl(2, ctypes.byref(value)); print(value.value)");
    // Both with and without its own group, the child must report SIGTERM as its parent-death
    // signal.
    for (const bool ownGroup : {false, true}) {
        SCOPED_TRACE(ownGroup);
        const Outcome outcome = run({QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), probe}, {}, std::nullopt, ownGroup});
        EXPECT_EQ(outcome.lines, QStringList{QString::number(SIGTERM)});
    }
}

TEST(ShellRunner, AChildHoldsItsLockFileForAsLongAsItRuns)
{
    QTemporaryDir dir;
    const QString lock = dir.filePath(QStringLiteral(".kind-laeuft"));
    EXPECT_FALSE(ShellRunner::isLockHeld(lock));
    bool heldWhileRunning = false;
    ShellRunner::Command command{QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo bereit; sleep 0.3")}};
    command.ownProcessGroup = true;
    command.lockFile = lock;
    // The lock is read from the line callback while the child still sleeps, and again after the
    // run has ended.
    const Outcome outcome = run(command, {}, [&](const QString &) { heldWhileRunning = ShellRunner::isLockHeld(lock); });

    EXPECT_EQ(outcome.lines, QStringList{"bereit"});
    EXPECT_TRUE(heldWhileRunning);
    EXPECT_FALSE(ShellRunner::isLockHeld(lock));
}

TEST(ShellRunner, ASignalAfterTheEndGoesNowhere)
{
    // An ended QProcess reports pid 0, and kill(0) would reach this very process group.
    struct sigaction counting {};
    counting.sa_handler = countStrayUsr1;
    struct sigaction previous {};
    // The counting handler replaces the current one, which is saved and restored before the final
    // check.
    sigaction(SIGUSR1, &counting, &previous);

    QProcess never;
    // Neither a process that never started nor a null pointer may send anything.
    ShellRunner::sendSignal(&never, SIGUSR1);
    ShellRunner::sendSignal(nullptr, SIGUSR1);
    for (const bool ownGroup : {false, true}) {
        QProcess *child = nullptr;
        // The child ignores SIGUSR1, so a signal that does reach it leaves the exit code at 0.
        const Outcome outcome = run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("trap '' USR1; echo last")}, {},
                                     std::nullopt, ownGroup},
                                    [&](QProcess *process) { child = process; },
                                    [&](const QString &) {
                                        // Arrives with the end: the child may be reaped already.
                                        ShellRunner::sendSignal(child, SIGUSR1);
                                    });
        EXPECT_EQ(outcome.result.exitCode, 0);
    }
    QProcess ended;
    ended.start(QStringLiteral("/bin/true"), {});
    ASSERT_TRUE(ended.waitForFinished());
    // A finished QProcess reports pid 0, the case the comment above describes.
    ShellRunner::sendSignal(&ended, SIGUSR1);

    sigaction(SIGUSR1, &previous, nullptr);
    // Zero means no call reached this test's own process.
    EXPECT_EQ(g_strayUsr1.load(), 0);
}

TEST(ShellRunner, KilledChildReportsSigkill)
{
    // The shell kills itself, so the run must report SIGKILL.
    const Outcome outcome = runShell(QStringLiteral("kill -KILL $$"));
    EXPECT_EQ(outcome.result.exitCode, SIGKILL);
}

TEST(ShellRunner, WorkingDirectoryIsUsedWhenGiven)
{
    QTemporaryDir dir;
    EXPECT_EQ(run({QStringLiteral("/bin/pwd"), {}, {}, dir.path()}).lines, QStringList{dir.path()});
}

TEST(ShellRunnerEnvironment, ComposesPrefixesDataFolderAndOverrides)
{
    QProcessEnvironment own;
    own.insert(QStringLiteral("PATH"), QStringLiteral("/bin"));
    own.insert(QStringLiteral("DYLD_LIBRARY_PATH"), QStringLiteral("x"));
    own.insert(QStringLiteral("MTL_DEBUG"), QStringLiteral("x"));
    own.insert(QStringLiteral("METAL_DEVICE"), QStringLiteral("x"));
    own.insert(QStringLiteral("dyld_lower"), QStringLiteral("kept"));
    own.insert(QStringLiteral("HF_HOME"), QStringLiteral("/elsewhere"));

    // With no overrides, DYLD_, MTL_ and METAL_ variables are removed, but only when they match in
    // case; the three prefixes go in front of the own PATH; and the cache variables point into the
    // data folder, replacing an own HF_HOME.
    const QProcessEnvironment plain = ShellRunner::composeEnvironment(own, {});
    EXPECT_FALSE(plain.contains(QStringLiteral("DYLD_LIBRARY_PATH")));
    EXPECT_FALSE(plain.contains(QStringLiteral("MTL_DEBUG")));
    EXPECT_FALSE(plain.contains(QStringLiteral("METAL_DEVICE")));
    EXPECT_EQ(plain.value(QStringLiteral("dyld_lower")), QStringLiteral("kept"));
    EXPECT_EQ(plain.value(QStringLiteral("PATH")),
              macLocation("/opt/homebrew/bin") + ":" + macLocation("/opt/homebrew/sbin") + ":"
                  + macLocation("/usr/local/bin") + ":/bin");
    EXPECT_EQ(plain.value(QStringLiteral("HF_HOME")), dataFolderPath() + QStringLiteral("/huggingface"));
    EXPECT_EQ(plain.value(QStringLiteral("PIP_CACHE_DIR")), dataFolderPath() + QStringLiteral("/pip-cache"));
    EXPECT_EQ(plain.value(QStringLiteral("PYTHONPYCACHEPREFIX")), dataFolderPath() + QStringLiteral("/pycache"));

    // Overrides apply after cleaning: a given PATH replaces the value without prefixes, and an
    // explicit DYLD_X survives.
    const QProcessEnvironment overridden = ShellRunner::composeEnvironment(
        own, {{"PATH", "/only"}, {"HF_HOME", "/mine"}, {"DYLD_X", "y"}});
    EXPECT_EQ(overridden.value(QStringLiteral("PATH")), QStringLiteral("/only"));
    EXPECT_EQ(overridden.value(QStringLiteral("HF_HOME")), QStringLiteral("/mine"));
    EXPECT_EQ(overridden.value(QStringLiteral("DYLD_X")), QStringLiteral("y"));
}

TEST(ShellRunnerEnvironment, MissingOrEmptyPath)
{
    const QString prefix = macLocation("/opt/homebrew/bin") + ":" + macLocation("/opt/homebrew/sbin") + ":"
        + macLocation("/usr/local/bin") + ":";
    // Without PATH, a standard system path follows the prefixes; with an empty PATH, only the
    // prefixes remain, ending in a colon.
    EXPECT_EQ(ShellRunner::composeEnvironment(QProcessEnvironment(), {}).value(QStringLiteral("PATH")),
              prefix + QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin"));
    QProcessEnvironment empty;
    empty.insert(QStringLiteral("PATH"), QString());
    EXPECT_EQ(ShellRunner::composeEnvironment(empty, {}).value(QStringLiteral("PATH")), prefix);
}

TEST(ShellRunnerEnvironment, ReachesTheChild)
{
    // Set in the test's own environment to show it is removed before the child starts, while the
    // EXTRA override reaches the child.
    qputenv("DYLD_INSERT_LIBRARIES", "/evil");
    const Outcome outcome = runShell(QStringLiteral("echo \"[$DYLD_INSERT_LIBRARIES][$EXTRA]\""),
                                     {{QStringLiteral("EXTRA"), QStringLiteral("yes")}});
    qunsetenv("DYLD_INSERT_LIBRARIES");
    EXPECT_EQ(outcome.lines, QStringList{"[][yes]"});
}
