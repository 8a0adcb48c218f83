#pragma once

#include <QImage>
#include <QString>

namespace HalvoraTest {

// Keeps a rendered picture for a person to look at: written as <name>.png into the folder
// that HALVORA_PICTURES names, and nowhere when it is unset.
void keepPicture(const QImage &image, const QString &name);

// Opaque pixels of `image` inside `area` whose colour is exactly `color`, and all others.
struct PixelCount {
    int matching = 0;
    int otherOpaque = 0;
    int translucent = 0; // partly covered edge pixels
};
PixelCount countPixels(const QImage &image, const QRect &area, const QColor &color);

// Pixels with any ink outside `area`.
int inkOutside(const QImage &image, const QRect &area);

} // namespace HalvoraTest
