/*
 * Turns the search state into the texts and cards the views show, without creating any widgets.
 * folderSearchPanelContent picks a mode in a fixed order. A running search wins first. With no
 * current folder, result cards appear once the search is done. A current folder that holds data
 * gets nothing. An empty current folder gets one card per other folder, or the unsure line.
 * folderSearchResultCards sorts the finds into known, general-place and ordinary folders before
 * choosing cards.
 */
#include "FolderSearchViewContent.h"

namespace Halvora {

namespace {

using Card = FolderSearchCard;

const QString takeThisFolder = QStringLiteral("Diesen Ordner nehmen");
const QString searchAgain = QStringLiteral("Neu suchen");

// Dereferences generalPlace, so callers pass only folders that have one. names.value(0) gives an
// empty string rather than failing when names is empty.
Card generalPlaceCard(const PhoneFolder &folder)
{
    const PhoneFolder::GeneralPlace &place = *folder.generalPlace;
    Card card;
    card.tone = Card::Tone::orange;
    card.title = QStringLiteral("Die Daten liegen ") + place.whereIs;
    card.text = QStringLiteral("Die Talvo-App von ") + folderNames(folder) + QStringLiteral(" legt ihre Ordner ")
        + place.whereTo
        + QStringLiteral(" statt in einen eigenen Ordner. Lege einen Ordner an, z. B. „Talvo-")
        + folder.names.value(0)
        + QStringLiteral("“, und stelle ihn auf dem iPhone unter „Cloud-Abgleich“ ein. Die Anleitung dort sagt "
                         "dir, was du verschieben musst. Danach such hier neu.");
    card.button = searchAgain;
    card.action = Card::Action::searchAgain;
    return card;
}

// One find yields a title and detail with the folder set and no rows. Several finds yield one row
// each. With three finds and a selection naming the second, chosen is 1, the rows are marked
// false, true, false, and the button takes the second path.
Card freshFoldersCard(const QList<PhoneFolder> &folders, const std::optional<QString> &selection)
{
    Card card;
    card.tone = Card::Tone::green;
    card.button = takeThisFolder;
    card.prominent = true;
    card.action = Card::Action::use;
    if (folders.size() == 1) {
        const PhoneFolder &folder = folders.first();
        card.title = QStringLiteral("Gefunden: der Ordner von ") + folderNames(folder);
        card.detail = folder.readablePath;
        card.folder = folder.path;
        return card;
    }
    card.title = QStringLiteral("Gefunden: Ordner von Talvo-Telefonen");
    // A selection left over from an earlier search that names none of these finds counts
    // as unset, so the marked row and the button always agree.
    const qsizetype chosen = FolderSearch::chosenIndex(folders, selection);
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const PhoneFolder &folder = folders.at(i);
        card.rows.append({folder.path, folderNames(folder) + QStringLiteral(" – ") + folder.readablePath, i == chosen});
    }
    card.footnote = QStringLiteral("Nimm den Ordner der Person, für die du trainieren möchtest.");
    // With no valid selection the card has no folder, so its button does nothing until a row is
    // chosen.
    if (chosen >= 0)
        card.folder = folders.at(chosen).path;
    return card;
}

} // namespace

QString folderNames(const PhoneFolder &folder)
{
    // For names A and B this gives "A und B"; an empty list gives an empty string.
    return folder.names.join(QStringLiteral(" und "));
}

const QString FolderSearchButtonsContent::searchButton = QStringLiteral("Ordner automatisch suchen");
const QString FolderSearchButtonsContent::chooseSelfButton = QStringLiteral("Ordner selbst wählen …");

FolderSearchButtonsContent folderSearchButtonsContent(const FolderSearch::Phase &phase)
{
    // Search stays enabled unless a search is running; the permission hint is asked for in every
    // phase.
    return {!phase.isSearching(), FolderSearch::permissionHint()};
}

const QString FolderSearchPanelContent::unsureText = QStringLiteral("Nicht sicher, ob das der richtige Ordner ist?");
const QString FolderSearchPanelContent::unsureButton = QStringLiteral("Ordner automatisch suchen");

