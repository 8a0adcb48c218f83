#pragma once

#include <QStringView>

#include <optional>

namespace Halvora {

// How a pane showing `shown` gets to `text`:
//   unchanged: the same text; nothing to do, the scroll position stays;
//   append:    `shown` is the start of `text`; only what follows is added;
//   replace:   anything else; the whole text is set anew.
enum class LogChange { unchanged, append, replace };
LogChange logChange(QStringView shown, QStringView text);

// How much of a growing text (platform/GrowingText) a pane shows: the text's start and
// its length when the pane took it.
struct LogPlace {
    quint64 start = 0;
    qsizetype length = 0;
};

// How a pane at `shown` (none: it shows a text that came without a start) gets to a
// growing text at `now`. Within one start a longer text continues the shown one, so
// only the lengths are compared; another start is another text.
LogChange logChange(std::optional<LogPlace> shown, LogPlace now);

} // namespace Halvora
