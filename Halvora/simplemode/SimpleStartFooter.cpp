/*
 * Builds one large, prominent start button and places it by hand, without a layout. The
 * constructor styles the button and routes clicks to the stored callback. setState applies the
 * title and the enabled and visible flags, then asks the parent layout to query the sizes again.
 * The size hints and resizeEvent keep the button centred and no wider than the page column.
 */
#include "SimpleStartFooter.h"

#include "SimplePageColumn.h"
#include "theme/TalvoTheme.h"
#include "widgets/StyledButton.h"
#include "widgets/TextStyle.h"

#include <QPushButton>

namespace Halvora {

SimpleStartFooter::SimpleStartFooter(const QString &title, StartAllowed allowed, StartShown shown,
                                     std::function<void()> onStart, QWidget *parent)
    : QWidget(parent),
      m_button(styledButton(title, ButtonStyle::prominent, Color::themeOrange(), ControlSize::large)),
      m_onStart(std::move(onStart))
{
    m_button->setFont(systemFont(m_button->font(), 20, QFont::DemiBold));
    // The large control's padding, with 12 above and below the title.
    m_button->setStyleSheet(m_button->styleSheet().replace(QStringLiteral("padding: 8px 18px"),
                                                           QStringLiteral("padding: 12px 18px")));
    // The footer owns the button and has no layout, so resizeEvent is the only place that sets its
    // geometry.
    m_button->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A click with an empty callback does nothing.
    connect(m_button, &QPushButton::clicked, this, [this] {
        if (m_onStart)
            m_onStart();
    });
    setState(title, allowed, shown);
}

// Both hints drop to zero while the button is hidden, so the bar collapses instead of keeping an
// empty slot.
QSize SimpleStartFooter::sizeHint() const
{
    // Without the button the stack is empty and the bar keeps only its own padding.
    if (m_button->isHidden())
        return {0, 0};
    return {SimplePageColumn::maximumWidth, m_button->sizeHint().height()};
}

QSize SimpleStartFooter::minimumSizeHint() const
{
    if (m_button->isHidden())
        return {0, 0};
    return {m_button->minimumSizeHint().width(), m_button->sizeHint().height()};
}

void SimpleStartFooter::resizeEvent(QResizeEvent *)
{
    // The whole width up to the page column's, centred.
    const int width = qMin(this->width(), SimplePageColumn::maximumWidth);
    // For example, if the footer is 100 px wider than the column's maximum, the button starts at x
    // = 50.
    m_button->setGeometry((this->width() - width) / 2, 0, width, m_button->sizeHint().height());
}

void SimpleStartFooter::setState(const QString &title, StartAllowed allowed, StartShown shown)
{
    m_button->setText(title);
    m_button->setEnabled(allowed == StartAllowed::yes);
    m_button->setVisible(shown == StartShown::yes);
    // Needed because both size hints depend on whether the button is hidden, and the layout would
    // otherwise keep the old size.
    updateGeometry();
}

} // namespace Halvora
