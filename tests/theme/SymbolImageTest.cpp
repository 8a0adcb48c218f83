/*
 * Renders symbol images by name and checks them: every name in the list plus an unknown one yields
 * a 32-point image with enough painted pixels, distinct names give distinct images, and unknown
 * names all share one fallback image. The first test also lays every image out on a sheet saved
 * beside the test program for checking by eye.
 */
#include "theme/SymbolImage.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

using namespace Halvora;

namespace {

// Counts pixels that are not fully transparent, which is what the symbol actually drew.
int paintedPixels(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0;
    return count;
}

// Every name here is drawn and checked; a name not listed is not checked.
const QStringList kUsedNames = {
    "circle", "largecircle.fill.circle", "checkmark.circle.fill", "xmark.circle.fill",
    "exclamationmark.triangle.fill", "folder.fill", "chart.line.uptrend.xyaxis",
    "arrow.triangle.2.circlepath", "tray.and.arrow.down", "person.crop.circle.badge.plus",
    "ipad.and.iphone", "arrow.right.doc.on.clipboard", "checkmark", "info.circle", "chevron.right",
    "chevron.down", "exclamationmark.circle", "icloud", "doc.text", "doc.badge.arrow.up",
    "square.and.arrow.down", "tag", "play.fill", "circle.dotted", "hourglass", "trash", "arrow.clockwise",
    "arrow.down.circle", "checkmark.circle", "sparkle", "doc", "doc.badge.plus",
};

} // namespace

TEST(SymbolImage, DrawsEveryUsedNameAndAFallback)
{
    // One 40-pixel cell for each of the 32 names plus one for the fallback: 33 cells, 1320 pixels
    // wide.
    QImage sheet(40 * (kUsedNames.size() + 1), 40, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    int x = 0;
    for (const QString &name : kUsedNames + QStringList{"no.such.symbol"}) {
        SCOPED_TRACE(name.toStdString());
        // At scale 2.0 the pixmap holds 64 by 64 pixels, while its size in points stays 32 by 32.
        const QPixmap pixmap = symbolImage(name, QColor(1, 89, 168), 32, 2.0);
        EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(32, 32));
        // More than 60 visible pixels, so an empty or nearly empty image fails.
        EXPECT_GT(paintedPixels(pixmap), 60);
        painter.drawPixmap(x + 4, 4, pixmap);
        x += 40;
    }
    painter.end();
    // Only for looking at; nothing asserts on the saved sheet.
    sheet.save(QCoreApplication::applicationDirPath() + QStringLiteral("/symbol-images.png"));
}

TEST(SymbolImage, DifferentNamesLookDifferent)
{
    const QImage check = symbolImage("checkmark.circle.fill", Qt::black, 24).toImage();
    const QImage cross = symbolImage("xmark.circle.fill", Qt::black, 24).toImage();
    const QImage unknown = symbolImage("no.such.symbol", Qt::black, 24).toImage();
    EXPECT_NE(check, cross);
    EXPECT_NE(unknown, check);
    // Two different unknown names give identical images, so the fallback does not depend on the
    // name.
    EXPECT_EQ(unknown, symbolImage("another.unknown", Qt::black, 24).toImage());
}
