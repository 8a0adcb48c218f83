#include "LineBuffer.h"

#include "platform/TextHelpers.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>

namespace Halvora {

namespace {

bool isValidUtf8(const char *bytes, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    const auto *end = p + size;
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int length;
        char32_t minimum;
        char32_t point;
        if ((lead & 0xE0) == 0xC0) {
            length = 2, minimum = 0x80, point = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, minimum = 0x800, point = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, minimum = 0x10000, point = lead & 0x07;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (p[i] & 0x3F);
        }
        if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

// Where a character that the end of `bytes` cuts off begins, or `size` when none is cut.
// Only a lead byte that wants more bytes than follow it counts; anything else is either
// whole or invalid however it continues.
qsizetype cutCharacterStart(const char *bytes, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    for (qsizetype i = size - 1; i >= 0 && i >= size - 3; --i) {
        if ((p[i] & 0xC0) == 0x80)
            continue;
        const int length = (p[i] & 0xE0) == 0xC0 ? 2 : (p[i] & 0xF0) == 0xE0 ? 3 : (p[i] & 0xF8) == 0xF0 ? 4 : 1;
        return size - i < length ? i : size;
    }
    return size;
}

// The next `byte` at or after `from`, or null.
const char *find(const char *from, const char *end, char byte)
{
    return static_cast<const char *>(std::memchr(from, byte, size_t(end - from)));
}

} // namespace

void LineBuffer::take(const char *bytes, qsizetype size)
{
    if (size == 0)
        return;
    m_hasBytes = true;
    if (m_invalid)
        return;
    QByteArray joined;
    if (!m_partial.isEmpty()) {
        joined = m_partial + QByteArray::fromRawData(bytes, size);
        m_partial.clear();
        bytes = joined.constData();
        size = joined.size();
    }
    const qsizetype whole = cutCharacterStart(bytes, size);
    if (!isValidUtf8(bytes, whole)) {
        m_invalid = true;
        m_line = QString();
        return;
    }
    m_partial = QByteArray(bytes + whole, size - whole);
    m_line += m_decoder.decode(QByteArrayView(bytes, whole));
}

std::optional<QString> LineBuffer::finishLine()
{
    std::optional<QString> line;
    if (m_hasBytes && !m_invalid && m_partial.isEmpty())
        line = std::move(m_line);
    m_line = QString();
    m_partial.clear();
    m_decoder.resetState();
    m_hasBytes = false;
    m_invalid = false;
    return line;
}

QStringList LineBuffer::append(const QByteArray &bytes)
{
    QMutexLocker lock(&m_lock);
    QStringList lines;
    const char *data = bytes.constData();
    const char *const end = data + bytes.size();
    // Each search resumes only once the walk has passed its last find, so every byte is
    // looked at once for LF and once for CR.
    const char *lf = find(data, end, '\n');
    const char *cr = find(data, end, '\r');
    while (lf || cr) {
        const char *lineEnd = lf && cr ? std::min(lf, cr) : lf ? lf : cr;
        std::optional<QString> line;
        if (m_hasBytes) {
            take(data, lineEnd - data);
            line = finishLine();
        } else if (lineEnd > data && isValidUtf8(data, lineEnd - data)) {
            // The usual case: the whole line within this read, converted at once.
            line = QString::fromUtf8(data, lineEnd - data);
        }
        if (line && !Text::isBlank(*line))
            lines.append(std::move(*line));
        data = lineEnd + 1;
        if (lf == lineEnd)
            lf = find(data, end, '\n');
        if (cr == lineEnd)
            cr = find(data, end, '\r');
    }
    take(data, end - data);
    return lines;
}

std::optional<QString> LineBuffer::flush()
{
    QMutexLocker lock(&m_lock);
    return finishLine();
}

} // namespace Halvora
