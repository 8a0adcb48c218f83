#include "InfoButton.h"

#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "widgets/Popover.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Halvora {

InfoButton::InfoButton(QString title, QList<InfoItem> items, QWidget *parent)
    : QToolButton(parent), m_title(std::move(title)), m_items(std::move(items))
{
    setAutoRaise(true);
    setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0px; }"));
    setIconSize(QSize(15, 15));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Info: ") + m_title);
    updateIcon();
    connect(this, &QToolButton::clicked, this, &InfoButton::open);
}

InfoButton::~InfoButton()
{
    // The popover is a window of its own; it goes with the button.
    delete m_popover;
}

Popover *InfoButton::makePopover()
{
    if (m_popover)
        return m_popover;
    m_popover = new Popover(this);
    // A click on the button while the popover is open only closes it.
    m_popover->setAttribute(Qt::WA_NoMouseReplay);
    m_popover->setFixedWidth(popoverWidth);
    // A window of its own does not take the button's colours by itself.
    m_popover->setPalette(palette());
    QVBoxLayout *stack = m_popover->stack();
    stack->addWidget(textLabel(m_title, TextStyle::headline, QFont::Normal, std::nullopt, TextFlow::wrapping));
    const QColor blue = Color::systemBlue.resolved(palette());
    for (const InfoItem &item : std::as_const(m_items)) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // A column of 20 points, so every text starts at the same x.
        QLabel *icon = symbolIcon(item.icon, blue, 16);
        icon->setFixedSize(20, 16);
        icon->setAlignment(Qt::AlignCenter);
        row->addWidget(icon, 0, Qt::AlignTop);
        // Wraps as far down as it needs; the popover grows with it.
        row->addWidget(textLabel(item.text, TextStyle::callout, QFont::Normal, std::nullopt, TextFlow::wrapping), 1);
        stack->addLayout(row);
    }
    connect(m_popover, &Popover::closed, this, [this] { setShowInfo(false); });
    return m_popover;
}

void InfoButton::open()
{
    setShowInfo(true);
}

void InfoButton::setShowInfo(bool on)
{
    if (on == m_showInfo)
        return;
    m_showInfo = on;
    if (on)
        makePopover()->openBelow(this);
    emit showInfoChanged();
}

void InfoButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateIcon();
}

void InfoButton::updateIcon()
{
    setIcon(QIcon(symbolImage(QStringLiteral("info.circle"), Color::systemBlue.resolved(palette()), 15,
                              devicePixelRatioF())));
}

} // namespace Halvora
