/*
 * Shows the shared-folder manager's notices as a vertical stack of cards. There is a move card
 * when a move note exists, one card per arrival note, and one NewPersonCard per new person.
 * refresh rebuilds the stack on construction, on palette changes and whenever the manager reports
 * a change to one of the four fields it reads. Person cards are reused by id across rebuilds, and
 * every other card is built anew. Reasons for a refused switch live in m_refusals, keyed by note
 * id, appear on that note's card, and are dropped once the note is gone.
 */
#include "FolderNoticesView.h"

#include "NewPersonCard.h"
#include "platform/Dialogs.h"
#include "sharedfolder/SharedFolderManager.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/RoundedBox.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace Halvora {

FolderNoticesView::FolderNoticesView(SharedFolderManager *folders, std::function<void()> onFollow, QWidget *parent)
    : QWidget(parent),
      m_folders(folders),
      m_onFollow(std::move(onFollow)),
      m_dialogs(&standardDialogs()),
      m_stack(new QVBoxLayout(this))
{
    // Zero margins leave spacing to the parent; the 10-pixel gap separates one card from the next.
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(10);
    // Without a manager nothing is connected, and the refresh below hides the view.
    if (folders) {
        // Once per step, however many of the fields it reads changed; collections change
        // with every scan, and another person's data may have turned up in a new person's folder.
        using Field = SharedFolderManager::Field;
        const SharedFolderManager::Fields read = Field::moveNote | Field::arrivalNotes | Field::newPeople
            | Field::collections;
        // fields is a flag set, so a change touching only fields outside read, or only some of
        // them, costs at most one rebuild.
        connect(folders, &SharedFolderManager::changed, this, [this, read](SharedFolderManager::Fields fields) {
            if (fields & read)
                refresh();
        });
    }
    // Called here so the view shows the manager's current state without waiting for a first
    // signal.
    refresh();
}

void FolderNoticesView::setDialogs(Dialogs *dialogs)
{
    // Passing null restores the standard dialogs. Existing person cards are switched at once, and
    // cards created later in refresh take m_dialogs.
    m_dialogs = dialogs ? dialogs : &standardDialogs();
    for (NewPersonCard *card : std::as_const(m_personCards))
        card->setDialogs(m_dialogs);
}

// Follows the manager's newPeople order and skips people who have no card yet, for example before
// the next refresh. A repeated id yields the same card twice.
QList<NewPersonCard *> FolderNoticesView::personCards() const
{
    QList<NewPersonCard *> cards;
    // m_folders is a QPointer, so it is also null once the manager has been destroyed.
    if (!m_folders)
        return cards;
    for (const NewPerson &person : m_folders->newPeople()) {
        if (NewPersonCard *card = m_personCards.value(person.id))
            cards.append(card);
    }
    return cards;
}

void FolderNoticesView::refresh()
{
    // Person cards survive the rebuild; everything else is made anew.
    for (NewPersonCard *card : std::as_const(m_personCards))
        m_stack->removeWidget(card);
    // The person cards were taken out of m_stack just above, so clearing the layout cannot touch
    // them.
    clearLayout(m_stack);
    if (!m_folders) {
        hide();
        return;
    }

    if (const auto &note = m_folders->moveNote())
        m_stack->addWidget(buildMoveCard(*note));

    // These ids decide which stored refusals are still wanted, just below.
    QSet<QString> noteIDs;
    for (const ArrivalNote &note : m_folders->arrivalNotes()) {
        noteIDs.insert(note.id);
        m_stack->addWidget(buildArrivalCard(note));
    }
    // A refusal lives only as long as its note. The cards built above have already read the
    // entries that are kept.
    for (auto it = m_refusals.begin(); it != m_refusals.end();)
        it = noteIDs.contains(it.key()) ? std::next(it) : m_refusals.erase(it);

    QHash<QString, NewPersonCard *> kept;
    for (const NewPerson &person : m_folders->newPeople()) {
        // A person id that appears twice gets one card, placed at its first occurrence.
        if (kept.contains(person.id))
            continue;
        // take removes the entry, so whatever stays in m_personCards after the loop belongs to
        // people no longer listed.
        NewPersonCard *card = m_personCards.take(person.id);
        if (card)
            card->setPerson(person);
        else
            card = new NewPersonCard(person, m_folders, m_dialogs, this);
        kept.insert(person.id, card);
        m_stack->addWidget(card);
        card->show();
    }
    for (NewPersonCard *gone : std::as_const(m_personCards)) {
        // deleteLater defers deletion to the event loop, so a card whose own signal led to this
        // refresh is still alive when control returns to it. hide takes it off screen at once.
        gone->hide();
        gone->deleteLater();
    }
    m_personCards = kept;

    // Nothing to say takes no room.
    setVisibleInParent(this, !m_stack->isEmpty());
}

