/*
 * Builds the result screen as two faces stacked in one column: a summary and a details face, only
 * one of them visible at a time, above a footer of two buttons whose actions depend on which face
 * shows. Both faces are built anew from the Content in m_inputs, on construction and on every
 * setInputs. Before the old faces are cleared, rebuild detaches the caller's placement and
 * practice widgets, then places them on the new faces or keeps them hidden under the view.
 * showFace applies m_showDetails to the faces and to the left button's text and symbol. Scores,
 * bar widths, opacities and change lines come from the SimpleResult functions.
 */
#include "SimpleResultView.h"

#include "RunsLabel.h"
#include "SimplePageColumn.h"
#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"
#include "widgets/BoxLayouts.h"
#include "widgets/RoundedBox.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

using namespace SimpleResult;

namespace {

// Opacity of the label colour used for the chart's footnote.
constexpr double tertiaryAlpha = 0.3;

// The track and the value of one bar: two capsules, the value in the brand blue.
class BarTrack : public QWidget {
public:
    // The fixed height of 14 makes the capsule radius 7. The model name is the accessible name,
    // since the track itself shows no text.
    explicit BarTrack(const Bar &bar)
        : m_bar(bar)
    {
        setFixedHeight(14);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumWidth(40);
        setAccessibleName(bar.model);
    }

protected:
    // Paints the whole widget as the track, at a quarter of the quaternary label colour's alpha.
    // It then paints the value capsule from the left edge, with a width that barValueWidth derives
    // from the current widget width. Both shapes use half the height as radius, so their ends are
    // round. Painting again after a resize rescales the value without a rebuild.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor track = quaternaryLabelColor(palette());
        track.setAlphaF(track.alphaF() * 0.25);
        painter.setBrush(track);
        const double radius = height() / 2.0;
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
        QColor blue = Color::themeBlue.resolved(this);
        blue.setAlphaF(barOpacity(m_bar));
        painter.setBrush(blue);
        painter.drawRoundedRect(QRectF(0, 0, barValueWidth(width(), m_bar.value), height()), radius, radius);
    }

private:
    // A copy of the bar: its value and flags are read on every paint.
    Bar m_bar;
};

// Green and red resolve against the widget's theme. Secondary, and any value the switch does not
// list, falls through to the palette's secondary colour.
QColor toneColor(Tone tone, const QWidget *widget)
{
    switch (tone) {
    case Tone::green:
        return Color::systemGreen.resolved(widget);
    case Tone::red:
        return Color::systemRed.resolved(widget);
    case Tone::secondary:
        break;
    }
    return secondaryColor(widget->palette());
}

} // namespace

// rebuild runs last because showFace, which it calls, sets the left button's text and symbol; both
// buttons must exist by then. m_showDetails starts false, so the summary shows first.
SimpleResultView::SimpleResultView(SimpleResultInputs inputs, QWidget *placement, QWidget *practice, QWidget *parent)
    : QWidget(parent), m_inputs(std::move(inputs)), m_placement(placement), m_practice(practice)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new SimplePageColumn;
    outer->addWidget(page);
    QVBoxLayout *stack = page->stack();
    auto *faces = new QWidget;
    m_faces = plainStack(faces, 0);
    stack->addWidget(faces);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(0, 0, 0, 0);
    m_left = styledButton(QStringLiteral("Details"), ButtonStyle::bordered);
    // On the summary this button opens the details; on the details it calls onSupport. A missing
    // callback makes the click do nothing.
    connect(m_left, &QPushButton::clicked, this, [this] {
        if (m_showDetails) {
            if (m_inputs.onSupport)
                m_inputs.onSupport();
        } else {
            m_showDetails = true;
            showFace();
        }
    });
    footer->addWidget(m_left);
    footer->addStretch(1);
    m_back = styledButton(QStringLiteral("Zurück"), ButtonStyle::prominent, Color::themeOrange());
    // Mirrors the left button: on the details it returns to the summary, and only on the summary
    // does it call onBack.
    connect(m_back, &QPushButton::clicked, this, [this] {
        if (m_showDetails) {
            m_showDetails = false;
            showFace();
        } else if (m_inputs.onBack) {
            m_inputs.onBack();
        }
    });
    footer->addWidget(m_back);
    stack->addLayout(footer);
    rebuild();
}

