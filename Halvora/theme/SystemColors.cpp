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

QColor separatorColor(const QPalette &palette)
{
    return labelColor(palette, separatorAlpha);
}

QColor quaternaryLabelColor(const QPalette &palette)
{
    return labelColor(palette, quaternaryAlpha);
}

} // namespace Halvora
