/*
 * Makes push buttons in a few styles. styledButton picks a plain or a bordered button class, sets
 * the font for non-regular sizes, styles the button by its ButtonStyle through a style sheet or
 * its palette, and fixes its size policy. The bordered class widens its size hint so that text and
 * icon keep a padding from the border that grows with the font. setButtonSymbol gives a button an
 * icon coloured like its text, judging that colour from the style sheet, so it has to run after
 * styledButton.
 */
#include "StyledButton.h"

#include "TextStyle.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"

#include <QFontMetrics>
#include <QPushButton>

#include <algorithm>

namespace Halvora {

namespace {

// Point sizes for small and large buttons; a regular button keeps its inherited font, so the
// regular case is never asked for.
double textPoints(ControlSize size)
{
    switch (size) {
    case ControlSize::small:
        return 11;
    case ControlSize::regular:
        return 13;
    case ControlSize::large:
        return 15;
    }
    return 13;
}

// Vertical and horizontal padding of a filled button, in pixels.
QString padding(ControlSize size)
{
    switch (size) {
    case ControlSize::small:
        return QStringLiteral("3px 9px");
    case ControlSize::regular:
        return QStringLiteral("5px 12px");
    case ControlSize::large:
        return QStringLiteral("8px 18px");
    }
    return QStringLiteral("5px 12px");
}

// A bordered button with room beside its text, as the platform's own bordered buttons
// have; the style alone lets longer texts run up to the border.
class BorderedButton : public QPushButton {
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override
    {
        QSize size = QPushButton::sizeHint();
        const QFontMetrics metrics = fontMetrics();
        int content = metrics.horizontalAdvance(text());
        if (!icon().isNull())
            content += iconSize().width() + metrics.horizontalAdvance(QLatin1Char(' '));
        // At least the width of the text, plus any icon with a space before the text, plus the
        // padding on both sides; a font 13 pixels high gives 8 pixels a side.
        size.setWidth(std::max(size.width(), content + 2 * borderedPadding(metrics)));
        return size;
    }
};

} // namespace

int borderedPadding(const QFontMetrics &metrics)
{
    return metrics.height() * 2 / 3;
}

QPushButton *styledButton(const QString &text, ButtonStyle style, std::optional<QColor> tint, ControlSize size)
{
    // Destructive buttons share the bordered class and are only recoloured below.
    const bool bordered = style == ButtonStyle::bordered || style == ButtonStyle::destructive;
    QPushButton *button = bordered ? new BorderedButton(text) : new QPushButton(text);
    if (size != ControlSize::regular)
        button->setFont(systemFont(button->font(), textPoints(size), button->font().weight()));
    switch (style) {
    case ButtonStyle::prominent: {
        const QColor fill = tint.value_or(Color::themeOrange());
        QColor disabled = fill;
        // The disabled fill is the same colour at 40 % opacity, whatever alpha the tint had.
        disabled.setAlphaF(0.4);
        const int radius = size == ControlSize::large ? 8 : 6;
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                             " border-radius: %4px; padding: %5; }"
                                             "QPushButton:pressed { background-color: %2; }"
                                             "QPushButton:disabled { background-color: %3; color: rgba(255, 255, 255, 180); }")
                                  .arg(cssColor(fill), cssColor(fill.darker(120)), cssColor(disabled))
                                  .arg(radius)
                                  .arg(padding(size)));
        break;
    }
    case ButtonStyle::bordered:
        break;
    case ButtonStyle::destructive: {
        QPalette palette = button->palette();
        const QColor red = Color::systemRed.resolved(palette);
        // The disabled text keeps the platform's own grey: a button that cannot be pressed looks it.
        palette.setColor(QPalette::Active, QPalette::ButtonText, red);
        palette.setColor(QPalette::Inactive, QPalette::ButtonText, red);
        button->setPalette(palette);
        break;
    }
    case ButtonStyle::plain:
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0px; text-align: left; }"));
        break;
    case ButtonStyle::link:
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0px; color: %1; }")
                                  .arg(cssColor(tint.value_or(Color::themeOrange()))));
        break;
    }
    // Fixed both ways, so layouts keep the size hint rather than stretching the button.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

void setButtonSymbol(QPushButton *button, const QString &symbol)
{
    // A prominent button's text is white; every other takes its palette's button text.
    const bool filled = button->styleSheet().contains(QStringLiteral("color: white"));
    const QColor color = filled ? QColor(Qt::white) : button->palette().color(QPalette::ButtonText);
    // A square symbol two pixels shorter than the font's line height, drawn at the device pixel
    // ratio so it stays sharp.
    const int side = button->fontMetrics().height() - 2;
    button->setIcon(QIcon(symbolImage(symbol, color, side, button->devicePixelRatioF())));
    button->setIconSize(QSize(side, side));
}

} // namespace Halvora
