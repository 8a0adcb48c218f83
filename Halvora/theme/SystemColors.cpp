/*
 * Derives the label colours from the palette's WindowText colour by setting its alpha to the
 * header's transparency steps, and formats colours as style sheet rgba strings.
 */
#include "SystemColors.h"

#include <QPalette>

namespace Halvora {

QColor labelColor(const QPalette &palette, double alpha)
{
    QColor color = palette.color(QPalette::WindowText);
    // Replaces any alpha the palette colour had; 0.55 gives about 140 of 255.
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

QString cssColor(const QColor &color)
{
    // Alpha is written as its integer 0…255 value, like the channels.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

} // namespace Halvora
