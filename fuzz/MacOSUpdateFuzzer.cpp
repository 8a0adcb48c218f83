// The update list the software update tool prints. The first three bytes of the input are
// the running version, the rest the tool's output.
#include "FuzzSupport.h"

#include "environment/MacOSUpdateProbe.h"

using namespace Halvora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const SystemVersion running{data[0] % 32, data[1] % 16, data[2] % 16};
    const QString text = QString::fromUtf8(HalvoraFuzz::bytes(data + 3, size - 3));
    const std::optional<QString> title = MacOSUpdateProbe::parseMacOSUpdate(text, running);
    if (!title)
        return 0;
    HalvoraFuzz::check(title->startsWith(QLatin1String("macOS")), "title without macOS", *title);
    HalvoraFuzz::check(text.contains(*title), "title that is not in the text", *title);
    for (QChar c : *title) {
        HalvoraFuzz::check(c != QLatin1Char(',') && c != QLatin1Char('\n') && c != QLatin1Char('\r')
                               && c != QChar(0x2028) && c != QChar(0x2029) && c != QChar(0x85),
                           "title runs past its field", *title);
    }
    HalvoraFuzz::check(title->back() != QLatin1Char('\t') && title->back().category() != QChar::Separator_Space,
                       "untrimmed title", *title);
    // The running version itself is never an update.
    const QString same = QStringLiteral("Title: macOS Same, Version: %1.%2.%3\n")
                             .arg(running.major)
                             .arg(running.minor)
                             .arg(running.patch);
    HalvoraFuzz::check(!MacOSUpdateProbe::parseMacOSUpdate(same, running), "the running version is an update");
    return 0;
}
