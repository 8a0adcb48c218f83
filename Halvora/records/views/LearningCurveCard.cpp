/*
 * Shows a collapsible card with a person's training scores, taken from the stored training history
 * or from a history source set on the card. Each setter that changes the refresh token, selected
 * person, details flag, expansion or source calls rebuild. rebuild asks learningCurveCardContent
 * for fresh content from the history source and replaces the body below the fixed header with
 * newly built widgets. The build methods assemble that body from the content alone: intro, person
 * picker, score tiles with a verdict and, on demand, the model list with score bars. The card
 * hides itself when the content says there is nothing to show, and it paints its own rounded
 * frame.
 */
#include "LearningCurveCard.h"

#include "records/LearningCurve.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"
#include "widgets/RoundedBox.h"
#include "widgets/TextStyle.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Halvora {

using TrainingHistory::Entry;

namespace {

// A 12-point capsule track with the score's share filled in the series colour.
class ScoreBar : public QWidget {
public:
    // A fixed 12-pixel height with a radius of half that makes both ends fully round; the bar
    // stretches across its row but never goes below 40 pixels.
    ScoreBar(double score, ThemeColor color) : m_score(score), m_color(color)
    {
        setFixedHeight(12);
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The faint track covers the whole widget first; the fill is then drawn from the left edge
        // with the same radius, and barFillWidth decides how much of the width the score takes.
        const QRectF track(rect());
        const double radius = track.height() / 2;
        painter.setBrush(labelColor(palette(), quaternaryAlpha * 0.25));
        painter.drawRoundedRect(track, radius, radius);
        QRectF fill = track;
        fill.setWidth(barFillWidth(track.width(), m_score));
        painter.setBrush(m_color.resolved(palette()));
        painter.drawRoundedRect(fill, radius, radius);
    }

private:
    double m_score;
    ThemeColor m_color;
};

// Loads the history and orders it oldest first. It is also the default history source, so each
// rebuild reads the file again.
QList<Entry> storedHistory()
{
    QList<Entry> entries = TrainingHistory::load();
    TrainingHistory::sortByDate(entries);
    return entries;
}

// Zero margins let nested layouts line up with the card's own padding; only the spacing differs
// from one use to the next.
void clearMargins(QLayout *layout, int spacing)
{
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
}

} // namespace

