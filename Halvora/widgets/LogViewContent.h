#pragma once

#include <QString>
#include <QStringView>

namespace Halvora {

// What a log pane remembers of the text it shows: its length and a few characters at both
// ends. Holding the whole text would share the owner's string, so that every line the
// owner appends would copy its whole log first.
struct LogSample {
    static constexpr qsizetype sampleLength = 64;

    qsizetype length = 0;
    QString head; // the first characters, at most sampleLength
    QString tail; // the last characters, at most sampleLength

    static LogSample of(QStringView text);
    friend bool operator==(const LogSample &, const LogSample &) = default;
};

// How a pane showing `shown` gets to `text`:
//   unchanged: nothing to do, the scroll position stays;
//   append:    `text` continues the shown text; only what follows is added;
//   replace:   anything else; the whole text is set anew.
// A log only grows until it starts over, so the ends decide without reading the whole
// text, and the cost of a new line does not grow with the log.
enum class LogChange { unchanged, append, replace };
LogChange logChange(const LogSample &shown, QStringView text);

} // namespace Halvora
