#include "TextStyle.h"

#include "ElidedLabel.h"

#include <QFontDatabase>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace Halvora {

namespace {

QLabel *plainLabel(const QString &text, TextFlow flow)
{
    if (flow != TextFlow::line)
        return new ElidedLabel(text);
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

// After the font, which makes a wrapping label work out its height for its width again.
void applyFlow(QLabel *label, TextFlow flow, std::optional<QColor> color)
{
    label->setWordWrap(flow == TextFlow::wrapping || flow == TextFlow::paragraph);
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

// The first installed of a few faces whose glyphs all share one advance (the set-up
// installs the first), else the system's fixed font: which face "monospace" names depends
// on the packages a machine happens to have.
QFont monospacedFont()
{
    const QStringList installed = QFontDatabase::families();
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (const QString &family : {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Mono")}) {
        if (installed.contains(family)) {
            font = QFont(family);
            break;
        }
    }
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace

double textStylePoints(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        return 10;
    }
    return 13;
}

QFont styledFont(const QFont &base, TextStyle style, QFont::Weight weight)
{
    return systemFont(base, textStylePoints(style),
                      style == TextStyle::headline && weight == QFont::Normal ? QFont::Bold : weight);
}

QFont systemFont(const QFont &base, double points, QFont::Weight weight, FontDesign design)
{
    QFont font = design == FontDesign::monospaced ? monospacedFont() : base;
    // No rounded face ships here; the standard one stands in for it.
    const double body = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    font.setPointSizeF(body * points / 13.0);
    font.setWeight(weight);
    return font;
}

void setPlainToolTip(QWidget *widget, const QString &text)
{
    // Qt guesses whether a tooltip is markup; escaped text inside a paragraph is always
    // read as markup and so shows exactly the characters given.
    widget->setToolTip(text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal));
}

void showShortenedTextToolTip(QWidget *holder, const QString &whole, QString &shown)
{
    if (!holder->toolTip().isEmpty() && holder->toolTip() != shown)
        return;
    if (whole.isEmpty() && shown.isEmpty())
        return;
    setPlainToolTip(holder, whole);
    shown = holder->toolTip();
}

QLabel *textLabel(const QString &text, const QFont &font, std::optional<QColor> color, TextFlow flow)
{
    QLabel *label = plainLabel(text, flow);
    label->setFont(font);
    applyFlow(label, flow, color);
    return label;
}

QLabel *textLabel(const QString &text, TextStyle style, QFont::Weight weight, std::optional<QColor> color, TextFlow flow)
{
    QLabel *label = plainLabel(text, flow);
    label->setFont(styledFont(label->font(), style, weight));
    applyFlow(label, flow, color);
    return label;
}

} // namespace Halvora