// The header row is built once here and kept across rebuilds; only the body below it is replaced.
LearningCurveCard::LearningCurveCard(const std::optional<QString> &selectedPerson, QWidget *parent)
    : QWidget(parent), m_history(storedHistory), m_selectedPerson(selectedPerson)
{
    setObjectName(QStringLiteral("learningCurveCard"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(18, 14, 18, 14);
    m_layout->setSpacing(0);

    m_header = new QWidget;
    auto *header = new QHBoxLayout(m_header);
    clearMargins(header, 6);
    m_disclosure = new QToolButton;
    m_disclosure->setObjectName(QStringLiteral("disclosure"));
    m_disclosure->setAutoRaise(true);
    m_disclosure->setCheckable(true);
    // Set before the toggled connection below, so the initial state does not call setExpanded.
    m_disclosure->setChecked(m_expanded);
    m_disclosure->setArrowType(Qt::DownArrow);
    m_disclosure->setAccessibleName(LearningCurveCardContent::title);
    // Toggling goes through setExpanded, which ignores a state that already equals m_expanded.
    connect(m_disclosure, &QToolButton::toggled, this, &LearningCurveCard::setExpanded);
    header->addWidget(m_disclosure);
    auto *chart = new QLabel;
    chart->setPixmap(symbolImage(QStringLiteral("chart.line.uptrend.xyaxis"), palette().color(QPalette::WindowText), 18,
                                 devicePixelRatioF()));
    header->addWidget(chart);
    header->addWidget(textLabel(LearningCurveCardContent::title, styledFont(font(), TextStyle::headline)));
    header->addStretch();
    m_layout->addWidget(m_header);
    // Extra height goes below the content, never between header and body.
    m_layout->addStretch();

    // The first build also decides whether the card starts hidden for lack of data.
    rebuild();
}

double LearningCurveCard::entryScore(const Entry &entry)
{
    return LearningCurve::entryScore(entry);
}

std::optional<Entry> LearningCurveCard::bestEntry(const QList<Entry> &entries)
{
    return LearningCurve::bestEntry(entries);
}

QStringList LearningCurveCard::historyPersons()
{
    // Always reads the stored history, never a source that was set on a card.
    return learningCurvePersons(storedHistory());
}

void LearningCurveCard::setRefreshToken(const QString &token)
{
    // An unchanged token does nothing; a new one rebuilds, which reads the history source again.
    if (token == m_refresh)
        return;
    m_refresh = token;
    rebuild();
}

void LearningCurveCard::setHistorySource(HistorySource source)
{
    // An empty source falls back to the stored history, so rebuild always has a callable
    // m_history.
    m_history = source ? std::move(source) : HistorySource(storedHistory);
    rebuild();
}

void LearningCurveCard::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    // m_expanded is updated before setChecked, so a toggled signal that comes back stops at the
    // guard above.
    m_expanded = expanded;
    m_disclosure->setChecked(expanded);
    m_disclosure->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    rebuild();
}

void LearningCurveCard::setShowDetails(bool show)
{
    if (show == m_showDetails)
        return;
    m_showDetails = show;
    rebuild();
}

void LearningCurveCard::setSelectedPerson(const std::optional<QString> &person)
{
    if (person == m_selectedPerson)
        return;
    m_selectedPerson = person;
    rebuild();
}

void LearningCurveCard::rebuild()
{
    // Content is computed even when the card is collapsed, because its visible flag decides
    // whether the card is shown at all.
    m_content = learningCurveCardContent(m_history(), m_selectedPerson, m_showDetails);
    if (m_body) {
        // The click that asked for this may come from inside the old body, so it goes
        // later; it leaves the card at once.
        m_layout->removeWidget(m_body);
        m_body->hide();
        // Detached at once, so the layout and the size hint no longer see the old body while it
        // waits for deletion.
        m_body->setParent(nullptr);
        m_body->deleteLater();
        m_body = nullptr;
    }
    // Only undo a hide of our own: showing a card that has no parent yet would open a window.
    if (!m_content.visible) {
        m_hiddenForLackOfData = true;
        hide();
    } else if (m_hiddenForLackOfData) {
        m_hiddenForLackOfData = false;
        show();
    }
    // A collapsed or empty card keeps just the header; updateGeometry lets the parent layout pick
    // up the smaller size.
    if (!m_content.visible || !m_expanded) {
        updateGeometry();
        return;
    }
    m_body = buildBody();
    // Inserted before the trailing stretch, which is always the layout's last item, so spare
    // height stays below the body.
    m_layout->insertWidget(m_layout->count() - 1, m_body);
    m_body->show();
    updateGeometry();
}

QWidget *LearningCurveCard::buildBody()
{
    const QColor secondary = secondaryColor(palette());
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("body"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(14);

    layout->addWidget(textLabel(LearningCurveCardContent::intro, styledFont(font(), TextStyle::callout), secondary, TextFlow::wrapping));
    if (m_content.showsPicker)
        layout->addWidget(buildPicker(), 0, Qt::AlignLeft);

    if (m_content.hasMeasurement) {
        auto *verdictBlock = new QWidget;
        auto *verdictLayout = new QVBoxLayout(verdictBlock);
        clearMargins(verdictLayout, 10);
        verdictLayout->addWidget(buildTiles());
        if (m_content.verdict)
            verdictLayout->addWidget(buildVerdict(*m_content.verdict));
        layout->addWidget(verdictBlock);

        auto *details = new QPushButton(m_content.detailsButton);
        details->setObjectName(QStringLiteral("detailsButton"));
        // The click flips m_showDetails and rebuilds, which deletes this button later; the lambda
        // only touches the card.
        connect(details, &QPushButton::clicked, this, [this] { setShowDetails(!m_showDetails); });
        layout->addWidget(details, 0, Qt::AlignLeft);

        // The model list and the unmeasured note exist only while details are open; closing them
        // builds a body without them.
        if (m_showDetails) {
            layout->addWidget(buildModelList());
            if (m_content.unmeasuredNote)
                layout->addWidget(textLabel(*m_content.unmeasuredNote, styledFont(font(), TextStyle::caption), secondary, TextFlow::wrapping));
        }
    } else {
        layout->addWidget(textLabel(LearningCurveCardContent::noMeasurement, styledFont(font(), TextStyle::callout),
                                secondary, TextFlow::wrapping));
    }

    // The hidden note ends the body whether or not there was a measurement.
    if (m_content.hiddenNote)
        layout->addWidget(textLabel(*m_content.hiddenNote, styledFont(font(), TextStyle::caption), secondary, TextFlow::wrapping));
    return body;
}

QWidget *LearningCurveCard::buildPicker()
{
    auto *picker = new QWidget;
    picker->setObjectName(QStringLiteral("personPicker"));
    picker->setAccessibleName(QStringLiteral("Person"));
    picker->setMaximumWidth(260);
    auto *layout = new QHBoxLayout(picker);
    clearMargins(layout, 0);
    // Owned by the picker, so the group goes away with the old body; being exclusive, it unchecks
    // the other buttons when one is checked.
    auto *group = new QButtonGroup(picker);
    group->setExclusive(true);
    for (qsizetype i = 0; i < m_content.persons.size(); ++i) {
        auto *button = new QPushButton(m_content.personLabels.at(i));
        button->setCheckable(true);
        // The checked state comes from content.person, not from the click, so after a rebuild the
        // chosen person is the one marked.
        button->setChecked(m_content.persons.at(i) == m_content.person);
        group->addButton(button);
        layout->addWidget(button);
        // Copied for each button, because the rebuild that the click starts replaces m_content.
        const QString person = m_content.persons.at(i);
        connect(button, &QPushButton::clicked, this, [this, person] { setSelectedPerson(person); });
    }
    return picker;
}

QWidget *LearningCurveCard::buildTiles()
{
    auto *tiles = new QWidget;
    auto *layout = new QHBoxLayout(tiles);
    clearMargins(layout, 14);
    for (const LearningCurveCardContent::Tile &tile : std::as_const(m_content.tiles))
        layout->addWidget(buildTile(tile), 1, Qt::AlignTop);
    return tiles;
}

QWidget *LearningCurveCard::buildTile(const LearningCurveCardContent::Tile &tile)
{
    const QColor secondary = secondaryColor(palette());
    auto *box = new RoundedBox(8, [](const QWidget *tile) { return labelColor(tile->palette(), quaternaryAlpha * 0.18); });
    box->setObjectName(QStringLiteral("scoreTile"));
    QVBoxLayout *layout = box->stack();
    layout->setSpacing(2);
    layout->addWidget(textLabel(tile.title, styledFont(font(), TextStyle::caption), secondary, TextFlow::wrapping));

    auto *scoreLine = new QHBoxLayout;
    scoreLine->setSpacing(6);
    QFont scoreFont = font();
    // Scales the score to 32 points for a 13-point base font; 12-point text gives about 29.5. A
    // font sized in pixels reports no point size, so 10 is assumed, giving about 24.6.
    scoreFont.setPointSizeF(32 * (font().pointSizeF() > 0 ? font().pointSizeF() : 10.0) / 13.0);
    scoreFont.setBold(true);
    // The score and its caption share a baseline, so the large figure and the small text line up.
    scoreLine->addWidget(textLabel(tile.scoreText, scoreFont), 0, Qt::AlignBaseline);
    scoreLine->addWidget(textLabel(QStringLiteral("von 100 richtig"), styledFont(font(), TextStyle::callout, QFont::DemiBold),
                               secondary),
                         0, Qt::AlignBaseline);
    scoreLine->addStretch();
    layout->addLayout(scoreLine);

    QFont comparisonFont = styledFont(font(), TextStyle::caption);
    // First runs keep the secondary colour and the normal caption weight. same only turns the text
    // semi-bold, while better and worse also change its colour.
    std::optional<QColor> comparisonColor = secondary;
    switch (tile.trend) {
    case LearningCurveCardContent::Trend::better:
        comparisonFont.setWeight(QFont::DemiBold);
        comparisonColor = Color::systemGreen.resolved(this);
        break;
    case LearningCurveCardContent::Trend::worse:
        comparisonFont.setWeight(QFont::DemiBold);
        comparisonColor = Color::systemRed.resolved(this);
        break;
    case LearningCurveCardContent::Trend::same:
        comparisonFont.setWeight(QFont::DemiBold);
        break;
    case LearningCurveCardContent::Trend::first:
        break;
    }
    layout->addWidget(textLabel(tile.comparison, comparisonFont, comparisonColor, TextFlow::wrapping));
    return box;
}

QWidget *LearningCurveCard::buildVerdict(const QString &text)
{
    auto *box = new RoundedBox(8, [](const QWidget *verdict) { return Color::themeBackground.resolved(verdict); });
    box->setObjectName(QStringLiteral("verdict"));
    QVBoxLayout *layout = box->stack();
    layout->setContentsMargins(12, 8, 12, 8);
    layout->addWidget(textLabel(text, styledFont(font(), TextStyle::callout), std::nullopt, TextFlow::wrapping));
    return box;
}

QWidget *LearningCurveCard::buildModelList()
{
    const QColor secondary = secondaryColor(palette());
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("modelList"));
    auto *layout = new QVBoxLayout(list);
    clearMargins(layout, 0);
    QLabel *heading = textLabel(LearningCurveCardContent::listTitle, styledFont(font(), TextStyle::subheadline, QFont::DemiBold));
    heading->setContentsMargins(0, 0, 0, 6);
    layout->addWidget(heading);
    for (qsizetype i = 0; i < m_content.rows.size(); ++i) {
        if (i > 0) {
            // A divider goes only between rows, never before the first row or after the last.
            auto *divider = new RoundedBox(0, [](const QWidget *line) { return labelColor(line->palette(), separatorAlpha); });
            divider->setFixedHeight(1);
            layout->addWidget(divider);
        }
        layout->addWidget(buildRow(m_content.rows.at(i)));
    }
    QLabel *footnote = textLabel(LearningCurveCardContent::listFootnote, styledFont(font(), TextStyle::caption), secondary, TextFlow::wrapping);
    footnote->setContentsMargins(0, 6, 0, 0);
    layout->addWidget(footnote);
    return list;
}

QWidget *LearningCurveCard::buildRow(const LearningCurveCardContent::Row &row)
{
    const QColor secondary = secondaryColor(palette());
    auto *rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("modelRow"));
    auto *layout = new QHBoxLayout(rowWidget);
    layout->setContentsMargins(0, 9, 0, 9);
    layout->setSpacing(14);

    auto *left = new QWidget;
    // The fixed 170-pixel name column makes the bars of every row start at the same place.
    left->setFixedWidth(170);
    auto *leftLayout = new QVBoxLayout(left);
    clearMargins(leftLayout, 2);
    auto *nameLine = new QHBoxLayout;
    nameLine->setSpacing(6);
    nameLine->addWidget(textLabel(row.model, styledFont(font(), TextStyle::callout, QFont::DemiBold)));
    if (row.best) {
        nameLine->addWidget(textLabel(LearningCurveCardContent::bestMark, styledFont(font(), TextStyle::caption2, QFont::Bold),
                                  Color::systemOrange.resolved(this)));
    }
    nameLine->addStretch();
    leftLayout->addLayout(nameLine);
    leftLayout->addWidget(textLabel(row.detail, styledFont(font(), TextStyle::caption), secondary));
    leftLayout->addWidget(textLabel(row.sizeText, styledFont(font(), TextStyle::caption), secondary));
    layout->addWidget(left);

    auto *right = new QWidget;
    auto *rightLayout = new QVBoxLayout(right);
    clearMargins(rightLayout, 4);
    rightLayout->setAlignment(Qt::AlignVCenter);
    for (const LearningCurveCardContent::Bar &bar : row.bars)
        rightLayout->addWidget(buildBarLine(bar));
    layout->addWidget(right, 1, Qt::AlignVCenter);
    return rowWidget;
}

