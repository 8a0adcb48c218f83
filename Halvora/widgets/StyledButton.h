#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QFontMetrics;
class QPushButton;

namespace Halvora {

// prominent: filled with the tint (the theme orange unless given); bordered: the
// platform's own button; plain: text only, left-aligned; link: text in the tint;
// destructive: a bordered button whose text is red.
enum class ButtonStyle { prominent, bordered, plain, link, destructive };

// The platform's control sizes: text 11, 13 and 15 points, with padding to match.
enum class ControlSize { small, regular, large };

// The room a bordered button leaves on each side of its text and symbol.
int borderedPadding(const QFontMetrics &metrics);

// A button of its text's own size in one of the styles.
QPushButton *styledButton(const QString &text, ButtonStyle style, std::optional<QColor> tint = std::nullopt,
                          ControlSize size = ControlSize::regular);

// Puts a symbol before the button's text, in the colour of that text.
void setButtonSymbol(QPushButton *button, const QString &symbol);

} // namespace Halvora
