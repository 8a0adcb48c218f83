/*
 * Texts and pure decisions for the setup wizard's folder page and closing page. Each function
 * reads only the wizard's Values, and the window draws the page from the results. The decisions
 * rest on three facts: whether a folder path is set, whether no-folder mode is on, and whether any
 * persons were found. setupPerson and personDetail turn a found collection into one person row.
 */
#include "SetupFolderContent.h"

#include "platform/NumberFormat.h"

namespace Halvora::SimpleSetup {

const QString FolderTexts::searchingTitle = QStringLiteral("Wo liegen die Aufnahmen?");
const QString FolderTexts::emptyTitle = QStringLiteral("Hier wurden noch keine Aufnahmen gefunden");
const QString FolderTexts::searchingText = QStringLiteral(
    "Wähle den Mac-Ordner, den du in der Talvo-App auf dem iPhone unter „Cloud-Abgleich“ eingestellt hast. Dort "
    "holt dieser Mac die Aufnahmen ab und legt später die fertigen Modelle hin.");
const QString FolderTexts::emptyText = QStringLiteral(
    "In diesem Ordner ist noch nichts vom iPhone angekommen. Schick die Aufnahmen in der Talvo-App auf dem iPhone "
    "an den Mac. Danach such hier neu.");
const QString FolderTexts::noFolderYet = QStringLiteral("Noch kein Ordner gewählt.");
const QString FolderTexts::chooseOther = QStringLiteral("Ordner wählen …");
const QString FolderTexts::chooseFirst = QStringLiteral("Ordner auswählen …");
const QString FolderTexts::airDropActive = QStringLiteral(
    "Du arbeitest ohne festen Mac-Ordner. Die Trainingsdaten kommen per AirDrop. Bei jedem neuen Telefon fragt die "
    "App, in welchen Ordner seine Daten und das fertige Modell sollen.");
const QString FolderTexts::airDropOffer = QStringLiteral("Ohne Mac-Ordner arbeiten (AirDrop)");
const QString FolderTexts::airDropExplain = QStringLiteral(
    "Die Trainingsdaten kommen dann per AirDrop. Für jede Person wählst du selbst einen Ordner, in den ihre Daten "
    "und das fertige Modell kommen.");
const QString FolderTexts::foundSection = QStringLiteral("Gefunden");
const QString FolderTexts::nothingArrived = QStringLiteral(
    "Noch nichts angekommen. Schick die Trainingsdaten in der Talvo-App auf dem iPhone per AirDrop an den Mac. "
    "Danach such hier neu.");
const QString FolderTexts::rescan = QStringLiteral("Neu suchen");
const QString FolderTexts::next = QStringLiteral("Weiter");
const QString FolderTexts::doneTitle = QStringLiteral("Alles bereit");
const QString FolderTexts::doneText = QStringLiteral(
    "Der Mac ist eingerichtet, und die Aufnahmen sind gefunden. Du musst das nur einmal machen. Beim nächsten "
    "Start geht es direkt zum Training.");
const QString FolderTexts::toTraining = QStringLiteral("Zum Training");

bool folderPageSearching(const Values &values)
{
    // False only when a folder is set, no-folder mode is off and no person was found. That case is
    // the one that gets the empty-folder title and text.
    return !values.folderPath || values.noFolderMode || !values.people.isEmpty();
}

QString folderPageTitle(const Values &values)
{
    return folderPageSearching(values) ? FolderTexts::searchingTitle : FolderTexts::emptyTitle;
}

QString folderPageText(const Values &values)
{
    return folderPageSearching(values) ? FolderTexts::searchingText : FolderTexts::emptyText;
}

FolderRow folderRow(const Values &values)
{
    // A set path wins. Without a path, a running automatic search replaces the first-choice
    // button.
    if (values.folderPath)
        return FolderRow::path;
    return values.folderSearch ? FolderRow::search : FolderRow::chooseFirst;
}

AirDropBlock airDropBlock(const Values &values)
{
    // Once a folder is chosen the AirDrop block vanishes, even if no-folder mode is still set.
    if (values.folderPath)
        return AirDropBlock::none;
    return values.noFolderMode ? AirDropBlock::active : AirDropBlock::offer;
}

PeopleBlock peopleBlock(const Values &values)
{
    // With neither a folder nor no-folder mode there is nothing to look in, so no block is shown.
    if (!values.folderPath && !values.noFolderMode)
        return PeopleBlock::none;
    // A folder that lies elsewhere counts as found even with an empty list, so only the heading
    // shows. Otherwise an empty list offers the way to look again.
    return !values.people.isEmpty() || values.folderElsewhere ? PeopleBlock::found : PeopleBlock::rescan;
}

bool showsArrivalHint(const Values &values)
{
    // The AirDrop hint only fits no-folder mode. With a folder, the empty-folder text already says
    // what to do.
    return peopleBlock(values) == PeopleBlock::rescan && values.noFolderMode;
}

PersonRows personRows(const QList<Person> &people)
{
    // Exactly one person is shown as found; zero or several become a choice.
    return people.size() == 1 ? PersonRows::single : PersonRows::choice;
}

bool canGoOn(const Values &values)
{
    // Persons alone are not enough; there must also be a folder or no-folder mode.
    return (values.folderPath || values.noFolderMode) && !values.people.isEmpty();
}

QString personDetail(qsizetype packages, qint64 samples)
{
    // 1 gives "1 Paket" and every other count, 0 included, gives "Pakete".
    QString detail = QString::number(packages) + (packages == 1 ? QStringLiteral(" Paket") : QStringLiteral(" Pakete"));
    // With no recordings the count is left out, so (1, 0) gives just "1 Paket". (8, 1051) gives "8
    // Pakete, 1.051 Aufnahmen" in formatGrouped's grouping.
    if (samples >= 1)
        detail += QStringLiteral(", ") + formatGrouped(samples) + QStringLiteral(" Aufnahmen");
    return detail;
}

Person setupPerson(const Collection &collection, const std::optional<QString> &selectedKey)
{
    // The row is selected only when its key equals the selected key. With no selected key no row
    // is selected.
    return {collection.key, collection.personName, personDetail(collection.packages.size(), collection.sampleCount),
            selectedKey == collection.key};
}

} // namespace Halvora::SimpleSetup
