#pragma once

#include <QByteArrayView>
#include <QMutex>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <optional>

namespace Halvora {

// Cuts a child's byte stream into lines at LF and at CR. Undecodable lines and lines of
// only blanks are dropped; kept lines keep their blanks. A line within one read is
// converted at once; a line that spans reads is decoded straight onto the end of the
// unfinished line as its bytes arrive. So each byte is copied once, time grows with the
// stream and memory with the longest line.
class LineBuffer {
public:
    QStringList append(QByteArrayView bytes);
    // The unterminated rest, untrimmed, when it decodes to something.
    std::optional<QString> flush();

private:
    // A UTF-8 decoder that also tells when it holds the start of a character whose other
    // bytes have not arrived yet.
    class Utf8Decoder : public QStringDecoder {
    public:
        Utf8Decoder() : QStringDecoder(QStringDecoder::Utf8) {}
        bool holdsCutCharacter() const { return state.remainingChars != 0; }
    };

    // Decodes bytes without a line break onto the end of the unfinished line.
    void take(QByteArrayView bytes);
    // Ends the unfinished line; the line when it is whole, valid and not empty.
    std::optional<QString> finishLine();

    QMutex m_lock;
    QString m_line;
    Utf8Decoder m_decoder;
    // The unfinished line has begun in an earlier read.
    bool m_hasBytes = false;
};

} // namespace Halvora
