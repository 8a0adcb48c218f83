#pragma once

#include <QString>
#include <QStringView>

namespace Halvora::Text {

// A tab or a space separator: the blanks inside one line.
bool isHorizontalSpace(QChar c);
// White space and line breaks: horizontal space, LF, VT, FF, CR, NEL and the line and
// paragraph separators. No character outside the BMP is one, so UTF-16 units serve.
bool isWhitespaceOrNewline(QChar c);

// True when `text` holds nothing but horizontal space (or nothing at all).
bool isBlank(QStringView text);

// `text` without the leading and trailing characters for which `drop` holds.
template <typename Predicate>
QStringView trimmedView(QStringView text, Predicate drop)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && drop(text.at(begin)))
        ++begin;
    while (end > begin && drop(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

template <typename Predicate>
QString trimmed(const QString &text, Predicate drop)
{
    const QStringView kept = trimmedView(text, drop);
    return kept.size() == text.size() ? text : kept.toString();
}

QString trimmedHorizontalSpace(const QString &text);

// The longest start of `text` whose UTF-8 form takes at most `maxBytes`, cut between two
// user-perceived characters (a letter and its combining accent stay together).
QString cutToUtf8Bytes(const QString &text, qsizetype maxBytes);
QString trimmedWhitespace(const QString &text);

} // namespace Halvora::Text
