#pragma once

#include <QList>
#include <QPointF>

#include <array>
#include <cstddef>

namespace Halvora {

// The brand wave: one open line in its own coordinate space (y grows downwards), stored
// as x0, y0, x1, y1, … with one decimal each. tools/make_wave_table.py writes the values.
inline constexpr std::size_t wavePointCount = 956;
inline constexpr std::size_t waveTableValueCount = 2 * wavePointCount;
extern const std::array<double, waveTableValueCount> waveTableValues;

// The table as points, built once on first use.
const QList<QPointF> &wavePoints();

} // namespace Halvora
