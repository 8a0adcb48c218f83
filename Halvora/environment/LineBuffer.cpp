#include "LineBuffer.h"

#include "platform/TextHelpers.h"

#include <QMutexLocker>

#include <algorithm>
#include <cstring>
#include <utility>

namespace Halvora {

namespace {

// The next `byte` at or after `from`, or null. An empty read may come without any bytes at
// all, and memchr must not be handed that null.
const char *find(const char *from, const char *end, char byte)
{
    if (from == end)
        return nullptr;
    return static_cast<const char *>(std::memchr(from, byte, size_t(end - from)));
}

} // namespace

void LineBuffer::take(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_hasBytes = true;
    // Once invalid, the line is dropped whatever follows.
    if (m_decoder.hasError())
        return;
    // resize() grows the capacity in steps that double, so a long line is seldom moved.
    const qsizetype kept = m_line.size();
    m_line.resize(kept + m_decoder.requiredSpace(bytes.size()));
    const QChar *end = m_decoder.appendToBuffer(m_line.data() + kept, bytes);
    m_line.truncate(end - m_line.constData());
}

std::optional<QString> LineBuffer::finishLine()
{
    const bool valid = !m_decoder.hasError() && !m_decoder.holdsCutCharacter();
    QString line = std::exchange(m_line, QString());
    m_decoder.resetState();
    m_hasBytes = false;
    if (!valid || line.isEmpty())
        return std::nullopt;
    return line;
}

QStringList LineBuffer::append(QByteArrayView bytes)
{
    QMutexLocker lock(&m_lock);
    QStringList lines;
    const char *data = bytes.data();
    const char *const end = data + bytes.size();
    // Each search resumes only once the walk has passed its last find, so every byte is
    // looked at once for LF and once for CR.
    const char *lf = find(data, end, '\n');
    const char *cr = find(data, end, '\r');
    while (lf || cr) {
        const char *lineEnd = lf && cr ? std::min(lf, cr) : lf ? lf : cr;
        const QByteArrayView bytesOfLine(data, lineEnd);
        std::optional<QString> line;
        if (m_hasBytes) {
            take(bytesOfLine);
            line = finishLine();
        } else if (bytesOfLine.isValidUtf8()) {
            // The usual case: the whole line within this read, converted at once.
            line = QString::fromUtf8(bytesOfLine);
        }
        if (line && !Text::isBlank(*line))
            lines.append(std::move(*line));
        data = lineEnd + 1;
        if (lf == lineEnd)
            lf = find(data, end, '\n');
        if (cr == lineEnd)
            cr = find(data, end, '\r');
    }
    take(QByteArrayView(data, end));
    return lines;
}

std::optional<QString> LineBuffer::flush()
{
    QMutexLocker lock(&m_lock);
    return finishLine();
}

} // namespace Halvora
