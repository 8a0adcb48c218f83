/*
 * Pulses a widget through an opacity effect installed on it. While the pulse is active, a looping
 * animation eases the opacity from 1 down to faintest and back within each cycle. When animations
 * are held still, no animation is made, so setActive only records the state and the widget stays
 * at full opacity.
 */
#include "PulseEffect.h"

#include "StillPictures.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace Halvora {

PulseEffect::PulseEffect(QWidget *target)
    : QObject(target), m_target(target), m_effect(new QGraphicsOpacityEffect(target))
{
    m_effect->setOpacity(1);
    // Off while the widget stands at full strength: an effect costs an extra render pass.
    m_effect->setEnabled(false);
    target->setGraphicsEffect(m_effect);
    if (animationsHeldStill())
        return;
    m_cycle = new QVariantAnimation(this);
    m_cycle->setDuration(cycleMilliseconds);
    m_cycle->setKeyValueAt(0, 1.0);
    m_cycle->setKeyValueAt(0.5, faintest);
    m_cycle->setKeyValueAt(1, 1.0);
    m_cycle->setEasingCurve(QEasingCurve::InOutSine);
    m_cycle->setLoopCount(-1);
    connect(m_cycle, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { m_effect->setOpacity(value.toDouble()); });
}

void PulseEffect::setActive(bool on)
{
    if (on == m_active)
        return;
    m_active = on;
    if (!m_cycle)
        return;
    if (on) {
        m_effect->setEnabled(true);
        m_cycle->start();
        return;
    }
    // Stopping leaves the last faded value behind, so the opacity is set back to 1 and the effect
    // switched off, and the widget draws as it would without the effect.
    m_cycle->stop();
    m_effect->setOpacity(1);
    m_effect->setEnabled(false);
}

double PulseEffect::opacity() const
{
    return m_effect->isEnabled() ? m_effect->opacity() : 1.0;
}

} // namespace Halvora
