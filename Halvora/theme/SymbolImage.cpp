/*
 * Renders a symbol, looked up by name, into a square transparent pixmap, drawing it with vector
 * strokes and fills in a 24 × 24 design box. symbolImage sizes the pixmap in device pixels and
 * scales the painter so the box fills the requested logical size. It then takes the drawing
 * function from a static table, or a circled question mark for unknown names. Filled symbols with
 * a mark inside draw the shape in the colour, then clear the mark with cutOut so it shows what
 * lies behind. Each image gets a new painter, so a function that sets no brush draws outlines.
 */
#include "SymbolImage.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace Halvora {

namespace {

// Every symbol is drawn into a 24 × 24 box and scaled to the requested size.
using Draw = std::function<void(QPainter &, const QColor &)>;

// Round caps and joins give rounded line ends and corners; drawPoint with this pen draws a round
// dot as wide as the pen.
QPen strokePen(const QColor &color, qreal width = 2.0)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Fills the disc of radius 10 centred at (12, 12), with no pen, so the edge is exactly the
// ellipse.
void filledCircle(QPainter &p, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(2, 2, 20, 20));
}

// Marks drawn on a filled circle are cut out, so they show the background.
void cutOut(QPainter &p, const std::function<void()> &mark)
{
    // Clear mode makes the pixels under the mark fully transparent, so the black pen the marks use
    // gives only its shape, not its colour; anti-aliased edges are cleared only partly.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    mark();
    // Source-over must come back here, or later drawing with the same painter would clear too.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void text(QPainter &p, const QColor &color, const QRectF &box, const QString &glyph, qreal pixelSize)
{
    // Starts from the painter's font and changes only the weight and pixel size. The size is in
    // design units, so the painter's scale grows it with the symbol.
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(int(pixelSize));
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, Qt::AlignCenter, glyph);
}

// The cloud of the iCloud symbols, its flat bottom at y = 19.5.
QPainterPath cloudOutline()
{
    QPainterPath cloud(QPointF(7, 19.5));
    // Left lobe: from the bottom of a 9 × 9 circle centred at (6.5, 15.5), the negative sweep runs
    // clockwise over its left side to its top.
    cloud.arcTo(QRectF(2, 11, 9, 9), 270, -180);
    // Middle lobe: from 160° over the top to 10°, on an 11 × 11 circle centred at (11.5, 10.5).
    cloud.arcTo(QRectF(6, 5, 11, 11), 160, -150);
    // Right lobe: from the top of an 8 × 9 ellipse centred at (18, 15), clockwise down to its
    // bottom; closing the path adds the straight edge back to (7, 19.5).
    cloud.arcTo(QRectF(14, 10.5, 8, 9), 90, -180);
    cloud.closeSubpath();
    return cloud;
}

void filledCloud(QPainter &p, const QColor &color)
{
    // The 1.2 stroke in the fill colour spreads the filled cloud 0.6 past the outline on every
    // side.
    p.setPen(strokePen(color, 1.2));
    p.setBrush(color);
    p.drawPath(cloudOutline());
}

// The upload arrow in the cloud, drawn with the painter's pen.
void upArrowInCloud(QPainter &p)
{
    // The shaft runs from y = 17 up to the tip at (12, 10.5); both head strokes end at that tip,
    // 2.5 to either side.
    p.drawLine(QPointF(12, 17), QPointF(12, 10.5));
    p.drawLine(QPointF(9.5, 13), QPointF(12, 10.5));
    p.drawLine(QPointF(14.5, 13), QPointF(12, 10.5));
}

