/*
 * Checks that `RoundedBox` paints its fill at the given opacity inside its corners and insets its
 * stack.
 */
#include "widgets/RoundedBox.h"

#include "TestSupport.h"

#include <QImage>
#include <QVBoxLayout>

using namespace Halvora;

TEST(RoundedBox, PaintsItsFillAtItsOpacityInsideRoundCorners)
{
    RoundedBox box(10, [](const QWidget *widget) { return widget->palette().color(QPalette::Highlight); }, 0.5);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0, 0, 0));
    palette.setColor(QPalette::Highlight, QColor(200, 100, 0));
    box.setPalette(palette);
    box.resize(100, 60);
    const QImage image = box.grab().toImage();
    // Half of the fill over the black window, and the window itself in a corner.
    const QColor middle = image.pixelColor(50, 30);
    // Fill (200, 100, 0) at 0.5 over black gives about (100, 50, 0); the ±1 tolerance absorbs
    // rounding in blending.
    EXPECT_NEAR(middle.red(), 100, 1);
    EXPECT_NEAR(middle.green(), 50, 1);
    // The corner pixel lies outside the rounding, so it keeps the black window colour.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 0, 0));
    EXPECT_EQ(box.stack()->contentsMargins(), QMargins(12, 12, 12, 12));
}
