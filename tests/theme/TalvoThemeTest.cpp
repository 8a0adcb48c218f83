/*
 * Checks the theme colours: each resolves to its dark or light value, the appearance is judged
 * from a palette's window colour, and a widget resolves a colour through its own palette, so
 * changing that palette changes the result.
 */
#include "theme/TalvoTheme.h"

#include <QPalette>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Halvora;

namespace {

// Only the window colour is set, since it is what decides the appearance here.
QPalette paletteWithWindow(const QColor &window)
{
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    return palette;
}

} // namespace

TEST(TalvoTheme, ColoursHaveTheirDarkAndLightTriples)
{
    struct Case {
        const char *name;
        ThemeColor color;
        QColor dark;
        QColor light;
    };
    const Case cases[] = {
        {"background", Color::themeBackground, QColor(33, 52, 79), QColor(234, 244, 255)},
        {"card", Color::themeCard, QColor(45, 68, 101), QColor(255, 255, 255)},
        {"blue", Color::themeBlue, QColor(77, 163, 255), QColor(1, 89, 168)},
        {"purple", Color::themePurple, QColor(169, 156, 255), QColor(75, 63, 176)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.color.resolved(Appearance::dark), c.dark);
        EXPECT_EQ(c.color.resolved(Appearance::light), c.light);
        // The dark values are fully opaque.
        EXPECT_EQ(c.color.resolved(Appearance::dark).alpha(), 255);
    }
    // The orange is read as one colour, with no appearance given.
    EXPECT_EQ(Color::themeOrange(), QColor(232, 113, 10));
}

TEST(TalvoTheme, DarkWindowColourMeansDarkAppearance)
{
    struct Case {
        QColor window;
        Appearance appearance;
    };
    // Grey 53 still counts as dark and 239 as light; fully transparent black counts as dark.
    const Case cases[] = {
        {QColor(30, 30, 30), Appearance::dark},
        {QColor(53, 53, 53), Appearance::dark},
        {QColor(239, 239, 239), Appearance::light},
        {QColor(255, 255, 255), Appearance::light},
        {QColor(0, 0, 0, 0), Appearance::dark},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window.name().toStdString());
        EXPECT_EQ(appearanceOf(paletteWithWindow(c.window)), c.appearance);
    }
    // Resolving from a palette takes the dark or light value by the same rule: a black window
    // gives the dark card colour.
    EXPECT_EQ(Color::themeCard.resolved(paletteWithWindow(Qt::black)), QColor(45, 68, 101));
    EXPECT_EQ(Color::themeCard.resolved(paletteWithWindow(Qt::white)), QColor(255, 255, 255));
}

TEST(TalvoTheme, WidgetsResolveFromTheirOwnPalette)
{
    QWidget widget;
    widget.setPalette(paletteWithWindow(QColor(20, 20, 20)));
    EXPECT_EQ(Color::themeBlue.resolved(&widget), QColor(77, 163, 255));
    // The same widget switches to the light blue once its palette is light, with no new widget
    // needed.
    widget.setPalette(paletteWithWindow(QColor(250, 250, 250)));
    EXPECT_EQ(Color::themeBlue.resolved(&widget), QColor(1, 89, 168));
}