const QHash<QString, Draw> &symbols()
{
    // Built once, on first use. Every entry draws in design units and may set pen and brush
    // freely, since symbolImage makes a new painter for each image.
    static const QHash<QString, Draw> table = {
        {QStringLiteral("circle"),
         [](QPainter &p, const QColor &c) {
             // A ring of radius 9 around (12, 12); no brush is set, so the new painter's empty
             // default brush leaves it hollow.
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
         }},
        {QStringLiteral("largecircle.fill.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // The inner dot is 9 across and shares the ring's centre.
             p.drawEllipse(QRectF(7.5, 7.5, 9, 9));
         }},
        {QStringLiteral("checkmark.circle.fill"),
         [](QPainter &p, const QColor &c) {
             filledCircle(p, c);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 // filledCircle left the brush set to the colour; without clearing it, the check
                 // path would also be filled, clearing a triangle instead of only the stroke.
                 p.setBrush(Qt::NoBrush);
                 QPainterPath check(QPointF(7.5, 12.5));
                 check.lineTo(10.8, 15.8);
                 check.lineTo(16.8, 8.6);
                 p.drawPath(check);
             });
         }},
        {QStringLiteral("exclamationmark.circle.fill"),
         [](QPainter &p, const QColor &c) {
             filledCircle(p, c);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 p.drawLine(QPointF(12, 7), QPointF(12, 13));
                 // The round-capped point leaves a dot 2.4 wide, 4 below the bar's lower end.
                 p.drawPoint(QPointF(12, 17));
             });
         }},
        {QStringLiteral("exclamationmark.triangle"),
         [](QPainter &p, const QColor &c) {
             // The apex is at (12, 3); the base runs along y = 20.5 from x = 2 to 22.
             QPainterPath triangle(QPointF(12, 3));
             triangle.lineTo(22, 20.5);
             triangle.lineTo(2, 20.5);
             triangle.closeSubpath();
             p.setPen(strokePen(c, 1.8));
             p.setBrush(Qt::NoBrush);
             p.drawPath(triangle);
             // The bar and dot use a heavier pen than the outline: 2.2 against 1.8.
             p.setPen(strokePen(c, 2.2));
             p.drawLine(QPointF(12, 9.5), QPointF(12, 14));
             p.drawPoint(QPointF(12, 17.3));
         }},
        {QStringLiteral("stop.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // A 7-wide square with corners rounded by 1.2, centred in the ring.
             p.drawRoundedRect(QRectF(8.5, 8.5, 7, 7), 1.2, 1.2);
         }},
        {QStringLiteral("xmark.octagon.fill"),
         [](QPainter &p, const QColor &c) {
             QPolygonF octagon;
             for (int i = 0; i < 8; ++i) {
                 // The 22.5° offset keeps vertices off the axes, giving a flat top, bottom and
                 // sides. i = 0 gives (12 + 10.5·cos 22.5°, 12 + 10.5·sin 22.5°) ≈ (21.7, 16.0),
                 // and with y growing downwards the points run clockwise.
                 const double angle = (22.5 + 45 * i) * M_PI / 180;
                 octagon << QPointF(12 + 10.5 * std::cos(angle), 12 + 10.5 * std::sin(angle));
             }
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawPolygon(octagon);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
                 // The two diagonals cross at (12, 12), each spanning 7 units on both axes.
                 p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
             });
         }},
        {QStringLiteral("checkmark.shield.fill"),
         [](QPainter &p, const QColor &c) {
             QPainterPath shield(QPointF(12, 2));
             shield.lineTo(20.5, 5.5);
             // From the top at (12, 2), a straight shoulder runs to (20.5, 5.5). Two curves,
             // mirrored about x = 12, then meet at the point (12, 22).
             shield.cubicTo(20.5, 14, 17, 19, 12, 22);
             shield.cubicTo(7, 19, 3.5, 14, 3.5, 5.5);
             shield.closeSubpath();
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawPath(shield);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.2));
                 QPainterPath check(QPointF(8, 12));
                 check.lineTo(11, 15);
                 check.lineTo(16.2, 8.8);
                 p.drawPath(check);
             });
         }},
        {QStringLiteral("flag.checkered"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawLine(QPointF(5, 3), QPointF(5, 21.5));
             p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(5, 4, 14, 10));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             for (int row = 0; row < 2; ++row) {
                 for (int column = 0; column < 3; ++column) {
                     // Cells alternate by the parity of row + column. With 2 rows and 3 columns,
                     // cells (0,0), (0,2) and (1,1) are filled, each 14/3 ≈ 4.67 wide and 5 high.
                     if ((row + column) % 2 == 0)
                         p.drawRect(QRectF(5 + column * 14.0 / 3, 4 + row * 5.0, 14.0 / 3, 5));
                 }
             }
         }},
        {QStringLiteral("envelope"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 2, 2);
             // The flap starts 1 inside the rounded corners and meets in a V at (12, 13).
             QPainterPath flap(QPointF(3.5, 6.5));
             flap.lineTo(12, 13);
             flap.lineTo(20.5, 6.5);
             p.drawPath(flap);
         }},
        {QStringLiteral("list.bullet.rectangle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(2.5, 4, 19, 16), 2.5, 2.5);
             // Three rows 3.5 apart, each with a round dot at x = 6.8 and a line from 9.5 to 17.5.
             for (const double y : {8.5, 12.0, 15.5}) {
                 p.drawPoint(QPointF(6.8, y));
                 p.drawLine(QPointF(9.5, y), QPointF(17.5, y));
             }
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
             QPainterPath triangle(QPointF(12, 2.5));
             triangle.lineTo(22.5, 21);
             triangle.lineTo(1.5, 21);
             triangle.closeSubpath();
             p.setPen(strokePen(c, 1.5));
             // Filled and stroked at 1.5, so the fill reaches 0.75 past the path, with rounded
             // corners.
             p.setBrush(c);
             p.drawPath(triangle);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 p.drawLine(QPointF(12, 9), QPointF(12, 14.5));
                 p.drawPoint(QPointF(12, 18));
             });
         }},
        {QStringLiteral("folder.fill"),
         [](QPainter &p, const QColor &c) {
             // The tab's top runs from (2, 6) to (9, 6), then slopes down to the body's top at y =
             // 8; the body spans x 2–22 and y 8–20.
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
             // The line rises to (10.5, 11.5), dips to (13.5, 14), then rises to the tip at (20,
             // 6.5).
             QPainterPath line(QPointF(6, 16.5));
             line.lineTo(10.5, 11.5);
             line.lineTo(13.5, 14);
             line.lineTo(20, 6.5);
             p.drawPath(line);
             // Two short strokes from the tip form the arrowhead.
             p.drawLine(QPointF(20, 6.5), QPointF(16.5, 6.8));
             p.drawLine(QPointF(20, 6.5), QPointF(19.7, 10));
         }},
        {QStringLiteral("arrow.triangle.2.circlepath"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 2.0));
             // Qt arc angles are in sixteenths of a degree, counted counter-clockwise from 3
             // o'clock. The arcs run 30°–180° and 210°–360° on a radius-8 circle, leaving 30° gaps
             // on the right and left for the heads.
             p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 150 * 16);
             p.drawArc(QRectF(4, 4, 16, 16), 210 * 16, 150 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // The second triangle is the first turned 180° about (12, 12): (16, 2.5) maps to (8,
             // 21.5), and so on. The drawing therefore looks the same after half a turn.
             p.drawPolygon(QPolygonF({QPointF(16, 2.5), QPointF(21.5, 6.5), QPointF(15.5, 9)}));
             p.drawPolygon(QPolygonF({QPointF(8, 21.5), QPointF(2.5, 17.5), QPointF(8.5, 15)}));
         }},
        {QStringLiteral("tray.and.arrow.down"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             // The tray outline has a notch that dips to y = 17 between x = 9 and 15.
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
             // The arrow comes down from the top into the notch, with its tip at (12, 12.5).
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
             // A chord over the upper half (0° to 180°) of an 11 × 10 ellipse gives the shoulders:
             // a dome from y = 13 down to its flat edge at y = 18.
             p.drawChord(QRectF(5, 13, 11, 10), 0, 180 * 16);
             p.setPen(strokePen(c, 2.0));
             // The plus is centred at (20, 5), 7 long each way, and overlaps the circle's upper
             // right.
             p.drawLine(QPointF(20, 1.5), QPointF(20, 8.5));
             p.drawLine(QPointF(16.5, 5), QPointF(23.5, 5));
         }},
        {QStringLiteral("ipad.and.iphone"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             p.drawRoundedRect(QRectF(2, 3, 13, 18), 2, 2);
             // The brush is set only now, so the tablet stays an outline while the phone in front
             // is filled; the phone overlaps the tablet's right edge by 1.
             p.setBrush(c);
             p.drawRoundedRect(QRectF(14, 9, 8, 13), 1.5, 1.5);
         }},
        {QStringLiteral("checkmark"),
         [](QPainter &p, const QColor &c) {
             // A heavier pen than the other checks: 3.0.
             p.setPen(strokePen(c, 3.0));
             QPainterPath check(QPointF(4.5, 12.5));
             check.lineTo(9.5, 17.5);
             check.lineTo(19.5, 6.5);
             p.drawPath(check);
         }},
        {QStringLiteral("info.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.setPen(strokePen(c, 2.2));
             p.drawLine(QPointF(12, 11), QPointF(12, 16.5));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // A dot of radius 1.4 at (12, 8), above the bar that runs from 11 to 16.5.
             p.drawEllipse(QRectF(10.6, 6.6, 2.8, 2.8));
         }},
        {QStringLiteral("person.fill"),
         [](QPainter &p, const QColor &c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QRectF(7.5, 2.5, 9, 9));
             // The body's corner radius of 4.5 is half its height of 9, so its sides are fully
             // round; the head is a radius-4.5 disc at (12, 7).
             p.drawRoundedRect(QRectF(3.5, 13.5, 17, 9), 4.5, 4.5);
         }},
        {QStringLiteral("plus.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.drawLine(QPointF(12, 7.5), QPointF(12, 16.5));
             p.drawLine(QPointF(7.5, 12), QPointF(16.5, 12));
         }},
        {QStringLiteral("ellipsis"),
         [](QPainter &p, const QColor &c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // Three dots, each 3 across, with centres at 4.5, 12 and 19.5, 7.5 apart.
             for (qreal x : {3.0, 10.5, 18.0})
                 p.drawEllipse(QRectF(x, 10.5, 3, 3));
         }},
        {QStringLiteral("folder"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.7));
             // The outline starts at the bottom left, and closing the path draws the bottom edge;
             // the tab slopes from (9, 5.5) down to (11, 8).
             QPainterPath folder(QPointF(2.5, 19));
             folder.lineTo(2.5, 5.5);
             folder.lineTo(9, 5.5);
             folder.lineTo(11, 8);
             folder.lineTo(21.5, 8);
             folder.lineTo(21.5, 19);
             folder.closeSubpath();
             p.drawPath(folder);
         }},
        {QStringLiteral("laptopcomputer"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.7));
             p.drawRoundedRect(QRectF(4.5, 5, 15, 10.5), 1.5, 1.5);
             // The base line is 21 wide, wider than the 15-wide screen above it.
             p.drawLine(QPointF(1.5, 18.5), QPointF(22.5, 18.5));
         }},
        {QStringLiteral("ipad"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.7));
             p.drawRoundedRect(QRectF(4, 2.5, 16, 19), 2.5, 2.5);
             // A short line near the bottom edge; the phone below puts its short line near the top
             // instead.
             p.drawLine(QPointF(10.5, 19), QPointF(13.5, 19));
         }},
        {QStringLiteral("iphone"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.7));
             p.drawRoundedRect(QRectF(6.5, 2, 11, 20), 2.5, 2.5);
             p.drawLine(QPointF(10.5, 4.5), QPointF(13.5, 4.5));
         }},
        {QStringLiteral("questionmark.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             // The same drawing as the fallback for unknown names.
             text(p, c, QRectF(3, 3, 18, 18), QStringLiteral("?"), 13);
         }},
        {QStringLiteral("chevron.right"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 2.4));
             // Each chevron has two 7-unit legs at 45° meeting at its point; chevron.down and
             // chevron.left are the same shape turned.
             QPainterPath chevron(QPointF(9, 5));
             chevron.lineTo(16, 12);
             chevron.lineTo(9, 19);
             p.drawPath(chevron);
         }},
        {QStringLiteral("chevron.down"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 2.4));
             QPainterPath chevron(QPointF(5, 9));
             chevron.lineTo(12, 16);
             chevron.lineTo(19, 9);
             p.drawPath(chevron);
         }},
        {QStringLiteral("chevron.left"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 2.4));
             QPainterPath chevron(QPointF(15, 5));
             chevron.lineTo(8, 12);
             chevron.lineTo(15, 19);
             p.drawPath(chevron);
         }},
        {QStringLiteral("magnifyingglass"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 2.2));
             p.drawEllipse(QRectF(3.5, 3.5, 12.5, 12.5));
             // The lens has radius 6.25 and is centred at (9.75, 9.75); the handle starts just
             // inside its lower right and runs to (20.5, 20.5).
             p.drawLine(QPointF(14.5, 14.5), QPointF(20.5, 20.5));
         }},
        {QStringLiteral("eye"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.7));
             QPainterPath lid(QPointF(2, 12));
             // A quadratic curve peaks halfway to its control point: the top lid reaches y =
             // 0.25·12 + 0.5·1.5 + 0.25·12 = 6.75, and the bottom lid y = 17.25.
             lid.quadTo(12, 1.5, 22, 12);
             lid.quadTo(12, 22.5, 2, 12);
             p.drawPath(lid);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawEllipse(QRectF(8.5, 8.5, 7, 7));
         }},
        {QStringLiteral("exclamationmark.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.setPen(strokePen(c, 2.2));
             p.drawLine(QPointF(12, 7.5), QPointF(12, 13));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // A dot of radius 1.4 centred at (12, 16.6), below the bar that ends at 13.
             p.drawEllipse(QRectF(10.6, 15.2, 2.8, 2.8));
         }},
        {QStringLiteral("icloud"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             // The lower lobes and flat bottom sit 1 higher than in cloudOutline, with the bottom
             // at y = 18.5; the middle lobe is the same.
             QPainterPath cloud(QPointF(7, 18.5));
             cloud.arcTo(QRectF(2, 10, 9, 9), 270, -180);
             cloud.arcTo(QRectF(6, 5, 11, 11), 160, -150);
             cloud.arcTo(QRectF(14, 9.5, 8, 9), 90, -180);
             cloud.closeSubpath();
             p.drawPath(cloud);
         }},
        {QStringLiteral("doc.text"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             QPainterPath page(QPointF(5, 2.5));
             page.lineTo(14, 2.5);
             page.lineTo(19, 7.5);
             page.lineTo(19, 21.5);
             page.lineTo(5, 21.5);
             page.closeSubpath();
             p.drawPath(page);
             // Three text lines; the last is shorter and ends at 13.
             p.drawLine(QPointF(8.5, 11), QPointF(15.5, 11));
             p.drawLine(QPointF(8.5, 14.5), QPointF(15.5, 14.5));
             p.drawLine(QPointF(8.5, 18), QPointF(13, 18));
         }},
        {QStringLiteral("doc.badge.arrow.up"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             // An open page outline: it starts at (13, 21.5) and stops at (15.5, 10), leaving the
             // lower right free for the arrow.
             QPainterPath page(QPointF(13, 21.5));
             page.lineTo(3, 21.5);
             page.lineTo(3, 2.5);
             page.lineTo(11, 2.5);
             page.lineTo(15.5, 7);
             page.lineTo(15.5, 10);
             p.drawPath(page);
             p.drawLine(QPointF(18.5, 22), QPointF(18.5, 13));
             p.drawLine(QPointF(15, 16.5), QPointF(18.5, 13));
             p.drawLine(QPointF(22, 16.5), QPointF(18.5, 13));
         }},
        {QStringLiteral("square.and.arrow.down"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             // An open box: its top between x = 8 and 16 is left out where the arrow enters.
             QPainterPath box(QPointF(8, 9));
             box.lineTo(4, 9);
             box.lineTo(4, 21.5);
             box.lineTo(20, 21.5);
             box.lineTo(20, 9);
             box.lineTo(16, 9);
             p.drawPath(box);
             p.drawLine(QPointF(12, 2), QPointF(12, 15.5));
             p.drawLine(QPointF(8, 11.5), QPointF(12, 15.5));
             p.drawLine(QPointF(16, 11.5), QPointF(12, 15.5));
         }},
        {QStringLiteral("tag"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             QPainterPath tag(QPointF(3, 3));
             tag.lineTo(12, 3);
             tag.lineTo(21.5, 12.5);
             tag.lineTo(12.5, 21.5);
             tag.lineTo(3, 12);
             tag.closeSubpath();
             p.drawPath(tag);
             // A hollow hole of radius 1.75, centred at (8.25, 8.25).
             p.drawEllipse(QRectF(6.5, 6.5, 3.5, 3.5));
         }},
        {QStringLiteral("play.fill"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.2));
             p.setBrush(c);
             // The round-joined 1.2 stroke softens the corners of the filled triangle.
             p.drawPolygon(QPolygonF({QPointF(6, 3.5), QPointF(20, 12), QPointF(6, 20.5)}));
         }},
        {QStringLiteral("stop.fill"),
         [](QPainter &p, const QColor &c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // A 14-wide square centred at (12, 12), with corner radius 2.5.
             p.drawRoundedRect(QRectF(5, 5, 14, 14), 2.5, 2.5);
         }},
        {QStringLiteral("circle.dotted"),
         [](QPainter &p, const QColor &c) {
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             for (int i = 0; i < 12; ++i) {
                 // Twelve dots, one every 30°, on a radius-9 circle; i = 0 puts the first at (21,
                 // 12).
                 const double angle = i * M_PI / 6;
                 p.drawEllipse(QPointF(12 + 9 * std::cos(angle), 12 + 9 * std::sin(angle)), 1.3, 1.3);
             }
         }},
        {QStringLiteral("hourglass"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawLine(QPointF(6, 3), QPointF(18, 3));
             p.drawLine(QPointF(6, 21), QPointF(18, 21));
             QPainterPath glass(QPointF(7.5, 3));
             // moveTo starts a second subpath that mirrors the first about x = 12, leaving a
             // 2-unit neck between x = 11 and 13.
             glass.cubicTo(7.5, 9, 11, 10, 11, 12);
             glass.cubicTo(11, 14, 7.5, 15, 7.5, 21);
             glass.moveTo(16.5, 3);
             glass.cubicTo(16.5, 9, 13, 10, 13, 12);
             glass.cubicTo(13, 14, 16.5, 15, 16.5, 21);
             p.drawPath(glass);
         }},
        {QStringLiteral("trash"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             p.drawLine(QPointF(3.5, 6), QPointF(20.5, 6));
             // The 6 × 3.5 handle sits on the lid line; the bin tapers from x 5.5–18.5 at the top
             // to 7–17 at the bottom.
             p.drawRect(QRectF(9, 2.5, 6, 3.5));
             QPainterPath bin(QPointF(5.5, 6));
             bin.lineTo(7, 21.5);
             bin.lineTo(17, 21.5);
             bin.lineTo(18.5, 6);
             p.drawPath(bin);
             p.drawLine(QPointF(10, 10), QPointF(10, 18));
             p.drawLine(QPointF(14, 10), QPointF(14, 18));
         }},
        {QStringLiteral("arrow.clockwise"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 2.0));
             // A 300° arc from 60° counter-clockwise round to 360°, leaving a gap at the upper
             // right where the head sits.
             p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 300 * 16);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawPolygon(QPolygonF({QPointF(14.5, 1.5), QPointF(20.5, 5), QPointF(14, 8.5)}));
         }},
        {QStringLiteral("arrow.down.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.drawLine(QPointF(12, 7), QPointF(12, 16.5));
             p.drawLine(QPointF(8, 12.5), QPointF(12, 16.5));
             p.drawLine(QPointF(16, 12.5), QPointF(12, 16.5));
         }},
        {QStringLiteral("checkmark.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             QPainterPath check(QPointF(8, 12.5));
             check.lineTo(11, 15.5);
             check.lineTo(16.5, 9);
             p.drawPath(check);
         }},
        {QStringLiteral("xmark.octagon.fill"),
         [](QPainter &p, const QColor &c) {
             QPolygonF octagon;
             for (int i = 0; i < 8; ++i) {
                 const double angle = (i * 45 + 22.5) * M_PI / 180;
                 octagon << QPointF(12 + 10.5 * std::cos(angle), 12 + 10.5 * std::sin(angle));
             }
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawPolygon(octagon);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 p.drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
                 p.drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
             });
         }},
        {QStringLiteral("icloud.and.arrow.up"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             // Uses cloudOutline, 1 lower than the outline of the plain cloud symbol.
             p.drawPath(cloudOutline());
             upArrowInCloud(p);
         }},
        {QStringLiteral("icloud.and.arrow.up.fill"),
         [](QPainter &p, const QColor &c) {
             filledCloud(p, c);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.0));
                 // The arrow is cut with a pen 2.0 wide, against 1.8 for the outline variant.
                 upArrowInCloud(p);
             });
         }},
        {QStringLiteral("exclamationmark.icloud.fill"),
         [](QPainter &p, const QColor &c) {
             filledCloud(p, c);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.2));
                 p.drawLine(QPointF(12, 9.5), QPointF(12, 13.5));
                 p.drawPoint(QPointF(12, 16.8));
             });
         }},
        {QStringLiteral("checkmark.seal.fill"),
         [](QPainter &p, const QColor &c) {
             QPainterPath seal;
             // Twenty-five points, 15° apart, alternate between radius 10.8 at even i and 8.8 at
             // odd i, giving 12 tips; i = 24 lands back on the start point and closes the outline.
             for (int i = 0; i <= 24; ++i) {
                 const double angle = i * M_PI / 12;
                 const double radius = i % 2 ? 8.8 : 10.8;
                 const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
                 if (i == 0)
                     seal.moveTo(point);
                 else
                     seal.lineTo(point);
             }
             p.setPen(strokePen(c, 1.2));
             p.setBrush(c);
             p.drawPath(seal);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 // The seal's brush is still set; clearing it keeps the check stroked only.
                 p.setBrush(Qt::NoBrush);
                 QPainterPath check(QPointF(7.8, 12.3));
                 check.lineTo(10.8, 15.3);
                 check.lineTo(16.3, 8.8);
                 p.drawPath(check);
             });
         }},
        {QStringLiteral("chart.line.downtrend.xyaxis"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawLine(QPointF(3, 3), QPointF(3, 21));
             p.drawLine(QPointF(3, 21), QPointF(21, 21));
             // The downtrend line mirrors the uptrend one about y = 11.5: 16.5 becomes 6.5, and 14
             // becomes 9.
             QPainterPath line(QPointF(6, 6.5));
             line.lineTo(10.5, 11.5);
             line.lineTo(13.5, 9);
             line.lineTo(20, 16.5);
             p.drawPath(line);
             p.drawLine(QPointF(20, 16.5), QPointF(16.5, 16.2));
             p.drawLine(QPointF(20, 16.5), QPointF(19.7, 13));
         }},
        {QStringLiteral("checklist"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             for (const double y : {5.5, 12.0, 18.5}) {
                 QPainterPath check(QPointF(2.5, y));
                 // Each check drops 2 to its corner, then rises to 2 above its row.
                 check.lineTo(4.5, y + 2);
                 check.lineTo(8, y - 2);
                 p.drawPath(check);
                 p.drawLine(QPointF(11, y), QPointF(21.5, y));
             }
         }},
        {QStringLiteral("flag.checkered"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawLine(QPointF(4.5, 2.5), QPointF(4.5, 22));
             p.drawRect(QRectF(4.5, 3.5, 16, 10));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             for (int row = 0; row < 2; ++row) {
                 for (int column = 0; column < 4; ++column) {
                     if ((row + column) % 2 == 0)
                         p.drawRect(QRectF(4.5 + column * 4, 3.5 + row * 5, 4, 5));
                 }
             }
         }},
        {QStringLiteral("exclamationmark.bubble"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.7));
             QPainterPath bubble;
             bubble.addRoundedRect(QRectF(2.5, 3, 19, 14), 4, 4);
             p.drawPath(bubble);
             // The tail is two strokes from the bubble's lower edge down to a point at (6, 21.5).
             p.drawLine(QPointF(7, 17), QPointF(6, 21.5));
             p.drawLine(QPointF(6, 21.5), QPointF(11.5, 17));
             p.setPen(strokePen(c, 2.2));
             p.drawLine(QPointF(12, 6.5), QPointF(12, 11));
             p.drawPoint(QPointF(12, 14));
         }},
        {QStringLiteral("text.badge.checkmark"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             // The three lines get shorter downwards, ending at 14, 11 and 8.5, which leaves room
             // for the check on the right.
             p.drawLine(QPointF(2.5, 6), QPointF(14, 6));
             p.drawLine(QPointF(2.5, 11), QPointF(11, 11));
             p.drawLine(QPointF(2.5, 16), QPointF(8.5, 16));
             p.setPen(strokePen(c, 2.2));
             QPainterPath check(QPointF(12, 16));
             check.lineTo(15, 19.5);
             check.lineTo(21.5, 11);
             p.drawPath(check);
         }},
        {QStringLiteral("paperplane"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.7));
             QPainterPath plane(QPointF(2.5, 10.5));
             plane.lineTo(21.5, 3);
             plane.lineTo(14.5, 21.5);
             plane.lineTo(11, 13.5);
             plane.closeSubpath();
             p.drawPath(plane);
             // The fold line runs from the inner corner to the nose.
             p.drawLine(QPointF(11, 13.5), QPointF(21.5, 3));
         }},
        {QStringLiteral("arrow.left.arrow.right"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             // The upper arrow points right, with its head at (20, 8); the lower one points left,
             // with its head at (4, 16).
             p.drawLine(QPointF(3, 8), QPointF(20, 8));
             p.drawLine(QPointF(16, 4), QPointF(20, 8));
             p.drawLine(QPointF(16, 12), QPointF(20, 8));
             p.drawLine(QPointF(4, 16), QPointF(21, 16));
             p.drawLine(QPointF(8, 12), QPointF(4, 16));
             p.drawLine(QPointF(8, 20), QPointF(4, 16));
         }},
        {QStringLiteral("arrow.right"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 2.0));
             p.drawLine(QPointF(3.5, 12), QPointF(20, 12));
             p.drawLine(QPointF(13.5, 5.5), QPointF(20, 12));
             p.drawLine(QPointF(13.5, 18.5), QPointF(20, 12));
         }},
        {QStringLiteral("arrow.up.circle.fill"),
         [](QPainter &p, const QColor &c) {
             filledCircle(p, c);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 // The arrow is cut out pointing up, with its tip at (12, 7.5); the down variant
                 // below uses the same strokes mirrored about y = 12.
                 p.drawLine(QPointF(12, 17), QPointF(12, 7.5));
                 p.drawLine(QPointF(8, 11.5), QPointF(12, 7.5));
                 p.drawLine(QPointF(16, 11.5), QPointF(12, 7.5));
             });
         }},
        {QStringLiteral("arrow.down.circle.fill"),
         [](QPainter &p, const QColor &c) {
             filledCircle(p, c);
             cutOut(p, [&] {
                 p.setPen(strokePen(Qt::black, 2.4));
                 p.drawLine(QPointF(12, 7), QPointF(12, 16.5));
                 p.drawLine(QPointF(8, 12.5), QPointF(12, 16.5));
                 p.drawLine(QPointF(16, 12.5), QPointF(12, 16.5));
             });
         }},
        {QStringLiteral("circle.dashed"),
         [](QPainter &p, const QColor &c) {
             QPen pen = strokePen(c, 1.8);
             // Dash pattern values are in pen widths: 2.6 × 1.8 ≈ 4.7 dash and 2.2 × 1.8 ≈ 4.0
             // gap. Flat caps keep each dash at that length, where round caps would add a pen
             // width to each.
             pen.setCapStyle(Qt::FlatCap);
             pen.setDashPattern({2.6, 2.2});
             p.setPen(pen);
             p.drawEllipse(QRectF(3, 3, 18, 18));
         }},
        {QStringLiteral("externaldrive"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.7));
             p.drawRoundedRect(QRectF(2.5, 7, 19, 10), 2.5, 2.5);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             // An indicator light of radius 1.2 near the right end.
             p.drawEllipse(QPointF(17.5, 12), 1.2, 1.2);
         }},
        {QStringLiteral("stop.circle"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.8));
             p.drawEllipse(QRectF(3, 3, 18, 18));
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawRoundedRect(QRectF(8.5, 8.5, 7, 7), 1, 1);
         }},
        {QStringLiteral("envelope"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.7));
             p.drawRoundedRect(QRectF(2.5, 5, 19, 14), 2, 2);
             QPainterPath flap(QPointF(3, 6));
             flap.lineTo(12, 13);
             flap.lineTo(21, 6);
             p.drawPath(flap);
         }},
        {QStringLiteral("doc.text.magnifyingglass"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             QPainterPath page(QPointF(12, 21.5));
             page.lineTo(4, 21.5);
             page.lineTo(4, 2.5);
             page.lineTo(12.5, 2.5);
             page.lineTo(17, 7);
             page.lineTo(17, 10);
             p.drawPath(page);
             p.drawLine(QPointF(7, 8), QPointF(12, 8));
             p.drawLine(QPointF(7, 11.5), QPointF(11, 11.5));
             // The lens is 6 across, centred at (15.5, 15.5), in the page's open lower right; its
             // handle is drawn heavier.
             p.drawEllipse(QRectF(12.5, 12.5, 6, 6));
             p.setPen(strokePen(c, 2.0));
             p.drawLine(QPointF(17.6, 17.6), QPointF(21.5, 21.5));
         }},
        {QStringLiteral("sparkle"),
         [](QPainter &p, const QColor &c) {
             QPainterPath star(QPointF(12, 2));
             star.quadTo(13, 11, 22, 12);
             star.quadTo(13, 13, 12, 22);
             star.quadTo(11, 13, 2, 12);
             // The control points sit 1 off the centre, so each side bows in toward it and the
             // four tips at 2 and 22 stay sharp.
             star.quadTo(11, 11, 12, 2);
             p.setPen(Qt::NoPen);
             p.setBrush(c);
             p.drawPath(star);
         }},
        {QStringLiteral("doc"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             QPainterPath page(QPointF(5, 2.5));
             page.lineTo(14, 2.5);
             page.lineTo(19, 7.5);
             page.lineTo(19, 21.5);
             page.lineTo(5, 21.5);
             page.closeSubpath();
             p.drawPath(page);
             // The folded corner: a vertical and a horizontal edge join the outline's diagonal
             // into a triangle.
             p.drawLine(QPointF(14, 2.5), QPointF(14, 7.5));
             p.drawLine(QPointF(14, 7.5), QPointF(19, 7.5));
         }},
        {QStringLiteral("doc.badge.plus"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             QPainterPath page(QPointF(12, 21.5));
             page.lineTo(3, 21.5);
             page.lineTo(3, 2.5);
             page.lineTo(11, 2.5);
             page.lineTo(15.5, 7);
             page.lineTo(15.5, 11);
             p.drawPath(page);
             p.setPen(strokePen(c, 2.0));
             // The plus is centred at (18.5, 17.5), 9 long in each direction.
             p.drawLine(QPointF(18.5, 13), QPointF(18.5, 22));
             p.drawLine(QPointF(14, 17.5), QPointF(23, 17.5));
         }},
        {QStringLiteral("arrow.right.doc.on.clipboard"),
         [](QPainter &p, const QColor &c) {
             p.setPen(strokePen(c, 1.6));
             p.drawRoundedRect(QRectF(4, 4, 14, 18), 2, 2);
             // The clip is 6 × 4 and straddles the board's top edge; the arrow at y = 14 reaches x
             // = 22, past the board's right edge at 18.
             p.drawRect(QRectF(8, 2, 6, 4));
             p.drawLine(QPointF(11, 14), QPointF(22, 14));
             p.drawLine(QPointF(18.5, 10.5), QPointF(22, 14));
             p.drawLine(QPointF(18.5, 17.5), QPointF(22, 14));
         }},
    };
    return table;
}