void FolderNoticesView::changeEvent(QEvent *event)
{
    // The base class handles the event first; the rebuild then reads the new palette.
    QWidget::changeEvent(event);
    // The colours are taken from the palette when the cards are built.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

QWidget *FolderNoticesView::buildMoveCard(const MoveNote::Content &note)
{
    const MoveNoteCardContent content = moveNoteCardContent(note);
    // The fill is computed from the box whenever it is asked, but the text colours below are read
    // from this view's palette now, which is why a palette change rebuilds everything.
    auto *card = new RoundedBox(10, [](const QWidget *box) { return Color::systemOrange.resolved(box); }, 0.12);
    card->stack()->setSpacing(8);
    card->stack()->addWidget(
        symbolLabel(MoveNoteCardContent::symbol, palette().color(QPalette::WindowText), content.text));
    auto *line = rowLayout();
    auto *follow = styledButton(MoveNoteCardContent::button, ButtonStyle::prominent);
    // An empty onFollow makes the button do nothing rather than fail.
    connect(follow, &QPushButton::clicked, this, [this] {
        if (m_onFollow)
            m_onFollow();
    });
    line->addWidget(follow);
    auto *caption = textLabel(MoveNoteCardContent::caption, TextStyle::caption, QFont::Normal, secondaryColor(palette()));
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    line->addWidget(caption, 1);
    card->stack()->addLayout(line);
    return card;
}

QWidget *FolderNoticesView::buildArrivalCard(const ArrivalNote &note)
{
    // The contains check tells an absent refusal from a stored empty reason; value alone would
    // give an empty QString in both cases.
    const std::optional<QString> refusal =
        m_refusals.contains(note.id) ? std::optional<QString>(m_refusals.value(note.id)) : std::nullopt;
    const ArrivalCardContent content = arrivalCardContent(note, refusal);
    auto *card = new RoundedBox(10, [](const QWidget *) { return Color::themeOrange(); }, 0.12);
    card->stack()->setSpacing(8);
    card->stack()->addWidget(symbolLabel(content.symbol, palette().color(QPalette::WindowText), content.text));
    if (content.refusal) {
        const QColor orange = Color::systemOrange.resolved(this);
        card->stack()->addWidget(
            symbolLabel(QStringLiteral("exclamationmark.triangle.fill"), orange, *content.refusal, QFont::Normal, orange));
    }

    auto *line = rowLayout();
    if (content.showsOtherPerson) {
        auto *other = styledButton(ArrivalCardContent::otherPersonButton, ButtonStyle::link);
        const QString device = note.device;
        // Only the device string is captured, not the whole note.
        connect(other, &QPushButton::clicked, this, [this, device] {
            if (m_folders)
                m_folders->markOtherPerson(device);
        });
        line->addWidget(other);
    }
    if (content.switchFolder) {
        auto *switchButton = styledButton(ArrivalCardContent::switchButton, ButtonStyle::bordered);
        // The note is captured by value, so switchTo gets it as it stood when the card was built,
        // even after a refresh has replaced the card.
        connect(switchButton, &QPushButton::clicked, this, [this, note] { switchTo(note); });
        line->addWidget(switchButton);
    }
    auto *ok = styledButton(ArrivalCardContent::okButton, ButtonStyle::bordered);
    connect(ok, &QPushButton::clicked, this, [this, note] {
        if (m_folders)
            m_folders->dismissArrivalNote(note);
    });
    line->addWidget(ok);
    line->addStretch(1);
    card->stack()->addLayout(line);
    return card;
}

void FolderNoticesView::switchTo(const ArrivalNote &note)
{
    // A missing manager or a note without a folder makes this a no-op. The card stays as it was.
    if (!m_folders || !note.folder)
        return;
    const SharedFolderManager::FolderChange change = m_folders->chooseFolder(*note.folder);
    // A refused folder leaves everything as it was: the note stays and says why. A folder
    // already in use is where the data are, so the note has done its work.
    if (change.refused()) {
        // The refusal is view state that the manager's changed signal does not carry, so the card
        // is rebuilt here to show the reason.
        m_refusals.insert(note.id, change.reason);
        refresh();
        return;
    }
    // On success any earlier refusal is forgotten before the note is dismissed.
    m_refusals.remove(note.id);
    m_folders->dismissArrivalNote(note);
}

} // namespace Halvora
