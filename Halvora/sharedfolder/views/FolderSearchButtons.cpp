/*
 * Shows a row with the automatic-search button and the choose-yourself button, above a hint label.
 * The search button starts the FolderSearch with the known folder list, and the other button only
 * calls the callback it was given. refresh runs on construction and on every phaseChanged, and
 * maps the search phase through folderSearchButtonsContent: the search button is disabled while a
 * search runs, and the hint appears only when the content carries one.
 */
#include "FolderSearchButtons.h"

#include "FolderSearchViewContent.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/StyledButton.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

FolderSearchButtons::FolderSearchButtons(FolderSearch *search, std::function<void()> onChooseSelf,
                                         const QColor &prominentTint, const QStringList &known, QWidget *parent)
    : QWidget(parent), m_searchState(search), m_onChooseSelf(std::move(onChooseSelf)), m_known(known)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);

    // The 10-pixel gap separates the two buttons; the trailing stretch keeps them at the left.
    auto *buttons = rowLayout(10);
    m_search = styledButton(FolderSearchButtonsContent::searchButton, ButtonStyle::prominent, prominentTint);
    m_chooseSelf = styledButton(FolderSearchButtonsContent::chooseSelfButton, ButtonStyle::bordered);
    buttons->addWidget(m_search);
    buttons->addWidget(m_chooseSelf);
    buttons->addStretch(1);
    stack->addLayout(buttons);

    // The hint starts empty; refresh fills it, and changeEvent keeps its colour in step with the
    // palette.
    m_hint = textLabel(QString(), TextStyle::callout, QFont::Normal, secondaryColor(palette()));
    stack->addWidget(m_hint);

    connect(m_search, &QPushButton::clicked, this, [this] {
        // m_known is read at click time, so a setKnown after construction applies to the next
        // search. After the search object is destroyed the click does nothing.
        if (m_searchState)
            m_searchState->start(m_known);
    });
    connect(m_chooseSelf, &QPushButton::clicked, this, [this] {
        if (m_onChooseSelf)
            m_onChooseSelf();
    });
    // Without a search there is no signal to follow, and refresh treats the phase as idle.
    if (search)
        connect(search, &FolderSearch::phaseChanged, this, &FolderSearchButtons::refresh);
    refresh();
}

void FolderSearchButtons::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A button drawn by a style sheet keeps the font it had; both stand in the row's font.
    if (event->type() == QEvent::FontChange) {
        m_search->setFont(font());
        m_chooseSelf->setFont(font());
    }
    if (event->type() == QEvent::PaletteChange) {
        // Only WindowText is replaced in the label's own palette; its other roles are kept.
        QPalette palette = m_hint->palette();
        palette.setColor(QPalette::WindowText, secondaryColor(this->palette()));
        m_hint->setPalette(palette);
    }
}

void FolderSearchButtons::refresh()
{
    const FolderSearchButtonsContent content =
        folderSearchButtonsContent(m_searchState ? m_searchState->phase() : FolderSearch::Phase::idle());
    m_search->setEnabled(content.searchEnabled);
    m_hint->setText(content.hint.value_or(QString()));
    // With no hint the text is cleared and the label hidden, so it takes no room in the stack.
    m_hint->setVisible(content.hint.has_value());
}

} // namespace Halvora
