#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;

namespace Halvora {

// The platform's text styles, sized relative to a 13-point body.
enum class TextStyle { body, headline, callout, subheadline, caption, caption2, title2 };

// `base` in the style's size. A headline is bold unless another weight is asked for.
QFont styledFont(const QFont &base, TextStyle style, QFont::Weight weight = QFont::Normal);

// How a label's text fills its room.
enum class TextFlow {
    line,      // one line
    wrapping,  // wraps at the label's width
    paragraph, // wraps, keeps to the top left when given more height and never gets shorter
};

// A label that shows `text` as plain text: names from the phone never become markup.
QLabel *textLabel(const QString &text, const QFont &font, std::optional<QColor> color = std::nullopt,
                  TextFlow flow = TextFlow::line);
// The same in a text style over the label's standard font.
QLabel *textLabel(const QString &text, TextStyle style = TextStyle::body, QFont::Weight weight = QFont::Normal,
                  std::optional<QColor> color = std::nullopt, TextFlow flow = TextFlow::paragraph);

} // namespace Halvora
