#pragma once

#include <QtGlobal>

namespace Halvora {

// The machine's physical memory in bytes; 0 when the system does not say.
quint64 physicalMemory();

} // namespace Halvora
