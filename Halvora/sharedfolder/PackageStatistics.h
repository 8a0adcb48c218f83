#pragma once

#include "sharedfolder/SharedFolderRecords.h"

#include <QString>

#include <optional>

// What a package holds, read from its JSON document.
namespace Halvora::SharedFolder {

// "<path>|<seconds>|<megabytes>": a package version's key in the statistics cache. A
// package replaced under the same path gets a new key through its date or size.
QString statsKey(const MireldbFile &file);
// Safe on any thread; absent when the file can't be read or isn't a package document.
std::optional<PackageStats> readPackageStats(const QString &file);

} // namespace Halvora::SharedFolder
