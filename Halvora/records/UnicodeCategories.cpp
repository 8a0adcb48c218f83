/*
 * Classifies a code point by the Unicode general category that Qt reports. One test covers letters
 * and marks, the other the three number categories; every other category, unassigned code points
 * included, gives false.
 */
#include "UnicodeCategories.h"

#include <QChar>

namespace Halvora {

bool isLetterOrMark(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

bool isNumber(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
        return true;
    default:
        return false;
    }
}

} // namespace Halvora
