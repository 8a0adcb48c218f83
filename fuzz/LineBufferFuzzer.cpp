// Feeds a child's output to LineBuffer in chunks cut where the input says.
#include "environment/LineBuffer.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the chunk size, so splits fall everywhere, also inside characters.
    const size_t chunk = 1 + data[0] % 17;
    Halvora::LineBuffer buffer;
    for (size_t offset = 1; offset < size; offset += chunk) {
        const size_t length = std::min(chunk, size - offset);
        const QStringList lines = buffer.append(QByteArray(reinterpret_cast<const char *>(data + offset), qsizetype(length)));
        for (const QString &line : lines) {
            if (line.isEmpty() || line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
                std::abort();
        }
    }
    buffer.flush();
    return 0;
}
