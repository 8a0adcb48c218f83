#include "environment/DataFolder.h"
#include "platform/AppIdentity.h"
#include "platform/MacLocation.h"
#include "platform/Settings.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

using namespace Halvora;
using HalvoraTest::readFile;
using HalvoraTest::writeFile;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings().clear();
        legacySettingsDomain()->clear();
        QDir(support()).removeRecursively();
    }
    void TearDown() override { QSettings().clear(); }

    static QString support() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
    static QString defaultFolder() { return support() + QStringLiteral("/Talvo_Trainer"); }
};

} // namespace

TEST_F(DataFolderTest, DefaultFolderIsCreatedInApplicationSupport)
{
    QSettings().setValue("dataFolder.path", QString());
    EXPECT_EQ(dataFolderOverride(), std::nullopt);
    EXPECT_EQ(dataFolderPath(), defaultFolder());
    EXPECT_TRUE(QFileInfo(defaultFolder()).isDir());
    EXPECT_TRUE(defaultFolder().startsWith(QDir::homePath()));
}

TEST_F(DataFolderTest, OnlyTheFirstExistingLegacyFolderMoves)
{
    writeFile(support() + "/Halvora/training-history.json", "[1]");
    writeFile(support() + "/TalvoTrainer/training-history.json", "[2]");

    dataFolderPath();
    EXPECT_EQ(readFile(defaultFolder() + "/training-history.json"), "[1]");
    EXPECT_FALSE(QFile::exists(support() + "/Halvora"));
    EXPECT_TRUE(QFile::exists(support() + "/TalvoTrainer/training-history.json"));
}

TEST_F(DataFolderTest, ExistingDataFolderLeavesLegacyFoldersAlone)
{
    QDir().mkpath(defaultFolder());
    writeFile(support() + "/Halvora/a", "x");
    writeFile(support() + "/TalvoTrainer/b", "y");
    dataFolderPath();
    EXPECT_TRUE(QFile::exists(support() + "/Halvora/a"));
    EXPECT_TRUE(QFile::exists(support() + "/TalvoTrainer/b"));
    EXPECT_FALSE(QFile::exists(defaultFolder() + "/a"));
}

TEST_F(DataFolderTest, FailedLegacyMoveCreatesAnEmptyFolderAndNeverRetries)
{
    writeFile(support() + "/Halvora/a", "x");
    writeFile(support() + "/TalvoTrainer/b", "y");
    // A read-only Application Support folder makes the move fail; root ignores modes, so
    // block the target with a dangling link instead, which the move refuses to replace.
    ASSERT_TRUE(QFile::link(support() + "/nowhere", defaultFolder()));
    dataFolderPath();
    QFile::remove(defaultFolder());
    QDir().mkpath(defaultFolder());

    dataFolderPath();
    EXPECT_TRUE(QFile::exists(support() + "/Halvora/a"));
    EXPECT_TRUE(QFile::exists(support() + "/TalvoTrainer/b"));
    EXPECT_TRUE(QDir(defaultFolder()).isEmpty());
}

TEST_F(DataFolderTest, OverrideIsCreatedAndLegacyFoldersIgnored)
{
    QTemporaryDir dir;
    const QString override = dir.filePath("deep/data");
    QSettings().setValue("dataFolder.path", override);
    writeFile(support() + "/Halvora/a", "x");

    EXPECT_EQ(dataFolderPath(), override);
    EXPECT_TRUE(QFileInfo(override).isDir());
    EXPECT_TRUE(QFile::exists(support() + "/Halvora/a"));
    EXPECT_EQ(childProcessEnvironment().value("HF_HOME"), override + "/huggingface");
}

TEST_F(DataFolderTest, HomebrewLookupPrefersOptHomebrew)
{
    QTemporaryDir root;
    setStandInPlatformRoot(root.path());
    const auto makeBrew = [&](const QString &macPath) {
        writeFile(macLocation(macPath), "#!/bin/sh\n");
        QFile::setPermissions(macLocation(macPath), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };

    EXPECT_EQ(brewExecutablePath(), std::nullopt);
    EXPECT_EQ(brewPrefix(), macLocation("/opt/homebrew"));

    makeBrew("/usr/local/bin/brew");
    EXPECT_EQ(brewExecutablePath(), macLocation("/usr/local/bin/brew"));
    EXPECT_EQ(brewPrefix(), macLocation("/usr/local"));

    makeBrew("/opt/homebrew/bin/brew");
    EXPECT_EQ(brewExecutablePath(), macLocation("/opt/homebrew/bin/brew"));
    EXPECT_EQ(brewPrefix(), macLocation("/opt/homebrew"));
    setStandInPlatformRoot({});
}

TEST_F(DataFolderTest, LegacySettingsAreCopiedOnceWithoutReplacingValues)
{
    {
        auto legacy = legacySettingsDomain();
        legacy->setValue("ModelSize.current", "small");
        legacy->setValue("ui.advancedView", true);
    }
    QSettings().setValue("ModelSize.current", "base");

    Settings settings;
    migrateLegacySettings(settings);
    EXPECT_TRUE(settings.legacySettingsMigrated());
    EXPECT_EQ(settings.modelSize(), QStringLiteral("base"));
    EXPECT_TRUE(settings.advancedView());

    legacySettingsDomain()->setValue("ui.previewGallery", true);
    migrateLegacySettings(settings);
    EXPECT_FALSE(QSettings().contains("ui.previewGallery"));
}

TEST_F(DataFolderTest, MissingLegacyDomainStillSetsTheFlag)
{
    Settings settings;
    migrateLegacySettings(settings);
    settings.sync(); // saved on a thread of its own
    EXPECT_TRUE(QSettings().value("settingsMigratedFromLegacyBundleID").toBool());
}
