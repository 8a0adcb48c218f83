#include "LineBuffer.h"

#include "platform/TextHelpers.h"

#include <QMutexLocker>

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

} // namespace

QStringList LineBuffer::append(const QByteArray &bytes)
{
    QMutexLocker lock(&m_lock);
    m_data.append(bytes);

    QStringList lines;
    const char *data = m_data.constData();
    const qsizetype size = m_data.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != '\n' && data[i] != '\r')
            continue;
        const qsizetype length = i - start;
        if (length > 0 && isValidUtf8(data + start, length)) {
            QString line = QString::fromUtf8(data + start, length);
            if (!Text::isBlank(line))
                lines.append(std::move(line));
        }
        start = i + 1;
    }
    m_data.remove(0, start);
    return lines;
}

std::optional<QString> LineBuffer::flush()
{
    QMutexLocker lock(&m_lock);
    if (m_data.isEmpty() || !isValidUtf8(m_data.constData(), m_data.size()))
        return std::nullopt;
    QString rest = QString::fromUtf8(m_data);
    m_data.clear();
    return rest;
}

} // namespace Halvora
