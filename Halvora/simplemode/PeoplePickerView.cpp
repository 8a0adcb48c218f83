/*
 * Builds the "Für wen trainieren?" page: a title, one clickable card per entry and a link that
 * adds a profile, with every user decision handed to the callbacks given at construction. The
 * functions in PeoplePicker derive the date text, border and removal texts and rules from an Entry
 * without any widget, and the view turns them into cards. setEntries rebuilds only when the list
 * really changed, and each rebuild recreates all cards. Removal goes through the Dialogs object:
 * the open profile gets an alert, any other profile needs a confirmation before onRemove runs.
 * While either dialog is shown, one of the two optional members holds its entry.
 */
#include "PeoplePickerView.h"

#include "RunsLabel.h"
#include "SimplePageColumn.h"
#include "SimpleSurface.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Halvora {

namespace PeoplePicker {

QString modelDateText(const QDateTime &modelDate)
{
    // Day, abbreviated month and year as the German locale writes them: "3. Mai 2024".
    const QString date = QLocale(QLocale::German, QLocale::Germany).toString(modelDate.date(), QStringLiteral("d. MMM yyyy"));
    // The leading space matters because this run follows the name directly in the same text.
    return QStringLiteral(" (aktuelles Modell vom ") + date + QLatin1Char(')');
}

Border cardBorder(bool isCurrent)
{
    // The current person gets border opacity 0.5 at width 1.5; every other person gets 0.18 at
    // width 1.
    return isCurrent ? Border{0.5, 1.5} : Border{0.18, 1};
}

Removal removalKind(const Entry &entry)
{
    // Only the profile whose folder is open is blocked; every other profile is removed after a
    // confirmation.
    return entry.isOpenFolder ? Removal::blocked : Removal::confirm;
}

Confirmation removalConfirmation(const Entry &entry)
{
    Confirmation confirmation;
    // The name and the path are set in German quotation marks „…“.
    confirmation.title = QStringLiteral("„") + entry.name + QStringLiteral("“ aus der Liste entfernen?");
    confirmation.detail = QStringLiteral("Das Profil verschwindet nur aus dieser Mac-App. Der Ordner „") + entry.path +
                          QStringLiteral("“ und alles darin bleiben unberührt, es wird nichts gelöscht. Mit „Profil "
                                         "hinzufügen …“ öffnest du es jederzeit wieder.");
    confirmation.confirmButton = QStringLiteral("Aus der Liste entfernen");
    confirmation.cancelButton = QStringLiteral("Abbrechen");
    confirmation.destructive = true;
    return confirmation;
}

AlertText blockedRemovalAlert()
{
    return {QStringLiteral("Das Profil ist gerade geöffnet"),
            QStringLiteral("Öffne zuerst ein anderes Profil, dann lässt sich dieses aus der Liste entfernen.")};
}

} // namespace PeoplePicker

namespace {

using PeoplePicker::Entry;

QWidget *iconTile(const QString &symbol, const QColor &blue)
{
    auto *tile = new SimpleSurface({9, Color::themeBlue, 0.12, std::nullopt, 0, 0, 1});
    // A 32 × 32 tile with the 15-pixel symbol centred in it.
    tile->setFixedSize(32, 32);
    tile->stack()->addWidget(symbolIcon(symbol, blue, 15), 0, Qt::AlignCenter);
    return tile;
}

} // namespace

PeoplePickerView::PeoplePickerView(QList<Entry> entries, Pick onPick, std::function<void()> onNewPerson,
                                   Pick onRemove, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent),
      m_entries(std::move(entries)),
      m_onPick(std::move(onPick)),
      m_onNewPerson(std::move(onNewPerson)),
      m_onRemove(std::move(onRemove)),
      m_dialogs(dialogs),
      m_page(new SimplePageColumn),
      m_rows(new QWidget)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_page);

    QVBoxLayout *stack = m_page->stack();
    stack->addWidget(textLabel(QStringLiteral("Für wen trainieren?"), systemFont(font(), 22, QFont::DemiBold)));
    // m_rows holds only the cards, so rebuild can empty and refill it while the title and the link
    // stay.
    auto *rows = new QVBoxLayout(m_rows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    stack->addWidget(m_rows);

    const QColor linkColor = Color::themeOrange();
    QPushButton *add = styledButton(QStringLiteral("Profil hinzufügen …"), ButtonStyle::link, linkColor);
    add->setFont(systemFont(add->font(), 15));
    // The symbol in the link's colour, not the palette's button text.
    const int side = add->fontMetrics().height() - 2;
    add->setIcon(QIcon(symbolImage(QStringLiteral("plus.circle"), linkColor, side, add->devicePixelRatioF())));
    add->setIconSize(QSize(side, side));
    connect(add, &QPushButton::clicked, this, [this] {
        // The callback may be empty, so it is checked at click time.
        if (m_onNewPerson)
            m_onNewPerson();
    });
    stack->addWidget(add, 0, Qt::AlignLeft);
    rebuild();
}

