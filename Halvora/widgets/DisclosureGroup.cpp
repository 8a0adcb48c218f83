#include "DisclosureGroup.h"

#include "platform/SymbolImage.h"
#include "theme/SystemColors.h"

#include <QEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace Halvora {

DisclosureGroup::DisclosureGroup(const QString &title, QWidget *content, QWidget *parent)
    : QWidget(parent), m_header(new QToolButton), m_body(new QWidget), m_stack(new QVBoxLayout(m_body))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_header->setText(title);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setAutoRaise(true);
    m_header->setIconSize(QSize(10, 10));
    m_header->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 2px 0px; }"));
    m_header->setCursor(Qt::PointingHandCursor);
    connect(m_header, &QToolButton::clicked, this, [this] { setExpanded(!m_expanded); });
    layout->addWidget(m_header, 0, Qt::AlignLeft);
    m_stack->setContentsMargins(0, 8, 0, 0);
    if (content)
        m_stack->addWidget(content);
    layout->addWidget(m_body);
    m_body->hide();
    updateHeader();
}

void DisclosureGroup::setExpanded(bool on)
{
    if (on == m_expanded)
        return;
    m_expanded = on;
    m_body->setVisible(on);
    updateHeader();
    emit expandedChanged(on);
}

void DisclosureGroup::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateHeader();
}

void DisclosureGroup::updateHeader()
{
    const QString chevron = m_expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right");
    m_header->setIcon(QIcon(symbolImage(chevron, secondaryColor(palette()), 10, devicePixelRatioF())));
    m_header->setAccessibleName(m_header->text());
}

} // namespace Halvora
