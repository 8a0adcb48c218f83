#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

#include <optional>

namespace Halvora {

// Identifier ("iPhone14,5") to marketing name; built once, read-only afterwards.
const QHash<QString, QString> &deviceNameTable();
// Identifier to chip name ("A15"); built once, read-only afterwards.
const QHash<QString, QString> &chipByDeviceIdentifier();

// Marketing name, or "iPad" / "iPhone" / "Gerät" for identifiers the table lacks.
QString deviceModelName(const QString &identifier);
// Chip name, or none when the identifier is unknown.
std::optional<QString> deviceChipName(const QString &identifier);

// Chip generation of a phone or tablet identifier: the number between "iPhone"/"iPad" and
// the first ",". The M1 tablets "iPad13,4"…"iPad13,11" and "iPad13,16"/"iPad13,17" count
// as 14, since they run what an A15 runs. None for other families or unreadable numbers.
// This is the one rule for generations; every caller that compares phones uses it.
std::optional<qint64> deviceGeneration(QStringView identifier);

// A decimal signed 64-bit integer: optional "+" or "-", then ASCII digits only, nothing
// around them. None when empty, malformed or out of range.
std::optional<qint64> parseDecimalInteger(QStringView text);

} // namespace Halvora
