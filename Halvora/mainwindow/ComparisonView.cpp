/*
 * Lays out a model comparison as widgets: a heading, one row per score and, when there are any,
 * one block per differing recording. All texts, tones and symbols come from the widget-free
 * helpers in ComparisonContent. comparisonColor turns each tone into a colour from the view's
 * palette or system colours. The labels that show the new score values are kept in row order for
 * newValueLabels().
 */
#include "ComparisonView.h"

#include "ResultLabels.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/SymbolLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Halvora {

// better and worse map to system green and red, neutral to the palette's window text, and
// secondary to the palette's secondary label colour.
QColor comparisonColor(ComparisonTone tone, const QWidget *widget)
{
    switch (tone) {
    case ComparisonTone::better:
        return Color::systemGreen.resolved(widget);
    case ComparisonTone::worse:
        return Color::systemRed.resolved(widget);
    case ComparisonTone::neutral:
        return widget->palette().color(QPalette::WindowText);
    case ComparisonTone::secondary:
        return secondaryColor(widget->palette());
    }
    // Reached only for a tone value outside the enum, and falls back to plain text colour.
    return widget->palette().color(QPalette::WindowText);
}

ComparisonView::ComparisonView(const ModelComparison &comparison, QWidget *parent) : QWidget(parent)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // Both colours are read once, from the palette the view has while it is being built.
    const QColor text = palette().color(QPalette::WindowText);
    const QColor secondary = secondaryColor(palette());
    stack->addWidget(styledSymbolLabel(QStringLiteral("arrow.left.arrow.right"), text, comparisonHeading(comparison),
                                       TextStyle::callout, QFont::DemiBold));

    for (const ScoreRow &score : scoreRows(comparison)) {
        auto *row = rowLayout(6);
        QLabel *label = textLabel(score.label, TextStyle::callout, QFont::Normal, std::nullopt, TextFlow::line);
        // A fixed label width makes the old values of all three rows start at the same x.
        label->setFixedWidth(60);
        row->addWidget(label);
        row->addWidget(textLabel(score.oldText, TextStyle::callout, QFont::Normal, secondary, TextFlow::line));
        row->addWidget(symbolIcon(QStringLiteral("arrow.right"), secondary, 11));
        QLabel *newValue = textLabel(score.newText, TextStyle::callout, QFont::DemiBold,
                                     comparisonColor(score.tone, this), TextFlow::line);
        // Collected in the order scoreRows returns, so index 0 is words, 1 sentences and 2 all.
        m_newValues.append(newValue);
        row->addWidget(newValue);
        QLabel *note = textLabel(ComparisonTexts::errorsNote, TextStyle::caption, QFont::Normal, secondary,
                                 TextFlow::wrapping);
        // The note gets the stretch, so it takes the width left over and wraps inside it.
        row->addWidget(note, 1);
        stack->addLayout(row);
    }

    // Without differing recordings there is neither an items heading nor any item row.
    if (comparison.items.isEmpty())
        return;
    QLabel *heading = textLabel(ComparisonTexts::itemsHeading, TextStyle::caption, QFont::DemiBold, std::nullopt,
                                TextFlow::line);
    // Extra space above the heading separates it from the score rows.
    heading->setContentsMargins(0, 4, 0, 0);
    stack->addWidget(heading);
    for (const ModelComparison::Item &item : comparison.items) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        const ItemSymbol symbol = itemSymbol(item);
        // Top alignment keeps the icon beside the first text line when the text wraps.
        row->addWidget(symbolIcon(symbol.symbol, comparisonColor(symbol.tone, this), 14), 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(0);
        // The recording's text in medium weight, then one secondary line per model from itemLines.
        lines->addWidget(textLabel(item.text, TextStyle::caption, QFont::Medium, std::nullopt, TextFlow::wrapping));
        for (const QString &line : itemLines(item, comparison))
            lines->addWidget(textLabel(line, TextStyle::caption2, QFont::Normal, secondary, TextFlow::wrapping));
        row->addLayout(lines, 1);
        stack->addLayout(row);
    }
}

} // namespace Halvora
