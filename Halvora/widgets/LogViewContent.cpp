#include "LogViewContent.h"

namespace Halvora {

LogChange logChange(QStringView shown, QStringView text)
{
    // Lengths first; then one pass over the shown text, which stops at the first difference.
    if (text.size() < shown.size() || text.first(shown.size()) != shown)
        return LogChange::replace;
    return text.size() == shown.size() ? LogChange::unchanged : LogChange::append;
}

} // namespace Halvora