// m_showDetails is left alone, so the face that was showing stays. Passing the current slot widget
// again, or null, keeps it. A different widget replaces it, and the old one is deleted through
// deleteLater, only once control returns to the event loop.
void SimpleResultView::setInputs(SimpleResultInputs inputs, QWidget *placement, QWidget *practice)
{
    m_inputs = std::move(inputs);
    if (placement && placement != m_placement) {
        if (m_placement)
            m_placement->deleteLater();
        m_placement = placement;
    }
    if (practice && practice != m_practice) {
        if (m_practice)
            m_practice->deleteLater();
        m_practice = practice;
    }
    rebuild();
}

// Clearing m_faces discards both old faces; a slot still inside one would go with it, so the slots
// are taken out first.
void SimpleResultView::rebuild()
{
    // The slots belong to the caller's content and outlive the faces around them.
    for (QWidget *slot : {m_placement, m_practice}) {
        if (slot)
            slot->setParent(nullptr);
    }
    clearLayout(m_faces);
    // Both faces are built on every rebuild, whichever one shows, so switching faces later needs
    // no rebuild.
    m_summary = summaryFace();
    m_details = detailsFace();
    m_faces->addWidget(m_summary);
    m_faces->addWidget(m_details);
    // A slot with no place on either face (no practice to show) stays ours, hidden.
    for (QWidget *slot : {m_placement, m_practice}) {
        // A slot that neither face took has no parent here. Giving it the view as parent keeps it
        // owned until the next rebuild places it.
        if (slot && !slot->parent()) {
            slot->setParent(this);
            slot->hide();
        }
    }
    showFace();
}

void SimpleResultView::showFace()
{
    m_summary->setVisible(!m_showDetails);
    m_details->setVisible(m_showDetails);
    m_left->setText(m_showDetails ? QStringLiteral("Mail an Support") : QStringLiteral("Details"));
    setButtonSymbol(m_left, m_showDetails ? QStringLiteral("envelope") : QStringLiteral("list.bullet.rectangle"));
}

