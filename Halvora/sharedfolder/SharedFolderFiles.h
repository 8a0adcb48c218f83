#pragma once

#include "platform/HiddenEntries.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// File-system helpers of the shared-folder scan. Every failure reads as "nothing there".
namespace Halvora::SharedFolderFiles {

// Absolute paths of the entries of `folder`, in the file system's order; empty when the
// folder can't be listed.
QStringList listEntries(const QString &folder, HiddenEntries hidden);

QString lastComponent(const QString &path);
// What follows the last "." of the last component; empty when there is none.
QString pathExtension(const QString &path);
// The same as a view into `path`, for the checks a scan makes of every file.
QStringView pathExtensionView(QStringView path);
// The last component without its extension.
QString baseName(const QString &path);

// Size and content modification date (UTC) in one query, following symbolic links.
struct FileFacts {
    qint64 size = 0;
    QDateTime modified;

    friend bool operator==(const FileFacts &, const FileFacts &) = default;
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
// The entry's modification date; absent when its facts could not be read.
std::optional<QDateTime> modificationDate(const Entry &entry);

// Like listEntries, with every entry's facts. Queries relative to the open folder, as
// `find` does, so no path is walked again for each file.
QList<Entry> listEntriesWithFacts(const QString &folder, HiddenEntries hidden);

// The listings of one scan: each folder is read once, hidden entries and every entry's
// facts included, and the moves and folders the scan makes are written into what was
// read, so a later step sees them without listing again. Not shared between threads.
class FolderListings {
public:
    // The entries of `folder` as listEntriesWithFacts gives them.
    QList<Entry> entries(const QString &folder);
    // The same without hidden entries.
    QList<Entry> visibleEntries(const QString &folder);
    QStringList paths(const QString &folder, HiddenEntries hidden);

    // Files::moveItem, noted in the listings of both folders.
    bool move(const QString &from, const QString &to);
    // QDir::mkpath, with every folder it made noted in the listing above it.
    bool makeFolder(const QString &folder);
    // The folders read that are there, their links resolved.
    QStringList foldersRead() const;

private:
    struct Listing {
        QString prefix; // the folder as first asked for, with its "/"
        QList<Entry> entries;
    };
    enum class ItemKind { file, folder };
    // Puts a new item into the listing of its folder, if that was read.
    void noteAdded(const QString &path, ItemKind kind);

    QHash<QString, Listing> m_read; // by resolved folder path
};

// Cuts at every "-" and drops empty pieces ("A--B-" gives "A", "B").
QStringList splitAtDashes(const QString &text);

// The last piece of splitAtDashes(text), without building the list; empty when there is none.
QStringView lastPiece(QStringView text);

// Newest-first order of dates, where a missing date counts as the distant past.
bool isNewer(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b);

} // namespace Halvora::SharedFolderFiles
