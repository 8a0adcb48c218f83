/*
 * Draws a named symbol rotated by an angle, and drives that angle with an endless linear 0–360°
 * animation. Each change to whether it should turn goes through updateTurn: construction,
 * setTurns, freeze, show and hide. updateTurn stops, pauses, resumes or starts the animation. Each
 * animation step goes through setAngle, which normalises the angle and repaints. A file-wide
 * frozen angle set by freezeNewSymbols is copied into a symbol only when it is constructed.
 */
#include "SpinningSymbol.h"

#include "SymbolImage.h"

#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace Halvora {

namespace {

std::optional<qreal> &frozenAngleForNewSymbols()
{
    static std::optional<qreal> angle;
    return angle;
}

} // namespace

SpinningSymbol::SpinningSymbol(const QString &systemName, QWidget *parent)
    : QWidget(parent)
    , m_systemName(systemName)
    , m_frozenAngle(frozenAngleForNewSymbols())
    , m_turn(new QVariantAnimation(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(turnMilliseconds);
    // A loop count of -1 repeats forever, so the turn ends only through stop or pause in
    // updateTurn.
    m_turn->setLoopCount(-1);
    m_turn->setEasingCurve(QEasingCurve::Linear);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        setAngle(value.toReal());
    });
    // A symbol made while hidden does not start turning here; its first showEvent starts it.
    updateTurn();
}

SpinningSymbol::~SpinningSymbol() = default;

void SpinningSymbol::setSystemName(const QString &name)
{
    if (name == m_systemName)
        return;
    m_systemName = name;
    update();
}

void SpinningSymbol::setSymbolSize(int size)
{
    if (size == m_symbolSize)
        return;
    m_symbolSize = size;
    updateGeometry();
    update();
}

void SpinningSymbol::setColor(const std::optional<QColor> &color)
{
    m_color = color;
    update();
}

QColor SpinningSymbol::effectiveColor() const
{
    return m_color.value_or(palette().color(QPalette::WindowText));
}

void SpinningSymbol::setTurns(bool on)
{
    if (on == m_turns)
        return;
    m_turns = on;
    updateTurn();
}

bool SpinningSymbol::isTurning() const
{
    return m_turn->state() == QAbstractAnimation::Running;
}

void SpinningSymbol::freeze(std::optional<qreal> angle)
{
    m_frozenAngle = angle;
    updateTurn();
}

void SpinningSymbol::freezeNewSymbols(std::optional<qreal> angle)
{
    frozenAngleForNewSymbols() = angle;
}

QSize SpinningSymbol::sizeHint() const
{
    return QSize(m_symbolSize, m_symbolSize);
}

void SpinningSymbol::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateTurn();
}

void SpinningSymbol::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateTurn();
}

void SpinningSymbol::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    const QPixmap image = symbolImage(m_systemName, effectiveColor(), m_symbolSize, ratio);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(m_angle); // clockwise, y grows downwards
    painter.drawPixmap(QPointF(-m_symbolSize / 2.0, -m_symbolSize / 2.0), image);
}

void SpinningSymbol::setAngle(qreal angle)
{
    // fmod keeps the sign, so -30 becomes 330 after the correction and 720 becomes 0, which keeps
    // 0 ≤ angle < 360.
    angle = std::fmod(angle, 360.0);
    if (angle < 0)
        angle += 360;
    if (angle == m_angle)
        return;
    m_angle = angle;
    update();
}

// A still symbol stands at 0°, a frozen one at its angle; any other turns while shown.
// Hiding pauses the turn, so a symbol shown again goes on from where it stood.
void SpinningSymbol::updateTurn()
{
    if (!m_turns) {
        m_turn->stop();
        setAngle(0);
        return;
    }
    if (m_frozenAngle) {
        m_turn->stop();
        setAngle(*m_frozenAngle);
        return;
    }
    if (!isVisible()) {
        // Only a running animation is paused; a stopped one stays stopped, so the first showing
        // starts it from 0.
        if (m_turn->state() == QAbstractAnimation::Running)
            m_turn->pause();
        return;
    }
    // A paused turn resumes from its current value; only a stopped one starts over from the start
    // value.
    if (m_turn->state() == QAbstractAnimation::Paused)
        m_turn->resume();
    else if (m_turn->state() == QAbstractAnimation::Stopped)
        m_turn->start();
}

} // namespace Halvora
