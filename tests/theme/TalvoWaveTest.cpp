/*
 * Checks the wave's point table and the drawing built from it: the table's size, fixed points,
 * extremes and one-decimal values, where y turns, that the line loops back on itself without gaps,
 * how geometry() scales the title box to a height, that paint() uses only the appearance's blue
 * inside its frame, and the widget's size. The turns table and titleBox are shared by several
 * tests. render() paints through geometry() and paint() into a transparent image with a margin
 * around the drawing, so that stray ink can be found.
 */
#include "ThemePictures.h"

#include "theme/TalvoTheme.h"
#include "theme/TalvoWave.h"
#include "theme/TalvoWaveTable.h"

#include <QImage>
#include <QLineF>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Halvora;

namespace {

// One expected turning point: its index in wavePoints() and the exact point stored there.
struct Turn {
    qsizetype index;
    QPointF point;
};

// The turning points in y by position in the table; crests and troughs alternate.
const Turn turns[] = {
    {62, {282.3, 466.5}},   {85, {313.3, 516.3}},   {136, {407.3, 402.6}},  {210, {365.8, 594.8}},
    {252, {447.6, 505.2}},  {277, {467.5, 569.4}},  {329, {533.2, 434.7}},  {368, {568.1, 539.5}},
    {440, {626.9, 340.8}},  {536, {670.8, 615.7}},  {606, {714.1, 420.0}},  {672, {753.4, 606.7}},
    {730, {794.5, 447.8}},  {781, {830.4, 590.3}},  {826, {870.0, 469.9}},  {864, {906.4, 570.1}},
    {893, {939.5, 495.2}},  {917, {974.2, 551.2}},  {933, {1003.9, 517.7}}, {947, {1037.8, 539.0}},
};

// The title box the table's coordinates are measured in. The line checks further down expect its
// corner to be taken off, so the table's first point (116, 541) lands at (11, 212) before scaling.
const QRectF titleBox(105, 329, 1052, 299);

// True only for a crossing strictly inside both segments: a meeting at any endpoint, such as the
// point two neighbouring segments share, is not counted.
bool segmentsCross(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    QPointF at;
    return QLineF(a, b).intersects(QLineF(c, d), &at) == QLineF::BoundedIntersection
        && at != a && at != b && at != c && at != d;
}

// The image is the drawing's size rounded up, plus margin on every side. Painting starts at
// (margin, margin), so any pixel outside that inner frame is ink the geometry did not allow for.
QImage render(Appearance appearance, qreal height, int margin)
{
    const TalvoWave::Geometry g = TalvoWave::geometry(height, titleBox);
    QImage image(QSize(int(std::ceil(g.size.width())), int(std::ceil(g.size.height())))
                     + QSize(2 * margin, 2 * margin),
                 QImage::Format_ARGB32_Premultiplied);
    // Starts fully transparent, which countPixels and inkOutside rely on to tell ink from empty
    // pixels.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(margin, margin);
    TalvoWave::paint(painter, g, Color::themeBlue.resolved(appearance));
    return image;
}

} // namespace

TEST(TalvoWave, TableHasItsFixedPointsAndBounds)
{
    const QList<QPointF> &points = wavePoints();
    ASSERT_EQ(points.size(), 956);
    const QPointF first[] = {{116.0, 541.0}, {119.0, 541.0}, {122.0, 541.0}, {125.0, 540.7}, {128.0, 540.5}};
    for (qsizetype i = 0; i < 5; ++i)
        EXPECT_EQ(points[i], first[i]) << i;
    EXPECT_EQ(points.last(), QPointF(1061.6, 537.1));

    const auto [minX, maxX] = std::minmax_element(points.begin(), points.end(),
                                                  [](auto a, auto b) { return a.x() < b.x(); });
    const auto [minY, maxY] = std::minmax_element(points.begin(), points.end(),
                                                  [](auto a, auto b) { return a.y() < b.y(); });
    EXPECT_EQ(minX->x(), 116.0);
    EXPECT_EQ(maxX->x(), 1061.6);
    // The lowest and highest y, 340.8 and 615.7, are the turns at 440 and 536 in the table above.
    EXPECT_EQ(minY->y(), 340.8);
    EXPECT_EQ(maxY->y(), 615.7);

    // Each raw table value times ten must lie within 1e-6 of an integer, so 540.7 passes and
    // 540.75 fails.
    for (double value : waveTableValues)
        EXPECT_NEAR(value * 10, std::round(value * 10), 1e-6) << value << " has more than one decimal";
}

// y moves one way only between neighbouring turning points (and from the flat start to the
// first, from the last to the end), so the given ones are the only turning points.
TEST(TalvoWave, TurnsExactlyWhereGiven)
{
    const QList<QPointF> &points = wavePoints();
    // Runs are checked from index 4 on, so the first four points, pinned exactly in the table
    // test, stay out of the direction check.
    QList<qsizetype> bounds{4};
    for (const Turn &turn : turns) {
        SCOPED_TRACE(turn.index);
        EXPECT_EQ(points[turn.index], turn.point);
        // A neighbour at the same height would make a flat top rather than a single turning point.
        EXPECT_NE(points[turn.index - 1].y(), turn.point.y());
        EXPECT_NE(points[turn.index + 1].y(), turn.point.y());
        bounds.append(turn.index);
    }
    // Closing bound, so the run from the last turn to the final point is checked too.
    bounds.append(points.size() - 1);
    for (qsizetype b = 0; b + 1 < bounds.size(); ++b) {
        SCOPED_TRACE(bounds[b]);
        const qsizetype from = bounds[b];
        const qsizetype to = bounds[b + 1];
        // The non-strict comparisons below let a run hold level steps, as long as it never
        // reverses.
        const bool falls = points[to].y() > points[from].y(); // y grows downwards
        for (qsizetype i = from; i < to; ++i) {
            if (falls)
                ASSERT_LE(points[i].y(), points[i + 1].y()) << i;
            else
                ASSERT_GE(points[i].y(), points[i + 1].y()) << i;
        }
    }
}

