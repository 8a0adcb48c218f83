#pragma once

#include <QString>

// A finished model whose phones have no Mac folder is not placed by itself; the start
// screen and the run log say so in the same words.
namespace Halvora::PlacingByHand {

// "Für dieses Telefon ist kein Mac-Ordner festgelegt – …", or, when every phone keeps its
// data on this Mac, "Dieses Telefon ist auf „Nur auf diesem Mac“ gestellt – …".
QString note(bool localOnly);

} // namespace Halvora::PlacingByHand
