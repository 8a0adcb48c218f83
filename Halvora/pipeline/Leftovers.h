#pragma once

#include <QString>

// What an interrupted placing, backup or move leaves behind: items of our own hidden
// temporary names, "." + name + one of the suffixes below.
namespace Halvora::Leftovers {

// The suffixes of our temporary names.
inline const QString placing = QStringLiteral(".wird-abgelegt");
inline const QString backingUp = QStringLiteral(".wird-gesichert");
inline const QString settingAside = QStringLiteral(".wird-ersetzt");
inline const QString moving = QStringLiteral(".wird-verschoben");

// "." + name + suffix.
QString temporaryName(const QString &name, const QString &suffix);

// Clears the leftovers directly inside `folder`, whatever their name. Half copies go; an
// older item set aside (as "." + name + settingAside + "/" + name) returns to its name when
// that is free again and otherwise goes to the Trash under that name (it stays when the
// Trash takes nothing). Links and anything else are not touched. Blocks.
void clear(const QString &folder);

// clear() for every folder directly inside `root` (the backups of each person).
void clearBelow(const QString &root);

// clear() for every person's folder under "WhisperModelle" of `sharedFolder`, where models
// are placed.
void clearModelFolders(const QString &sharedFolder);

} // namespace Halvora::Leftovers
