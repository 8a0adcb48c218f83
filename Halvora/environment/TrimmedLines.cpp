/*
 * Wraps a line sink so it receives each line trimmed of horizontal blanks, and never a line that
 * ends up empty.
 */
#include "TrimmedLines.h"

#include "platform/TextHelpers.h"

namespace Halvora::ShellRunner {

LineSink trimmedLines(LineSink sink)
{
    if (!sink)
        return {};
    return [sink = std::move(sink)](const QString &line) {
        const QString trimmed = Text::trimmedHorizontalSpace(line);
        if (!trimmed.isEmpty())
            sink(trimmed);
    };
}

} // namespace Halvora::ShellRunner
