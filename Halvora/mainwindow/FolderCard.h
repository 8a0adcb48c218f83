#pragma once

#include "FolderCardContent.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace Halvora {

class FolderSearch;
class FolderSearchPanel;
class SharedFolderManager;

// The content of the Mac-folder card: title with the info button, the folder (or the note
// that none is set), the search buttons, the correction note, the subfolder warning and
// the search panel. Every action goes to the window.
class FolderCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(NewFolder newFolder)> chooseMacFolder;
        std::function<void()> openOtherProfile;
        std::function<void(const QString &folder)> useFoundFolder;
        std::function<void()> chooseSelfFromPanel;
    };

    FolderCard(SharedFolderManager *folders, FolderSearch *search, Actions actions, QWidget *parent = nullptr);

    const FolderPathFace &pathFace() const { return m_pathFace; }
    QLabel *pathLabel() const { return m_pathLabel; }
    QWidget *subfolderWarning() const { return m_warning; }
    FolderSearchPanel *searchPanel() const { return m_panel; }

    void refresh();

private:
    QWidget *buildPathRow();

    QPointer<SharedFolderManager> m_folders;
    QPointer<FolderSearch> m_search;
    Actions m_actions;
    FolderPathFace m_pathFace;
    QVBoxLayout *m_rows;
    QLabel *m_pathLabel = nullptr;
    QWidget *m_warning = nullptr;
    FolderSearchPanel *m_panel;
};

// The orange box about saved folders that point into subfolders of their Mac folder, with
// the way back to the folder above; null when there is nothing to warn about.
QWidget *subfolderWarning(SharedFolderManager *folders, const std::function<void()> &chooseOther);

} // namespace Halvora
