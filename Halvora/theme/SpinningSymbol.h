#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace Halvora {

// A system symbol that turns clockwise, one full turn every 1.2 s, for as long as it is
// on screen. It starts at 0° each time it is made.
class SpinningSymbol : public QWidget {
    Q_OBJECT
public:
    static constexpr int turnMilliseconds = 1200;
    static constexpr int defaultSymbolSize = 16;

    explicit SpinningSymbol(const QString &systemName, QWidget *parent = nullptr);
    ~SpinningSymbol() override;

    QString systemName() const { return m_systemName; }
    void setSystemName(const QString &name);

    // The symbol's side in pixels.
    int symbolSize() const { return m_symbolSize; }
    void setSymbolSize(int size);
    // The symbol's colour; the palette's text colour when none is set.
    void setColor(const std::optional<QColor> &color);
    QColor effectiveColor() const;

    // Current rotation in degrees, 0 ≤ angle < 360.
    qreal angle() const { return m_angle; }
    // Whether it turns at all; a symbol that doesn't stands at 0°.
    bool turns() const { return m_turns; }
    void setTurns(bool on);
    bool isTurning() const;

    // Holds this symbol still at `angle` (tests, screenshots); none lets it turn again.
    void freeze(std::optional<qreal> angle);
    // The same for every symbol made from now on, so a whole screen can be pictured still.
    static void freezeNewSymbols(std::optional<qreal> angle);

    // The turn's clock, so tests can move it without waiting.
    QVariantAnimation *turnAnimation() const { return m_turn; }

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setAngle(qreal angle);
    void updateTurn();

    QString m_systemName;
    int m_symbolSize = defaultSymbolSize;
    std::optional<QColor> m_color;
    qreal m_angle = 0;
    bool m_turns = true;
    std::optional<qreal> m_frozenAngle;
    QVariantAnimation *m_turn = nullptr;
};

} // namespace Halvora
