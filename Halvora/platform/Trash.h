#pragma once

#include <QString>

namespace Halvora::Files {

// Moves to the user's Trash: only into a real, writable Trash of the freedesktop layout
// (its "files" and "info" folders), never anywhere else. The Trash the item would go to is
// checked first, so a broken one fails at once, and any error but a name already taken
// fails at once too: the call is bounded. The item is renamed, never copied, so it must be
// on the Trash's file system. `pathInTrash` receives the item's new path on success; on
// failure the item stays where it was.
// The Trash's note records `recordedPath` as the place the item came from when it is given,
// else `path`: an item set aside under a hidden name is restored where the person had it.
bool moveToTrash(const QString &path, QString *pathInTrash = nullptr, const QString &recordedPath = {});

// Creates a Trash note exclusively (O_CREAT | O_EXCL): the open descriptor, or -1 with errno
// set. Replaceable so that tests can fail it as a full disk would; nullptr puts back the
// real one.
using NoteCreation = int (*)(const char *path);
void setNoteCreation(NoteCreation create);

} // namespace Halvora::Files
