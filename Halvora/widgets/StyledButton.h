#pragma once

#include <QColor>
#include <QString>

#include <optional>

class QPushButton;

namespace Halvora {

// prominent: filled with the tint (the theme orange unless given); bordered: the
// platform's own button; plain: text only, left-aligned; link: text in the tint.
enum class ButtonStyle { prominent, bordered, plain, link };

// A button of its text's own size in one of the styles.
QPushButton *styledButton(const QString &text, ButtonStyle style, std::optional<QColor> tint = std::nullopt);

} // namespace Halvora
