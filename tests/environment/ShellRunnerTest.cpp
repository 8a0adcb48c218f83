#include "environment/ShellRunner.h"
#include "environment/DataFolder.h"
#include "platform/MacLocation.h"

#include "TestSupport.h"

#include <QProcess>
#include <QTimer>

#include <csignal>

using namespace Halvora;
using HalvoraTest::await;

namespace {

struct Outcome {
    ShellRunner::Result result;
    QStringList lines;
    bool processSeen = false;
};

Outcome runShell(const QString &script, QHash<QString, QString> environment = {},
                 std::function<void(QProcess *)> onProcess = {})
{
    Outcome outcome;
    outcome.result = await(ShellRunner::run(
        QStringLiteral("/bin/sh"),
        [&](QProcess *process) {
            outcome.processSeen = true;
            if (onProcess)
                onProcess(process);
        },
        {QStringLiteral("-c"), script}, environment, std::nullopt,
        [&](const QString &line) { outcome.lines.append(line); }));
    return outcome;
}

} // namespace

TEST(ShellRunner, DeliversMergedLinesInOrderBeforeTheResult)
{
    const Outcome outcome = runShell(QStringLiteral(
        "printf 'a\\r\\nb\\n'; printf 'err\\n' >&2; printf '1%%\\r2%%\\r\\n'; printf '\\377bad\\nafter\\n'; "
        "printf '  \\n'; printf '  kept\\n'; printf 'last'; exit 3"));
    EXPECT_EQ(outcome.result.exitCode, 3);
    EXPECT_TRUE(outcome.processSeen);
    EXPECT_EQ(outcome.lines, (QStringList{"a", "b", "err", "1%", "2%", "after", "  kept", "last"}));
}

TEST(ShellRunner, ManyLinesRightBeforeExitAllArrive)
{
    const Outcome outcome = runShell(QStringLiteral("i=0; while [ $i -lt 2000 ]; do echo line$i; i=$((i+1)); done"));
    EXPECT_EQ(outcome.result.exitCode, 0);
    ASSERT_EQ(outcome.lines.size(), 2000);
    EXPECT_EQ(outcome.lines.last(), QStringLiteral("line1999"));
}

TEST(ShellRunner, AFailedStartGivesOneWarningLine)
{
    QStringList lines;
    bool processSeen = false;
    const QString missing = QStringLiteral("/nonexistent/tool");
    const auto result = await(ShellRunner::run(
        missing, [&](QProcess *) { processSeen = true; }, {}, {}, std::nullopt,
        [&](const QString &line) { lines.append(line); }));
    EXPECT_EQ(result.exitCode, -1);
    EXPECT_FALSE(processSeen);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("⚠️ Konnte nicht gestartet werden: /nonexistent/tool – ")))
        << lines.first().toStdString();
    EXPECT_GT(lines.first().size(), QStringLiteral("⚠️ Konnte nicht gestartet werden: /nonexistent/tool – ").size());
}

TEST(ShellRunner, TerminatedChildReportsTheSignalAndItsLines)
{
    const Outcome outcome = runShell(QStringLiteral("echo started; exec sleep 30"), {}, [](QProcess *process) {
        QTimer::singleShot(300, process, &QProcess::terminate);
    });
    EXPECT_EQ(outcome.result.exitCode, SIGTERM);
    EXPECT_EQ(outcome.lines, QStringList{"started"});
}

TEST(ShellRunner, KilledChildReportsSigkill)
{
    const Outcome outcome = runShell(QStringLiteral("kill -KILL $$"));
    EXPECT_EQ(outcome.result.exitCode, SIGKILL);
}

TEST(ShellRunner, WorkingDirectoryIsUsedWhenGiven)
{
    QTemporaryDir dir;
    QStringList lines;
    await(ShellRunner::run(QStringLiteral("/bin/pwd"), {}, {}, {}, dir.path(),
                           [&](const QString &line) { lines.append(line); }));
    EXPECT_EQ(lines, QStringList{dir.path()});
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
    EXPECT_EQ(ShellRunner::composeEnvironment(QProcessEnvironment(), {}).value(QStringLiteral("PATH")),
              prefix + QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin"));
    QProcessEnvironment empty;
    empty.insert(QStringLiteral("PATH"), QString());
    EXPECT_EQ(ShellRunner::composeEnvironment(empty, {}).value(QStringLiteral("PATH")), prefix);
}

TEST(ShellRunnerEnvironment, ReachesTheChild)
{
    qputenv("DYLD_INSERT_LIBRARIES", "/evil");
    const Outcome outcome = runShell(QStringLiteral("echo \"[$DYLD_INSERT_LIBRARIES][$EXTRA]\""),
                                     {{QStringLiteral("EXTRA"), QStringLiteral("yes")}});
    qunsetenv("DYLD_INSERT_LIBRARIES");
    EXPECT_EQ(outcome.lines, QStringList{"[][yes]"});
}
