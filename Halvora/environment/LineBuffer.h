#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// Cuts a child's byte stream into lines at LF and at CR. Undecodable lines and lines of
// only blanks are dropped; kept lines keep their blanks. Only the unfinished line is held,
// so memory stays bounded by the longest line.
class LineBuffer {
public:
    QStringList append(const QByteArray &bytes);
    // The unterminated rest, untrimmed, when it decodes to something.
    std::optional<QString> flush();

private:
    QMutex m_lock;
    QByteArray m_data;
};

} // namespace Halvora
