#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace Halvora {

class FolderSearch;
class FolderSearchPanel;
class SharedFolderManager;

// What the wizard's folder page shows besides its own rows: the automatic search's
// progress and findings, then the warning about folders that point into subfolders.
// Follows the shared folder by itself.
class SetupFolderExtra : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &folder)> useFoundFolder;
        std::function<void()> chooseSelf;
        std::function<void()> chooseOther;
    };

    SetupFolderExtra(SharedFolderManager *folders, FolderSearch *search, Actions actions, QWidget *parent = nullptr);

    FolderSearchPanel *searchPanel() const { return m_panel; }
    QWidget *subfolderWarning() const { return m_warning; }

    void refresh();

private:
    QPointer<SharedFolderManager> m_folders;
    Actions m_actions;
    FolderSearchPanel *m_panel;
    QVBoxLayout *m_stack;
    QWidget *m_warning = nullptr;
};

} // namespace Halvora