QList<FolderSearchCard> folderSearchResultCards(const FolderSearch::Result &result, const QStringList &known,
                                                const std::optional<QString> &selection)
{
    QList<PhoneFolder> normal, general, listed;
    for (const PhoneFolder &folder : result.found) {
        // Known folders are checked first, so a known folder in a general place still counts as
        // listed.
        if (FolderSearch::isKnown(folder.path, known))
            listed.append(folder);
        else if (folder.generalPlace)
            general.append(folder);
        else
            normal.append(folder);
    }

    QList<Card> cards;
    // All ordinary finds share one card, and each general-place find gets its own. For one
    // ordinary and one listed find, only the green card is returned and the listed folder goes
    // unmentioned.
    if (!normal.isEmpty())
        cards.append(freshFoldersCard(normal, selection));
    for (const PhoneFolder &folder : general)
        cards.append(generalPlaceCard(folder));
    if (!cards.isEmpty())
        return cards;

    // When nothing new was found, exactly one card explains why: only listed folders, access
    // denied, or nothing at all. Only the last sets a button.
    Card card;
    if (!listed.isEmpty()) {
        QStringList names;
        for (const PhoneFolder &folder : listed)
            names.append(folderNames(folder));
        card.tone = Card::Tone::secondary;
        card.text = QStringLiteral("Es wurden nur Ordner gefunden, die schon in der Liste stehen: ")
            + FolderSearch::joinedNames(names) + QLatin1Char('.');
    } else if (result.denied) {
        card.tone = Card::Tone::orange;
        card.title = QStringLiteral("Talvo durfte nicht in ") + *result.denied + QStringLiteral(" nachsehen");
        card.text = QStringLiteral("Wähle den Ordner selbst. Oder erlaube den Zugriff in den Systemeinstellungen "
                                   "unter Datenschutz & Sicherheit → Dateien und Ordner und such dann neu.");
    } else {
        card.tone = Card::Tone::secondary;
        card.title = QStringLiteral("Kein Ordner eines Talvo-Telefons gefunden");
        // Without any cloud place the sentence says so instead of naming iCloud Drive.
        card.text = FolderSearch::searchedSentence(result)
            + QStringLiteral(" Richte zuerst die Talvo-App auf dem iPhone ein und wähle dort unter „Cloud-Abgleich“ "
                             "einen Ordner. Dann findet dieser Mac ihn von selbst.");
        card.button = searchAgain;
        card.action = Card::Action::searchAgain;
    }
    cards.append(card);
    return cards;
}

QList<FolderSearchCard> dataElsewhereCards(const QList<PhoneFolder> &others, const QString &here)
{
    QList<Card> cards;
    for (const PhoneFolder &folder : others) {
        const QString names = folderNames(folder);
        Card card;
        card.tone = Card::Tone::orange;
        // A general-place card searches afresh with an empty known list, while the other card
        // offers to use that folder's path directly.
        if (folder.generalPlace) {
            card.title = QStringLiteral("Die Daten liegen ") + folder.generalPlace->whereIs;
            card.text = QStringLiteral("In „") + here + QStringLiteral("“ ist noch nichts angekommen. Die Talvo-App von ")
                + names + QStringLiteral(" legt ihre Ordner ") + folder.generalPlace->whereTo
                + QStringLiteral(". Stelle auf dem iPhone unter „Cloud-Abgleich“ diesen Ordner ein: „") + here
                + QStringLiteral("“. Die Anleitung dort sagt dir, was du verschieben musst.");
            card.button = searchAgain;
            card.action = Card::Action::searchAfresh;
        } else {
            card.title = QStringLiteral("Die Daten liegen in einem anderen Ordner");
            card.text = QStringLiteral("In „") + here
                + QStringLiteral("“ ist noch nichts von einem Telefon angekommen. Die Talvo-App von ") + names
                + QStringLiteral(" schreibt in „") + folder.readablePath + QStringLiteral("“.");
            card.button = QStringLiteral("Zum Ordner von ") + names + QStringLiteral(" wechseln");
            card.prominent = true;
            card.action = Card::Action::use;
            card.folder = folder.path;
        }
        cards.append(card);
    }
    return cards;
}

FolderSearchPanelContent folderSearchPanelContent(const FolderSearchPanelInput &input)
{
    FolderSearchPanelContent content;
    // A running search overrides every other state, including a current folder.
    if (input.phase.isSearching()) {
        content.mode = FolderSearchPanelContent::Mode::searching;
        content.progressText = QStringLiteral("Suche in ") + input.phase.place + QStringLiteral(" …");
        return content;
    }
    if (!input.current) {
        // Without a current folder, result cards appear only once the search is done; before that
        // the default content is returned.
        if (input.phase.isDone()) {
            content.mode = FolderSearchPanelContent::Mode::results;
            content.cards = folderSearchResultCards(input.phase.result, input.known, input.selection);
        }
        return content;
    }
    // A current folder that already holds data needs no panel content.
    if (!input.currentIsEmpty)
        return content;
    if (!input.others.isEmpty()) {
        content.mode = FolderSearchPanelContent::Mode::elsewhere;
        content.cards = dataElsewhereCards(input.others, input.here);
    } else if (input.showsUnsureLine && !input.phase.isDone()) {
        content.mode = FolderSearchPanelContent::Mode::unsureLine;
    }
    return content;
}

const QString AddProfileSheetContent::title = QStringLiteral("Profil hinzufügen");
const QString AddProfileSheetContent::question =
    QStringLiteral("Soll der Ordner mit dem neuen Profil automatisch gefunden werden?");
const QString AddProfileSheetContent::cancelButton = QStringLiteral("Abbrechen");

} // namespace Halvora
