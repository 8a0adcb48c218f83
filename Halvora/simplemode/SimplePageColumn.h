#pragma once

#include <QWidget>

class QVBoxLayout;

namespace Halvora {

// The column every guided screen stands in: a stack 22 points apart, at most 760 points
// wide, centred in the window, 12 points from the top and the bottom.
class SimplePageColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximumWidth = 760;
    static constexpr int spacing = 22;
    static constexpr int verticalPadding = 12;

    explicit SimplePageColumn(QWidget *parent = nullptr);

    QVBoxLayout *stack() const { return m_stack; }
    QWidget *column() const { return m_column; }

private:
    QWidget *m_column;
    QVBoxLayout *m_stack;
};

} // namespace Halvora
