#pragma once

#include <QObject>

class QGraphicsOpacityEffect;
class QVariantAnimation;
class QWidget;

namespace Halvora {

// Lets a widget fade out to a third and back, once a second, while it is active; an
// inactive widget stands at full strength. Owned by the widget it pulses.
class PulseEffect : public QObject {
    Q_OBJECT
public:
    static constexpr int cycleMilliseconds = 1000;
    static constexpr double faintest = 0.35;

    explicit PulseEffect(QWidget *target);

    bool isActive() const { return m_active; }
    void setActive(bool on);
    // The target's opacity now.
    double opacity() const;

private:
    QWidget *m_target;
    QGraphicsOpacityEffect *m_effect;
    QVariantAnimation *m_cycle = nullptr;
    bool m_active = false;
};

} // namespace Halvora
