/*
 * Turns scan records into what the folder notice cards show: German texts, symbols, and which
 * buttons appear or what they do. These are move notes, arrival notes, new persons, picked folders
 * and last-seen dates. No widget is involved, so each decision is a plain value that can be
 * compared with the defaulted ==.
 */
#include "FolderNoticesContent.h"

#include "sharedfolder/PersonFolders.h"

#include <QDir>
#include <QFileInfo>

namespace Halvora {

const QString MoveNoteCardContent::symbol = QStringLiteral("arrow.right.doc.on.clipboard");
const QString MoveNoteCardContent::button = QStringLiteral("Dorthin folgen");
const QString MoveNoteCardContent::caption =
    QStringLiteral("Der Mac wechselt nur den Ordner und kopiert nichts. Der Inhalt sollte dort schon liegen.");

MoveNoteCardContent moveNoteCardContent(const MoveNote::Content &note)
{
    return {MoveNote::noticeText(note)};
}

const QString ArrivalCardContent::otherPersonButton = QStringLiteral("Ist jemand anderes …");
const QString ArrivalCardContent::switchButton = QStringLiteral("Dorthin wechseln");
const QString ArrivalCardContent::okButton = QStringLiteral("OK");

ArrivalCardContent arrivalCardContent(const ArrivalNote &note, const std::optional<QString> &refusal)
{
    ArrivalCardContent content;
    content.text = note.text;
    // A new-device card offers "Ist jemand anderes …" and no switch. An elsewhere card offers
    // "Dorthin wechseln" to the note's folder instead.
    if (note.kind == ArrivalNote::Kind::newDevice) {
        content.symbol = QStringLiteral("ipad.and.iphone");
        content.showsOtherPerson = true;
    } else {
        content.symbol = QStringLiteral("tray.and.arrow.down");
        content.switchFolder = note.folder;
        // A refusal is kept only when there is a folder to switch to. Without one the switch
        // button is hidden, and the refusal would have nothing to explain.
        if (note.folder)
            content.refusal = refusal;
    }
    return content;
}

AlertText profileRefusedAlert(const QString &reason)
{
    return {QStringLiteral("Das Profil wurde nicht gespeichert"), reason};
}

const QString NewPersonCardContent::symbol = QStringLiteral("person.crop.circle.badge.plus");
const QString NewPersonCardContent::changeButton = QStringLiteral("Ändern …");

NewPersonCardContent newPersonCardContent(const NewPerson &person, const QString &folderText, const QStringList &others)
{
    NewPersonCardContent content;
    content.title = QStringLiteral("Neue Person: ") + person.name;
    content.question = QStringLiteral("Wo sollen die Daten und Modelle von ") + person.name + QStringLiteral(" liegen?");
    content.folderText = folderText;
    if (!others.isEmpty())
        content.warning = SharedFolder::otherPeopleWarning(others);
    // Any other person in the folder turns "Speichern" into picking another folder. For example,
    // others = {"Ilse"} sets the warning, and the button reads "Anderen Ordner wählen …".
    content.buttonPicksFolder = content.warning.has_value();
    content.button = content.buttonPicksFolder ? QStringLiteral("Anderen Ordner wählen …") : QStringLiteral("Speichern");
    return content;
}

FolderRequest newPersonFolderRequest(const QString &name, const QString &proposedFolder)
{
    FolderRequest request;
    request.message =
        QStringLiteral("Ordner für ") + name + QStringLiteral(": Dorthin kommen die Daten und das fertige Modell.");
    request.prompt = QStringLiteral("Ordner wählen");
    request.canCreateFolders = true;
    // cleanPath drops a trailing slash first, so a missing proposed folder such as
    // "/Volumes/X/Ilse/" starts the panel in "/Volumes/X".
    const QFileInfo proposed(QDir::cleanPath(proposedFolder));
    request.startFolder = proposed.isDir() ? proposed.absoluteFilePath() : proposed.absolutePath();
    return request;
}

NewPersonFolderPick newPersonFolderPick(const QString &picked, const std::optional<QString> &warning,
                                        const std::optional<QString> &macFolder)
{
    // A warning refuses the pick outright. Otherwise the enclosing shared folder, when there is
    // one, replaces the folder that was picked.
    if (warning)
        return {AlertText{QStringLiteral("Das ist nicht der Mac-Ordner"), *warning}, std::nullopt};
    return {std::nullopt, macFolder.value_or(picked)};
}

QString lastSeenText(const std::optional<QDateTime> &date, const QDateTime &now)
{
    // Without a date the phone has never been seen, so "noch nie" is shown.
    if (!date)
        return QStringLiteral("noch nie");
    return GermanDates::dayAndTime(*date, now);
}

} // namespace Halvora
