/*
 * Paints a rounded rectangle over the whole widget, in the colour the fill gives at each paint
 * with its alpha scaled by the opacity; a fill alpha of 0.5 at opacity 0.2 paints at 0.1.
 */
#include "RoundedBox.h"

#include <QPainter>
#include <QVBoxLayout>

namespace Halvora {

RoundedBox::RoundedBox(double radius, Fill fill, double opacity, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_fill(std::move(fill)), m_opacity(opacity), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(12, 12, 12, 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void RoundedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor color = m_fill(this);
    color.setAlphaF(color.alphaF() * m_opacity);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace Halvora
