/*
 * Formats numbers without consulting any locale: fixed decimals through std::to_chars, a comma
 * variant by swapping the point, and German thousands grouping done by hand.
 */
#include "NumberFormat.h"

#include <array>
#include <charconv>

namespace Halvora {

QString formatFixed(double value, int decimals)
{
    // to_chars rounds exactly as printf does, but never looks at the C locale.
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

QString formatFixedWithComma(double value, int decimals)
{
    return formatFixed(value, decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

QString formatGrouped(qint64 value)
{
    const QString digits = QString::number(value);
    const qsizetype sign = value < 0 ? 1 : 0;
    QString grouped = digits.left(sign);
    for (qsizetype i = sign; i < digits.size(); ++i) {
        // A point goes before each digit that starts a group of three counted from the right,
        // never before the first digit: 1234567 gives 1.234.567, -1234 gives -1.234.
        if (i > sign && (digits.size() - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += digits[i];
    }
    return grouped;
}

} // namespace Halvora
