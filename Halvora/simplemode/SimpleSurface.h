#pragma once

#include "theme/TalvoTheme.h"

#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace Halvora {

// A rounded shape behind the guided screens' cards, badges and capsules: a fill and an
// inner border, each a theme colour at an opacity, resolved while painting so a change of
// appearance recolours it. A radius below zero draws a capsule.
class SimpleSurface : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double radius = 14;
        ThemeColor fill = Color::themeCard;
        double fillOpacity = 1;
        std::optional<ThemeColor> border = Color::themeBlue;
        double borderOpacity = 0.18;
        double borderWidth = 1;
        // Of the whole shape and its content: a card that can't be chosen is dimmed.
        double opacity = 1;
    };

    explicit SimpleSurface(const Look &look, QWidget *parent = nullptr);

    const Look &look() const { return m_look; }
    void setLook(const Look &look);
    QVBoxLayout *stack() const { return m_stack; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Look m_look;
    QVBoxLayout *m_stack;
};

// A surface that is clickable over its whole area, optionally with a small control over
// its top trailing corner (12 from the top, 14 from the trailing edge).
class ClickableSurface : public SimpleSurface {
    Q_OBJECT
public:
    ClickableSurface(const Look &look, std::function<void()> onClick, QWidget *parent = nullptr);

    void setCorner(QWidget *corner);
    void click();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeCorner();

    std::function<void()> m_onClick;
    QWidget *m_corner = nullptr;
};

} // namespace Halvora
