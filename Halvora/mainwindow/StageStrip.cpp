/*
 * Draws a run's progress. StageStripCard listens to the pipeline's changed signal, and refresh
 * packs the planned stages, the current stage, the finished flag and the training progress into
 * StageStripValues. StageStrip::setValues rebuilds the icon row only when the stages or their
 * states differ, then fills the step text and the progress block from the helpers in
 * StageStripContent. Each state gets its own icon: a green check, a pulsing dot or an empty ring.
 * The icons are joined by connectors styled from the stage on their left. PulsingDot runs a
 * looping animation only while it is active and visible, and holds a fixed phase when animations
 * are held still.
 */
#include "StageStrip.h"

#include "CardBackground.h"
#include "pipeline/PipelineRunner.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/LinearProgress.h"
#include "widgets/StillPictures.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace Halvora {

namespace {

// The shared square for every stage icon and the height of the icon row, so icons and connectors
// line up.
constexpr int iconFrame = 22;

void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A circle outline of 14 points in a 22-point frame: a stage still to come.
class EmptyRing : public QWidget {
public:
    EmptyRing() { setFixedSize(iconFrame, iconFrame); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The ellipse has its centre at 4.75 + 12.5 / 2 = 11, the middle of the 22-point frame;
        // with the 1.5 pen its outer edge spans 12.5 + 1.5 = 14 points.
        painter.setPen(QPen(labelColor(palette(), secondaryAlpha * 0.5), 1.5));
        painter.drawEllipse(QRectF(4.75, 4.75, 12.5, 12.5));
    }
};

// The check of a done stage, repainted in the current appearance's green.
class GreenCheck : public QWidget {
public:
    GreenCheck() { setFixedSize(iconFrame, iconFrame); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // An 18-point symbol in the 22-point frame sits at an offset of (22 − 18) / 2 = 2 on each
        // side.
        const int side = 18;
        // The green is resolved and the pixmap rendered at each paint, at the screen's pixel
        // ratio, so a change of appearance shows on the next repaint.
        painter.drawPixmap((width() - side) / 2, (height() - side) / 2,
                           symbolImage(QStringLiteral("checkmark.circle.fill"), Color::systemGreen.resolved(this), side,
                                       devicePixelRatioF()));
    }
};

// The line between two stage icons, 2 points high, sharing the row's free width.
class Connector : public QWidget {
public:
    explicit Connector(ConnectorLook look) : m_look(look)
    {
        setFixedHeight(2);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // After a done stage the line is green at 0.6 opacity; otherwise it is the secondary
        // colour at 0.25. The opacity multiplies the colour's own alpha.
        QColor color = m_look.green ? Color::systemGreen.resolved(this) : secondaryColor(palette());
        color.setAlphaF(color.alphaF() * m_look.opacity);
        QPainter(this).fillRect(rect(), color);
    }

private:
    ConnectorLook m_look;
};

} // namespace

PulsingDot::PulsingDot(bool active, QWidget *parent)
    : QWidget(parent), m_active(active), m_still(animationsHeldStill())
{
    setFixedSize(20, 20);
    // Held still, no animation is made: m_cycle stays null, isPulsing is false, updatePulse does
    // nothing, and the ring stays at phase 0.4.
    if (m_still) {
        m_phase = stillPhase;
        return;
    }
    m_cycle = new QVariantAnimation(this);
    m_cycle->setStartValue(0.0);
    m_cycle->setEndValue(1.0);
    m_cycle->setDuration(cycleMilliseconds);
    m_cycle->setEasingCurve(QEasingCurve::OutCubic);
    // A loop count of -1 repeats the cycle until it is stopped.
    m_cycle->setLoopCount(-1);
    connect(m_cycle, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_phase = value.toDouble();
        update();
    });
}

void PulsingDot::setActive(bool on)
{
    // Setting the same state again returns early, so the running cycle is not restarted.
    if (on == m_active)
        return;
    m_active = on;
    updatePulse();
    update();
}

bool PulsingDot::isPulsing() const
{
    return m_cycle && m_cycle->state() == QAbstractAnimation::Running;
}

