#pragma once

#include "platform/SystemVersion.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Halvora::MacOSUpdateProbe {

// Runs a tool with the app's own environment and working directory and returns its merged
// output, decoded as UTF-8 (ill-formed bytes become U+FFFD); empty when it cannot start.
// Blocks the calling thread until the tool has exited.
QString runSync(const QString &executable, const QStringList &arguments);

// The title of the newest update in `text` ("Title: macOS …, Version: …" lines) that belongs
// to the running major version and is newer than the running version.
std::optional<QString> parseMacOSUpdate(const QString &text, const SystemVersion &running);

// Asks the software update tool on a pool thread; yields the newest pending macOS update of
// the running major version, or none. Never fails.
QCoro::Task<std::optional<QString>> probe();

} // namespace Halvora::MacOSUpdateProbe
