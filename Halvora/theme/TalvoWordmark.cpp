#include "TalvoWordmark.h"

#include "TalvoTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace Halvora {

namespace {

// Both pictures are monoline drawings of this pen width in their own frames.
constexpr qreal penWidth = 46;

// "Talv" as one outline in the 637 × 262 frame: ascenders reach the top, the baseline
// lies on the bottom edge, so the lettering lines up with the mark beside it.
const QPainterPath &letteringOutline()
{
    static const QPainterPath outline = [] {
        QPainterPath pen;
        // T
        pen.moveTo(27, 27);
        pen.lineTo(187, 27);
        pen.moveTo(107, 27);
        pen.lineTo(107, 235);
        // a: a bowl and its stem on the right
        pen.addEllipse(QPointF(298, 183), 52, 52);
        pen.moveTo(350, 131);
        pen.lineTo(350, 235);
        // l, with a small tail to the right
        pen.moveTo(428, 27);
        pen.lineTo(428, 190);
        pen.cubicTo(428, 222, 444, 235, 470, 235);
        // v
        pen.moveTo(498, 131);
        pen.lineTo(555, 235);
        pen.lineTo(612, 131);

        QPainterPathStroker stroker;
        stroker.setWidth(penWidth);
        stroker.setCapStyle(Qt::RoundCap);
        stroker.setJoinStyle(Qt::RoundJoin);
        QPainterPath stroke = stroker.createStroke(pen);
        stroke.setFillRule(Qt::WindingFill);
        return stroke;
    }();
    return outline;
}

// Maps a picture's own frame onto `frame`, stretched like a resizable image.
void mapFrame(QPainter &painter, const QSizeF &own, const QRectF &frame)
{
    painter.translate(frame.topLeft());
    painter.scale(frame.width() / own.width(), frame.height() / own.height());
}

} // namespace

TalvoWordmark::Layout TalvoWordmark::layout(qreal height)
{
    Layout l;
    l.scale = height / designHeight;
    const qreal s = l.scale;
    l.lettering = QRectF(QPointF(0, 0), letteringSize * s);
    l.mark = QRectF(QPointF(l.lettering.right() + spacing * s, markDrop * s), markSize * s);
    // The moved mark reaches 3 units below the lettering; the widget makes room for it
    // rather than cutting it off.
    l.size = QSizeF(l.mark.right(), std::max(l.lettering.bottom(), l.mark.bottom()));
    return l;
}

void TalvoWordmark::paintLettering(QPainter &painter, const QRectF &frame, const QColor &tint)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    mapFrame(painter, letteringSize, frame);
    painter.fillPath(letteringOutline(), tint);
    painter.restore();
}

void TalvoWordmark::paintMark(QPainter &painter, const QRectF &frame)
{
    static const QColor ring(232, 113, 10);
    static const QColor spark(250, 184, 46);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    mapFrame(painter, markSize, frame);
    // An "o" on the lettering's baseline (5 units above the bottom of this frame, which
    // sits 5 lower) ...
    painter.setPen(QPen(ring, penWidth, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QPointF(104.5, 178), 52, 52);
    // ... and two sparks above it, like a voice rising from it.
    painter.setPen(Qt::NoPen);
    painter.setBrush(spark);
    painter.drawEllipse(QPointF(160, 46), 24, 24);
    painter.drawEllipse(QPointF(104, 18), 14, 14);
    painter.restore();
}

void TalvoWordmark::paint(QPainter &painter, const Layout &layout, const QColor &tint)
{
    paintLettering(painter, layout.lettering, tint);
    paintMark(painter, layout.mark);
}

TalvoWordmark::TalvoWordmark(qreal height, QWidget *parent)
    : QWidget(parent)
    , m_layout(layout(height))
{
    setAccessibleName(QStringLiteral("Talvo"));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize TalvoWordmark::sizeHint() const
{
    return QSize(int(std::ceil(m_layout.size.width())), int(std::ceil(m_layout.size.height())));
}

void TalvoWordmark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, m_layout, Color::themeBlue.resolved(this));
}

} // namespace Halvora
