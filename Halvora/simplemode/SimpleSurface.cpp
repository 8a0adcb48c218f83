/*
 * Paints a rounded fill with an optional inner border from a Look, and lays children out in a
 * vertical stack with no margins or gaps. setLook stores the Look, adds or removes an opacity
 * effect and repaints. paintEvent resolves the theme colours on every paint. ClickableSurface adds
 * a callback that fires on a left-button release inside the widget, and re-places an optional
 * corner widget on each resize.
 */
#include "SimpleSurface.h"

#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Halvora {

SimpleSurface::SimpleSurface(const Look &look, QWidget *parent) : QWidget(parent), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    setLook(look);
}

void SimpleSurface::setLook(const Look &look)
{
    m_look = look;
    // Only an opacity below 1 gets an effect; 1 or more removes any installed one, so a later
    // setLook can undim a dimmed card.
    if (look.opacity < 1) {
        auto *effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(look.opacity);
        setGraphicsEffect(effect);
    } else {
        setGraphicsEffect(nullptr);
    }
    update();
}

void SimpleSurface::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    // A negative radius means half the height: a surface 40 high gets radius 20, so its ends are
    // fully round.
    const double radius = m_look.radius < 0 ? bounds.height() / 2 : m_look.radius;
    QPainterPath shape;
    shape.addRoundedRect(bounds, radius, radius);
    QColor fill = m_look.fill.resolved(this);
    // fillOpacity multiplies the colour's own alpha: a theme colour at alpha 0.5 with fillOpacity
    // 0.4 is painted at 0.2.
    fill.setAlphaF(fill.alphaF() * m_look.fillOpacity);
    painter.fillPath(shape, fill);
    if (!m_look.border || m_look.borderWidth <= 0)
        return;
    QColor border = m_look.border->resolved(this);
    border.setAlphaF(border.alphaF() * m_look.borderOpacity);
    // Half a line inside the edge, so the whole line lies within the shape.
    const double inset = m_look.borderWidth / 2;
    painter.setPen(QPen(border, m_look.borderWidth));
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks by the same inset so the border follows the fill's curve: with
    // borderWidth 2 and radius 14, the stroke runs on radius 13, 1 in from each edge.
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
}

ClickableSurface::ClickableSurface(const Look &look, std::function<void()> onClick, QWidget *parent)
    : SimpleSurface(look, parent), m_onClick(std::move(onClick))
{
    setCursor(Qt::PointingHandCursor);
}

void ClickableSurface::setCorner(QWidget *corner)
{
    m_corner = corner;
    corner->setParent(this);
    corner->raise();
    placeCorner();
}

void ClickableSurface::click()
{
    if (isEnabled() && m_onClick)
        m_onClick();
}

void ClickableSurface::mouseReleaseEvent(QMouseEvent *event)
{
    // The release must land inside the widget, so dragging off before letting go gives no click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void ClickableSurface::resizeEvent(QResizeEvent *event)
{
    SimpleSurface::resizeEvent(event);
    placeCorner();
}

void ClickableSurface::placeCorner()
{
    if (m_corner)
        m_corner->move(width() - 14 - m_corner->width(), 12);
}

} // namespace Halvora
