#include "AddProfileSheet.h"

#include "FolderSearchButtons.h"
#include "FolderSearchPanel.h"
#include "ViewStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

using namespace FolderViews;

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

    m_buttons = new FolderSearchButtons(search, onChooseSelf, accentColor(), known);
    stack->addWidget(m_buttons);
    m_panel = new FolderSearchPanel(search, std::nullopt, false, true, known, std::move(onUse), std::move(onChooseSelf));
    stack->addWidget(m_panel);

    auto *bottom = row();
    bottom->addStretch(1);
    m_cancel = button(AddProfileSheetContent::cancelButton, ButtonStyle::bordered);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cancel, &QPushButton::clicked, this, [onCancel = std::move(onCancel)] {
        if (onCancel)
            onCancel();
    });
    bottom->addWidget(m_cancel);
    stack->addLayout(bottom);
}

} // namespace Halvora
