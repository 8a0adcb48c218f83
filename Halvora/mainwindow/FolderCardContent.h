#pragma once

#include "mainwindow/InfoButton.h"

#include <QList>
#include <QString>

#include <optional>

namespace Halvora {

// What the Mac-folder card shows, decided without any widget.

// Whether the folder panel that chooses the Mac-Ordner offers to create a new folder.
enum class NewFolder { offered, notOffered };

struct FolderCardTexts {
    static const QString title;        // "Mac-Ordner"
    static const QString notSetNote;   // "Noch nicht festgelegt – …"
    static const QString otherProfile; // "Anderes Profil …"
    static const QString chooseOther;  // "Anderen Ordner wählen …"
};
QList<InfoItem> folderCardInfoItems();

// The second row: the orange note without a folder, else the folder's readable path,
// "  (nicht geteilt)" after it when it does not look like a Mac-Ordner, and the full path
// as the tooltip.
struct FolderPathFace {
    bool hasFolder = false;
    QString text;
    QString toolTip;

    friend bool operator==(const FolderPathFace &, const FolderPathFace &) = default;
};
FolderPathFace folderPathFace(const std::optional<QString> &folder, const QString &readablePath,
                              bool looksLikeMacFolder);

// A stored folder that points into a subfolder of a Mac-Ordner.
struct SubfolderEntry {
    QString stored;
    QString root;
    QString subpath;
};
// The warning's sentence: one wording for one entry, a list of all for several.
QString subfolderWarningText(const QList<SubfolderEntry> &entries);
// "„<name of the first entry's root>“ verwenden"
QString useRootButtonTitle(const QList<SubfolderEntry> &entries);

// The search panel's current folder: none while working without a Mac-Ordner.
std::optional<QString> searchPanelCurrent(bool noFolderMode, const std::optional<QString> &folder);
// A set folder without any phone data in or above it.
bool currentFolderIsEmpty(const std::optional<QString> &folder, bool hasPhoneData);

// "Anderes Profil …": with fewer than two known people a new profile is added, otherwise
// the people picker opens.
enum class OtherProfile { addProfile, peoplePicker };
OtherProfile otherProfileAction(qsizetype knownPeople);

} // namespace Halvora
