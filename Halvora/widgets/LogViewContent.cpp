#include "LogViewContent.h"

namespace Halvora {

LogSample LogSample::of(QStringView text)
{
    const qsizetype headLength = std::min(text.size(), sampleLength);
    const qsizetype tailLength = std::min(text.size(), sampleLength);
    return {text.size(), text.first(headLength).toString(), text.last(tailLength).toString()};
}

LogChange logChange(const LogSample &shown, QStringView text)
{
    if (text.size() < shown.length)
        return LogChange::replace;
    const bool sameHead = text.first(shown.head.size()) == shown.head;
    const bool sameTail = text.sliced(shown.length - shown.tail.size(), shown.tail.size()) == shown.tail;
    if (!sameHead || !sameTail)
        return LogChange::replace;
    return text.size() == shown.length ? LogChange::unchanged : LogChange::append;
}

} // namespace Halvora
