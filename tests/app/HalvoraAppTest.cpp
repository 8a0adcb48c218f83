#include "app/HalvoraApp.h"
#include "app/UiSettings.h"

#include "TestSupport.h"

#include <QAction>
#include <QSettings>

using namespace Halvora;

namespace {

class HalvoraAppTest : public ::testing::Test {
protected:
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }
};

} // namespace

TEST_F(HalvoraAppTest, WindowFrameIsResetOnlyUpToVersionOne)
{
    struct Case {
        QVariant storedVersion;
        bool frameKept;
    };
    const Case cases[] = {{QVariant(), false}, {1, false}, {2, true}, {5, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.storedVersion.toString().toStdString());
        QSettings settings;
        settings.clear();
        if (c.storedVersion.isValid())
            settings.setValue("ui.windowSizeVersion", c.storedVersion);
        settings.setValue("NSWindow Frame main", QByteArray("frame"));

        HalvoraApp::resetWindowFrameOnce(settings);
        EXPECT_EQ(settings.contains("NSWindow Frame main"), c.frameKept);
        EXPECT_EQ(settings.value("ui.windowSizeVersion").toInt(), std::max(2, c.storedVersion.toInt()));
    }
}

TEST_F(HalvoraAppTest, FirstStartOpensAtTheDefaultSize)
{
    HalvoraApp::prepareSettings();
    EXPECT_TRUE(QSettings().value("settingsMigratedFromLegacyBundleID").toBool());

    HalvoraApp window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Talvo Sprachmodelltraining"));
    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.size(), HalvoraApp::defaultSize);
    EXPECT_GE(window.minimumSizeHint().width(), 700);
    EXPECT_GE(window.minimumSizeHint().height(), 760);
}

TEST_F(HalvoraAppTest, StoredFrameIsRestored)
{
    {
        HalvoraApp window;
        window.resize(900, 800);
        window.close();
    }
    HalvoraApp again;
    EXPECT_EQ(again.size(), QSize(900, 800));
}

TEST_F(HalvoraAppTest, MenuCommandsFollowTheSharedFlags)
{
    HalvoraApp window;
    UiSettings &ui = UiSettings::shared();
    ui.setAdvancedView(false);

    window.advancedViewAction()->trigger();
    EXPECT_TRUE(QSettings().value("ui.advancedView").toBool());
    ui.setAdvancedView(false);
    EXPECT_FALSE(window.advancedViewAction()->isChecked());

    window.previewGalleryAction()->trigger();
    window.previewGalleryAction()->trigger();
    EXPECT_TRUE(QSettings().value("ui.previewGallery").toBool());
}
