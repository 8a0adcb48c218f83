#pragma once

#include "platform/HiddenEntries.h"

#include <QString>
#include <QStringList>

// Listing helpers shared by the model-folder scan and the tidy.
namespace Halvora::ModelFolders::detail {

QString childPath(const QString &folder, const QString &name);
// Entry names, sorted by name; empty when the folder can't be listed.
QStringList listNames(const QString &folder, HiddenEntries hidden);

} // namespace Halvora::ModelFolders::detail
