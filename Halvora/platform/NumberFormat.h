#pragma once

#include <QString>

namespace Halvora {

// "%.<decimals>f" with a point, whatever the user's locale says.
QString formatFixed(double value, int decimals);

// The same number with a decimal comma, for the few German texts that want one.
QString formatFixedWithComma(double value, int decimals);

// A count with German digit grouping: "1.234.567".
QString formatGrouped(qint64 value);

} // namespace Halvora
