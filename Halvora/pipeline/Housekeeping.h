#pragma once

#include "catalog/ModelSize.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Keeps work folders, backups and placed models from piling up. Each operation reports
// only through its log sink, never fails and may run on any thread.
namespace Halvora::Housekeeping {

using LogSink = std::function<void(const QString &line)>;

// --- Work folders ---

// Moves the older work folders of each person in `workRoot` to the Trash, keeping the
// `keep` highest versions and always `currentModel`'s own folder.
void pruneWorkFolders(const QString &workRoot, int keep, const QString &currentModel, const LogSink &log);

// --- Backups ---

// Bytes free for important use on the volume holding `path`; 0 when unreadable.
qint64 availableCapacity(const QString &path);

// When more than 3,000,000,000 bytes are free, copies `modelFolder` to
// `<backupRoot>/<person folder>/<modelName>` (replacing an older copy only once the new one
// is complete), then deletes that person's copies beyond the `keep` highest versions; the
// copy just made is never among them.
void backupModel(const QString &backupRoot, const QString &modelFolder, const QString &modelName, int keep,
                 qint64 availableBytes, const LogSink &log);

// --- Models in a shared folder ---

// Moves each person's older models in `sharedFolder` to the Trash with their practice
// files. Kept: the `keep` newest by version then date, the newest of each size, and every
// folder in `placedNow` (what this run has just placed).
void pruneSharedFolderModels(const QString &sharedFolder, int keep, const LogSink &log,
                             const QStringList &placedNow = {});

} // namespace Halvora::Housekeeping
