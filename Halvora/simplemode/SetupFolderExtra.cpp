/*
 * Shows the automatic folder search panel on the wizard's folder page and, beneath it, a warning
 * about subfolders when there is one. The panel's two actions are passed on to the caller's
 * Actions. Four signals of the folder manager each call refresh, which hands the panel the current
 * folder state and builds the warning again.
 */
#include "SetupFolderExtra.h"

#include "mainwindow/FolderCard.h"
#include "mainwindow/FolderCardContent.h"
#include "sharedfolder/SharedFolderManager.h"
#include "sharedfolder/views/FolderSearchPanel.h"

#include <QVBoxLayout>

namespace Halvora {

SetupFolderExtra::SetupFolderExtra(SharedFolderManager *folders, FolderSearch *search, Actions actions,
                                   QWidget *parent)
    : QWidget(parent), m_folders(folders), m_actions(std::move(actions)), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(10);
    // The lambdas capture this and call an action only when it is set, so the caller may leave any
    // of them empty.
    m_panel = new FolderSearchPanel(
        search, {}, FolderSearchPanel::UnsureLine::hidden, {},
        [this](const QString &folder) {
            if (m_actions.useFoundFolder)
                m_actions.useFoundFolder(folder);
        },
        [this] {
            if (m_actions.chooseSelf)
                m_actions.chooseSelf();
        });
    m_stack->addWidget(m_panel);
    // Without a manager nothing is connected. The panel then keeps the state it was built with.
    if (folders) {
        connect(folders, &SharedFolderManager::folderPathChanged, this, &SetupFolderExtra::refresh);
        connect(folders, &SharedFolderManager::noFolderModeChanged, this, &SetupFolderExtra::refresh);
        connect(folders, &SharedFolderManager::folderFactsChanged, this, &SetupFolderExtra::refresh);
        connect(folders, &SharedFolderManager::collectionsChanged, this, &SetupFolderExtra::refresh);
    }
    // Called once here, so the panel and the warning match the folder manager before any signal
    // arrives.
    refresh();
}

void SetupFolderExtra::refresh()
{
    // The old warning is dropped on every refresh. It is hidden at once because deleteLater only
    // removes it later.
    if (m_warning) {
        m_stack->removeWidget(m_warning);
        m_warning->hide();
        m_warning->deleteLater();
        m_warning = nullptr;
    }
    // m_folders is a QPointer, so a destroyed manager also ends the refresh here, leaving no
    // warning.
    if (!m_folders)
        return;
    const std::optional<QString> folder = m_folders->folderPath();
    m_panel->setCurrent({.path = searchPanelCurrent(m_folders->noFolderMode(), folder),
                         .isEmpty = currentFolderIsEmpty(folder, m_folders->currentFolderHasPhoneData())});
    // May return null when there is nothing to warn about. A warning that is returned is added
    // after the panel, so it sits below it.
    m_warning = Halvora::subfolderWarning(m_folders, m_actions.chooseOther);
    if (m_warning)
        m_stack->addWidget(m_warning);
}

} // namespace Halvora
