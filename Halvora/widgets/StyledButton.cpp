#include "StyledButton.h"

#include "theme/TalvoTheme.h"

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

} // namespace

QPushButton *styledButton(const QString &text, ButtonStyle style, std::optional<QColor> tint)
{
    auto *button = new QPushButton(text);
    switch (style) {
    case ButtonStyle::prominent: {
        const QColor fill = tint.value_or(Color::themeOrange());
        QColor disabled = fill;
        disabled.setAlphaF(0.4);
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                             " border-radius: 6px; padding: 5px 12px; }"
                                             "QPushButton:pressed { background-color: %2; }"
                                             "QPushButton:disabled { background-color: %3; color: rgba(255, 255, 255, 180); }")
                                  .arg(cssColor(fill), cssColor(fill.darker(120)), cssColor(disabled)));
        break;
    }
    case ButtonStyle::bordered:
        break;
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

} // namespace Halvora
