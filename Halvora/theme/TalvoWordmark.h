#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace Halvora {

// The two-part wordmark: the lettering, tinted in the brand blue, and beside it the
// round mark in its own colours. All sizes scale from the height.
class TalvoWordmark : public QWidget {
    Q_OBJECT
public:
    // The two pictures' own frames at scale 1.
    static constexpr QSizeF letteringSize{637, 262};
    static constexpr QSizeF markSize{209, 260};
    static constexpr qreal designHeight = 262;
    static constexpr qreal spacing = 5;
    static constexpr qreal markDrop = 5;

    struct Layout {
        qreal scale = 0;
        QRectF lettering; // top aligned, at the left
        QRectF mark;      // after the gap, moved down
        QSizeF size;      // room for both, the moved mark included
    };
    static Layout layout(qreal height);

    // The lettering as a template: only its shape counts, filled with `tint`.
    static void paintLettering(QPainter &painter, const QRectF &frame, const QColor &tint);
    // The mark in its own colours, the same in light and dark surroundings.
    static void paintMark(QPainter &painter, const QRectF &frame);
    static void paint(QPainter &painter, const Layout &layout, const QColor &tint);

    explicit TalvoWordmark(qreal height, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Layout m_layout;
};

} // namespace Halvora
