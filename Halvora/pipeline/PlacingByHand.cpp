/*
 * Returns the German notice that a finished model must be passed on by hand; localOnly picks the
 * "only on this Mac" wording over the "no Mac folder" one.
 */
#include "PlacingByHand.h"

namespace Halvora::PlacingByHand {

QString note(bool localOnly)
{
    if (localOnly)
        return QStringLiteral("Dieses Telefon ist auf „Nur auf diesem Mac“ gestellt – das fertige Modell musst du "
                              "von Hand weitergeben.");
    return QStringLiteral("Für dieses Telefon ist kein Mac-Ordner festgelegt – das fertige Modell musst du von Hand "
                          "ablegen.");
}

} // namespace Halvora::PlacingByHand
