#pragma once

#include <QStringView>

namespace Halvora {

// Whether `line` contains `needle`. Every output line of a training passes several such
// tests; looking for the needle's first character with the vectorised character search
// first is several times faster than the general substring search for these short needles.
inline bool containsText(QStringView line, QStringView needle)
{
    if (needle.isEmpty())
        return true;
    const QChar first = needle.front();
    const qsizetype last = line.size() - needle.size();
    for (qsizetype at = line.indexOf(first); at >= 0 && at <= last; at = line.indexOf(first, at + 1)) {
        if (line.sliced(at, needle.size()) == needle)
            return true;
    }
    return false;
}

} // namespace Halvora
