#pragma once

#include "SimpleSetup.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QList>
#include <QString>

#include <optional>

// What the setup wizard's folder page and closing page say and show, as plain functions
// of the wizard's values; and how the window turns a collection into a person row.
namespace Halvora::SimpleSetup {

struct FolderTexts {
    static const QString searchingTitle;  // "Wo liegen die Aufnahmen?"
    static const QString emptyTitle;      // "Hier wurden noch keine Aufnahmen gefunden"
    static const QString searchingText;   // where the phone's folder is set
    static const QString emptyText;       // nothing has arrived from the phone yet
    static const QString noFolderYet;     // "Noch kein Ordner gewählt."
    static const QString chooseOther;     // "Ordner wählen …"
    static const QString chooseFirst;     // "Ordner auswählen …"
    static const QString airDropActive;   // working without a Mac folder
    static const QString airDropOffer;    // "Ohne Mac-Ordner arbeiten (AirDrop)"
    static const QString airDropExplain;  // what working without a Mac folder means
    static const QString foundSection;    // "Gefunden"
    static const QString nothingArrived;  // send the data by AirDrop, then look again
    static const QString rescan;          // "Neu suchen"
    static const QString next;            // "Weiter"
    static const QString doneTitle;       // "Alles bereit"
    static const QString doneText;        // the next start goes straight to the training
    static const QString toTraining;      // "Zum Training"
};

// No folder yet, working without one, or persons found: the page asks where the
// recordings are; otherwise the chosen folder is still empty.
bool folderPageSearching(const Values &values);
QString folderPageTitle(const Values &values);
QString folderPageText(const Values &values);

// The folder row: the chosen path, the first choice, or the automatic search.
enum class FolderRow { path, chooseFirst, search };
FolderRow folderRow(const Values &values);

// The AirDrop block, only while no folder is chosen.
enum class AirDropBlock { none, active, offer };
AirDropBlock airDropBlock(const Values &values);

// Below the folder: the persons found (the heading stands alone when the phone's folders
// lie elsewhere), or the way to look again.
enum class PeopleBlock { none, found, rescan };
PeopleBlock peopleBlock(const Values &values);
// The hint above "Neu suchen" that the data comes by AirDrop.
bool showsArrivalHint(const Values &values);

// One person is shown as found; several are a choice.
enum class PersonRows { single, choice };
PersonRows personRows(const QList<Person> &people);

// "Weiter": a folder (or working without one) and at least one person.
bool canGoOn(const Values &values);

// "8 Pakete, 1.051 Aufnahmen"; the recordings only when there are any.
QString personDetail(qsizetype packages, qint64 samples);
Person setupPerson(const Collection &collection, const std::optional<QString> &selectedKey);

} // namespace Halvora::SimpleSetup
