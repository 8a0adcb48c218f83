#include "TextStyle.h"

#include <QLabel>

namespace Halvora {

namespace {

double points(TextStyle style)
{
    switch (style) {
    case TextStyle::body:
    case TextStyle::headline:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::caption:
    case TextStyle::caption2:
        return 10;
    case TextStyle::title2:
        return 17;
    }
    return 13;
}

QLabel *plainLabel(const QString &text)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// After the font, which makes a wrapping label work out its height for its width again.
void applyFlow(QLabel *label, TextFlow flow, std::optional<QColor> color)
{
    label->setWordWrap(flow != TextFlow::line);
    if (flow == TextFlow::paragraph) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // Replaces the height-for-width that wrapping turns on; the paragraph layouts
        // rely on the label's plain size hint.
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
}

} // namespace

QFont styledFont(const QFont &base, TextStyle style, QFont::Weight weight)
{
    QFont font = base;
    const double body = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    font.setPointSizeF(body * points(style) / 13.0);
    font.setWeight(style == TextStyle::headline && weight == QFont::Normal ? QFont::Bold : weight);
    return font;
}

QLabel *textLabel(const QString &text, const QFont &font, std::optional<QColor> color, TextFlow flow)
{
    QLabel *label = plainLabel(text);
    label->setFont(font);
    applyFlow(label, flow, color);
    return label;
}

QLabel *textLabel(const QString &text, TextStyle style, QFont::Weight weight, std::optional<QColor> color, TextFlow flow)
{
    QLabel *label = plainLabel(text);
    label->setFont(styledFont(label->font(), style, weight));
    applyFlow(label, flow, color);
    return label;
}

} // namespace Halvora
