#include "RunsLabel.h"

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
    return text.toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp; "));
}

// The blanks between the words no place to break; those before them still are.
QString unbrokenMarkup(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start) == QLatin1Char(' '))
        ++start;
    return keptBlanks(text.left(start)) + text.mid(start).toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"));
}

} // namespace

QString runsMarkup(const QList<TextRun> &runs)
{
    QString markup;
    for (const TextRun &run : runs) {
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

QLabel *runsLabel(const QList<TextRun> &runs)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (!runs.isEmpty())
        label->setFont(runs.first().font);
    label->setText(runsMarkup(runs));
    QString plain;
    for (const TextRun &run : runs)
        plain += run.text;
    label->setAccessibleName(plain);
    return label;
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
    QLabel *icon = symbolIcon(symbol, symbolColor, std::max(12, lineHeight - 4));
    auto *iconBox = new QVBoxLayout;
    iconBox->setContentsMargins(0, std::max(0, (lineHeight - icon->height()) / 2), 0, 0);
    iconBox->addWidget(icon);
    iconBox->addStretch(1);
    row->addLayout(iconBox);
    row->addWidget(label, 1);
    return box;
}

} // namespace Halvora
