/*
 * Checks the main window against its Settings: a one-time reset of the stored frame keyed on a
 * window-size version, the size and place it opens at, restoring and fitting a stored frame to a
 * screen, the content minimum, the menu actions tied to shared flags, and the quit action gated by
 * a close guard. The geometry helpers are static and get invented screens. The other tests build
 * real windows over the fixture's temporary settings and read the written INI file back.
 */
#include "app/AppWindow.h"
#include "platform/Settings.h"

#include "TestSupport.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QSettings>

using namespace Halvora;

namespace {

class AppWindowTest : public ::testing::Test {
protected:
    const std::unique_ptr<Settings> m_settings = Settings::temporary();
    // Syncs first, so values written through Settings reach the file before a separate QSettings
    // reads it in INI format.
    QVariant stored(const QString &key) const
    {
        m_settings->sync();
        return QSettings(m_settings->fileName(), QSettings::IniFormat).value(key);
    }
};

} // namespace

TEST_F(AppWindowTest, WindowFrameIsResetOnlyUpToVersionOne)
{
    struct Case {
        QVariant storedVersion;
        bool frameKept;
    };
    const Case cases[] = {{QVariant(), false}, {1, false}, {2, true}, {5, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storedVersion.toString().toStdString());
        // Each case gets its own temporary settings, because resetWindowFrameOnce writes the
        // version and would carry it into the next case.
        const auto settings = Settings::temporary();
        if (c.storedVersion.isValid())
            settings->setWindowSizeVersion(c.storedVersion.toInt());
        settings->setWindowFrame("frame");

        AppWindow::resetWindowFrameOnce(*settings);
        settings->sync();
        const QSettings store(settings->fileName(), QSettings::IniFormat);
        EXPECT_EQ(store.contains("NSWindow Frame main"), c.frameKept);
        // The stored version ends at 2 or more. No version and 1 are raised to 2 and lose the
        // frame; 2 and 5 stay as they are and keep it.
        EXPECT_EQ(store.value("ui.windowSizeVersion").toInt(), std::max(2, c.storedVersion.toInt()));
    }
}

TEST_F(AppWindowTest, OpensAtTheDefaultSizeWithoutAStoredFrame)
{
    AppWindow window(*m_settings);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Talvo Sprachmodelltraining"));
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.size(), AppWindow::defaultSize);
    EXPECT_EQ(window.geometry().center(), QGuiApplication::primaryScreen()->availableGeometry().center());
    // At least 700 by 760, the same minimum that contentMinimum gives on a large screen below.
    EXPECT_GE(window.minimumSizeHint().width(), 700);
    EXPECT_GE(window.minimumSizeHint().height(), 760);
}

TEST_F(AppWindowTest, StoredFrameIsRestoredAsFarAsTheScreenHoldsIt)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The tall case keeps x and width but moves the top to 40 below the screen's top and cuts the
    // height to the screen's height less 40, so the window ends exactly at the screen's bottom
    // edge.
    const struct {
        const char *what;
        QRect stored;
        QRect expected;
    } cases[] = {
        {"fits", QRect(100, 120, 900, 800), QRect(100, 120, 900, 800)},
        {"taller than the screen", QRect(100, 120, 900, screen.height() + 200),
         QRect(100, screen.top() + 40, 900, screen.height() - 40)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        {
            AppWindow window(*m_settings);
            window.setGeometry(c.stored);
            // Closing stores the frame in the shared settings, and the inner scope destroys this
            // window before a second one reads the frame back.
            window.close();
        }
        AppWindow again(*m_settings);
        EXPECT_EQ(again.geometry(), c.expected);
    }
}

