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

} // namespace Halvora
