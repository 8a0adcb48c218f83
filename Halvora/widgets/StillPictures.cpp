/*
 * Keeps the hold-still flag in one shared value and passes it on to new spinning symbols, as a
 * frozen 0 or as none.
 */
#include "StillPictures.h"

#include "theme/SpinningSymbol.h"

namespace Halvora {

namespace {

bool g_still = false;

} // namespace

void holdAnimationsStill(bool still)
{
    g_still = still;
    SpinningSymbol::freezeNewSymbols(still ? std::optional<qreal>(0) : std::nullopt);
}

bool animationsHeldStill()
{
    return g_still;
}

} // namespace Halvora
