/*
 * next adds a fixed step to the state and mixes the sum with shift-xor-multiply rounds; bounded
 * scales each draw into [0, n) by taking the high half of a 128-bit product.
 */
#include "SplitMix64.h"

namespace Halvora {

quint64 SplitMix64::next()
{
    m_state += 0x9E3779B97F4A7C15ULL;
    quint64 z = m_state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

quint64 SplitMix64::bounded(quint64 n)
{
    Q_ASSERT(n >= 1);
    using Wide = unsigned __int128;
    Wide product = Wide(next()) * n;
    quint64 low = quint64(product);
    if (low < n) {
        const quint64 threshold = (0 - n) % n; // 2^64 mod n
        // Draws whose low half is under 2^64 mod n are redrawn, so every result in [0, n) keeps
        // equal odds.
        while (low < threshold) {
            product = Wide(next()) * n;
            low = quint64(product);
        }
    }
    return quint64(product >> 64);
}

} // namespace Halvora
