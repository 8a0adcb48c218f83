#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora::FailureDiagnosis {

// The lower-case phrases that mark a log line as a network problem, in test order.
const QStringList &networkPhrases();

// How many of the newest non-empty log lines the diagnosis looks at.
inline constexpr int windowLines = 150;
// Longer matching lines are cut to this many user-perceived characters and " …".
inline constexpr int maximumLineLength = 220;

// The newest of the last 150 non-empty lines of `log` that names a network problem,
// trimmed and cut to 220 user-perceived characters; else, when `offline` and a line of the
// window mentions Hugging Face, "Der Mac war offline."; else none.
std::optional<QString> networkErrorLine(const QString &log, bool offline);

// `line` cut after its first `count` user-perceived characters, with " …" appended when
// anything was cut.
QString cutToGraphemes(const QString &line, int count);

} // namespace Halvora::FailureDiagnosis
