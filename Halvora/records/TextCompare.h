#pragma once

#include <QString>
#include <QStringList>

namespace Halvora {

// Equal when the texts differ only in letter case or in how accented letters are composed:
// "straße" matches "STRASSE", a decomposed "Zoë" matches a precomposed one.
bool equalIgnoringCase(const QString &a, const QString &b);

// Plain text order: by Unicode code point of the composed forms, case-sensitive. A name
// whose "Ö" arrives decomposed, as file names often carry it, sorts where the composed one
// does, after "Paul".
bool plainTextLess(const QString &a, const QString &b);
// Sorts `texts` in plain text order; equal texts keep their order.
void sortPlainText(QStringList &texts);

} // namespace Halvora
