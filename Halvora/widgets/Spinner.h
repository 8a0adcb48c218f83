#pragma once

#include "StyledButton.h"

#include <QColor>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace Halvora {

// The indeterminate progress spinner: twelve spokes whose brightest one goes round once
// a second while the spinner is on screen. Small is 16 points, regular 32, large 40.
class Spinner : public QWidget {
    Q_OBJECT
public:
    static constexpr int spokes = 12;
    static constexpr int turnMilliseconds = 1000;
    static int side(ControlSize size);

    explicit Spinner(ControlSize size = ControlSize::regular, std::optional<QColor> tint = std::nullopt,
                     QWidget *parent = nullptr);
    ~Spinner() override;

    // The spoke drawn brightest, 0…11.
    int leadingSpoke() const { return m_leading; }
    bool isTurning() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    ControlSize m_size;
    std::optional<QColor> m_tint;
    bool m_frozen;
    int m_leading = 0;
    QVariantAnimation *m_turn = nullptr;
};

} // namespace Halvora
