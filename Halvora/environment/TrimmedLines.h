#pragma once

#include "environment/ShellRunner.h"

namespace Halvora::ShellRunner {

// Hands `sink` each line without its surrounding blanks and drops the lines that are then
// empty. The runner delivers lines as the child wrote them; readers that look for words at
// the start of a line, or log them, take them this way. An empty sink stays empty.
LineSink trimmedLines(LineSink sink);

} // namespace Halvora::ShellRunner
