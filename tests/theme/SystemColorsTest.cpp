/*
 * Checks that the system colours resolve to the given dark and light values, and that label
 * colours keep the palette's text colour and change only its transparency.
 */
#include "theme/SystemColors.h"

#include <QPalette>

#include <gtest/gtest.h>

using namespace Halvora;

TEST(SystemColors, HaveThePlatformsDarkAndLightTriples)
{
    struct Case {
        const char *name;
        ThemeColor color;
        QColor dark;
        QColor light;
    };
    const Case cases[] = {
        {"green", Color::systemGreen, QColor(48, 209, 88), QColor(52, 199, 89)},
        {"red", Color::systemRed, QColor(255, 69, 58), QColor(255, 59, 48)},
        {"orange", Color::systemOrange, QColor(255, 159, 10), QColor(255, 149, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.color.resolved(Appearance::dark), c.dark);
        EXPECT_EQ(c.color.resolved(Appearance::light), c.light);
    }
}

TEST(SystemColors, LabelColoursAreTheTextColourAtTheirTransparency)
{
    QPalette palette;
    palette.setColor(QPalette::WindowText, QColor(235, 235, 235));
    const QColor secondary = secondaryColor(palette);
    // Same red, green and blue as the window text; only the alpha differs.
    EXPECT_EQ(secondary.rgb(), QColor(235, 235, 235).rgb());
    // The secondary colour is the label colour at alpha 0.55.
    EXPECT_DOUBLE_EQ(secondary.alphaF(), labelColor(palette, 0.55).alphaF());
    // The separator alpha gives a label colour of about 0.12 opacity.
    EXPECT_NEAR(labelColor(palette, separatorAlpha).alphaF(), 0.12, 1e-4);
}