// Sections, top to bottom: the header, the score cards if either metric exists, the chart if
// showsChart allows it, and always the placement section. The placement heading shows even when
// there is no placement widget.
QWidget *SimpleResultView::summaryFace()
{
    const Content &c = m_inputs.content;
    const QColor secondary = secondaryColor(palette());
    auto *face = new QWidget;
    QVBoxLayout *stack = plainStack(face, 22);
    const QFont heading = systemFont(font(), 18, QFont::DemiBold);

    auto *header = new QWidget;
    QVBoxLayout *headerStack = plainStack(header, 4);
    headerStack->addWidget(symbolText(QStringLiteral("checkmark.circle.fill"), Color::systemGreen.resolved(this),
                                      c.modelName + QStringLiteral(" ist fertig"), systemFont(font(), 22, QFont::DemiBold)));
    headerStack->addWidget(textLabel(c.subtitle, systemFont(font(), 15), secondary, TextFlow::wrapping));
    stack->addWidget(header);

    if (c.words || c.sentences) {
        auto *scores = new QWidget;
        QVBoxLayout *scoresStack = plainStack(scores, 8);
        scoresStack->addWidget(textLabel(QStringLiteral("So gut erkennt ") + c.modelName +
                                             QStringLiteral(" die feste Prüfliste"),
                                         heading, std::nullopt, TextFlow::wrapping));
        auto *cards = new QHBoxLayout;
        cards->setSpacing(10);
        // Words come before sentences, and a missing metric leaves no card. Each card gets stretch
        // 1, so one card takes the full row and two share it equally.
        for (const std::optional<Metric> &metric : {c.words, c.sentences}) {
            if (!metric)
                continue;
            auto *card = new RoundedBox(
                10, [](const QWidget *widget) { return quaternaryLabelColor(widget->palette()); }, 0.15);
            card->setAccessibleName(metric->title);
            QVBoxLayout *content = card->stack();
            content->setContentsMargins(12, 12, 12, 12);
            content->setSpacing(2);
            content->addWidget(textLabel(metric->title, systemFont(font(), 13), secondary, TextFlow::wrapping));
            // Two runs on one label: the score rounded by scoreText in a large rounded font, then
            // " von 100 richtig" smaller in the secondary colour.
            QLabel *score = runsLabel({{scoreText(metric->value), systemFont(font(), 32, QFont::Bold, FontDesign::rounded),
                                        std::nullopt},
                                       {QStringLiteral(" von 100 richtig"), systemFont(font(), 14, QFont::DemiBold),
                                        secondary}});
            content->addWidget(score);
            // changeLine decides the text and its tone; toneColor turns the tone into the colour.
            const ChangeLine change = changeLine(*metric);
            content->addWidget(textLabel(change.text, systemFont(font(), 13, QFont::DemiBold), toneColor(change.tone, this),
                                         TextFlow::wrapping));
            content->addStretch(1);
            cards->addWidget(card, 1);
        }
        scoresStack->addLayout(cards);
        if (c.verdict)
            scoresStack->addWidget(textLabel(*c.verdict, systemFont(font(), 15), secondary, TextFlow::wrapping));
        if (c.hint) {
            const QColor orange = Color::systemOrange.resolved(this);
            scoresStack->addWidget(symbolText(QStringLiteral("flag.checkered"), orange, *c.hint, systemFont(font(), 15), orange));
        }
        stack->addWidget(scores);
    }

    if (showsChart(c.bars)) {
        auto *chart = new QWidget;
        QVBoxLayout *chartStack = plainStack(chart, 6);
        chartStack->addWidget(textLabel(QStringLiteral("Alle Modelle im Vergleich"), heading));
        const QColor blue = Color::themeBlue.resolved(this);
        for (const Bar &bar : c.bars) {
            auto *row = rowLayout(10);
            const QFont nameFont = systemFont(font(), 15, bar.isNew ? QFont::DemiBold : QFont::Normal);
            // A long name gives way in its middle, keeping the version that tells the bars
            // apart; the tooltip has it whole.
            QLabel *name = textLabel(bar.model, nameFont, std::nullopt, TextFlow::elided);
            // Fixed widths for name (100), value (30) and badge (90) put every row's track at the
            // same position and width, so the bars compare by length alone.
            name->setFixedWidth(100);
            setPlainToolTip(name, bar.model);
            row->addWidget(name);
            row->addWidget(new BarTrack(bar), 1);
            QLabel *value = textLabel(scoreText(bar.value), systemFont(font(), 15), secondary);
            value->setFixedWidth(30);
            value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            row->addWidget(value);
            // Bars that are not best still get the empty 90-point label, keeping their tracks as
            // wide as the best one's.
            QLabel *best = textLabel(bar.isBest ? QStringLiteral("bestes Modell") : QString(), systemFont(font(), 13), blue);
            best->setFixedWidth(90);
            row->addWidget(best);
            chartStack->addLayout(row);
        }
        chartStack->addWidget(textLabel(QStringLiteral("Mittel aus Wörtern und Sätzen, von 100 richtig."),
                                        systemFont(font(), 13), labelColor(palette(), tertiaryAlpha), TextFlow::wrapping));
        stack->addWidget(chart);
    }

    auto *placement = new QWidget;
    QVBoxLayout *placementStack = plainStack(placement, 6);
    placementStack->addWidget(textLabel(QStringLiteral("Wo das Modell jetzt liegt"), heading));
    // addWidget re-parents the caller's widget into this face. show is needed because an earlier
    // rebuild may have hidden it.
    if (m_placement) {
        placementStack->addWidget(m_placement);
        m_placement->show();
    }
    stack->addWidget(placement);
    return face;
}

