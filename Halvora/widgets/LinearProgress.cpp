/*
 * Draws a thin progress bar. setValue clamps the share to 0…1 and repaints only when the clamped
 * value differs. paintEvent draws a faint rounded track centred in the widget's height, then the
 * done part over it from the left, in the tint or the palette's accent.
 */
#include "LinearProgress.h"

#include "theme/SystemColors.h"

#include <QPainter>

#include <algorithm>

namespace Halvora {

LinearProgress::LinearProgress(std::optional<QColor> tint, QWidget *parent) : QWidget(parent), m_tint(std::move(tint))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("progress"));
}

void LinearProgress::setValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    update();
}

QSize LinearProgress::sizeHint() const
{
    return QSize(120, barHeight);
}

void LinearProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track(0, (height() - barHeight) / 2.0, width(), barHeight);
    const double radius = barHeight / 2.0;
    QColor trackColor = labelColor(palette(), 0.14);
    painter.setBrush(trackColor);
    painter.drawRoundedRect(track, radius, radius);
    if (m_value <= 0)
        return;
    QRectF done = track;
    // Never narrower than the bar is high, so a small share still shows as a round dot: at 0.01 of
    // a 120-pixel track it is 6 pixels, not 1.2.
    done.setWidth(std::max(barHeight * 1.0, track.width() * m_value));
    painter.setBrush(m_tint.value_or(Color::accent.resolved(palette())));
    painter.drawRoundedRect(done, radius, radius);
}

} // namespace Halvora
