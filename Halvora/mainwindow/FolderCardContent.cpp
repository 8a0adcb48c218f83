/*
 * Holds the Mac-folder card's fixed texts and info points, plus pure functions that turn the
 * folder state into what the card shows. None of them touches a widget, so each result can be
 * compared directly; FolderPathFace has a defaulted ==. A widget only has to place what these
 * return.
 */
#include "FolderCardContent.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace Halvora {

const QString FolderCardTexts::title = QStringLiteral("Mac-Ordner");
const QString FolderCardTexts::notSetNote = QStringLiteral(
    "Noch nicht festgelegt – ohne Mac-Ordner müssen Import-Datei und Export-Ziel jedes Mal von Hand gewählt werden.");
const QString FolderCardTexts::otherProfile = QStringLiteral("Anderes Profil …");
const QString FolderCardTexts::chooseOther = QStringLiteral("Anderen Ordner wählen …");

// Each call builds new items. The InfoItem constructor draws a fresh QUuid for each one, so two
// calls never give equal ids.
QList<InfoItem> folderCardInfoItems()
{
    return {
        {QStringLiteral("icloud"),
         QStringLiteral("Der Ordner, den du in der Talvo-App unter „Cloud-Abgleich“ als Mac-Ordner eingestellt hast. "
                        "Nicht der „Ordner zum Teilen“ für Familie und Freunde.")},
        {QStringLiteral("doc.badge.arrow.up"),
         QStringLiteral("Jedes Telefon legt dort laufend seine komplette Datenbank ab – genau diese Dateien "
                        "durchsucht diese App automatisch für Schritt 3, kein manuelles Suchen nötig.")},
        {QStringLiteral("square.and.arrow.down"),
         QStringLiteral("Das fertig trainierte Modell wird später automatisch in denselben Ordner gelegt, damit die "
                        "iPhone-App es beim nächsten Abgleich übernimmt.")},
    };
}

FolderPathFace folderPathFace(const std::optional<QString> &folder, const QString &readablePath,
                              bool looksLikeMacFolder)
{
    // Without a folder, readablePath and looksLikeMacFolder are ignored. The face becomes the
    // note, with hasFolder false and an empty tooltip.
    if (!folder)
        return {false, FolderCardTexts::notSetNote, QString()};
    // The two leading spaces set the marker apart from the path, e.g. "Shared  (nicht geteilt)".
    const QString suffix = looksLikeMacFolder ? QString() : QStringLiteral("  (nicht geteilt)");
    // The tooltip is the full stored path in the platform's separators, while the text shows the
    // readable form.
    return {true, readablePath + suffix, QDir::toNativeSeparators(*folder)};
}

QString subfolderWarningText(const QList<SubfolderEntry> &entries)
{
    const QString consequence =
        QStringLiteral("Fertige Modelle würden dort landen, wo das iPhone sie nicht findet.");
    // Only exactly one entry gets the singular wording with its subpath. Zero or several take the
    // list form; for subpaths a and b it reads (“a”, “b”).
    if (entries.size() == 1)
        return QStringLiteral("Der Mac-Ordner zeigt auf einen Unterordner („%1“). ").arg(entries.first().subpath) +
               consequence;
    QStringList quoted;
    for (const SubfolderEntry &entry : entries)
        quoted.append(QStringLiteral("„%1“").arg(entry.subpath));
    return QStringLiteral("Mehrere gespeicherte Ordner zeigen auf Unterordner (%1). ").arg(quoted.join(QStringLiteral(", "))) +
           consequence;
}

QString useRootButtonTitle(const QList<SubfolderEntry> &entries)
{
    // The name is the last path component of the first entry's root, so root "/Users/x/Shared"
    // gives "„Shared“ verwenden". An empty list yields "„“ verwenden".
    const QString name = entries.isEmpty() ? QString() : QFileInfo(entries.first().root).fileName();
    return QStringLiteral("„%1“ verwenden").arg(name);
}

std::optional<QString> searchPanelCurrent(bool noFolderMode, const std::optional<QString> &folder)
{
    // No-folder mode wins over a set folder.
    return noFolderMode ? std::nullopt : folder;
}

bool currentFolderIsEmpty(const std::optional<QString> &folder, bool hasPhoneData)
{
    // An unset folder never counts as empty, whatever hasPhoneData says.
    return folder.has_value() && !hasPhoneData;
}

OtherProfile otherProfileAction(qsizetype knownPeople)
{
    // 0 or 1 known people add a profile; 2 or more open the picker.
    return knownPeople < 2 ? OtherProfile::addProfile : OtherProfile::peoplePicker;
}

} // namespace Halvora
