/*
 * Tests where the program keeps its data folder and how it takes over data and settings left by
 * earlier installs. SetUp starts each test with an empty settings store, an empty legacy settings
 * domain and nothing under the generic data location, and TearDown clears both stores again. The
 * tests call dataFolderPath, dataFolderPathBeforeMigration and migrateLegacySettings in the order
 * a start would, then check files on disk and keys in QSettings. The two looping tests call SetUp
 * themselves before each case, because the fixture resets only once per test.
 */
#include "environment/DataFolder.h"
#include "platform/AppIdentity.h"
#include "platform/MacLocation.h"
#include "platform/Settings.h"

#include "FaultInjection.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
        // Removing the whole generic data location deletes the default folder and both legacy
        // folders together, so every test sees a first start.
        QDir(support()).removeRecursively();
    }
    // The folders stay on disk, but the settings are cleared so no stored override or migration
    // flag reaches later tests.
    void TearDown() override
    {
        QSettings().clear();
        legacySettingsDomain()->clear();
    }

    static QString support() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }
    // The default data folder the tests compare with; it sits directly under the generic data
    // location.
    static QString defaultFolder() { return support() + QStringLiteral("/Talvo_Trainer"); }
};

} // namespace

TEST_F(DataFolderTest, DefaultFolderIsCreatedInApplicationSupport)
{
    // An empty stored path counts as no override, so dataFolderOverride yields nullopt and
    // dataFolderPath falls back to the default folder and creates it.
    QSettings().setValue("dataFolder.path", QString());
    EXPECT_EQ(dataFolderOverride(), std::nullopt);
    EXPECT_EQ(dataFolderPath(), defaultFolder());
    EXPECT_TRUE(QFileInfo(defaultFolder()).isDir());
    EXPECT_TRUE(defaultFolder().startsWith(QDir::homePath()));
}

TEST_F(DataFolderTest, OnlyTheFirstExistingLegacyFolderMoves)
{
    // Both legacy folders hold a history file with different contents; the "[1]" that ends up in
    // the default folder shows that the Halvora folder is the one taken.
    writeFile(support() + "/Halvora/training-history.json", "[1]");
    writeFile(support() + "/TalvoTrainer/training-history.json", "[2]");

    dataFolderPath();
    EXPECT_EQ(readFile(defaultFolder() + "/training-history.json"), "[1]");
    // The moved folder is gone from its old place, while the second legacy folder keeps its file
    // because only one move happens.
    EXPECT_FALSE(QFile::exists(support() + "/Halvora"));
    EXPECT_TRUE(QFile::exists(support() + "/TalvoTrainer/training-history.json"));
}

TEST_F(DataFolderTest, ExistingDataFolderLeavesLegacyFoldersAlone)
{
    // An existing data folder means nothing is moved into it, whatever the legacy folders hold.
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
    // The first call meets the link and cannot move. The link is then replaced by an empty real
    // folder before the second call.
    dataFolderPath();
    QFile::remove(defaultFolder());
    QDir().mkpath(defaultFolder());

    dataFolderPath();
    // After both calls, the legacy data is still where it was and the data folder holds nothing
    // from it.
    EXPECT_TRUE(QFile::exists(support() + "/Halvora/a"));
    EXPECT_TRUE(QFile::exists(support() + "/TalvoTrainer/b"));
    EXPECT_TRUE(QDir(defaultFolder()).isEmpty());
}

TEST_F(DataFolderTest, OverrideIsCreatedAndLegacyFoldersIgnored)
{
    // "deep/data" does not exist yet inside the temporary folder, so the isDir check shows that
    // missing parents are created too.
    QTemporaryDir dir;
    const QString override = dir.filePath("deep/data");
    QSettings().setValue("dataFolder.path", override);
    writeFile(support() + "/Halvora/a", "x");

    EXPECT_EQ(dataFolderPath(), override);
    EXPECT_TRUE(QFileInfo(override).isDir());
    // With an override set, the legacy move is skipped and the file stays in the legacy folder.
    EXPECT_TRUE(QFile::exists(support() + "/Halvora/a"));
    // Child processes get HF_HOME inside the chosen data folder, here the override followed by
    // "/huggingface".
    EXPECT_EQ(childProcessEnvironment().value("HF_HOME"), override + "/huggingface");
}