TEST_F(AppWindowTest, AWindowTooLargeForItsScreenShrinksToItDownToItsMinimum)
{
    const QMargins titleBar(0, 30, 0, 0);
    // The rectangles leave out the 30-pixel title bar. On the 1000-pixel screen the top goes to 30
    // and the height to 970, so title bar plus window fill exactly 1000. With a panel the screen
    // leaves 736 − 30 = 706, below the 790 minimum, so the height stays 790 and reaches past the
    // bottom. Off to the lower right, the window moves to 1920 − 860 = 1060 and 1200 − 800 = 400.
    const QSize minimum(700, 790);
    const struct {
        const char *what;
        QRect window;
        QRect available;
        QRect expected;
    } cases[] = {
        {"fits as it is", QRect(100, 100, 860, 1000), QRect(0, 0, 1920, 1200), QRect(100, 100, 860, 1000)},
        {"a 1000-pixel screen", QRect(530, 40, 860, 1000), QRect(0, 0, 1920, 1000), QRect(530, 30, 860, 970)},
        {"a laptop with a panel", QRect(253, -116, 860, 1000), QRect(0, 32, 1366, 736), QRect(253, 62, 860, 790)},
        {"off to the lower right", QRect(1500, 900, 860, 800), QRect(0, 0, 1920, 1200), QRect(1060, 400, 860, 800)},
        {"a second screen on the left", QRect(-300, 50, 900, 800), QRect(-1280, 0, 1280, 1024), QRect(-900, 50, 900, 800)},
        {"smaller than the minimum", QRect(0, 0, 860, 1000), QRect(0, 0, 640, 480), QRect(0, 30, 700, 790)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AppWindow::fittedGeometry(c.window, titleBar, c.available, minimum), c.expected);
    }
}

TEST_F(AppWindowTest, TheContentsMinimumGivesWayOnlyToAScreenTooSmallForIt)
{
    const QMargins titleBar(0, 30, 0, 0);
    // The minimum is 700 by 760 unless the screen is smaller. The height is the available height
    // less the 30-pixel title bar and the 24-pixel menu bar, so 814 gives 760, 768 gives 714 and
    // 736 gives 682. The width drops to 640 on a 640-pixel-wide screen.
    const int menuBar = 24;
    const struct {
        const char *what;
        QRect available;
        QSize expected;
    } cases[] = {
        {"a desktop", QRect(0, 0, 1920, 1200), QSize(700, 760)},
        {"just tall enough", QRect(0, 0, 1280, 814), QSize(700, 760)},
        {"a laptop", QRect(0, 0, 1366, 768), QSize(700, 714)},
        {"a laptop with a panel", QRect(0, 32, 1366, 736), QSize(700, 682)},
        {"narrower than the minimum too", QRect(-640, 0, 640, 480), QSize(640, 426)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AppWindow::contentMinimum(c.available, titleBar, menuBar), c.expected);
    }
}

TEST_F(AppWindowTest, MenuCommandsFollowTheSharedFlags)
{
    AppWindow window(*m_settings);

    window.advancedViewAction()->trigger();
    EXPECT_TRUE(stored("ui.advancedView").toBool());
    m_settings->setAdvancedView(false);
    // A change made through the settings unchecks the action, so the action follows the flag as
    // well as writing it.
    EXPECT_FALSE(window.advancedViewAction()->isChecked());

    window.previewGalleryAction()->trigger();
    window.previewGalleryAction()->trigger();
    // Two triggers still leave the gallery flag set, so this command does not toggle the flag back
    // off.
    EXPECT_TRUE(stored("ui.previewGallery").toBool());
}

TEST_F(AppWindowTest, BeendenClosesTheWindowOnlyWhenTheGuardLetsIt)
{
    // The other tests of this program still need the event loops a closing last window would end.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    AppWindow window(*m_settings);
    ASSERT_NE(window.quitAction(), nullptr);
    EXPECT_EQ(window.quitAction()->text(), QStringLiteral("Beenden"));
    EXPECT_EQ(window.quitAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    bool mayClose = false;
    int asked = 0;
    window.setCloseGuard([&] {
        ++asked;
        return mayClose;
    });
    window.show();
    window.quitAction()->trigger();
    // The guard refused, so it was asked exactly once and the window stays open.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isVisible());

    mayClose = true;
    window.quitAction()->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window.isVisible());
    QGuiApplication::setQuitOnLastWindowClosed(true);
}
