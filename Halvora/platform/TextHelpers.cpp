/*
 * Character classes, trimming and cutting helpers for QString text; cutToUtf8Bytes steps through
 * grapheme boundaries so that it keeps within a UTF-8 byte budget.
 */
#include "TextHelpers.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace Halvora::Text {

bool isHorizontalSpace(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

bool isWhitespaceOrNewline(QChar c)
{
    switch (c.category()) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    const char16_t u = c.unicode();
    // 0x09 to 0x0D are tab, LF, VT, FF and CR, and 0x85 is NEL; none of them is in a separator
    // category, so they are checked by code.
    return (u >= 0x09 && u <= 0x0D) || u == 0x85;
}

bool isBlank(QStringView text)
{
    return std::all_of(text.begin(), text.end(), isHorizontalSpace);
}

QString trimmedHorizontalSpace(const QString &text)
{
    return trimmed(text, isHorizontalSpace);
}

QString trimmedWhitespace(const QString &text)
{
    return trimmed(text, isWhitespaceOrNewline);
}

QString cutToUtf8Bytes(const QString &text, qsizetype maxBytes)
{
    // Text already within the limit is returned as it is.
    if (text.toUtf8().size() <= maxBytes)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype kept = 0;
    qsizetype bytes = 0;
    // Each boundary adds the bytes of one grapheme, and the loop stops before the one that would
    // pass the limit. For example, with "aé" written as e plus a combining accent and a limit of
    // 2, "a" takes 1 byte and "é" 3 more; 4 is more than 2, so "a" is returned. The loop ends when
    // toNextBoundary returns -1.
    for (qsizetype end = finder.toNextBoundary(); end > 0; end = finder.toNextBoundary()) {
        bytes += QStringView(text).mid(kept, end - kept).toUtf8().size();
        if (bytes > maxBytes)
            break;
        kept = end;
    }
    return text.left(kept);
}

} // namespace Halvora::Text
