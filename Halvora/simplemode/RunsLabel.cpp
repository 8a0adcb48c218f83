/*
 * Builds rich-text markup from runs of differently styled text, and a QLabel that shows those runs
 * as one wrapping paragraph. runsMarkup escapes each run and wraps it in a span with its size,
 * weight and optional colour. fittedRuns shortens wide unbreakable pieces. FittingRunsLabel calls
 * both again on each resize with the width it has then. symbolText puts a symbol beside a wrapping
 * label, lined up with the text's first line.
 */
#include "RunsLabel.h"

#include "widgets/ElidedText.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace Halvora {

namespace {

// Runs of blanks kept, which markup would fold into one.
QString keptBlanks(const QString &text)
{
    // Escapes first, then turns each pair of blanks into a non-breaking space and a blank. Two
    // blanks then show as two instead of folding into one.
    return text.toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
}

// The blanks between the words no place to break; those before them still are.
QString unbrokenMarkup(const QString &text)
{
    qsizetype start = 0;
    // Counts the leading blanks, which stay breakable. After them every blank becomes a
    // non-breaking space, so "  ab cd" becomes "&nbsp; ab&nbsp;cd".
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return keptBlanks(text.left(start)) + text.mid(start).toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

} // namespace

QString runsMarkup(const QList<TextRun> &runs)
{
    QString markup;
    for (const TextRun &run : runs) {
        // The size is written with two decimals. Any weight from DemiBold up becomes 600 and all
        // others 400, so the markup knows only two weights.
        QString style = QStringLiteral("font-size:%1pt; font-weight:%2;")
                            .arg(run.font.pointSizeF(), 0, 'f', 2)
                            .arg(run.font.weight() >= QFont::DemiBold ? 600 : 400);
        if (run.color)
            style += QStringLiteral(" color:%1;").arg(run.color->name(QColor::HexArgb));
        const QString text = run.unbroken ? unbrokenMarkup(run.text) : keptBlanks(run.text);
        markup += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
    }
    return markup;
}

QList<TextRun> fittedRuns(QList<TextRun> runs, int width)
{
    for (TextRun &run : runs) {
        // Unbroken runs are never shortened, since they move to the next line whole. The others
        // are measured in their own font's metrics.
        if (!run.unbroken)
            run.text = fitUnbreakable(run.text, width, QFontMetrics(run.font));
    }
    return runs;
}

namespace {

// The runs' markup for the label's width: a piece too wide for a line gives way in its
// middle, and the whole text is the tooltip then.
class FittingRunsLabel : public QLabel {
public:
    explicit FittingRunsLabel(const QList<TextRun> &runs) : m_runs(runs)
    {
        setTextFormat(Qt::RichText);
        setWordWrap(true);
        setTextInteractionFlags(Qt::NoTextInteraction);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The label's font, and so the fontMetrics used in minimumSizeHint, are those of the first
        // run.
        if (!runs.isEmpty())
            setFont(runs.first().font);
        m_markup = runsMarkup(runs);
        setText(m_markup);
        for (const TextRun &run : runs)
            m_plain += run.text;
        setAccessibleName(m_plain);
    }

    QSize minimumSizeHint() const override
    {
        QSize hint = QLabel::minimumSizeHint();
        // Caps the minimum width at the unbreakable limit plus margins. A layout can then squeeze
        // the label narrower than its longest word, and resizeEvent shortens that word to fit.
        hint.setWidth(std::min(hint.width(), unbreakableLimit(fontMetrics()) + extraWidth()));
        return hint;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        const QString fitted = runsMarkup(fittedRuns(m_runs, contentsRect().width() - extraWidth()));
        // Skips setText when the fitted markup has not changed, so a resize that changes nothing
        // does not lay the text out again.
        if (fitted == text())
            return;
        setText(fitted);
        // When the fitted markup equals the full markup nothing was shortened, and an empty text
        // is passed so no tooltip of the whole text is needed.
        showShortenedTextToolTip(this, fitted == m_markup ? QString() : m_plain, m_ownToolTip);
    }

private:
    // contentsRect does not take off QLabel's margin, so both sides are subtracted here to get the
    // width the text really has.
    int extraWidth() const { return 2 * margin(); }

    QList<TextRun> m_runs;
    QString m_markup;
    QString m_plain;
    QString m_ownToolTip;
};

} // namespace

QLabel *runsLabel(const QList<TextRun> &runs)
{
    return new FittingRunsLabel(runs);
}

QWidget *symbolText(const QString &symbol, const QColor &symbolColor, const QString &text, const QFont &font,
                    std::optional<QColor> textColor)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    QLabel *label = textLabel(text, font, textColor, TextFlow::wrapping);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const int lineHeight = QFontMetrics(font).height();
    // The symbol is four pixels smaller than a line, but at least 12. A line of 17 pixels gives a
    // 13-pixel symbol.
    QLabel *icon = symbolIcon(symbol, symbolColor, std::max(12, lineHeight - 4));
    auto *iconBox = new QVBoxLayout;
    // Pads the symbol down by half the difference to centre it on the first line; 17 and 13 give 2
    // pixels. The stretch below keeps it from moving with later lines.
    iconBox->setContentsMargins(0, std::max(0, (lineHeight - icon->height()) / 2), 0, 0);
    iconBox->addWidget(icon);
    iconBox->addStretch(1);
    row->addLayout(iconBox);
    row->addWidget(label, 1);
    return box;
}

} // namespace Halvora
