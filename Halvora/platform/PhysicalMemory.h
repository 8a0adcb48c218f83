#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace Halvora {

// The machine's physical memory in bytes: the installed memory where the system lists its
// memory blocks, else what the kernel manages; 0 when the system does not say. The kernel's
// own total lies below the installed amount (it keeps some for itself), so a 16 GB machine
// would fail a check a 16 GB Mac passes. One function for every place that reads it; read
// once per process.
quint64 physicalMemory();

// The sum of the online memory blocks listed in `memoryFolder` (the layout of
// /sys/devices/system/memory); none when the folder cannot be read or lists none.
std::optional<quint64> onlineMemoryBlocks(const QString &memoryFolder);

} // namespace Halvora
