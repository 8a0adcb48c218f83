#include "LogViewContent.h"

namespace Halvora {

LogChange logChange(QStringView shown, QStringView text)
{
    // Lengths first; then one pass over the shown text, which stops at the first difference.
    if (text.size() < shown.size() || text.first(shown.size()) != shown)
        return LogChange::replace;
    return text.size() == shown.size() ? LogChange::unchanged : LogChange::append;
}

LogChange logChange(std::optional<LogPlace> shown, LogPlace now)
{
    // A growing text never gets shorter within one start; were it to, it is shown anew.
    if (!shown || shown->start != now.start || now.length < shown->length)
        return LogChange::replace;
    return now.length == shown->length ? LogChange::unchanged : LogChange::append;
}

} // namespace Halvora
