#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

namespace Halvora {

// The brand wave: a handwritten line with two dots behind its end, in the brand blue.
// `box` is the part of the wave's own coordinate space that is drawn; it is scaled so that
// its height becomes `height`.
class TalvoWave : public QWidget {
    Q_OBJECT
public:
    // The ends of the line in the wave's space: centre and radii.
    struct Dot {
        QPointF centre;
        qreal radiusX = 0;
        qreal radiusY = 0;
    };
    static constexpr qreal lineWidth = 21.5;
    static const Dot &firstDot();
    static const Dot &secondDot();

    // Everything the wave draws at one size, in the drawing's own coordinates.
    struct Geometry {
        QSizeF size;          // box width × scale, height
        qreal scale = 0;      // height / box height
        qreal penWidth = 0;   // lineWidth × scale
        QList<QPointF> line;  // every table point, moved by the box origin and scaled
        QRectF firstDot;
        QRectF secondDot;
    };
    // `box` must have a positive height.
    static Geometry geometry(qreal height, const QRectF &box);
    // Draws the wave with its top left at (0, 0) of the painter.
    static void paint(QPainter &painter, const Geometry &geometry, const QColor &color);

    TalvoWave(qreal height, const QRectF &box, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Geometry m_geometry;
};

} // namespace Halvora
