#pragma once

#include <QImage>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace Halvora {

// A bubble that opens below a control, its arrow pointing up at the control's bottom
// edge. It closes when the user clicks elsewhere or presses Escape, and then says so.
class Popover : public QWidget {
    Q_OBJECT
public:
    static constexpr int arrowHeight = 8;
    static constexpr int arrowHalfWidth = 9;
    static constexpr int radius = 10;

    explicit Popover(QWidget *parent = nullptr);

    // The content's stack; its margins are the content's padding.
    QVBoxLayout *stack() const { return m_stack; }

    // Opens below `anchor`, the arrow centred on it, moved sideways to stay on screen.
    void openBelow(QWidget *anchor);
    // The top left of the popover and its arrow's x for an anchor's bottom centre, with
    // the popover kept inside `screen`.
    struct Placement {
        QPoint topLeft;
        int arrowX = 0;
    };
    static Placement place(const QPoint &anchorBottomCentre, const QSize &size, const QRect &screen);

    // The popover drawn as it looks when open, for pictures of a screen; its arrow at
    // `arrowX` (the middle when not given).
    QImage picture(std::optional<int> arrowX = std::nullopt);

    // Its content's size, with every wrapped line at the popover's width.
    void fitSize();

signals:
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QVBoxLayout *m_stack;
    int m_arrowX = 0;
};

} // namespace Halvora
