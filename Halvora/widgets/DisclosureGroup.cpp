/*
 * A collapsible section whose header button flips m_expanded and shows or hides a body widget
 * holding the content's stack. updateHeader() rebuilds the header's icon from the current state,
 * palette and label symbol. It runs after construction, on every toggle, on a new symbol and on
 * every palette change. When a symbol is set, the chevron and the symbol are drawn into a single
 * pixmap, because a tool button shows only one icon.
 */
#include "DisclosureGroup.h"

#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"

#include <QEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace Halvora {

namespace {

constexpr int chevronSide = 10;
constexpr int symbolGap = 6;

} // namespace

DisclosureGroup::DisclosureGroup(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_header(new QToolButton), m_body(new QWidget), m_stack(new QVBoxLayout(m_body))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header->setText(title);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setAutoRaise(true);
    m_header->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 2px 0px; }"));
    m_header->setCursor(Qt::PointingHandCursor);
    // Each click asks for the opposite of the present state, so the header toggles the body.
    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    layout->addWidget(m_header, 0, Qt::AlignLeft);
    m_stack->setContentsMargins(0, 8, 0, 0);
    if (content)
        m_stack->addWidget(content);
    layout->addWidget(m_body);
    // The body starts hidden to match m_expanded being false.
    m_body->hide();
    updateHeader();
}

void DisclosureGroup::setExpanded(bool on)
{
    // An unchanged value returns early, so expandedChanged fires only on a real change.
    if (on == m_expanded)
        return;
    m_expanded = on;
    m_body->setVisible(on);
    updateHeader();
    emit expandedChanged(on);
}

void DisclosureGroup::setLabelSymbol(const QString &symbol)
{
    m_labelSymbol = symbol;
    updateHeader();
}

void DisclosureGroup::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The chevron is drawn in the palette's secondary colour, so a new palette needs a new pixmap.
    if (event->type() == QEvent::PaletteChange)
        updateHeader();
}

void DisclosureGroup::updateHeader()
{
    const QString chevronName = m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
    const qreal ratio = devicePixelRatioF();
    const QPixmap chevron = symbolImage(chevronName, secondaryColor(palette()), chevronSide, ratio);
    // The header's text is also set as its accessible name.
    m_header->setAccessibleName(m_header->text());
    if (m_labelSymbol.isEmpty()) {
        m_header->setIcon(QIcon(chevron));
        m_header->setIconSize(QSize(chevronSide, chevronSide));
        return;
    }
    // The tool button holds one icon: the chevron and the symbol are drawn side by side into it.
    const int side = m_header->fontMetrics().height() - 2;
    const QSize size(chevronSide + symbolGap + side, side);
    // The pixmap is allocated in device pixels and tagged with the ratio, so it draws at its point
    // size and stays sharp.
    QPixmap both(size * ratio);
    both.setDevicePixelRatio(ratio);
    both.fill(Qt::transparent);
    QPainter painter(&both);
    // The chevron is centred vertically: (14 − 10) / 2 puts it 2 points down.
    painter.drawPixmap(QPointF(0, (side - chevronSide) / 2.0), chevron);
    painter.drawPixmap(QPointF(chevronSide + symbolGap, 0),
                       symbolImage(m_labelSymbol, m_header->palette().color(QPalette::ButtonText), side, ratio));
    painter.end();
    m_header->setIcon(QIcon(both));
    m_header->setIconSize(size);
}

} // namespace Halvora
