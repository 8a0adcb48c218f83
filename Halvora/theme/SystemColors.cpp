#include "SystemColors.h"

#include <QPalette>

namespace Halvora {

QColor labelColor(const QPalette &palette, double alpha)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(alpha);
    return color;
}

QColor secondaryColor(const QPalette &palette)
{
    return labelColor(palette, secondaryAlpha);
}

} // namespace Halvora
