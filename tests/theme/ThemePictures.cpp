/*
 * Helpers the picture tests share, for saving rendered images and for counting pixels by colour
 * inside or outside an area.
 */
#include "ThemePictures.h"

#include <QColor>
#include <QDir>

namespace HalvoraTest {

void keepPicture(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("HALVORA_PICTURES");
    // Unset or empty means nothing is written.
    if (folder.isEmpty())
        return;
    // Creates the folder, with any missing parents, before saving into it.
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

PixelCount countPixels(const QImage &image, const QRect &area, const QColor &color)
{
    PixelCount count;
    // Clipped to the image, so an area partly outside it is never read past the image's edges.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0)
                continue;
            if (pixel.alpha() < 255)
                ++count.translucent;
            else if (pixel.rgb() == color.rgb())
                ++count.matching;
            else
                ++count.otherOpaque;
        }
    }
    return count;
}

int inkOutside(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Scans the whole image, so the cost grows with the image's size, not with the area's.
            if (!area.contains(x, y) && image.pixelColor(x, y).alpha() != 0)
                ++count;
        }
    }
    return count;
}

} // namespace HalvoraTest
