/*
 * Turns the stored wave table into a scaled drawing and shows it as a fixed-size widget.
 * geometry() maps every table point and both dots from the chosen box into widget coordinates
 * once, and the widget keeps that result. paint() only strokes and fills what geometry() produced,
 * so the same Geometry can be drawn by other painters too. The colour is resolved from the
 * widget's palette on each paint rather than stored.
 */
#include "TalvoWave.h"

#include "TalvoTheme.h"
#include "TalvoWaveTable.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace Halvora {

const QList<QPointF> &wavePoints()
{
    // A function-local static is built once, on the first call, and every later call returns the
    // same list.
    static const QList<QPointF> points = [] {
        QList<QPointF> list;
        list.reserve(qsizetype(wavePointCount));
        // The table is flat x, y pairs, so each step of 2 reads one point.
        for (std::size_t i = 0; i < waveTableValueCount; i += 2)
            list.append(QPointF(waveTableValues[i], waveTableValues[i + 1]));
        return list;
    }();
    return points;
}

const TalvoWave::Dot &TalvoWave::firstDot()
{
    static const Dot dot{{1106.5, 536.5}, 13, 11};
    return dot;
}

const TalvoWave::Dot &TalvoWave::secondDot()
{
    static const Dot dot{{1144.0, 536.5}, 12.5, 11};
    return dot;
}

// Example: height 40 and a box 80 high give scale 0.5 and a pen of 21.5 × 0.5 = 10.75. A point 100
// right of and 60 below the box's top left lands at (50, 30).
TalvoWave::Geometry TalvoWave::geometry(qreal height, const QRectF &box)
{
    Geometry g;
    // A default Geometry has an empty line, and paint() draws nothing for it.
    if (!(box.height() > 0))
        return g; // nothing to scale by: an empty drawing
    g.scale = height / box.height();
    g.size = QSizeF(box.width() * g.scale, height);
    g.penWidth = lineWidth * g.scale;
    const auto map = [&](const QPointF &p) { return (p - box.topLeft()) * g.scale; };
    g.line.reserve(wavePoints().size());
    for (const QPointF &p : wavePoints())
        g.line.append(map(p));
    // The dots stay ellipses: at scale 0.5 the first dot's radii 13 and 11 become 6.5 and 5.5.
    const auto ellipse = [&](const Dot &dot) {
        const QPointF radii(dot.radiusX * g.scale, dot.radiusY * g.scale);
        return QRectF(map(dot.centre) - radii, map(dot.centre) + radii);
    };
    g.firstDot = ellipse(firstDot());
    g.secondDot = ellipse(secondDot());
    return g;
}

void TalvoWave::paint(QPainter &painter, const Geometry &geometry, const QColor &color)
{
    if (geometry.line.isEmpty())
        return;
    // save() and restore() hand the painter back with its pen, brush and hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath path(geometry.line.first());
    for (qsizetype i = 1; i < geometry.line.size(); ++i)
        path.lineTo(geometry.line[i]);
    QPen pen(color, geometry.penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter.strokePath(path, pen);

    // The dots are filled only, in the line's colour, with no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(geometry.firstDot);
    painter.drawEllipse(geometry.secondDot);
    painter.restore();
}

TalvoWave::TalvoWave(qreal height, const QRectF &box, QWidget *parent)
    : QWidget(parent)
    , m_geometry(geometry(height, box))
{
    // A picture only: nothing to read out or click.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // Rounding up in sizeHint() leaves room for fractional sizes: a width of 123.4 becomes 124.
    setFixedSize(sizeHint());
}

QSize TalvoWave::sizeHint() const
{
    return QSize(int(std::ceil(m_geometry.size.width())), int(std::ceil(m_geometry.size.height())));
}

void TalvoWave::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Centred in whatever room the layout gives.
    painter.translate((width() - m_geometry.size.width()) / 2, (height() - m_geometry.size.height()) / 2);
    paint(painter, m_geometry, Color::themeBlue.resolved(this));
}

} // namespace Halvora
