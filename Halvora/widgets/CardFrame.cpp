/*
 * Paints a rounded card behind the widget it holds. Its kind picks the corner radius, the border
 * width and the border colour. Colours come from the frame's own palette on every paint, so the
 * card follows a change of appearance.
 */
#include "CardFrame.h"

#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace Halvora {

CardFrame::Look CardFrame::look(Kind kind)
{
    return kind == Kind::expert ? Look{10, 1.5} : Look{14, 1};
}

CardFrame::CardFrame(Kind kind, QWidget *content, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    if (content)
        m_stack->addWidget(content);
    // The card grows across the available width, and vertically it takes at least its content's
    // minimum height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QColor CardFrame::borderColor() const
{
    if (m_kind == Kind::simple) {
        QColor blue = Color::themeBlue.resolved(this);
        // Only the alpha changes, so the border is the resolved blue at 0.18 opacity.
        blue.setAlphaF(0.18);
        return blue;
    }
    QColor separator = separatorColor(palette());
    // The separator's own alpha is scaled, not replaced: an alpha of 1 becomes 0.9.
    separator.setAlphaF(separator.alphaF() * 0.9);
    return separator;
}

void CardFrame::paintEvent(QPaintEvent *)
{
    const Look frame = look(m_kind);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    QPainterPath shape;
    // The fill uses the full corner radius on the widget's own bounds.
    shape.addRoundedRect(bounds, frame.radius, frame.radius);
    painter.fillPath(shape, Color::themeCard.resolved(this));
    // Stroked half a line inside the edge, so the whole line lies within the card.
    const double inset = frame.borderWidth / 2;
    painter.setPen(QPen(borderColor(), frame.borderWidth));
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks by the inset so the border follows the fill's curve: expert gives an
    // inset of 0.75 and a radius of 9.25.
    painter.drawRoundedRect(bounds.adjusted(inset, inset, -inset, -inset), frame.radius - inset, frame.radius - inset);
}

} // namespace Halvora
