/*
 * Builds the card that asks where a new person's profile goes and carries out its two buttons.
 * refresh derives every text from the person, the effective folder (the user's pick, else the
 * proposal), that folder's readable path and the other people found in it, stores the result in
 * m_content and then rebuilds the card's widgets from it. pickFolder runs the folder dialog and
 * the checks, and only a pick with no refusal is recorded. performMainAction either opens that
 * same picker or saves the profile through the manager. A null Dialogs pointer falls back to the
 * standard dialogs, both here and in setDialogs.
 */
#include "NewPersonCard.h"

#include "platform/Dialogs.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/PersonFolders.h"
#include "sharedfolder/SharedFolderManager.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

NewPersonCard::NewPersonCard(const NewPerson &person, SharedFolderManager *folders, Dialogs *dialogs, QWidget *parent)
    : RoundedBox(10, [](const QWidget *) { return Color::themeOrange(); }, 0.1, parent),
      m_person(person),
      m_folders(folders),
      m_dialogs(dialogs ? dialogs : &standardDialogs())
{
    stack()->setSpacing(8);
    // Runs once here so content() and the widgets match the person before the card is first shown.
    refresh();
}

void NewPersonCard::setPerson(const NewPerson &person)
{
    // m_chosen is kept, so a folder picked earlier still wins for the new person value.
    m_person = person;
    refresh();
}

void NewPersonCard::setDialogs(Dialogs *dialogs)
{
    m_dialogs = dialogs ? dialogs : &standardDialogs();
}

QString NewPersonCard::effectiveFolder() const
{
    // Example: before any pick, m_chosen is empty and the folder proposed from the name is
    // returned; after a pick, the pick is returned even if setPerson later changes the name.
    return m_chosen.value_or(SharedFolder::proposedFolder(m_person.name));
}

void NewPersonCard::refresh()
{
    const QString folder = effectiveFolder();
    // The warning and the button depend on who else works in the folder, so the content is
    // recomputed on every refresh, not only when the person changes.
    m_content = newPersonCardContent(m_person, SharedFolder::readablePath(folder),
                                     SharedFolder::otherPeopleInFolder(folder, m_person.name));

    // The card is rebuilt from m_content each time instead of being patched, so no widget from an
    // earlier state is left behind.
    clearLayout(stack());
    const QColor text = palette().color(QPalette::WindowText);
    stack()->addWidget(symbolLabel(NewPersonCardContent::symbol, text, m_content.title, QFont::DemiBold));
    stack()->addWidget(textLabel(m_content.question, TextStyle::body, QFont::Normal, secondaryColor(palette())));

    auto *folderRow = rowLayout(8);
    folderRow->addWidget(symbolIcon(QStringLiteral("folder.fill"), Color::themeOrange()));
    auto *folderText = textLabel(m_content.folderText, TextStyle::body, QFont::Medium);
    folderText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    folderRow->addWidget(folderText, 1);
    auto *change = styledButton(NewPersonCardContent::changeButton, ButtonStyle::link);
    // The link always opens the picker, whatever the main button does at the moment.
    connect(change, &QPushButton::clicked, this, &NewPersonCard::pickFolder);
    folderRow->addWidget(change);
    stack()->addLayout(folderRow);

    if (m_content.warning) {
        const QColor orange = Color::systemOrange.resolved(this);
        stack()->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), orange, *m_content.warning,
                                       QFont::Normal, orange));
    }

    auto *actionRow = rowLayout();
    auto *action = styledButton(m_content.button, ButtonStyle::prominent);
    // What this button does is decided when it is clicked, from m_content.buttonPicksFolder.
    connect(action, &QPushButton::clicked, this, &NewPersonCard::performMainAction);
    actionRow->addWidget(action);
    actionRow->addStretch(1);
    stack()->addLayout(actionRow);
}

void NewPersonCard::changeEvent(QEvent *event)
{
    RoundedBox::changeEvent(event);
    // Text and warning colours are read from the palette while the card is built, so a palette
    // change, such as a switch between light and dark, needs a rebuild.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void NewPersonCard::pickFolder()
{
    // The panel starts at the proposal, not at an earlier pick.
    const FolderRequest request =
        newPersonFolderRequest(m_person.name, SharedFolder::proposedFolder(m_person.name));
    const std::optional<QString> picked = m_dialogs->chooseFolder(window(), request);
    // A cancelled dialog or an empty path leaves the earlier choice untouched.
    if (!picked || picked->isEmpty())
        return;
    // Of the enclosing finding, only its macFolder path goes into the check.
    const std::optional<SharedFolder::SubfolderFinding> enclosing =
        SharedFolder::enclosingMacFolder(*picked);
    const NewPersonFolderPick pick =
        newPersonFolderPick(*picked, SharedFolder::sharingFolderWarning(*picked),
                            enclosing ? std::optional<QString>(enclosing->macFolder) : std::nullopt);
    // A refusal is shown as an alert, and m_chosen keeps its earlier value.
    if (pick.refusal) {
        m_dialogs->alert(window(), *pick.refusal);
        return;
    }
    m_chosen = pick.chosen;
    refresh();
}

void NewPersonCard::performMainAction()
{
    if (m_content.buttonPicksFolder) {
        pickFolder();
        return;
    }
    // m_folders is a QPointer, so this also stops once the manager has been destroyed.
    if (!m_folders)
        return;
    // Keep what is needed: a successful save rescans, and the rescan may remove this card.
    const QPointer<NewPersonCard> self(this);
    Dialogs *dialogs = m_dialogs;
    QWidget *parent = window();
    const SharedFolderManager::FolderChange change = m_folders->saveProfile(m_person, effectiveFolder());
    if (change.refused())
        dialogs->alert(self ? parent : nullptr, profileRefusedAlert(change.reason));
    else if (self)
        refresh();
}

} // namespace Halvora
