#include "simplemode/SimpleStartFooter.h"

#include "TestSupport.h"

#include <QPushButton>
#include <QTest>

using namespace Halvora;

TEST(SimpleStartFooter, TitleAndVisibility)
{
    const std::tuple<qsizetype, bool, const char *> titles[] = {
        {0, true, "Training starten"},
        {1, true, "Training starten"},
        {2, true, "Beide Modelle trainieren"},
        {3, true, "Beide Modelle trainieren"},
        {2, false, "Training starten"},
    };
    for (const auto &[sizes, runBoth, title] : titles) {
        SCOPED_TRACE(title);
        EXPECT_EQ(startFooterTitle(sizes, runBoth), QString::fromUtf8(title));
    }
    EXPECT_TRUE(footerShowsStart(false, 5));
    EXPECT_TRUE(footerShowsStart(true, 1));
    EXPECT_FALSE(footerShowsStart(true, 2));
}

TEST(SimpleStartFooter, ShownOnlyOnTheStartScreen)
{
    const StartFooterConditions ready{true, true, true, true, false, false, false, false};
    EXPECT_TRUE(showsStartFooter(ready));
    bool StartFooterConditions::*const blockers[] = {
        &StartFooterConditions::setupReady, &StartFooterConditions::folderChosen,
        &StartFooterConditions::collectionSelected, &StartFooterConditions::onLastStep};
    for (auto field : blockers) {
        StartFooterConditions c = ready;
        c.*field = false;
        EXPECT_FALSE(showsStartFooter(c));
    }
    bool StartFooterConditions::*const hiders[] = {&StartFooterConditions::previewGallery,
                                                   &StartFooterConditions::running, &StartFooterConditions::hasError,
                                                   &StartFooterConditions::resultWaiting};
    for (auto field : hiders) {
        StartFooterConditions c = ready;
        c.*field = true;
        EXPECT_FALSE(showsStartFooter(c));
    }
}

TEST(SimpleStartFooter, ButtonStaysInTheColumnAndStartsOncePerClick)
{
    struct Case {
        int width;
        int button;
    };
    for (const Case c : {Case{1400, 760}, Case{700, 700}}) {
        SCOPED_TRACE(c.width);
        int starts = 0;
        SimpleStartFooter footer(QStringLiteral("Training starten"), true, true, [&starts] { ++starts; }, [] {});
        footer.resize(c.width, 80);
        footer.show();
        QPushButton *button = footer.startButton();
        EXPECT_EQ(button->width(), c.button);
        EXPECT_EQ(button->x(), (c.width - c.button) / 2);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(starts, 1);
    }
}

TEST(SimpleStartFooter, DisabledOrHidden)
{
    int starts = 0;
    SimpleStartFooter footer(QStringLiteral("Training starten"), false, true, [&starts] { ++starts; }, [] {});
    footer.resize(860, 80);
    footer.show();
    QTest::mouseClick(footer.startButton(), Qt::LeftButton);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(footer.startButton()->isVisible());
    footer.setState(QStringLiteral("Beide Modelle trainieren"), true, false);
    EXPECT_FALSE(footer.startButton()->isVisible());
    EXPECT_EQ(footer.startButton()->text(), QStringLiteral("Beide Modelle trainieren"));
}
