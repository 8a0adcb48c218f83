/*
 * Renders a small set of named symbols into pixmaps with QPainter. Each symbol is a drawing
 * function in a static table keyed by name, and it draws in a 24 × 24 unit box. symbolImage sizes
 * a transparent pixmap for the device pixel ratio, scales the painter from 24 units to the
 * requested logical size, and calls the matching function; an unknown name gets a circled question
 * mark. Filled symbols get their inner marks through cutOut, which clears pixels, so those marks
 * are transparent instead of being painted in a second colour.
 */
#include "SymbolImage.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <functional>

namespace Halvora {

namespace {

// Every symbol is drawn into a 24 × 24 box and scaled to the requested size.
using Draw = std::function<void(QPainter &, const QColor &)>;

// Widths are in the 24-unit box, so they scale with the symbol: at size 12 the factor is 0.5, and
// a width of 2.0 becomes 1 logical pixel.
QPen strokePen(const QColor &color, qreal width = 2.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A disc with 2 units of margin on every side of the box, centred at 12,12.
void filledCircle(QPainter &p, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(2, 2, 20, 20));
}

// Marks drawn on a filled circle are cut out, so they show the background.
void cutOut(QPainter &p, const std::function<void()> &mark)
{
    // In Clear mode every pixel the mark touches becomes fully transparent, whatever colour its
    // pen has, which is why callers draw their marks in black. SourceOver is restored afterwards
    // so that later drawing paints normally again.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    mark();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void text(QPainter &p, const QColor &color, const QRectF &box, const QString &glyph, qreal pixelSize)
{
    // Starting from the painter's current font keeps its family. The pixel size applies in the
    // 24-unit space, so it is scaled like the rest of the drawing, and the int cast drops any
    // fraction.
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(int(pixelSize));
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, glyph);
}

const QHash<QString, Draw> &symbols()
{
    // Built once on the first call; its keys are the names callers pass to symbolImage.
    static const QHash<QString, Draw> table = {
        {QStringLiteral("circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
         }},
        {QStringLiteral("largecircle.fill.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // The inner dot is 9 units wide and centred at 12,12, like the 18-unit ring around
             // it.
             p.drawEllipse(QRectF(7.5, 7.5, 9, 9));
         }},
        {QStringLiteral("checkmark.circle.fill"),
         [](QPainter &p, const QColor &c) {
             filledCircle(p, c);
             cutOut(p, [&] {
                 // NoBrush matters here: filledCircle left the brush set to the colour, and an
                 // open path drawn with a brush would also clear the area it encloses.
                 p.setPen(strokePen(Qt::black, 2.4));
                 p.setBrush(Qt::NoBrush);
                 QPainterPath check(QPointF(7.5, 12.5));
                 check.lineTo(10.8, 15.8);
                 check.lineTo(16.8, 8.6);
                 p.drawPath(check);
             });
         }},
        {QStringLiteral("xmark.circle.fill"),
         [](QPainter &p, const QColor &c) {
             filledCircle(p, c);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
                 p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
             });
         }},
        {QStringLiteral("exclamationmark.triangle.fill"),
         [](QPainter &p, const QColor &c) {
             // The apex is at 12,2.5 and the base runs along y 21. Stroking the outline in the
             // fill colour with a round join rounds the corners.
             QPainterPath triangle(QPointF(12, 2.5));
             triangle.lineTo(22.5, 21);
             triangle.lineTo(1.5, 21);
             triangle.closeSubpath();
             p.setPen(strokePen(c, 1.5));
             p.setBrush(c);
             p.drawPath(triangle);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 p.drawLine(QPointF(12, 9), QPointF(12, 14.5));
                 // With the 2.4-unit round-capped pen, this point clears a dot about 2.4 units
                 // wide below the bar.
                 p.drawPoint(QPointF(12, 18));
             });
         }},
        {QStringLiteral("folder.fill"),
         [](QPainter &p, const QColor &c) {
             // The tab runs along y 6 from x 2 to 9, then slopes down to y 8 at x 11, and the body
             // reaches x 22 and y 20.
             QPainterPath folder(QPointF(2, 6));
             folder.lineTo(9, 6);
             folder.lineTo(11, 8);
             folder.lineTo(22, 8);
             folder.lineTo(22, 20);
             folder.lineTo(2, 20);
             folder.closeSubpath();
             p.setPen(strokePen(c, 1.2));
             p.setBrush(c);
             p.drawPath(folder);
         }},
        {QStringLiteral("chart.line.uptrend.xyaxis"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawLine(QPointF(3, 3), QPointF(3, 21));
             p.drawLine(QPointF(3, 21), QPointF(21, 21));
             QPainterPath line(QPointF(6, 16.5));
             line.lineTo(10.5, 11.5);
             line.lineTo(13.5, 14);
             line.lineTo(20, 6.5);
             p.drawPath(line);
             // Two short strokes from the line's end at 20,6.5 form its arrowhead.
             p.drawLine(QPointF(20, 6.5), QPointF(16.5, 6.8));
             p.drawLine(QPointF(20, 6.5), QPointF(19.7, 10));
         }},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 2.0));
             // Arc angles are in sixteenths of a degree. Each arc sweeps 150 degrees, from 30 and
             // from 210, so the ring has two 30-degree gaps, at 0–30 and at 180–210; the filled
             // triangles are drawn after the arcs.
             p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
             p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawPolygon(QPolygonF({QPointF(16, 2.5), QPointF(21.5, 6.5), QPointF(15.5, 9)}));
             p.drawPolygon(QPolygonF({QPointF(8, 21.5), QPointF(2.5, 17.5), QPointF(8.5, 15)}));
         }},
        {QStringLiteral("tray.and.arrow.down"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             QPainterPath tray(QPointF(2.5, 14));
             tray.lineTo(7, 14);
             tray.lineTo(9, 17);
             tray.lineTo(15, 17);
             tray.lineTo(17, 14);
             tray.lineTo(21.5, 14);
             tray.lineTo(21.5, 21);
             tray.lineTo(2.5, 21);
             tray.closeSubpath();
             p.drawPath(tray);
             // The shaft ends at 12, and its two barbs meet at 12,12.5, above the tray's top edge
             // at y 14.
             p.drawLine(QPointF(12, 2.5), QPointF(12, 12));
             p.drawLine(QPointF(8, 8.5), QPointF(12, 12.5));
             p.drawLine(QPointF(16, 8.5), QPointF(12, 12.5));
         }},
        {QStringLiteral("person.crop.circle.badge.plus"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             p.drawEllipse(QRectF(2, 3, 17, 17));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QRectF(7.5, 6.5, 6, 6));
             // A chord from 0 over 180 degrees is the upper half of the ellipse, which spans y 13
             // to 18 just below the 6-unit head.
             p.drawChord(QRectF(5, 13, 11, 10), 0, 180 * 16);
             p.setPen(strokePen(c, 2.0));
             // The plus is centred on 20,5 and reaches past the circle on the top right.
             p.drawLine(QPointF(20, 1.5), QPointF(20, 8.5));
             p.drawLine(QPointF(16.5, 5), QPointF(23.5, 5));
         }},
        {QStringLiteral("ipad.and.iphone"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             p.drawRoundedRect(QRectF(2, 3, 13, 18), 2, 2);
             p.setBrush(c);
             // The filled second outline starts at x 14 and so overlaps the first one's right edge
             // at x 15.
             p.drawRoundedRect(QRectF(14, 9, 8, 13), 1.5, 1.5);
         }},
        {QStringLiteral("arrow.right.doc.on.clipboard"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             p.drawRoundedRect(QRectF(4, 4, 14, 18), 2, 2);
             p.drawRect(QRectF(8, 2, 6, 4));
             // The horizontal shaft at y 14 ends at x 22, where both barbs meet.
             p.drawLine(QPointF(11, 14), QPointF(22, 14));
             p.drawLine(QPointF(18.5, 10.5), QPointF(22, 14));
             p.drawLine(QPointF(18.5, 17.5), QPointF(22, 14));
         }},
    };
    return table;
}

void drawFallback(QPainter &p, const QColor &color)
{
    p.setPen(strokePen(color, 1.8));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    // Same ring as "circle", with a bold "?" centred in it.
    text(p, color, QRectF(3, 3, 18, 18), QStringLiteral("?"), 13);
}

} // namespace

QPixmap symbolImage(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // The pixel size is the logical size times the ratio, rounded, and at least 1: size 16 at
    // ratio 1.5 gives 24 pixels. Setting the ratio on the pixmap makes it lay out at 16 logical
    // pixels again.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(pixels, pixels);
    // Filled with transparency, so any area a symbol leaves unpainted, and every cutOut, shows
    // what lies behind the image.
    pixmap.fill(Qt::transparent);
    pixmap.setDevicePixelRatio(devicePixelRatio);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit box onto the logical size, e.g. a factor of 2/3 at size 16; the device
    // pixel ratio is applied on top of this through the pixmap.
    painter.scale(size / 24.0, size / 24.0);
    const auto draw = symbols().constFind(name);
    if (draw != symbols().cend())
        (*draw)(painter, color);
    else
        drawFallback(painter, color);
    return pixmap;
}

} // namespace Halvora
