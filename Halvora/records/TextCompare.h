#pragma once

#include <QString>

namespace Halvora {

// Equal when the texts differ only in letter case or in how accented letters are composed:
// "straße" matches "STRASSE", a decomposed "Zoë" matches a precomposed one.
bool equalIgnoringCase(const QString &a, const QString &b);

} // namespace Halvora
