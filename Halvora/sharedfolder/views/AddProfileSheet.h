#pragma once

#include "sharedfolder/FolderSearch.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

namespace Halvora {

class FolderSearchButtons;
class FolderSearchPanel;

// "Profil hinzufügen": the search buttons and the search panel in one sheet. The caller
// presents it and decides what taking a folder means.
class AddProfileSheet : public QWidget {
    Q_OBJECT
public:
    AddProfileSheet(FolderSearch *search, const QStringList &known, std::function<void(const QString &)> onUse,
                    std::function<void()> onChooseSelf, std::function<void()> onCancel, QWidget *parent = nullptr);

    FolderSearchButtons *buttons() const { return m_buttons; }
    FolderSearchPanel *panel() const { return m_panel; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    FolderSearchButtons *m_buttons = nullptr;
    FolderSearchPanel *m_panel = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace Halvora
