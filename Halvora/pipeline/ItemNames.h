#pragma once

#include <QString>

#include <optional>

namespace Halvora::ItemNames {

// The person a model belongs to: the name part of "<Name>-V<n>", or the whole name.
QString personOfModel(const QString &modelName);

// True for a name that may become a file or folder name of ours: one path component (no
// "/", no NUL, not empty, "." or "..") within ModelFolders::maxNameBytes.
bool isSafeName(const QString &name);

// `folder`/`name` when `name` is safe and the result lies directly inside `folder`;
// none otherwise. Every delete, Trash and copy target named after a model or a person
// goes through here first.
std::optional<QString> safeChildPath(const QString &folder, const QString &name);

// True when `path` lies directly inside `folder` (both standardised, links not resolved).
bool isDirectChild(const QString &path, const QString &folder);

// "Der Name „…“ taugt nicht als Ordnername."
QString unsafeNameText(const QString &name);

} // namespace Halvora::ItemNames
