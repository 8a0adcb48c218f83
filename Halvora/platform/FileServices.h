#pragma once

// The move to the Trash is one of these services too.
#include "Trash.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

namespace Halvora::Files {

// Moves a file or folder. Never replaces anything at `to`. Across file systems it copies
// (symbolic links kept as links) and then removes the source; a failed copy is removed
// again and the source stays as it was.
bool moveItem(const QString &from, const QString &to);

// Copies a file or folder tree, symbolic links kept as links and never followed. Never
// replaces anything at `to`; a failed copy is removed again. `error` receives the reason
// of a failure, named from the failing call's errno (a full disk says so).
bool copyItem(const QString &from, const QString &to, QString *error = nullptr);

// rename(2) that fails instead of replacing an existing target: 0, or the errno of the failure.
int renameNoReplace(const QString &from, const QString &to);
// The call behind renameNoReplace: 0, or -1 with errno set. Replaceable so that tests can
// make a move take the way across file systems (EXDEV) on one; nullptr puts back the real one.
using Renaming = int (*)(const char *from, const char *to);
void setRenaming(Renaming rename);

// Creates `path` with any missing parent folders; true when a real folder is there.
// `error` receives the reason of a failure.
bool makeFolder(const QString &path, QString *error = nullptr);

// A German sentence for the system error `errorNumber` met at `path`, such as
// "Nicht genug freier Speicherplatz auf dem Laufwerk von „…“."
QString errorText(int errorNumber, const QString &path);

// Deletes whatever is at `path`, a folder with all it holds; a link as the link, never
// what it points to. Errors are ignored.
void removeTree(const QString &path);

// True when something, even a dangling symbolic link, exists at `path`.
bool itemExists(const QString &path);
// A folder itself; a symbolic link to one does not count, as on the Mac.
bool isRealFolder(const QString &path);
// True when `path` is `root` or lies below it, and every part of it below `root` that
// exists is a folder itself, not a link nor anything else: what is made, listed or moved
// there stays inside `root`. Parts still missing count, as makeFolder makes them folders.
// `root` itself may be reached through links, however the user set it up.
bool staysInside(const QString &root, const QString &path);

// A file (or a link to one) that may be run.
bool isExecutableFile(const QString &path);

// Opens the regular file at `path`, or the one a link there points to, for reading into
// `file` (which must be closed). Anything else, a pipe, a device or a socket, is never
// opened for reading, since a read of one can wait for ever: false at once, as for a
// file that can't be opened.
bool openRegularFile(QFile &file, const QString &path);
// The contents of the regular file at `path` (or the one a link there points to), at most
// `limit` bytes of its start when a limit is given. Absent when it is no regular file or
// can't be read.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 limit = -1);

// Absolute, with "." and ".." removed; symbolic links stay.
QString standardizedPath(const QString &path);
// Standardised, with every symbolic link on the way resolved as far as the path exists.
QString resolvedPath(const QString &path);

// Replaces `path` in one step (write to a temporary file, then rename), so a reader sees
// either the old or the new contents. Creates missing parent folders. `error` receives the
// reason of a failure.
bool writeFileAtomically(const QString &path, const QByteArray &contents, QString *error = nullptr);

// Renames a file that exists but cannot be read or decoded to a name that keeps it beside
// the original ("<name>.unlesbar-<yyyyMMdd-HHmmss>"), so a new file can take its place.
// Returns the new path, or an empty string when nothing was moved.
QString moveAsideUnreadable(const QString &path);

} // namespace Halvora::Files
