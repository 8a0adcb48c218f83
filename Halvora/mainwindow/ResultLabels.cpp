/*
 * Builds and reads symbol labels: the text inside a symbol label gets a text style's font, and
 * symbolLabelText reads that text back out of such a widget.
 */
#include "ResultLabels.h"

#include "widgets/SymbolLabel.h"

#include <QLabel>

namespace Halvora {

QWidget *styledSymbolLabel(const QString &symbol, const QColor &symbolColor, const QString &text, TextStyle style,
                           QFont::Weight weight, std::optional<QColor> textColor)
{
    QWidget *box = symbolLabel(symbol, symbolColor, text, weight, textColor);
    // Only labels without a pixmap are restyled, so the label that shows the symbol image is left
    // alone.
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (label->pixmap().isNull())
            label->setFont(styledFont(label->font(), style, weight));
    }
    return box;
}

QLabel *noteLabel(const QString &text, TextStyle style, const QColor &color)
{
    QLabel *label = textLabel(text, style, QFont::Normal, color, TextFlow::wrapping);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QString symbolLabelText(const QWidget *label)
{
    // Returns the text of the first label found without a pixmap, or an empty string when the
    // widget holds none.
    for (const QLabel *text : label->findChildren<QLabel *>()) {
        if (text->pixmap().isNull())
            return text->text();
    }
    return {};
}

} // namespace Halvora
