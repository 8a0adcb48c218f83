/*
 * Builds the card for choosing the Mac folder. It has a title with an info button, then rows
 * rebuilt from the folder manager on every relevant signal, then a search panel that is made once
 * and kept. Each refresh clears the rows and builds the path row again, followed by search buttons
 * when no folder is set, any correction note and any subfolder warning. It then updates the
 * panel's current folder. All user choices go through the optional callbacks in Actions, and an
 * empty callback does nothing.
 */
#include "FolderCard.h"

#include "sharedfolder/SharedFolderManager.h"
#include "sharedfolder/SharedFolderPaths.h"
#include "sharedfolder/views/FolderSearchButtons.h"
#include "sharedfolder/views/FolderSearchPanel.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/RoundedBox.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

namespace {

// Copies each saved folder that points into a subfolder as its saved folder, Mac folder and
// sub-path.
QList<SubfolderEntry> subfolderEntries(const SharedFolderManager &folders)
{
    QList<SubfolderEntry> entries;
    for (const auto &finding : folders.foldersInsideSubfolders())
        entries.append({finding.savedFolder, finding.macFolder, finding.subPath});
    return entries;
}

} // namespace

FolderCard::FolderCard(SharedFolderManager *folders, FolderSearch *search, Actions actions, QWidget *parent)
    : QWidget(parent), m_folders(folders), m_search(search), m_actions(std::move(actions)), m_rows(new QVBoxLayout)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    auto *title = rowLayout(6);
    title->addWidget(textLabel(FolderCardTexts::title, TextStyle::headline, QFont::Normal, std::nullopt, TextFlow::line));
    title->addWidget(new InfoButton(FolderCardTexts::title, folderCardInfoItems()));
    title->addStretch(1);
    stack->addLayout(title);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    stack->addLayout(m_rows);

    m_panel = new FolderSearchPanel(
        search, {}, FolderSearchPanel::UnsureLine::shown, {},
        [this](const QString &folder) {
            // Each panel callback checks its action first, because an action may be left empty.
            if (m_actions.useFoundFolder)
                m_actions.useFoundFolder(folder);
        },
        [this] {
            if (m_actions.chooseSelfFromPanel)
                m_actions.chooseSelfFromPanel();
        });
    stack->addWidget(m_panel);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    // Without a manager there are no connections, and refresh() stops after clearing the rows.
    if (folders) {
        connect(folders, &SharedFolderManager::folderPathChanged, this, &FolderCard::refresh);
        connect(folders, &SharedFolderManager::noFolderModeChanged, this, &FolderCard::refresh);
        connect(folders, &SharedFolderManager::correctionNoteChanged, this, &FolderCard::refresh);
        connect(folders, &SharedFolderManager::folderFactsChanged, this, &FolderCard::refresh);
        // A scan may find phone data or device folders that point into subfolders.
        connect(folders, &SharedFolderManager::collectionsChanged, this, &FolderCard::refresh);
    }
    // Builds the rows for the state at construction, before any signal has arrived.
    refresh();
}

void FolderCard::refresh()
{
    clearLayout(m_rows);
    // The pointers to the old row widgets are reset, because the widgets they pointed to were just
    // cleared out of the rows.
    m_pathLabel = nullptr;
    m_warning = nullptr;
    if (!m_folders)
        return;
    const std::optional<QString> folder = m_folders->folderPath();
    // The readable path is worked out only when a folder is set; otherwise an empty string goes
    // in.
    m_pathFace = folderPathFace(folder, folder ? SharedFolder::readablePath(*folder) : QString(),
                                m_folders->currentFolderLooksShared());
    m_rows->addWidget(buildPathRow());
    // Only without a folder are the search buttons offered, and their choose action allows a new
    // folder.
    if (!folder) {
        m_rows->addWidget(new FolderSearchButtons(
            m_search,
            [this] {
                if (m_actions.chooseMacFolder)
                    m_actions.chooseMacFolder(NewFolder::offered);
            },
            Color::accent.resolved(this), {}));
    }
    if (const auto &note = m_folders->correctionNote()) {
        QWidget *label = symbolLabel(QStringLiteral("info.circle"), secondaryColor(palette()), *note, QFont::Normal,
                                     secondaryColor(palette()));
        // Every text label inside the symbol label is switched to caption size, so the note is
        // smaller than body text.
        for (QLabel *text : label->findChildren<QLabel *>())
            text->setFont(styledFont(text->font(), TextStyle::caption));
        m_rows->addWidget(label);
    }
    // Returns null when nothing points into a subfolder, and then no row is added.
    m_warning = Halvora::subfolderWarning(m_folders, [this] {
        if (m_actions.chooseMacFolder)
            m_actions.chooseMacFolder(NewFolder::offered);
    });
    if (m_warning)
        m_rows->addWidget(m_warning);
    // The panel is told which folder is current and whether that folder is empty, going by the
    // phone data the manager reports.
    const std::optional<QString> current = searchPanelCurrent(m_folders->noFolderMode(), folder);
    m_panel->setCurrent(
        {.path = current, .isEmpty = currentFolderIsEmpty(folder, m_folders->currentFolderHasPhoneData())});
}

