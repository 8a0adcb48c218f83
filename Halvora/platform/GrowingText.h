#pragma once

#include <QString>
#include <QStringView>

namespace Halvora {

// A text that only grows until it starts over, such as a log. Every start has a number
// that no other start of any GrowingText had: a reader that saw the text at one start
// knows, without reading it again, that a longer text at the same start continues it.
class GrowingText {
public:
    GrowingText();
    // A copy would carry the start's number while it grows apart from the original.
    Q_DISABLE_COPY_MOVE(GrowingText)

    const QString &text() const { return m_text; }
    quint64 start() const { return m_start; }

    void append(QStringView more) { m_text.append(more); }
    // Empties the text and gives it a new start.
    void clear();

private:
    QString m_text;
    quint64 m_start;
};

} // namespace Halvora
