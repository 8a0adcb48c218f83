/*
 * Checks TalvoWordmark's layout and painting. layout() scales a lettering rectangle and a mark
 * rectangle from one height. paint() tints the lettering with the given colour while the mark
 * keeps its own orange. The widget takes the layout's size and an accessible name. The last test
 * draws the wordmark and the wave side by side through their widgets at the title's sizes.
 * render() paints the layout inside a transparent image with a margin, so stray ink is found.
 */
#include "ThemePictures.h"

#include "theme/TalvoTheme.h"
#include "theme/TalvoWave.h"
#include "theme/TalvoWordmark.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Halvora;

namespace {

// The image is the layout's size rounded up, plus margin on each side, with painting shifted by
// margin.
QImage render(Appearance appearance, qreal height, int margin)
{
    const TalvoWordmark::Layout layout = TalvoWordmark::layout(height);
    QImage image(QSize(int(std::ceil(layout.size.width())), int(std::ceil(layout.size.height())))
                     + QSize(2 * margin, 2 * margin),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(margin, margin);
    TalvoWordmark::paint(painter, layout, Color::themeBlue.resolved(appearance));
    return image;
}

} // namespace

TEST(TalvoWordmark, ScalesBothPicturesFromTheHeight)
{
    struct Case {
        qreal height;
        QRectF lettering;
        QRectF mark;
    };
    // The expected scale is height / 262, so at 262 the numbers come out unscaled. At 131 they are
    // all halved: the mark's 642, 5, 209 and 260 become 321, 2.5, 104.5 and 130.
    const Case cases[] = {
        {262, QRectF(0, 0, 637, 262), QRectF(642, 5, 209, 260)},
        {26, QRectF(0, 0, 637 * 26 / 262.0, 26), QRectF(642 * 26 / 262.0, 5 * 26 / 262.0, 209 * 26 / 262.0, 260 * 26 / 262.0)},
        {131, QRectF(0, 0, 318.5, 131), QRectF(321, 2.5, 104.5, 130)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.height);
        const TalvoWordmark::Layout layout = TalvoWordmark::layout(c.height);
        EXPECT_NEAR(layout.scale, c.height / 262, 1e-12);
        EXPECT_EQ(layout.lettering, c.lettering);
        EXPECT_EQ(layout.mark, c.mark);
        // 851 wide; the lowered mark reaches below the lettering and gets room for it.
        EXPECT_NEAR(layout.size.width(), 851 * layout.scale, 1e-9);
        // At scale 1 the mark reaches 5 + 260 = 265, three more than the lettering's 262.
        EXPECT_NEAR(layout.size.height(), 265 * layout.scale, 1e-9);
    }
}

TEST(TalvoWordmark, LetteringIsTintedMarkKeepsItsOwnColours)
{
    // The mark's own colour, the same in both appearances.
    const QColor orange(232, 113, 10);
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        const int margin = 6;
        const QImage image = render(appearance, 131, margin);
        // The same layout render() used, so its rectangles can be shifted by the margin into image
        // coordinates.
        const TalvoWordmark::Layout layout = TalvoWordmark::layout(131);
        const QRect frame = image.rect().adjusted(margin, margin, -margin, -margin);
        EXPECT_EQ(HalvoraTest::inkOutside(image, frame), 0);

        const QColor tint = Color::themeBlue.resolved(appearance);
        // At 131 the lettering's 318.5 width aligns out to 319, and the mark starts at 321, so the
        // two counted areas never overlap.
        const QRect lettering = layout.lettering.toAlignedRect().translated(margin, margin);
        const HalvoraTest::PixelCount letters = HalvoraTest::countPixels(image, lettering, tint);
        EXPECT_GT(letters.matching, 3000);
        EXPECT_EQ(letters.otherOpaque, 0);

        const QRect mark = layout.mark.toAlignedRect().translated(margin, margin);
        const HalvoraTest::PixelCount ring = HalvoraTest::countPixels(image, mark, orange);
        EXPECT_GT(ring.matching, 1000);
        // Not one mark pixel takes the tint, so paint() leaves the mark's colours alone.
        EXPECT_EQ(HalvoraTest::countPixels(image, mark, tint).matching, 0);

        QImage picture(image.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Color::themeBackground.resolved(appearance));
        QPainter(&picture).drawImage(0, 0, image);
        HalvoraTest::keepPicture(picture, appearance == Appearance::light ? QStringLiteral("wordmark-light")
                                                                          : QStringLiteral("wordmark-dark"));
    }
}

TEST(TalvoWordmark, WidgetReadsAsTalvo)
{
    const TalvoWordmark wordmark(26);
    EXPECT_EQ(wordmark.accessibleName(), QStringLiteral("Talvo"));
    EXPECT_EQ(wordmark.size(), QSize(85, 27)); // 84.45 × 26.3, rounded up
}

// The title block's sizes: the wordmark 26 high beside the wave 30 high, drawn through the
// widgets with their palettes.
TEST(TalvoWordmark, DrawsAtTheTitleSizes)
{
    for (Appearance appearance : {Appearance::light, Appearance::dark}) {
        SCOPED_TRACE(appearance == Appearance::light ? "light" : "dark");
        const bool light = appearance == Appearance::light;
        QPalette palette;
        // The window colour differs per appearance, so each widget has a palette to resolve its
        // blue against.
        palette.setColor(QPalette::Window, light ? Qt::white : QColor(30, 30, 30));
        TalvoWordmark wordmark(26);
        // The same box as the wave test's titleBox.
        TalvoWave wave(30, QRectF(105, 329, 1052, 299));
        wordmark.setPalette(palette);
        wave.setPalette(palette);

        const int margin = 4;
        const int gap = 8;
        QImage image(wordmark.width() + gap + wave.width() + 2 * margin,
                     std::max(wordmark.height(), wave.height()) + 2 * margin, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        const QPoint wordmarkAt(margin, margin);
        const QPoint waveAt(margin + wordmark.width() + gap, margin);
        // Rendering with only DrawChildren leaves out the window background, so the image stays
        // transparent wherever nothing is drawn.
        wordmark.render(&image, wordmarkAt, QRegion(), QWidget::DrawChildren);
        wave.render(&image, waveAt, QRegion(), QWidget::DrawChildren);

        const QColor blue = Color::themeBlue.resolved(appearance);
        // A low bar of 100 matching pixels, because at these small sizes many pixels are
        // anti-aliased edges.
        EXPECT_GT(HalvoraTest::countPixels(image, QRect(wordmarkAt, wordmark.size()), blue).matching, 100);
        EXPECT_GT(HalvoraTest::countPixels(image, QRect(waveAt, wave.size()), blue).matching, 100);

        // Scaled up four times for a person to look at. This picture is not checked.
        QImage picture(image.size() * 4, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Color::themeBackground.resolved(appearance));
        QPainter(&picture).drawImage(picture.rect(), image);
        HalvoraTest::keepPicture(picture, light ? QStringLiteral("title-light") : QStringLiteral("title-dark"));
    }
}