double PulsingDot::ringScale() const
{
    // The scale goes from 0.4 at phase 0 to 1.0 at phase 1. With the radius of 10 used in
    // painting, the ring grows from 4 points, inside the 5-point dot, to 10 points, the edge of
    // the 20-point widget.
    return 0.4 + 0.6 * m_phase;
}

double PulsingDot::ringOpacity() const
{
    // The opacity goes from 0.7 at phase 0 down to 0 at phase 1. At the still phase of 0.4 this
    // gives a scale of 0.64 and an opacity of 0.42. An inactive dot gets 0, so no ring is painted.
    return m_active ? 0.7 * (1 - m_phase) : 0;
}

void PulsingDot::updatePulse()
{
    if (!m_cycle)
        return;
    // Each start begins a cycle afresh; a stop leaves no ring behind.
    m_cycle->stop();
    m_phase = 0;
    // Only a visible dot starts its cycle; showEvent calls this again, so a dot made active while
    // hidden begins pulsing when it is shown.
    if (m_active && isVisible())
        m_cycle->start();
}

void PulsingDot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updatePulse();
}

void PulsingDot::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hiding only stops the cycle; the next show resets the phase to 0 through updatePulse.
    if (m_cycle)
        m_cycle->stop();
}

void PulsingDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QColor green = Color::systemGreen.resolved(this);
    // The ring is painted before the dot, so the solid 5-point dot stays on top.
    if (ringOpacity() > 0) {
        QColor ring = green;
        ring.setAlphaF(ringOpacity());
        painter.setBrush(ring);
        const double radius = 10 * ringScale();
        painter.drawEllipse(centre, radius, radius);
    }
    painter.setBrush(m_active ? green : labelColor(palette(), secondaryAlpha * 0.5));
    painter.drawEllipse(centre, 5.0, 5.0);
}

StageStrip::StageStrip(QWidget *parent)
    : QWidget(parent),
      m_row(new QHBoxLayout),
      m_title(textLabel(QString(), TextStyle::body, QFont::DemiBold, std::nullopt, TextFlow::wrapping)),
      m_explanation(textLabel(QString(), TextStyle::caption, QFont::Normal, std::nullopt, TextFlow::wrapping)),
      m_progressBlock(new QWidget),
      m_bar(new LinearProgress),
      m_percent(textLabel(QString(), TextStyle::caption, QFont::Normal, std::nullopt, TextFlow::line)),
      m_remaining(textLabel(QString(), TextStyle::caption, QFont::Normal, std::nullopt, TextFlow::line))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);

    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    auto *rowBox = new QWidget;
    rowBox->setFixedHeight(iconFrame);
    rowBox->setLayout(m_row);
    stack->addWidget(rowBox);

    auto *text = new QWidget;
    text->setMinimumHeight(40);
    auto *textStack = new QVBoxLayout(text);
    textStack->setContentsMargins(0, 0, 0, 0);
    textStack->setSpacing(2);
    textStack->addWidget(m_title);
    textStack->addWidget(m_explanation);
    textStack->addStretch(1);
    // At most two lines of explanation.
    m_explanation->setMaximumHeight(2 * m_explanation->fontMetrics().lineSpacing() + 1);
    stack->addWidget(text);

    auto *progress = new QVBoxLayout(m_progressBlock);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(4);
    progress->addWidget(m_bar);
    auto *line = rowLayout();
    line->addWidget(m_percent);
    line->addWidget(m_remaining);
    line->addStretch(1);
    progress->addLayout(line);
    keepSizeWhenHidden(m_progressBlock);
    stack->addWidget(m_progressBlock);

    // The starting values show the stages without compare, each one to do, with no active stage.
    // That gives the text for a run not yet started and hides the progress block.
    setValues({stripStages(false), [](PipelineStage) { return StageState::todo; }, std::nullopt, false, {}, {}});
    recolor();
}

void StageStrip::setValues(StageStripValues values)
{
    m_values = std::move(values);
    rebuildRow();
    // The active stage comes from the state function rather than from the current field, so the
    // text always matches the icon that pulses.
    const std::optional<PipelineStage> active = activeStage(m_values);
    const StepText text = stepText(active, m_values.finished);
    m_title->setText(text.title);
    m_explanation->setText(text.explanation);
    const ProgressRow row = progressRow(active, m_values.progress, m_values.remaining);
    m_bar->setValue(row.value);
    m_percent->setText(row.percent);
    m_remaining->setText(row.remaining.value_or(QString()));
    m_remaining->setVisible(row.remaining.has_value());
    // The progress block is visible only while training runs and a progress value is known.
    m_progressBlock->setVisible(row.visible);
}

