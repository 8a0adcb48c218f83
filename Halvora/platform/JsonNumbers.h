#pragma once

#include <QJsonValue>

#include <optional>

namespace Halvora::Json {

// The number when `value` is one that a qint64 holds exactly; nothing for other types,
// fractions and numbers out of range.
std::optional<qint64> exactInteger(const QJsonValue &value);

} // namespace Halvora::Json
