#include "OverlayScrollBar.h"

#include "theme/SystemColors.h"

#include <QAbstractScrollArea>
#include <QEvent>

namespace Halvora {

OverlayScrollBar::OverlayScrollBar(QAbstractScrollArea *area)
    : QScrollBar(Qt::Vertical, area), m_area(area), m_viewport(area->viewport()), m_native(area->verticalScrollBar())
{
    setObjectName(QStringLiteral("overlayScrollBar"));
    // The area's own bar keeps the range and the position; it just takes no room.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(m_native, &QScrollBar::rangeChanged, this, &OverlayScrollBar::follow);
    connect(m_native, &QScrollBar::valueChanged, this, &OverlayScrollBar::follow);
    // The area sets the page step right after the range: take it once that is done too.
    connect(m_native, &QScrollBar::rangeChanged, this, &OverlayScrollBar::follow, Qt::QueuedConnection);
    connect(this, &QScrollBar::valueChanged, m_native, &QScrollBar::setValue);
    area->installEventFilter(this);
    m_viewport->installEventFilter(this);
    restyle();
    place();
    follow();
}

bool OverlayScrollBar::eventFilter(QObject *watched, QEvent *event)
{
    // The viewport is resized after the area: its own resize places the bar.
    const bool resized = watched == m_viewport && event->type() == QEvent::Resize;
    if (m_viewport && (resized || (watched == m_area && event->type() == QEvent::LayoutRequest))) {
        place();
        follow();
    }
    return QScrollBar::eventFilter(watched, event);
}

void OverlayScrollBar::changeEvent(QEvent *event)
{
    QScrollBar::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

void OverlayScrollBar::follow()
{
    setRange(m_native->minimum(), m_native->maximum());
    setPageStep(m_native->pageStep());
    setSingleStep(m_native->singleStep());
    setValue(m_native->value());
    setVisible(m_native->maximum() > m_native->minimum());
    raise();
}

void OverlayScrollBar::place()
{
    const QRect viewport = m_viewport->geometry();
    setGeometry(viewport.right() + 1 - thickness, viewport.top(), thickness, viewport.height());
}

void OverlayScrollBar::restyle()
{
    const QString sheet =
        QStringLiteral("QScrollBar:vertical { background: transparent; border: none; width: %1px; margin: 0px; }"
                       "QScrollBar::handle:vertical { background: %2; border-radius: 3px; min-height: 32px;"
                       " margin: 2px 3px; }"
                       "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: %3; }"
                       "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; border: none;"
                       " background: none; }"
                       "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
            .arg(thickness)
            .arg(cssColor(labelColor(palette(), 0.3)), cssColor(labelColor(palette(), 0.5)));
    // Applying the sheet may announce a palette change of its own.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

} // namespace Halvora
