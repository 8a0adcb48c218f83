#pragma once

#include "platform/Dialogs.h"
#include "platform/GermanDates.h"
#include "sharedfolder/MoveNote.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// What the folder notices show, decided without any widget.

struct MoveNoteCardContent {
    static const QString symbol;  // "arrow.right.doc.on.clipboard"
    static const QString button;  // "Dorthin folgen"
    static const QString caption; // that the Mac copies nothing

    QString text;
};

MoveNoteCardContent moveNoteCardContent(const MoveNote::Content &note);

struct ArrivalCardContent {
    static const QString otherPersonButton; // "Ist jemand anderes …"
    static const QString switchButton;      // "Dorthin wechseln"
    static const QString okButton;          // "OK"

    QString text;
    QString symbol;
    bool showsOtherPerson = false;
    // The folder "Dorthin wechseln" switches to; absent hides the button.
    std::optional<QString> switchFolder;
    // Why the last "Dorthin wechseln" left the folder as it was.
    std::optional<QString> refusal;

    friend bool operator==(const ArrivalCardContent &, const ArrivalCardContent &) = default;
};

// `refusal` is the reason a switch to the note's folder was refused, if it was.
ArrivalCardContent arrivalCardContent(const ArrivalNote &note, const std::optional<QString> &refusal = std::nullopt);

// The alert after "Speichern" was refused.
AlertText profileRefusedAlert(const QString &reason);

struct NewPersonCardContent {
    static const QString symbol;       // "person.crop.circle.badge.plus"
    static const QString changeButton; // "Ändern …"

    QString title;    // "Neue Person: Ilse"
    QString question; // "Wo sollen die Daten und Modelle von Ilse liegen?"
    QString folderText;
    std::optional<QString> warning;
    QString button;           // "Speichern" or "Anderen Ordner wählen …"
    bool buttonPicksFolder = false;

    friend bool operator==(const NewPersonCardContent &, const NewPersonCardContent &) = default;
};

// `folderText` is the readable path of the card's folder, `others` the other people who
// already work in it.
NewPersonCardContent newPersonCardContent(const NewPerson &person, const QString &folderText, const QStringList &others);

// The open panel of a new person's card; it starts in `proposedFolder` if that exists,
// else in its parent.
FolderRequest newPersonFolderRequest(const QString &name, const QString &proposedFolder);

// What a folder picked for a new person leads to: an alert, or the folder the card shows
// from now on.
struct NewPersonFolderPick {
    std::optional<AlertText> refusal;
    std::optional<QString> chosen;

    friend bool operator==(const NewPersonFolderPick &, const NewPersonFolderPick &) = default;
};

// `warning` is the sharing-folder check of the picked folder, `macFolder` the shared
// folder the picked one lies in, if any.
NewPersonFolderPick newPersonFolderPick(const QString &picked, const std::optional<QString> &warning,
                                        const std::optional<QString> &macFolder);

// When a phone was last seen: "noch nie", "heute 09:05", "gestern 23:59", "03.05. 14:05".
QString lastSeenText(const std::optional<QDateTime> &date, const QDateTime &now = GermanDates::systemNow());

} // namespace Halvora
