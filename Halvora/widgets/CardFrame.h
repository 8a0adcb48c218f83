#pragma once

#include <QWidget>

class QVBoxLayout;

namespace Halvora {

// The frame cards wear: the card colour of the theme inside rounded corners, with a
// hairline border drawn inside the edge. It adds no padding; the content brings its own.
//   expert: radius 10, the separator colour at 0.9 opacity, 1.5 wide;
//   simple: radius 14, the brand blue at 0.18 opacity, 1 wide.
class CardFrame : public QWidget {
    Q_OBJECT
public:
    enum class Kind { expert, simple };

    struct Look {
        double radius = 0;
        double borderWidth = 0;
    };
    static Look look(Kind kind);

    // Takes `content` into its stack when given.
    explicit CardFrame(Kind kind, QWidget *content = nullptr, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QVBoxLayout *stack() const { return m_stack; }
    // The border's colour over the frame's own palette.
    QColor borderColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QVBoxLayout *m_stack;
};

} // namespace Halvora