void drawFallback(QPainter &p, const QColor &color)
{
    // Unknown names get a question mark in a circle, the same drawing as questionmark.circle.
    p.setPen(strokePen(color, 1.8));
    p.drawEllipse(QRectF(3, 3, 18, 18));
    text(p, color, QRectF(3, 3, 18, 18), QStringLiteral("?"), 13);
}

} // namespace

QPixmap symbolImage(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    // Counted in device pixels and never below 1: size 16 at ratio 2 gives 32 × 32, and size 0
    // still gives 1 × 1.
    const int pixels = qMax(1, qRound(size * devicePixelRatio));
    QPixmap pixmap(pixels, pixels);
    // Cleared first, so everything not drawn, and every cut-out mark, stays transparent.
    pixmap.fill(Qt::transparent);
    // With the ratio set, a 32-pixel pixmap at ratio 2 measures 16 logical pixels, and a painter
    // on it works in logical units.
    pixmap.setDevicePixelRatio(devicePixelRatio);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit box onto the logical size: size 16 scales by 16/24 ≈ 0.667, so x = 12 lands
    // at 8.
    painter.scale(size / 24.0, size / 24.0);
    // The name is looked up once; a match draws with its function, and a miss falls back to
    // drawFallback.
    const auto draw = symbols().constFind(name);
    if (draw != symbols().cend())
        (*draw)(painter, color);
    else
        drawFallback(painter, color);
    return pixmap;
}

} // namespace Halvora
