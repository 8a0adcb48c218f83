/*
 * Builds the whole application object over temporary settings and checks what it does while being
 * constructed and on start(). Construction migrates legacy settings before any service reads them,
 * and the window works on the application's own settings. start() shows the window, scans the
 * shared folder in the background and restores models that an interrupted placing left set aside;
 * a model copy triggers a scan even without start(). Each test passes settings() output, filled
 * and synced, together with quiet() surroundings whose checks finish at once.
 */
#include "app/HalvoraApp.h"

#include "app/AppWindow.h"
#include "mainwindow/ModelCopies.h"
#include "platform/AppIdentity.h"
#include "platform/Settings.h"
#include "sharedfolder/SharedFolderManager.h"

#include "SharedFolderFixture.h"
#include "TestSupport.h"
#include "WaitUntil.h"

#include <QAction>
#include <QDir>
#include <QSettings>
#include <QSignalSpy>

using namespace Halvora;

namespace {

class HalvoraAppTest : public HalvoraTest::TempDirTest {
protected:
    // The legacy domain outlives each app object, so a value one test writes there would otherwise
    // be migrated by the next.
    void TearDown() override { legacySettingsDomain()->clear(); }

    // Settings of their own, with what a test puts in them.
    std::unique_ptr<Settings> settings(const std::function<void(Settings &)> &fill = {}) const
    {
        auto settings = Settings::temporary();
        if (fill)
            fill(*settings);
        // Written out before the app opens the same store, so it reads what fill put in.
        settings->sync();
        return settings;
    }

    // Start-up checks that answer at once, and no data-folder work.
    static MainViewActions::Surroundings quiet()
    {
        MainViewActions::Surroundings s;
        // Each hook is a coroutine that completes without suspending; the system checks return an
        // empty list, so no findings appear.
        s.requirementChecks = []() -> QCoro::Task<void> { co_return; };
        s.systemChecks = []() -> QCoro::Task<QList<SystemCheck>> { co_return QList<SystemCheck>{}; };
        s.updateProbe = []() -> QCoro::Task<void> { co_return; };
        // No data-folder work is started.
        s.startDataFolder = [] {};
        return s;
    }
};

// A copy that makes the model folder at once, as a placing does in the end.
QCoro::Task<> placeModelFolder(QString folder)
{
    // mkpath also creates every missing parent, so the person folder under the models folder
    // appears as well.
    QDir().mkpath(folder);
    co_return;
}

} // namespace

TEST_F(HalvoraAppTest, PreparesTheSettingsBeforeAnyServiceReadsThem)
{
    // A legacy value set before construction has to reach the folder manager, which proves the
    // migration runs before the manager reads its settings.
    legacySettingsDomain()->setValue(QStringLiteral("SharedFolderManager.noFolderMode"), true);
    // The frame stored here is expected to be cleared and the size version set to 2 during
    // preparation, so the window opens at its default size.
    const HalvoraApp app(settings([](Settings &s) { s.setWindowFrame("frame"); }), quiet());

    EXPECT_TRUE(app.settings().legacySettingsMigrated());
    EXPECT_TRUE(app.settings().windowFrame().isEmpty());
    EXPECT_EQ(app.settings().windowSizeVersion(), 2);
    EXPECT_TRUE(app.sharedFolderManager().noFolderMode());
    EXPECT_EQ(app.window().size(), AppWindow::defaultSize);
}

TEST_F(HalvoraAppTest, TheWindowWorksOnTheAppsSettings)
{
    const HalvoraApp app(settings(), quiet());
    // The action switches the advanced view in the same settings object the app exposes.
    app.window().advancedViewAction()->trigger();
    EXPECT_TRUE(app.settings().advancedView());
}

TEST_F(HalvoraAppTest, TheSharedFolderIsScannedFromStartOn)
{
    const QString folder = path(QStringLiteral("Talvo"));
    // One device report file in the exchange folder; the scan is expected to list it under the
    // device code AB12.
    HalvoraTest::writeFile(folder + QStringLiteral("/TelefonAustausch/Ilse/Talvo-Ilse-AB12.geraet"),
                           R"({"model": "iPhone15,2", "memoryMB": 6144})");
    HalvoraApp app(settings([&](Settings &s) { s.setSharedFolderPath(folder); }), quiet());
    // Construction alone neither scans nor shows the window; both wait for start().
    EXPECT_TRUE(app.sharedFolderManager().deviceReports().isEmpty());
    EXPECT_FALSE(app.window().isVisible());

    app.start();
    // The scan runs in the background.
    ASSERT_TRUE(HalvoraTest::settleScans(app.sharedFolderManager()));
    ASSERT_EQ(app.sharedFolderManager().deviceReports().size(), 1);
    EXPECT_EQ(app.sharedFolderManager().deviceReports().first().id, QStringLiteral("AB12"));
    EXPECT_TRUE(app.window().isVisible());
    // The start-up checks begin once the first frame is painted.
    EXPECT_TRUE(HalvoraTest::waitUntil([&] { return app.mainViewModel().hasCheckedOnce(); }));
}

TEST_F(HalvoraAppTest, AModelSetAsideByAKilledPlacingIsBackUnderItsNameAfterStartUp)
{
    const QString folder = path(QStringLiteral("Talvo"));
    const QString ilse = folder + QStringLiteral("/WhisperModelle/Ilse");
    // Two leftovers in the person's model folder: a set-aside copy that holds the old model and a
    // half-written new one. After start only the old one remains, under its own name.
    HalvoraTest::writeFile(ilse + QStringLiteral("/.Ilse-V1.wird-ersetzt/Ilse-V1/config.json"), "alt");
    HalvoraTest::writeFile(ilse + QStringLiteral("/.Ilse-V1.wird-abgelegt/config.json"), "halb");
    HalvoraApp app(settings([&](Settings &s) { s.setSharedFolderPath(folder); }), quiet());

    app.start();

    const auto entries = [&ilse] {
        // Hidden entries are listed too, so a leftover dot-folder would show; on failure the
        // message lists what remains.
        return QDir(ilse).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    EXPECT_TRUE(HalvoraTest::waitUntil([&] { return entries() == QStringList{QStringLiteral("Ilse-V1")}; }))
        << entries().join(QLatin1Char(' ')).toStdString();
    // The content tells the old copy from the half-written one.
    EXPECT_EQ(HalvoraTest::readFile(ilse + QStringLiteral("/Ilse-V1/config.json")), "alt");
    // Waits for scans to end so none is still running when the temporary folder goes away.
    ASSERT_TRUE(HalvoraTest::settleScans(app.sharedFolderManager()));
}

TEST_F(HalvoraAppTest, AModelPlacedAfterItsRunIsFollowedByAScan)
{
    const QString folder = path(QStringLiteral("Talvo"));
    QDir().mkpath(folder);
    // Not started: no scan runs but the one the copy asks for.
    HalvoraApp app(settings([&](Settings &s) { s.setSharedFolderPath(folder); }), quiet());
    SharedFolderManager &folders = app.sharedFolderManager();
    // The spy is attached before the copy starts, so the scan the copy triggers is counted.
    QSignalSpy scans(&folders, &SharedFolderManager::scanned);

    // start() reports whether the copy was accepted; the lambda produces the copy's task.
    ASSERT_TRUE(app.modelCopies().start(
        [&folder] { return placeModelFolder(folder + QStringLiteral("/WhisperModelle/Ilse/Ilse-V2")); }));
    EXPECT_TRUE(HalvoraTest::waitUntil([&] { return scans.count() == 1; }));
}
