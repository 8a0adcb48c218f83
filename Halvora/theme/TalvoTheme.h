#pragma once

#include <QColor>

class QPalette;
class QWidget;

namespace Halvora {

// sRGB components 0…255.
struct ColorTriple {
    int red = 0;
    int green = 0;
    int blue = 0;

    friend constexpr bool operator==(const ColorTriple &, const ColorTriple &) = default;
};

enum class Appearance { dark, light };

// Dark when the palette's window colour is dark; every other palette counts as light.
Appearance appearanceOf(const QPalette &palette);

// The dark or the light triple as an opaque sRGB colour.
QColor adaptiveColor(Appearance appearance, ColorTriple dark, ColorTriple light);

// A theme colour with one triple for dark and one for light surroundings. Widgets resolve
// it while painting, from their own palette, so a change of appearance recolours them.
class ThemeColor {
public:
    constexpr ThemeColor(ColorTriple dark, ColorTriple light) : m_dark(dark), m_light(light) {}

    constexpr ColorTriple dark() const { return m_dark; }
    constexpr ColorTriple light() const { return m_light; }

    QColor resolved(Appearance appearance) const;
    QColor resolved(const QPalette &palette) const;
    QColor resolved(const QWidget *widget) const;

private:
    ColorTriple m_dark;
    ColorTriple m_light;
};

namespace Color {

// Page background of the window.
inline constexpr ThemeColor themeBackground{{33, 52, 79}, {234, 244, 255}};
// Surface of cards.
inline constexpr ThemeColor themeCard{{45, 68, 101}, {255, 255, 255}};
// The brand blue.
inline constexpr ThemeColor themeBlue{{77, 163, 255}, {1, 89, 168}};
inline constexpr ThemeColor themePurple{{169, 156, 255}, {75, 63, 176}};
// The accent orange looks the same in both appearances.
inline constexpr ColorTriple themeOrangeTriple{232, 113, 10};
QColor themeOrange();

} // namespace Color

} // namespace Halvora
