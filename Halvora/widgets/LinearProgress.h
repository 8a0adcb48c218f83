#pragma once

#include <QColor>
#include <QWidget>

#include <optional>

namespace Halvora {

// A thin progress bar: a faint track and, over it, the done share in the tint (the
// accent colour unless given). It takes the width it is offered.
class LinearProgress : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 6;

    explicit LinearProgress(std::optional<QColor> tint = std::nullopt, QWidget *parent = nullptr);

    // Clamped to 0…1.
    double value() const { return m_value; }
    void setValue(double value);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_tint;
    double m_value = 0;
};

} // namespace Halvora
