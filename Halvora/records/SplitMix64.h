#pragma once

#include <QtGlobal>

namespace Halvora {

// The published SplitMix64 generator. Seeded picks must come out the same on every
// machine and every run, so no library generator with unspecified output is used.
class SplitMix64 {
public:
    explicit SplitMix64(quint64 seed) : m_state(seed) {}

    quint64 next();
    // A uniform number in [0, n) for n ≥ 1, without modulo bias (Lemire's multiply-high).
    quint64 bounded(quint64 n);

    quint64 state() const { return m_state; }

private:
    quint64 m_state;
};

} // namespace Halvora