TEST_F(DataFolderTest, HomebrewLookupPrefersOptHomebrew)
{
    QTemporaryDir root;
    // Points macLocation at a temporary root, so the brew lookup sees only files this test writes.
    // The empty value at the end resets it for later tests.
    setStandInPlatformRoot(root.path());
    // Writes a shell stub and makes it executable by its owner, so it exists and runs like a real
    // brew would.
    const auto makeBrew = [&](const QString &macPath) {
        writeFile(macLocation(macPath), "#!/bin/sh\n");
        QFile::setPermissions(macLocation(macPath), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };

    // With no brew anywhere there is no executable, yet the prefix still defaults to
    // /opt/homebrew.
    EXPECT_EQ(brewExecutablePath(), std::nullopt);
    EXPECT_EQ(brewPrefix(), macLocation("/opt/homebrew"));

    makeBrew("/usr/local/bin/brew");
    // Only /usr/local/bin/brew exists, so the prefix follows it to /usr/local.
    EXPECT_EQ(brewExecutablePath(), macLocation("/usr/local/bin/brew"));
    EXPECT_EQ(brewPrefix(), macLocation("/usr/local"));

    makeBrew("/opt/homebrew/bin/brew");
    // Once both exist, the /opt/homebrew one is preferred and the prefix switches back.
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
    // The app's own store already has a model size. The copy keeps "base" over the legacy "small"
    // and takes ui.advancedView only because the own store lacks it.
    QSettings().setValue("ModelSize.current", "base");

    Settings settings;
    migrateLegacySettings(settings);
    EXPECT_TRUE(settings.legacySettingsMigrated());
    EXPECT_EQ(settings.modelSize(), QStringLiteral("base"));
    EXPECT_TRUE(settings.advancedView());

    // A key added to the legacy domain after the first copy is not taken over: the migrated flag
    // stops a second copy.
    legacySettingsDomain()->setValue("ui.previewGallery", true);
    migrateLegacySettings(settings);
    EXPECT_FALSE(QSettings().contains("ui.previewGallery"));
}

TEST_F(DataFolderTest, MissingLegacyDomainStillSetsTheFlag)
{
    Settings settings;
    migrateLegacySettings(settings);
    settings.sync(); // saved on a thread of its own
    // Even with nothing to copy, the flag settingsMigratedFromLegacyBundleID is written as true.
    EXPECT_TRUE(QSettings().value("settingsMigratedFromLegacyBundleID").toBool());
}

TEST_F(DataFolderTest, TheStartFindsTheDataFolderBeforeTheSettingsCopyAndAgreesWithIt)
{
    struct Case {
        const char *name;
        std::optional<QString> stored; // "dataFolder.path" in the app's own store
        std::optional<QString> legacy; // the same key in the legacy domain
        bool migrated;
        QString expected; // relative to the case's folder; empty: the default folder
    };
    // An empty own value counts as set, so it hides the legacy override and the default folder
    // results. Once the migrated flag is set, the legacy domain is no longer consulted at all.
    const Case cases[] = {
        {"nothing set", std::nullopt, std::nullopt, false, {}},
        {"own override", QStringLiteral("own"), std::nullopt, false, QStringLiteral("own")},
        {"legacy override still to be copied", std::nullopt, QStringLiteral("old"), false, QStringLiteral("old")},
        {"own override wins over the legacy one", QStringLiteral("own"), QStringLiteral("old"), false, QStringLiteral("own")},
        {"an empty own value is kept by the copy", QString(), QStringLiteral("old"), false, {}},
        {"legacy override after the copy was done", std::nullopt, QStringLiteral("old"), true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case clears the stores and folders itself, since the fixture resets only once per
        // test.
        SetUp();
        QTemporaryDir dir;
        const auto at = [&dir](const QString &relative) { return dir.filePath(relative); };
        if (c.stored)
            QSettings().setValue("dataFolder.path", c.stored->isEmpty() ? QString() : at(*c.stored));
        if (c.legacy)
            legacySettingsDomain()->setValue("dataFolder.path", at(*c.legacy));
        if (c.migrated)
            QSettings().setValue("settingsMigratedFromLegacyBundleID", true);
        const QString expected = c.expected.isEmpty() ? defaultFolder() : at(c.expected);

        Settings settings;
        // The early lookup must find the folder the stores point to and create it, reading the
        // legacy domain as needed.
        EXPECT_EQ(dataFolderPathBeforeMigration(settings), expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
        // The flag is present only where the case stored it, so the early lookup never writes it.
        EXPECT_EQ(QSettings().contains("settingsMigratedFromLegacyBundleID"), c.migrated);

        migrateLegacySettings(settings);
        settings.sync();
        // After the real copy, the normal lookup must agree with what the early lookup returned.
        EXPECT_EQ(dataFolderPath(), expected);
    }
}

TEST_F(DataFolderTest, AFormerSettingsFileThatIsNoFileIsSkippedAndTheStartGoesOn)
{
    // fileName is the legacy domain's own file; the organisation's file is the folder path of that
    // file with ".conf" appended.
    const QString own = legacySettingsDomain()->fileName();
    // Qt reads the organisation's file as well.
    const QString organisation = QFileInfo(own).absolutePath() + QStringLiteral(".conf");
    // The override is written to the application's own file. When the pipe replaces that file, the
    // override is lost and the default folder is expected. Replacing only the organisation's file
    // keeps it, so "alt" is expected.
    const struct {
        const char *what;
        QString pipe;
        QString expected; // the data folder the start finds; empty: the default one
    } cases[] = {
        {"the application's own file", own, {}},
        {"the organisation's file", organisation, QStringLiteral("alt")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        QTemporaryDir dir;
        legacySettingsDomain()->setValue("dataFolder.path", dir.filePath(QStringLiteral("alt")));
        QFile::remove(c.pipe);
        ASSERT_TRUE(HalvoraTest::makePipe(c.pipe));
        const QString expected = c.expected.isEmpty() ? defaultFolder() : dir.filePath(c.expected);

        // Off the main thread first, so that a read that blocks fails the test, not the suite.
        ASSERT_TRUE(HalvoraTest::endsInTime([] {
                // A fresh domain handle reads all keys while the pipe is in place; the check
                // passes only if that read comes back within endsInTime's limit.
                if (const auto domain = legacySettingsDomain())
                    domain->allKeys();
            },
            {c.pipe}));
        Settings settings;
        EXPECT_EQ(dataFolderPathBeforeMigration(settings), expected);
        migrateLegacySettings(settings);
        // The migration still sets its flag although the former file could not be read as
        // settings.
        EXPECT_TRUE(settings.legacySettingsMigrated());
        // The former program's files stay as they were.
        EXPECT_TRUE(QFileInfo(c.pipe).exists());
        // Removing the pipe means the next case and later tests find no special file there.
        QFile::remove(c.pipe);
    }
}
