#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// File-system helpers of the shared-folder scan. Every failure reads as "nothing there".
namespace Halvora::SharedFolderFiles {

// Absolute paths of the entries of `folder`, in the file system's order; empty when the
// folder can't be listed.
QStringList listEntries(const QString &folder, bool includeHidden);

QString lastComponent(const QString &path);
// What follows the last "." of the last component; empty when there is none.
QString pathExtension(const QString &path);
// The last component without its extension.
QString baseName(const QString &path);

// Size and content modification date (UTC) in one query, following symbolic links.
struct FileFacts {
    qint64 size = 0;
    QDateTime modified;
};
std::optional<FileFacts> fileFacts(const QString &path);
std::optional<QDateTime> modificationDate(const QString &path);
std::optional<qint64> fileSize(const QString &path);

// One entry of a listing, with its size and date asked for in the same pass.
struct Entry {
    QString path;
    std::optional<FileFacts> facts; // absent when the query failed
    bool isDirectory = false;       // a real directory, not a link to one
};
// Like listEntries, with every entry's facts. Queries relative to the open folder, as
// `find` does, so no path is walked again for each file.
QList<Entry> listEntriesWithFacts(const QString &folder, bool includeHidden);

// Cuts at every "-" and drops empty pieces ("A--B-" gives "A", "B").
QStringList splitAtDashes(const QString &text);

// The last piece of splitAtDashes(text), without building the list; empty when there is none.
QStringView lastPiece(QStringView text);

// Newest-first order of dates, where a missing date counts as the distant past.
bool isNewer(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);

} // namespace Halvora::SharedFolderFiles