// Sections: title, what was trained, what happened, the comparison if showsComparison allows it,
// and the practice section if the content has one.
QWidget *SimpleResultView::detailsFace()
{
    const Content &c = m_inputs.content;
    const QColor secondary = secondaryColor(palette());
    auto *face = new QWidget;
    QVBoxLayout *stack = plainStack(face, 22);
    stack->addWidget(textLabel(QStringLiteral("Details zu ") + c.modelName, systemFont(font(), 22, QFont::DemiBold),
                               std::nullopt, TextFlow::wrapping));
    const QFont body = systemFont(font(), 15);
    // Each call adds its box to the face at once, so sections appear in the order they are called.
    // The returned column receives the section's rows.
    const auto section = [&](const QString &title) {
        auto *box = new QWidget;
        QVBoxLayout *column = plainStack(box, 6);
        column->addWidget(textLabel(title, systemFont(font(), 18, QFont::DemiBold), std::nullopt, TextFlow::wrapping));
        stack->addWidget(box);
        return column;
    };

    QVBoxLayout *facts = section(QStringLiteral("Was trainiert wurde"));
    for (const Fact &fact : c.facts) {
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        // The label's fixed 110 points line up the values of all facts. Top alignment keeps the
        // label on the first line when the value wraps.
        QLabel *label = textLabel(fact.label, body, secondary);
        label->setFixedWidth(110);
        row->addWidget(label, 0, Qt::AlignTop);
        row->addWidget(textLabel(fact.value, body, std::nullopt, TextFlow::wrapping), 1);
        facts->addLayout(row);
    }

    QVBoxLayout *steps = section(QStringLiteral("Was passiert ist"));
    for (const QString &step : c.steps)
        steps->addWidget(symbolText(QStringLiteral("checkmark"), Color::systemGreen.resolved(this), step, body));

    // The title dereferences comparedTo, so this branch relies on showsComparison returning false
    // when comparedTo is empty.
    if (showsComparison(c.comparedTo, c.better, c.worse)) {
        QVBoxLayout *comparison =
            section(QStringLiteral("Was ") + c.modelName + QStringLiteral(" anders erkennt als ") + *c.comparedTo);
        auto *columns = new QHBoxLayout;
        columns->setSpacing(10);
        // Each column is a box tinted in its tone at 0.12, with the title in the tone itself. An
        // empty list shows "keine", so the column never appears blank. The "gehört:" line follows
        // only items that carry a heard text.
        const auto column = [&](const QString &title, const QList<Example> &examples, const ThemeColor &tone) {
            auto *box = new RoundedBox(10, [tone](const QWidget *widget) { return tone.resolved(widget); }, 0.12);
            QVBoxLayout *content = box->stack();
            content->setContentsMargins(12, 12, 12, 12);
            content->setSpacing(6);
            content->addWidget(textLabel(title, systemFont(font(), 13, QFont::DemiBold), tone.resolved(this)));
            if (examples.isEmpty())
                content->addWidget(textLabel(QStringLiteral("keine"), systemFont(font(), 14), secondary));
            for (const Example &example : examples) {
                content->addWidget(textLabel(example.text, systemFont(font(), 14), std::nullopt, TextFlow::wrapping));
                if (!example.heard.isEmpty())
                    content->addWidget(textLabel(QStringLiteral("gehört: ") + example.heard, systemFont(font(), 13),
                                                 secondary, TextFlow::wrapping));
            }
            content->addStretch(1);
            columns->addWidget(box, 1);
        };
        column(QStringLiteral("Jetzt richtig (Beispiele)"), c.better, Color::systemGreen);
        column(QStringLiteral("Jetzt falsch (Beispiele)"), c.worse, Color::systemRed);
        comparison->addLayout(columns);
    }

    // Without a practice widget the section shows only its title. Without hasPractice the widget
    // stays hidden under the view, as rebuild arranges.
    if (c.hasPractice) {
        QVBoxLayout *practice = section(c.practiceTitle);
        if (m_practice) {
            practice->addWidget(m_practice);
            m_practice->show();
        }
    }
    return face;
}

} // namespace Halvora
