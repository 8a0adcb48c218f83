/*
 * Builds a fixed-width sheet: a title and a question, then the folder search buttons and the
 * search panel, both working on the same FolderSearch and the same list of known folders, and a
 * bottom row with a cancel button. Only the panel receives onUse, while the buttons and the panel
 * both receive onChooseSelf. The buttons are built first with a copy of onChooseSelf, because the
 * panel then takes it by move.
 */
#include "AddProfileSheet.h"

#include "FolderSearchButtons.h"
#include "FolderSearchPanel.h"
#include "theme/TalvoTheme.h"
#include "widgets/BoxLayouts.h"
#include "widgets/StyledButton.h"
#include "widgets/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

AddProfileSheet::AddProfileSheet(FolderSearch *search, const QStringList &known,
                                 std::function<void(const QString &)> onUse, std::function<void()> onChooseSelf,
                                 std::function<void()> onCancel, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(520);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(14);

    stack->addWidget(textLabel(AddProfileSheetContent::title, TextStyle::title2, QFont::DemiBold));
    stack->addWidget(textLabel(AddProfileSheetContent::question));

    m_buttons = new FolderSearchButtons(search, onChooseSelf, Color::themeOrange(), known);
    stack->addWidget(m_buttons);
    m_panel = new FolderSearchPanel(search, {}, FolderSearchPanel::UnsureLine::shown, known, std::move(onUse),
                                    std::move(onChooseSelf));
    stack->addWidget(m_panel);

    auto *bottom = rowLayout();
    bottom->addStretch(1);
    m_cancel = styledButton(AddProfileSheetContent::cancelButton, ButtonStyle::bordered);
    // Escape presses the cancel button, so the sheet can be dismissed from the keyboard.
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // Calling an empty std::function throws, so an empty onCancel makes the click do nothing.
    connect(m_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel)
            onCancel();
    });
    bottom->addWidget(m_cancel);
    stack->addLayout(bottom);
}

} // namespace Halvora
