#pragma once

#include "environment/Requirement.h"
#include "environment/SetupHooks.h"

#include <QList>

namespace Halvora::RequirementTable {

// The six toolchain items in install order; each depends only on items above it.
QList<Requirement *> make(const SetupHooks &hooks, QObject *parent);

// Homebrew's Python 3.11 (below the Homebrew prefix).
QString python311Path();

// True when Homebrew's Python 3.11 starts, loads its XML parser and reports a macOS version.
QCoro::Task<bool> checkPython311();

} // namespace Halvora::RequirementTable
