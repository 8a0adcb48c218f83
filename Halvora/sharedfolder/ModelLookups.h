#pragma once

#include "sharedfolder/SharedFolderRecords.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The models a person already has, in the work folders and the person's folder. Both
// read the disk and the history on every call, so a model made or removed shows at the
// next one.
namespace Halvora::SharedFolder {

// The person's model name with the highest version.
std::optional<QString> latestModelName(const KnownPerson &person);
// When that model was made: from the training history, else from its folder.
std::optional<QDateTime> currentModelDate(const KnownPerson &person);

} // namespace Halvora::SharedFolder