TEST(TalvoWave, DoublesBackInLoopsWithoutJumps)
{
    const QList<QPointF> &points = wavePoints();
    int backwardRuns = 0;
    // Counts each start of a run of falling x, not every backward step, so one long loop counts
    // once.
    for (qsizetype i = 1; i < points.size(); ++i) {
        const bool back = points[i].x() < points[i - 1].x();
        const bool wasBack = i > 1 && points[i - 1].x() < points[i - 2].x();
        if (back && !wasBack)
            ++backwardRuns;
    }
    EXPECT_GE(backwardRuns, 4);

    int crossings = 0;
    // j starts at i + 2, which skips the neighbouring segment that shares an endpoint. With 955
    // segments this is about 454,000 pairs.
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        for (qsizetype j = i + 2; j + 1 < points.size(); ++j)
            crossings += segmentsCross(points[i], points[i + 1], points[j], points[j + 1]) ? 1 : 0;
    }
    EXPECT_GE(crossings, 3);

    // Every step between successive points is shorter than 6.5, so the loops are one unbroken
    // path.
    for (qsizetype i = 1; i < points.size(); ++i)
        ASSERT_LT(QLineF(points[i - 1], points[i]).length(), 6.5) << i;
}

TEST(TalvoWave, ScalesTheBoxToTheHeight)
{
    // At height 30 the scale is 30 / 299, the box's height, so the 1052-wide box becomes 1052 × 30
    // / 299 ≈ 105.55.
    const TalvoWave::Geometry g = TalvoWave::geometry(30, titleBox);
    EXPECT_NEAR(g.size.width(), 105.55, 0.005);
    EXPECT_EQ(g.size.height(), 30);
    EXPECT_NEAR(g.penWidth, 2.157, 0.001);
    const qreal s = 30.0 / 299;
    EXPECT_EQ(g.line.size(), 956);
    EXPECT_NEAR(g.line.first().x(), 11 * s, 1e-9);
    EXPECT_NEAR(g.line.first().y(), 212 * s, 1e-9);
    EXPECT_NEAR(g.firstDot.left(), (1106.5 - 105 - 13) * s, 1e-9);
    EXPECT_NEAR(g.firstDot.top(), (536.5 - 329 - 11) * s, 1e-9);
    EXPECT_NEAR(g.firstDot.width(), 26 * s, 1e-9);
    EXPECT_NEAR(g.secondDot.width(), 25 * s, 1e-9);
    EXPECT_NEAR(g.secondDot.height(), 22 * s, 1e-9);

    // The title's box holds the line with half its width around it, and both dots.
    const QRectF drawing(QPointF(0, 0), g.size);
    // Every point, grown by half the pen width on each side, must fit in the drawing, so the
    // stroke's edge is never clipped.
    const qreal half = g.penWidth / 2;
    for (const QPointF &p : g.line)
        ASSERT_TRUE(drawing.contains(QRectF(p - QPointF(half, half), p + QPointF(half, half)))) << p.x();
    EXPECT_TRUE(drawing.contains(g.firstDot));
    EXPECT_TRUE(drawing.contains(g.secondDot));

    // A box of zero height yields no line at all.
    EXPECT_TRUE(TalvoWave::geometry(30, QRectF(0, 0, 10, 0)).line.isEmpty());
}

TEST(TalvoWave, DrawsInTheBrandBlueOfEachAppearanceWithinItsFrame)
{
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        const int margin = 8;
        // Drawn 120 high to give enough pixels for the counts. Matching pixels must be exactly the
        // resolved blue; anti-aliased edges count only as translucent.
        const QImage image = render(appearance, 120, margin);
        const QRect frame = image.rect().adjusted(margin, margin, -margin, -margin);
        EXPECT_EQ(HalvoraTest::inkOutside(image, frame), 0);
        const HalvoraTest::PixelCount count =
            HalvoraTest::countPixels(image, frame, Color::themeBlue.resolved(appearance));
        EXPECT_GT(count.matching, 1000);
        EXPECT_EQ(count.otherOpaque, 0);

        // The kept picture lays the transparent drawing over the appearance's background so it can
        // be looked at as it would appear.
        QImage picture(image.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Color::themeBackground.resolved(appearance));
        QPainter(&picture).drawImage(0, 0, image);
        HalvoraTest::keepPicture(picture, appearance == Appearance::light ? QStringLiteral("wave-light")
                                                                          : QStringLiteral("wave-dark"));
    }
}

TEST(TalvoWave, WidgetTakesTheDrawingsSize)
{
    const TalvoWave wave(30, titleBox);
    // The drawing is 105.55 wide and the widget 106, so the widget rounds the drawing's width up.
    EXPECT_EQ(wave.size(), QSize(106, 30));
    // Mouse events pass through the wave to whatever lies beneath it.
    EXPECT_TRUE(wave.testAttribute(Qt::WA_TransparentForMouseEvents));
}
