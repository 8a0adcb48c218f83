/*
 * Drives each symbol's turn animation to chosen times and checks the angle that results. The tests
 * cover steady clockwise turning while shown, stopping without losing the angle when hidden,
 * holding one symbol still or every symbol made while a global hold is set, and SpinningOrImage
 * turning only for the exact circling-arrows name and returning to zero when the name changes
 * away.
 */
#include "theme/SpinningOrImage.h"
#include "theme/SpinningSymbol.h"

#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Halvora;

TEST(SpinningSymbol, TurnsClockwiseOnceEvery1200MillisecondsWhileShown)
{
    SpinningSymbol symbol(QStringLiteral("arrow.triangle.2.circlepath"));
    EXPECT_EQ(symbol.angle(), 0);
    EXPECT_FALSE(symbol.isTurning());

    symbol.show();
    ASSERT_TRUE(symbol.isTurning());
    struct Case {
        int ms;
        qreal angle;
    };
    // Even speed, and on into the next turn without going back.
    const Case cases[] = {{0, 0}, {300, 90}, {600, 180}, {1100, 330}, {1500, 90}, {4 * 1200 + 900, 270}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ms);
        // Setting the time directly makes each angle exact instead of depending on real time.
        symbol.turnAnimation()->setCurrentTime(c.ms);
        EXPECT_NEAR(symbol.angle(), c.angle, 1e-9);
    }
    // A loop count of -1 means the animation repeats without end.
    EXPECT_EQ(symbol.turnAnimation()->loopCount(), -1);

    symbol.hide();
    EXPECT_FALSE(symbol.isTurning());
    // Hiding stops the turning but keeps the angle; showing again resumes from 270 rather than
    // from zero.
    EXPECT_NEAR(symbol.angle(), 270, 1e-9);
    symbol.show();
    EXPECT_TRUE(symbol.isTurning());
    EXPECT_NEAR(symbol.angle(), 270, 1e-9);
}

TEST(SpinningSymbol, CanBeHeldStill)
{
    SpinningSymbol symbol(QStringLiteral("arrow.triangle.2.circlepath"));
    symbol.freeze(45);
    symbol.show();
    EXPECT_FALSE(symbol.isTurning());
    EXPECT_EQ(symbol.angle(), 45);
    symbol.freeze(std::nullopt);
    EXPECT_TRUE(symbol.isTurning());

    // The hold reaches only symbols made while it is set: `later` stays still even though the hold
    // is lifted before it is shown.
    SpinningSymbol::freezeNewSymbols(120);
    SpinningSymbol later(QStringLiteral("arrow.triangle.2.circlepath"));
    SpinningOrImage still(QStringLiteral("checkmark.circle.fill"));
    SpinningSymbol::freezeNewSymbols(std::nullopt);
    later.show();
    still.show();
    EXPECT_FALSE(later.isTurning());
    EXPECT_EQ(later.angle(), 120);
    EXPECT_EQ(still.symbol()->angle(), 0); // a still symbol is never turned
}

TEST(SpinningOrImage, OnlyTheCirclingArrowsTurn)
{
    struct Case {
        const char *name;
        bool turns;
    };
    // Only the exact, case-sensitive name turns; a longer name, a prefix, a capital letter or an
    // empty name all stay still.
    const Case cases[] = {
        {"arrow.triangle.2.circlepath", true},
        {"arrow.triangle.2.circlepath.circle", false},
        {"Arrow.triangle.2.circlepath", false},
        {"arrow.triangle.2", false},
        {"checkmark.circle.fill", false},
        {"", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SpinningOrImage view(QString::fromUtf8(c.name));
        view.show();
        EXPECT_EQ(view.symbol()->isTurning(), c.turns);
        EXPECT_EQ(view.symbol()->angle(), 0);
    }

    SpinningOrImage row(QStringLiteral("circle"));
    row.show();
    row.setSystemName(QStringLiteral("arrow.triangle.2.circlepath"));
    EXPECT_TRUE(row.symbol()->isTurning());
    // 400 ms is a third of a turn, 120 degrees; switching to a still name must reset it to zero.
    row.symbol()->turnAnimation()->setCurrentTime(400);
    row.setSystemName(QStringLiteral("checkmark.circle.fill"));
    EXPECT_FALSE(row.symbol()->isTurning());
    EXPECT_EQ(row.symbol()->angle(), 0);
}
