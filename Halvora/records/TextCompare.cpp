#include "TextCompare.h"

namespace Halvora {

namespace {

QString caseFolded(const QString &text)
{
    // Upper then lower folds one-to-many mappings ("ß" → "SS" → "ss") that a
    // character-wise fold misses.
    return text.normalized(QString::NormalizationForm_D)
        .toUpper()
        .toLower()
        .normalized(QString::NormalizationForm_C);
}

} // namespace

bool equalIgnoringCase(const QString &a, const QString &b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    return caseFolded(a) == caseFolded(b);
}

} // namespace Halvora
