#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace Halvora {

// Cuts a child's byte stream into lines at LF and at CR. Undecodable lines and lines of
// only blanks are dropped; kept lines keep their blanks. Each byte is looked at once and
// the unfinished line is held decoded, so time grows with the stream and memory with the
// longest line.
class LineBuffer {
public:
    QStringList append(const QByteArray &bytes);
    // The unterminated rest, untrimmed, when it decodes to something.
    std::optional<QString> flush();

private:
    // Adds bytes without a line break to the unfinished line.
    void take(const char *bytes, qsizetype size);
    // Ends the unfinished line; the line when it is whole and valid.
    std::optional<QString> finishLine();

    QMutex m_lock;
    QString m_line;
    // The start of a character whose other bytes have not arrived yet.
    QByteArray m_partial;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    bool m_hasBytes = false;
    bool m_invalid = false;
};

} // namespace Halvora
