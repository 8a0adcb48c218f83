#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace Halvora {

// A box with rounded corners, filled with a colour that follows the appearance, holding a
// vertical stack 12 points inside its edges. It takes the width it is offered and never
// gets shorter than its content.
class RoundedBox : public QWidget {
public:
    // Resolved while painting, from the box's own palette.
    using Fill = std::function<QColor(const QWidget *)>;

    // `opacity` scales the fill's own opacity, for a faint tint of a strong colour.
    RoundedBox(double radius, Fill fill, double opacity = 1, QWidget *parent = nullptr);

    QVBoxLayout *stack() const { return m_stack; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_radius;
    Fill m_fill;
    double m_opacity;
    QVBoxLayout *m_stack;
};

} // namespace Halvora