void PeoplePickerView::setEntries(QList<Entry> entries)
{
    // An equal list keeps the existing cards instead of recreating them.
    if (entries == m_entries)
        return;
    m_entries = std::move(entries);
    rebuild();
}

void PeoplePickerView::rebuild()
{
    auto *rows = static_cast<QVBoxLayout *>(m_rows->layout());
    clearLayout(rows);
    for (const Entry &entry : std::as_const(m_entries))
        rows->addWidget(row(entry));
}

QWidget *PeoplePickerView::row(const Entry &entry)
{
    const QColor blue = Color::themeBlue.resolved(this);
    const QColor secondary = secondaryColor(palette());
    const PeoplePicker::Border border = PeoplePicker::cardBorder(entry.isCurrent);
    // The id is copied so the click handler doesn't depend on the entry reference.
    const QString id = entry.id;
    auto *card = new ClickableSurface({14, Color::themeCard, 1, Color::themeBlue, border.opacity, border.width, 1}, [this, id] {
        if (m_onPick)
            m_onPick(id);
    });
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    auto *content = new QHBoxLayout;
    content->setContentsMargins(14, 14, 14, 14);
    content->setSpacing(12);
    // AlignTop keeps the tile level with the name when the texts wrap onto several lines.
    content->addWidget(iconTile(QStringLiteral("person.fill"), blue), 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    // Name and date flow as one text, so a long name wraps with the date after it.
    QList<TextRun> nameRuns{{entry.name, systemFont(font(), 18, QFont::DemiBold), std::nullopt}};
    // The date run is added only when the entry has a model date.
    if (entry.modelDate)
        nameRuns.append({PeoplePicker::modelDateText(*entry.modelDate), systemFont(font(), 14), secondary});
    texts->addWidget(runsLabel(nameRuns));
    QWidget *path = symbolLabel(QStringLiteral("folder"), secondary, entry.path, QFont::Normal, secondary);
    texts->addWidget(path);
    // The detail line is blue when the entry has new data, and secondary otherwise.
    texts->addWidget(textLabel(entry.detail, systemFont(font(), 13), entry.hasNewData ? blue : secondary,
                               TextFlow::wrapping));
    content->addLayout(texts, 1);
    // Room for the ellipsis over the top trailing corner.
    if (m_onRemove)
        content->addSpacing(28);
    card->stack()->addLayout(content);

    if (m_onRemove) {
        auto *more = new QToolButton;
        more->setIcon(QIcon(symbolImage(QStringLiteral("ellipsis"), secondary, 16, devicePixelRatioF())));
        more->setIconSize(QSize(16, 16));
        more->setFixedSize(28, 28);
        more->setAutoRaise(true);
        more->setCursor(Qt::PointingHandCursor);
        // InstantPopup opens the menu on a plain click, and the stylesheet hides the menu arrow.
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                           "QToolButton::menu-indicator { image: none; width: 0; }"));
        setPlainToolTip(more, QStringLiteral("Mehr"));
        // The menu is parented to the button, so it goes when the card goes.
        more->setMenu(cardMenu(entry, more));
        card->setCorner(more);
    }
    card->setContextMenuPolicy(Qt::CustomContextMenu);
    // Each right-click builds a fresh menu, and exec blocks until it closes; without onRemove the
    // menu is empty and nothing is shown.
    connect(card, &QWidget::customContextMenuRequested, card, [this, card, entry](const QPoint &at) {
        QMenu *menu = cardMenu(entry, card);
        if (!menu->isEmpty())
            menu->exec(card->mapToGlobal(at));
        menu->deleteLater();
    });
    return card;
}

QMenu *PeoplePickerView::cardMenu(const Entry &entry, QWidget *parent)
{
    auto *menu = new QMenu(parent);
    if (!m_onRemove)
        return menu;
    const QString id = entry.id;
    // Does the same as a click on the card.
    menu->addAction(QStringLiteral("Training öffnen"), this, [this, id] {
        if (m_onPick)
            m_onPick(id);
    });
    // The entry is captured by value, so the action still works after the list is replaced.
    menu->addAction(QStringLiteral("Profil aus der Liste entfernen …"), this, [this, entry] { requestRemoval(entry); });
    return menu;
}

void PeoplePickerView::requestRemoval(const Entry &entry)
{
    if (PeoplePicker::removalKind(entry) == PeoplePicker::Removal::blocked) {
        // Readable through blockedRemoval() only while the alert is open.
        m_blockedRemoval = entry;
        m_dialogs.alert(this, PeoplePicker::blockedRemovalAlert());
        m_blockedRemoval.reset();
        return;
    }
    m_pendingRemoval = entry;
    // confirm returns only once the dialog has closed, and pendingRemoval() names the entry until
    // then.
    const bool confirmed = m_dialogs.confirm(this, PeoplePicker::removalConfirmation(entry));
    // However the dialog closed, nothing waits any longer.
    m_pendingRemoval.reset();
    // onRemove runs only on confirmation, and only if it is set.
    if (confirmed && m_onRemove)
        m_onRemove(entry.id);
}

} // namespace Halvora
