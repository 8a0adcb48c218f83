#pragma once

#include "sharedfolder/SharedFolderPaths.h"

#include <QString>

#include <optional>

// Checks of a folder the user picks. They only read the file system.
namespace Halvora::SharedFolder {

// The warning for a folder used to share with family and friends; absent for a Mac-Ordner.
std::optional<QString> sharingFolderWarning(const QString &folder);
// A hint when the folder is the home folder, the Desktop, Documents or the iCloud Drive root.
std::optional<QString> wrongFolderHint(const QString &folder, const QString &home = homeFolder());
// The folder, or the Mac-Ordner above it, holds the items of at least one phone.
bool hasPhoneData(const QString &folder);
// In a cloud place, or a local folder with a phone's items and "TelefonAustausch".
bool looksLikeMacFolder(const QString &folder);
// The same, with whether the folder itself holds a phone's items already known.
bool looksLikeMacFolder(const QString &folder, bool holdsPhoneItems);

// What the views show of the folder in use, as a scan or a folder choice found it, so
// they never list the folder themselves.
struct FolderFacts {
    QString folder; // the folder in use they were found for
    bool hasPhoneData = false;
    bool looksLikeMacFolder = false;

    friend bool operator==(const FolderFacts &, const FolderFacts &) = default;
};

} // namespace Halvora::SharedFolder
