#include "environment/PythonLookup.h"
#include "environment/SetupManager.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace Halvora;
using HalvoraTest::await;

namespace {

// The whole setup against a copy of the stand-in platform that ships with the app, as a new
// user on Linux goes through it: real venv module, real pip, stand-in packages, offline.
class StandInSetupTest : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        const QString shipped = resourcePath(QStringLiteral("platform"));
        ASSERT_TRUE(QFileInfo(shipped).isDir());
        ASSERT_TRUE(Files::copyItem(shipped, path("root")));
        // What an earlier run of the app linked into the shipped prefix is not part of a fresh one.
        QDir(path("root/opt/homebrew/opt")).removeRecursively();
        for (const QString &name : QDir(path("root/opt/homebrew/bin")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (name != QLatin1String("brew"))
                QFile::remove(path("root/opt/homebrew/bin/") + name);
        }
        setStandInPlatformRoot(path("root"));
        QSettings().setValue(QStringLiteral("dataFolder.path"), path("data"));
    }
    void TearDown() override
    {
        setStandInPlatformRoot({});
        QSettings().remove(QStringLiteral("dataFolder.path"));
    }
};

} // namespace

TEST_F(StandInSetupTest, ToolsAnswerLikeAFreshMac)
{
    SetupManager manager;
    await(manager.checkAll());
    EXPECT_TRUE(manager.requirement("clt")->status().isReady());
    EXPECT_TRUE(manager.requirement("brew")->status().isReady());
    EXPECT_EQ(manager.requirement("ffmpeg")->status(), RequirementStatus::missing());
    EXPECT_EQ(manager.requirement("python311")->status(), RequirementStatus::missing());
    EXPECT_EQ(manager.requirement("venv-training")->status(), RequirementStatus::missing());
    EXPECT_EQ(manager.requirement("venv-coreml")->status(), RequirementStatus::missing());
    await(manager.checkForMacOSUpdate());
    EXPECT_EQ(manager.pendingMacOSUpdate(), std::nullopt);
}

TEST_F(StandInSetupTest, AStandInHomebrewPackageIsNeverInstalled)
{
    // The stand-in can't confirm Apple's approval, so a downloaded package never runs.
    QStringList lines;
    const auto result = await(ShellRunner::run(
        {macLocation("/usr/sbin/spctl"), {"--assess", "--type", "install", "-vv", path("x.pkg")}},
        [&](const QString &line) { lines.append(line); }));
    EXPECT_NE(result.exitCode, 0);
}

TEST_F(StandInSetupTest, TheWholeSetupRunsOffline)
{
    if (!QFileInfo(QStringLiteral("/usr/bin/python3.11")).isExecutable())
        GTEST_SKIP() << "this system has no Python 3.11";
    ASSERT_TRUE(QFileInfo(resourcePath("python/wheels")).isDir()) << "the stand-in wheels are not built";

    SetupManager manager;
    await(manager.installMissing());
    EXPECT_TRUE(manager.log().endsWith(QStringLiteral("\nAlles bereit (6/6).\n"))) << manager.log().toStdString();
    EXPECT_TRUE(manager.allReady());

    EXPECT_TRUE(QFileInfo(path("root/opt/homebrew/bin/ffmpeg")).isExecutable());
    EXPECT_TRUE(await(SetupManager::checkPython311()));
    EXPECT_EQ(await(trainingPython()), path("data/venv-training/bin/python3"));
    EXPECT_EQ(await(conversionPython()), path("data/venv-coreml/bin/python3"));

    // Everything the setup made lies in the data folder and the stand-in root.
    const QStringList made = QDir(path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    EXPECT_EQ(made, (QStringList{"data", "root"}));

    // A second pass finds everything ready and changes nothing.
    const QString before = manager.log();
    await(manager.installMissing());
    EXPECT_EQ(manager.log().mid(before.size()), QStringLiteral("\nAlles bereit (6/6).\n"));
}
