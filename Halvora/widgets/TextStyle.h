#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace Halvora {

// The platform's text styles, sized relative to a 13-point body.
enum class TextStyle {
    largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2
};

// The style's size in the platform's points: 26, 22, 17, 15, 13, 13, 12, 11, 10, 10, 10.
double textStylePoints(TextStyle style);

// `base` in the style's size. A headline is bold unless another weight is asked for.
QFont styledFont(const QFont &base, TextStyle style, QFont::Weight weight = QFont::Normal);

// The system font at a size the platform gives in points, scaled like the text styles
// (13 points are the size of `base`). The monospaced design is a fixed-pitch face that is
// installed, the same one on every machine that has it.
enum class FontDesign { standard, rounded, monospaced };
QFont systemFont(const QFont &base, double points, QFont::Weight weight = QFont::Normal,
                 FontDesign design = FontDesign::standard);

// How a label's text fills its room. The wrapping flows shorten a piece without a place
// to break (a long name) when it is wider than the label, instead of widening the layout.
enum class TextFlow {
    line,      // one line
    elided,    // one line, shortened in the middle when the room is narrower
    wrapping,  // wraps at the label's width
    paragraph, // wraps, keeps to the top left when given more height and never gets shorter
};

// A label that shows `text` as plain text: names from the phone never become markup.
// Whatever a label shortens, its tooltip shows whole.
QLabel *textLabel(const QString &text, const QFont &font, std::optional<QColor> color = std::nullopt,
                  TextFlow flow = TextFlow::line);
// The same in a text style over the label's standard font.
QLabel *textLabel(const QString &text, TextStyle style = TextStyle::body, QFont::Weight weight = QFont::Normal,
                  std::optional<QColor> color = std::nullopt, TextFlow flow = TextFlow::paragraph);

// A tooltip that shows `text` as written: a name with angle brackets never becomes markup.
void setPlainToolTip(QWidget *widget, const QString &text);
// The tooltip of a label that shortens its text: `whole` while the text is shortened, none
// when `whole` is empty. A tooltip the caller gave `holder` stays; `shown` remembers the
// one set here, to tell the two apart.
void showShortenedTextToolTip(QWidget *holder, const QString &whole, QString &shown);

} // namespace Halvora
