#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Readable paths ("iCloud Drive › Talvo-Ilse") and the path tests of the shared folder.
namespace Halvora::SharedFolder {

// A folder picked inside a subfolder of a Mac-Ordner.
struct SubfolderFinding {
    QString macFolder;
    QString subPath; // e.g. "ModellTraining/Ilse"

    friend bool operator==(const SubfolderFinding &, const SubfolderFinding &) = default;
};

// "/" followed by the names of the standardized path ("/a/./b/" gives "/", "a", "b").
QStringList pathComponents(const QString &path);

QString homeFolder();
QString readablePath(const QString &folder, const QString &home = homeFolder());
bool isUbiquitous(const QString &path);
// The folder a readable path names, when it exists. Every piece must be one path
// component, and the result stays inside the base the first piece names.
std::optional<QString> folderForReadablePath(const QString &text, const QString &home = homeFolder());
std::optional<SubfolderFinding> enclosingMacFolder(const QString &folder);
// The Mac-Ordner above a folder picked too deep, else the folder itself.
QString macFolderOf(const QString &folder);
bool isSameFile(const QString &a, const QString &b);

} // namespace Halvora::SharedFolder
