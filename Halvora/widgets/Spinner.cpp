/*
 * Draws and turns a spoked spinner. The constructor fixes a square size from the control size and,
 * unless animations are held still, makes a looping animation counting 0 to spokes per turn, which
 * runs only between show and hide. Each new count moves the leading spoke and repaints. paintEvent
 * draws every spoke rotated about the centre, fainter the farther it is behind the leader.
 */
#include "Spinner.h"

#include "StillPictures.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace Halvora {

int Spinner::side(ControlSize size)
{
    switch (size) {
    case ControlSize::small:
        return 16;
    case ControlSize::regular:
        return 32;
    case ControlSize::large:
        return 40;
    }
    // Reached only for a value outside the enumeration.
    return 32;
}

Spinner::Spinner(ControlSize size, std::optional<QColor> tint, QWidget *parent)
    : QWidget(parent), m_size(size), m_tint(std::move(tint)), m_frozen(animationsHeldStill())
{
    setFixedSize(sizeHint());
    setAccessibleName(QStringLiteral("progress"));
    if (m_frozen)
        return;
    m_turn = new QVariantAnimation(this);
    m_turn->setStartValue(0);
    m_turn->setEndValue(spokes);
    m_turn->setDuration(turnMilliseconds);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // The count reaches spokes at the end of each loop, and the modulo folds it back to 0; a
        // count that leaves the leader where it was skips the repaint.
        const int leading = value.toInt() % spokes;
        if (leading == m_leading)
            return;
        m_leading = leading;
        update();
    });
}

Spinner::~Spinner() = default;

bool Spinner::isTurning() const
{
    return m_turn && m_turn->state() == QAbstractAnimation::Running;
}

QSize Spinner::sizeHint() const
{
    return QSize(side(m_size), side(m_size));
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_turn)
        m_turn->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_turn)
        m_turn->stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double s = std::min(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor base = m_tint.value_or(palette().color(QPalette::WindowText));
    QPen pen(base, std::max(1.5, s * 0.09), Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        // The leading spoke at full strength, the ones behind it fading.
        const int behind = (m_leading - i + spokes) % spokes;
        QColor color = base;
        // A spoke five behind the leader draws at 1 − 5 × 0.075 = 0.625 of the base alpha; eleven
        // behind would give 0.175, so the 0.18 floor holds.
        color.setAlphaF(base.alphaF() * std::max(0.18, 1.0 - behind * 0.075));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        painter.rotate(i * 360.0 / spokes);
        painter.drawLine(QPointF(0, -s * 0.25), QPointF(0, -s * 0.44));
        painter.restore();
    }
}

} // namespace Halvora
