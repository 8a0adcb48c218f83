/*
 * Builds a popup bubble: a translucent frameless window whose painted outline is a rounded body
 * with an upward arrow in its top margin, holding a padded vertical stack. openBelow sizes it with
 * fitSize, places it under the anchor's bottom centre inside the screen's available area and
 * records the arrow's x, which paintEvent reads. picture sizes it the same way but renders into an
 * image instead of showing it. Hiding, as a popup does on an outside click, emits closed.
 */
#include "Popover.h"

#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace Halvora {

Popover::Popover(QWidget *parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_stack(new QVBoxLayout(this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The arrow sits in the top margin, above the content's own padding.
    setContentsMargins(0, arrowHeight, 0, 0);
    m_stack->setContentsMargins(16, 16, 16, 16);
    m_stack->setSpacing(12);
}

Popover::Placement Popover::place(const QPoint &anchorBottomCentre, const QSize &size, const QRect &screen)
{
    // Centred on the anchor, then kept left of the screen's right edge and right of its left edge;
    // the left edge wins when the popover is wider than the screen.
    int left = anchorBottomCentre.x() - size.width() / 2;
    if (screen.isValid()) {
        left = std::min(left, screen.right() + 1 - size.width());
        left = std::max(left, screen.left());
    }
    // The arrow points at the anchor but stays radius plus half width from either side. For
    // example, with the anchor at x 1910, a width of 300 and a screen ending at 1919, left is 1620
    // and the arrow's 290 is clamped to 281. The max keeps the bounds ordered for a popover
    // narrower than 38.
    const int arrowX = std::clamp(anchorBottomCentre.x() - left, radius + arrowHalfWidth,
                                  std::max(radius + arrowHalfWidth, size.width() - radius - arrowHalfWidth));
    return {QPoint(left, anchorBottomCentre.y()), arrowX};
}

void Popover::fitSize()
{
    adjustSize();
    // A window's own size ignores that wrapped text needs more lines at its final width.
    if (layout()->hasHeightForWidth())
        resize(width(), std::max(height(), layout()->totalHeightForWidth(width())));
}

void Popover::openBelow(QWidget *anchor)
{
    fitSize();
    const QPoint bottomCentre = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height()));
    const QScreen *screen = anchor->screen();
    const Placement placement = place(bottomCentre, size(), screen ? screen->availableGeometry() : QRect());
    m_arrowX = placement.arrowX;
    move(placement.topLeft);
    show();
}

QImage Popover::picture(std::optional<int> arrowX)
{
    fitSize();
    m_arrowX = arrowX.value_or(width() / 2);
    // The image is in device pixels and carries the ratio, so the render keeps the widget's
    // logical coordinates.
    QImage image(size() * devicePixelRatioF(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatioF());
    image.fill(Qt::transparent);
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    return image;
}

void Popover::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    emit closed();
}

void Popover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-pixel insets put the one-pixel outline on whole pixels. The arrow's base reaches a
    // pixel into the body, so their union has no seam.
    const QRectF body = QRectF(rect()).adjusted(0.5, arrowHeight + 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    QPainterPath arrow;
    arrow.moveTo(m_arrowX - arrowHalfWidth, body.top() + 1);
    arrow.lineTo(m_arrowX, 0.5);
    arrow.lineTo(m_arrowX + arrowHalfWidth, body.top() + 1);
    arrow.closeSubpath();
    shape = shape.united(arrow);
    painter.setPen(QPen(separatorColor(palette()), 1));
    painter.setBrush(Color::themeCard.resolved(this));
    painter.drawPath(shape);
}

} // namespace Halvora
