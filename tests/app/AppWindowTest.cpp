#include "app/AppWindow.h"
#include "platform/Settings.h"

#include "TestSupport.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QSettings>

using namespace Halvora;

namespace {

class AppWindowTest : public ::testing::Test {
protected:
    const std::unique_ptr<Settings> m_settings = Settings::temporary();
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
        const auto settings = Settings::temporary();
        if (c.storedVersion.isValid())
            settings->setWindowSizeVersion(c.storedVersion.toInt());
        settings->setWindowFrame("frame");

        AppWindow::resetWindowFrameOnce(*settings);
        settings->sync();
        const QSettings store(settings->fileName(), QSettings::IniFormat);
        EXPECT_EQ(store.contains("NSWindow Frame main"), c.frameKept);
        EXPECT_EQ(store.value("ui.windowSizeVersion").toInt(), std::max(2, c.storedVersion.toInt()));
    }
}

TEST_F(AppWindowTest, OpensAtTheDefaultSizeWithoutAStoredFrame)
{
    AppWindow window(*m_settings);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Talvo Sprachmodelltraining"));
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.size(), AppWindow::defaultSize);
    EXPECT_GE(window.minimumSizeHint().width(), 700);
    EXPECT_GE(window.minimumSizeHint().height(), 760);
}

TEST_F(AppWindowTest, StoredFrameIsRestored)
{
    {
        AppWindow window(*m_settings);
        window.resize(900, 800);
        window.close();
    }
    AppWindow again(*m_settings);
    EXPECT_EQ(again.size(), QSize(900, 800));
}

TEST_F(AppWindowTest, MenuCommandsFollowTheSharedFlags)
{
    AppWindow window(*m_settings);

    window.advancedViewAction()->trigger();
    EXPECT_TRUE(stored("ui.advancedView").toBool());
    m_settings->setAdvancedView(false);
    EXPECT_FALSE(window.advancedViewAction()->isChecked());

    window.previewGalleryAction()->trigger();
    window.previewGalleryAction()->trigger();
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
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isVisible());

    mayClose = true;
    window.quitAction()->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window.isVisible());
    QGuiApplication::setQuitOnLastWindowClosed(true);
}