void StageStrip::rebuildRow()
{
    QList<std::pair<PipelineStage, StageState>> shown;
    // Without a state function every stage shows as still to do.
    for (PipelineStage stage : std::as_const(m_values.stages))
        shown.append({stage, m_values.state ? m_values.state(stage) : StageState::todo});
    // Only a change of the stages or their states touches the row: a progress line must
    // not restart the running stage's pulse.
    if (shown == m_shownRow && !m_icons.isEmpty())
        return;
    m_shownRow = shown;
    clearLayout(m_row);
    m_icons.clear();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const auto [stage, state] = shown[i];
        QWidget *icon = nullptr;
        switch (stageIcon(state)) {
        case StageIcon::greenCheck:
            icon = new GreenCheck;
            break;
        case StageIcon::pulsingDot: {
            // Centred in the same frame as the other icons.
            icon = new QWidget;
            icon->setFixedSize(iconFrame, iconFrame);
            auto *centre = new QHBoxLayout(icon);
            centre->setContentsMargins(1, 1, 1, 1);
            // The 20-point dot inside the 1-point margins fills the 22-point frame.
            centre->addWidget(new PulsingDot(true));
            break;
        }
        case StageIcon::emptyRing:
            icon = new EmptyRing;
            break;
        }
        // The stage's title serves as both the tooltip and the accessible name, since an icon
        // alone has no text.
        setPlainToolTip(icon, title(stage));
        icon->setAccessibleName(title(stage));
        m_icons.append(icon);
        m_row->addWidget(icon);
        // A connector follows every icon except the last. It is styled from the state of the stage
        // on its left, and its stretch of 1 lets all the lines share the row's free width.
        if (i + 1 < shown.size())
            m_row->addWidget(new Connector(connectorLook(state)), 1, Qt::AlignVCenter);
    }
}

void StageStrip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        recolor();
}

void StageStrip::recolor()
{
    const QColor secondary = secondaryColor(palette());
    for (QLabel *label : {m_explanation, m_percent, m_remaining}) {
        // A label is only given a new palette when its text colour differs from the secondary
        // colour.
        if (label->palette().color(QPalette::WindowText) != secondary)
            setTextColor(label, secondary);
    }
}

StageStripCard::StageStripCard(PipelineRunner *pipeline, QWidget *parent)
    : QWidget(parent), m_pipeline(pipeline), m_strip(new StageStrip)
{
    auto *content = new QWidget;
    auto *padding = new QVBoxLayout(content);
    padding->setContentsMargins(18, 14, 18, 14);
    padding->addWidget(m_strip);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(cardBackground(content));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (pipeline) {
        connect(pipeline, &PipelineRunner::changed, this, [this](PipelineState::Fields fields) {
            using Field = PipelineState::Field;
            // Only changes to these fields alter what the strip shows, so other pipeline changes
            // cause no refresh.
            if (fields & (Field::currentStage | Field::comparePlanned | Field::finishedFolder | Field::trainProgress))
                refresh();
        });
    }
    // Refreshing once at construction makes the strip match the pipeline's state before its first
    // change arrives.
    refresh();
}

void StageStripCard::refresh()
{
    // With the pipeline null or destroyed, the strip keeps its last values.
    if (!m_pipeline)
        return;
    const std::optional<PipelineStage> current = m_pipeline->currentStage();
    const bool finished = m_pipeline->finishedFolder().has_value();
    // The state function captures the current stage and the finished flag by value, so it keeps
    // answering for this snapshot even after the pipeline moves on.
    m_strip->setValues({stripStages(m_pipeline->comparePlanned()),
                        [current, finished](PipelineStage stage) { return stageState(stage, current, finished); },
                        current, finished, m_pipeline->trainProgress(), m_pipeline->trainRemainingTime()});
}

} // namespace Halvora
