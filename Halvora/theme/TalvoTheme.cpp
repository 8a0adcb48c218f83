#include "TalvoTheme.h"

#include <QPalette>
#include <QWidget>

namespace Halvora {

namespace {

QColor opaque(ColorTriple triple)
{
    return QColor::fromRgb(triple.red, triple.green, triple.blue);
}

} // namespace

Appearance appearanceOf(const QPalette &palette)
{
    // Qt 6.4 has no colour-scheme query; a dark window colour is what a dark theme sets.
    return palette.color(QPalette::Window).lightness() < 128 ? Appearance::dark : Appearance::light;
}

QColor adaptiveColor(Appearance appearance, ColorTriple dark, ColorTriple light)
{
    return opaque(appearance == Appearance::dark ? dark : light);
}

QColor ThemeColor::resolved(Appearance appearance) const
{
    return adaptiveColor(appearance, m_dark, m_light);
}

QColor ThemeColor::resolved(const QPalette &palette) const
{
    return resolved(appearanceOf(palette));
}

QColor ThemeColor::resolved(const QWidget *widget) const
{
    return resolved(widget->palette());
}

namespace Color {

QColor themeOrange()
{
    return opaque(themeOrangeTriple);
}

} // namespace Color

} // namespace Halvora