QWidget *LearningCurveCard::buildBarLine(const LearningCurveCardContent::Bar &bar)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    clearMargins(layout, 8);
    QLabel *name = textLabel(bar.label, styledFont(font(), TextStyle::caption));
    // Fixed widths for the label and the value make every bar start and end at the same x in all
    // rows.
    name->setFixedWidth(52);
    layout->addWidget(name);
    // Word scores are drawn in blue, every other series in purple.
    const ThemeColor color = bar.series == LearningCurveCardContent::Series::words ? Color::themeBlue
                                                                                    : Color::themePurple;
    layout->addWidget(new ScoreBar(bar.score, color), 1);
    QLabel *value = textLabel(bar.valueText, styledFont(font(), TextStyle::caption, QFont::DemiBold));
    value->setFixedWidth(40);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(value);
    return line;
}

void LearningCurveCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the 1.5-pixel pen, so the whole stroke stays inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setBrush(Color::themeCard.resolved(palette()));
    QColor border = labelColor(palette(), separatorAlpha);
    // The border is the separator tint at 90 % of its opacity.
    border.setAlphaF(border.alphaF() * 0.9);
    painter.setPen(QPen(border, 1.5));
    painter.drawRoundedRect(box, 10, 10);
}

void LearningCurveCard::changeEvent(QEvent *event)
{
    // The base class handles the event first; the m_layout check below skips a palette change that
    // arrives before the constructor has made the layout.
    QWidget::changeEvent(event);
    // Text colours are set when the card is built; a new appearance needs a new build.
    if (event->type() == QEvent::PaletteChange && m_layout)
        rebuild();
}

} // namespace Halvora
