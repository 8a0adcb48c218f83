/*
 * Checks that claimDataFolder lets only one app at a time use the data folder named in the
 * settings. A refused start shows one alert naming the folder and leaves both settings and data
 * folder untouched. A claim returns an InstanceLock that keeps others out until it is reset. The
 * fixture clears the current and the legacy settings domains around each test and points the
 * data-folder setting into the temporary directory.
 */
#include "app/SingleInstance.h"
#include "platform/AppIdentity.h"
#include "platform/Dialogs.h"
#include "platform/FileServices.h"
#include "platform/Settings.h"

#include "FaultInjection.h"
#include "LockHolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <functional>

using namespace Halvora;
using HalvoraTest::LockHolder;

namespace {

class SingleInstanceTest : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        // Both domains are cleared so that leftovers from other tests can neither trigger a
        // settings copy nor point at another folder.
        QSettings().clear();
        legacySettingsDomain()->clear();
        QSettings().setValue(QStringLiteral("dataFolder.path"), dataFolder());
    }
    void TearDown() override
    {
        QSettings().clear();
        legacySettingsDomain()->clear();
    }

    QString dataFolder() const { return path(QStringLiteral("data")); }

    ScriptedDialogs m_dialogs;
};

} // namespace

TEST_F(SingleInstanceTest, ASecondStartOnTheSameDataFolderIsRefusedAndTouchesNothing)
{
    QDir().mkpath(dataFolder());
    // LockHolder holds the folder's lock the way a first running app would.
    LockHolder first(dataFolder());
    ASSERT_TRUE(first.held());
    // A settings copy still to come must wait for a start that may go on.
    legacySettingsDomain()->setValue(QStringLiteral("ui.advancedView"), true);

    {
        // The inner scope ends the Settings object before the stored values are inspected.
        const Settings settings;
        EXPECT_FALSE(claimDataFolder(settings, m_dialogs).has_value());
    }
    ASSERT_EQ(m_dialogs.alerts().size(), 1);
    EXPECT_EQ(m_dialogs.alerts().first().title, QStringLiteral("Halvora läuft bereits."));
    EXPECT_TRUE(m_dialogs.alerts().first().detail.contains(QStringLiteral("„") + dataFolder() + QStringLiteral("“")));
    // A refused start leaves no migration marker, no copied value and no entry in the data folder.
    EXPECT_FALSE(QSettings().contains(QStringLiteral("settingsMigratedFromLegacyBundleID")));
    EXPECT_FALSE(QSettings().contains(QStringLiteral("ui.advancedView")));
    EXPECT_EQ(HalvoraTest::entryNames(dataFolder()), QStringList());
}

TEST_F(SingleInstanceTest, AStartAfterTheFirstDiedGoesOnAndKeepsOthersOut)
{
    QDir().mkpath(dataFolder());
    LockHolder first(dataFolder());
    ASSERT_TRUE(first.held());
    // kill ends the holder without releasing the lock, yet the next claim must still succeed.
    first.kill();

    const Settings settings;
    const std::optional<InstanceLock> lock = claimDataFolder(settings, m_dialogs);
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(lock->state(), InstanceLock::State::held);
    EXPECT_TRUE(m_dialogs.alerts().isEmpty());
    // While the returned lock lives, a further holder cannot take the folder.
    EXPECT_FALSE(LockHolder(dataFolder()).held());
}

TEST_F(SingleInstanceTest, EachDataFolderHasAnAppOfItsOwn)
{
    QDir().mkpath(path(QStringLiteral("other")));
    // A lock held on a different folder has no bearing on this one.
    LockHolder elsewhere(path(QStringLiteral("other")));
    ASSERT_TRUE(elsewhere.held());
    const Settings settings;
    const std::optional<InstanceLock> lock = claimDataFolder(settings, m_dialogs);
    ASSERT_TRUE(lock.has_value());
    EXPECT_EQ(lock->state(), InstanceLock::State::held);
    EXPECT_TRUE(m_dialogs.alerts().isEmpty());
}

TEST_F(SingleInstanceTest, WhateverLiesInTheDataFolderTwoAppsNeverShareIt)
{
    const QString place = dataFolder() + QStringLiteral("/.app-laeuft");
    const QString elsewhere = path(QStringLiteral("elsewhere"));
    struct Case {
        const char *what;
        std::function<bool()> make;
    };
    // Each case leaves a different kind of entry where the lock lives, and in every case a claim
    // must be refused while someone holds it and granted once that holder is gone.
    const Case cases[] = {
        {"nothing", [] { return true; }},
        {"a file", [&] { return QFile(place).open(QIODevice::WriteOnly); }},
        {"a dangling link", [&] { return QFile::link(path(QStringLiteral("fehlt")), place); }},
        {"a folder", [&] { return QDir().mkpath(place); }},
        {"a link to a file elsewhere",
         [&] { return QFile(elsewhere).open(QIODevice::WriteOnly) && QFile::link(elsewhere, place); }},
    };
    int refusals = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from a freshly created data folder.
        Files::removeTree(dataFolder());
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        ASSERT_TRUE(c.make());
        const Settings settings;
        {
            const LockHolder first(dataFolder());
            ASSERT_TRUE(first.held());
            EXPECT_FALSE(claimDataFolder(settings, m_dialogs).has_value());
            // Each refusal adds one alert, and the total is compared after the loop.
            ++refusals;
        }
        std::optional<InstanceLock> lock = claimDataFolder(settings, m_dialogs);
        ASSERT_TRUE(lock.has_value());
        EXPECT_EQ(lock->state(), InstanceLock::State::held);
        EXPECT_FALSE(LockHolder(dataFolder()).held());
        // Resetting the lock releases it, so a new holder can take the folder again.
        lock.reset();
        EXPECT_TRUE(LockHolder(dataFolder()).held());
    }
    EXPECT_EQ(m_dialogs.alerts().size(), refusals);
}
