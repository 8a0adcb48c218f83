/*
 * Checks the start footer's button: its width and centring at two footer widths, one callback per
 * click, and how the disabled, hidden and relabelled states behave.
 */
#include "simplemode/SimpleStartFooter.h"

#include "TestSupport.h"

#include <QPushButton>
#include <QTest>

using namespace Halvora;

TEST(SimpleStartFooter, ButtonStaysInTheColumnAndStartsOncePerClick)
{
    struct Case {
        int width;
        int button;
    };
    // At 1400 wide the button keeps 760 and sits at x = (1400 − 760) / 2 = 320; at 700 it fills
    // the footer, so x = 0.
    for (const Case c : {Case{1400, 760}, Case{700, 700}}) {
        SCOPED_TRACE(c.width);
        int starts = 0;
        SimpleStartFooter footer(QStringLiteral("Training starten"), StartAllowed::yes, StartShown::yes,
                                 [&starts] { ++starts; });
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
    SimpleStartFooter footer(QStringLiteral("Training starten"), StartAllowed::no, StartShown::yes,
                             [&starts] { ++starts; });
    footer.resize(860, 80);
    footer.show();
    // A click on a button whose start is not allowed must not reach the callback, yet the button
    // stays on screen.
    QTest::mouseClick(footer.startButton(), Qt::LeftButton);
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(footer.startButton()->isVisible());
    // setState can hide the button and still updates its text.
    footer.setState(QStringLiteral("Beide Modelle trainieren"), StartAllowed::yes, StartShown::no);
    EXPECT_FALSE(footer.startButton()->isVisible());
    EXPECT_EQ(footer.startButton()->text(), QStringLiteral("Beide Modelle trainieren"));
}