QWidget *FolderCard::buildPathRow()
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // With no folder the row has an orange warning icon and a wrapping text, and no path box or
    // button.
    if (!m_pathFace.hasFolder) {
        QLabel *icon = symbolIcon(QStringLiteral("exclamationmark.circle"), Color::systemOrange.resolved(this));
        row->addWidget(icon, 0, Qt::AlignVCenter);
        m_pathLabel = textLabel(m_pathFace.text, TextStyle::caption, QFont::Normal, secondaryColor(palette()),
                                TextFlow::wrapping);
        row->addWidget(m_pathLabel, 1);
        return box;
    }
    row->addWidget(symbolIcon(QStringLiteral("folder.fill"), Color::accent.resolved(this)), 0, Qt::AlignVCenter);
    auto *pathBox = new RoundedBox(6, [](const QWidget *widget) { return quaternaryLabelColor(widget->palette()); }, 0.4);
    pathBox->stack()->setContentsMargins(10, 6, 10, 6);
    m_pathLabel = textLabel(m_pathFace.text, TextStyle::caption, QFont::Normal, secondaryColor(palette()),
                            TextFlow::wrapping);
    // The full path, as written: a folder name never becomes markup.
    setPlainToolTip(m_pathLabel, m_pathFace.toolTip);
    setPlainToolTip(pathBox, m_pathFace.toolTip);
    pathBox->stack()->addWidget(m_pathLabel);
    row->addWidget(pathBox, 1);
    // The other-profile button exists only when a folder is set.
    QPushButton *other = styledButton(FolderCardTexts::otherProfile, ButtonStyle::bordered);
    connect(other, &QPushButton::clicked, this, [this] {
        if (m_actions.openOtherProfile)
            m_actions.openOtherProfile();
    });
    row->addWidget(other, 0, Qt::AlignVCenter);
    return box;
}

// Returns null for a null manager or when no entries are found. Otherwise it returns an orange box
// holding the warning text, a button that fixes the subfolder entries and a button to choose
// another folder.
QWidget *subfolderWarning(SharedFolderManager *folders, const std::function<void()> &chooseOther)
{
    const QList<SubfolderEntry> entries = folders ? subfolderEntries(*folders) : QList<SubfolderEntry>();
    if (entries.isEmpty())
        return nullptr;
    auto *box = new RoundedBox(10, [](const QWidget *widget) { return Color::systemOrange.resolved(widget); }, 0.12);
    box->stack()->setSpacing(8);
    const QColor orange = Color::systemOrange.resolved(box);
    box->stack()->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), orange,
                                        subfolderWarningText(entries), QFont::Medium));
    auto *buttons = rowLayout();
    QPushButton *useRoot = styledButton(useRootButtonTitle(entries), ButtonStyle::prominent, Color::accent.resolved(box));
    // The QPointer lets the click do nothing if the manager has been destroyed by then.
    QPointer<SharedFolderManager> guarded(folders);
    // The box is the connection's context, so the connection ends when the box is deleted.
    QObject::connect(useRoot, &QPushButton::clicked, box, [guarded] {
        if (guarded)
            guarded->fixFoldersInsideSubfolders();
    });
    buttons->addWidget(useRoot);
    QPushButton *choose = styledButton(FolderCardTexts::chooseOther, ButtonStyle::bordered);
    // chooseOther is copied into the closure, so the caller's function object need not outlive the
    // box.
    QObject::connect(choose, &QPushButton::clicked, box, [chooseOther] {
        if (chooseOther)
            chooseOther();
    });
    buttons->addWidget(choose);
    buttons->addStretch(1);
    box->stack()->addLayout(buttons);
    return box;
}

} // namespace Halvora
