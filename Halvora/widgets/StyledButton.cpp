#include "StyledButton.h"

#include "TextStyle.h"
#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"
#include "platform/SymbolImage.h"

#include <QPushButton>

namespace Halvora {

namespace {

QString cssColor(const QColor &color)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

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

} // namespace

QPushButton *styledButton(const QString &text, ButtonStyle style, std::optional<QColor> tint, ControlSize size)
{
    auto *button = new QPushButton(text);
    if (size != ControlSize::regular)
        button->setFont(systemFont(button->font(), textPoints(size), button->font().weight()));
    switch (style) {
    case ButtonStyle::prominent: {
        const QColor fill = tint.value_or(Color::themeOrange());
        QColor disabled = fill;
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
        palette.setColor(QPalette::ButtonText, red);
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
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

void setButtonSymbol(QPushButton *button, const QString &symbol)
{
    // A prominent button's text is white; every other takes its palette's button text.
    const bool filled = button->styleSheet().contains(QStringLiteral("color: white"));
    const QColor color = filled ? QColor(Qt::white) : button->palette().color(QPalette::ButtonText);
    const int side = button->fontMetrics().height() - 2;
    button->setIcon(QIcon(symbolImage(symbol, color, side, button->devicePixelRatioF())));
    button->setIconSize(QSize(side, side));
}

} // namespace Halvora
