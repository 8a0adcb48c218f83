#include "TextCompare.h"

#include <algorithm>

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

// The code point at `index`, which moves past it; a lone surrogate stands for itself.
char32_t codePointAt(const QString &text, qsizetype &index)
{
    const QChar first = text.at(index++);
    if (first.isHighSurrogate() && index < text.size() && text.at(index).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(index++));
    return first.unicode();
}

} // namespace

bool plainTextLess(const QString &a, const QString &b)
{
    // Texts that are composed already come back shared, without a copy.
    const QString left = a.normalized(QString::NormalizationForm_C);
    const QString right = b.normalized(QString::NormalizationForm_C);
    // UTF-16 order would put characters above the surrogate range before emoji.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < left.size() && j < right.size()) {
        const char32_t x = codePointAt(left, i);
        const char32_t y = codePointAt(right, j);
        if (x != y)
            return x < y;
    }
    return i == left.size() && j < right.size();
}

void sortPlainText(QStringList &texts)
{
    std::stable_sort(texts.begin(), texts.end(), plainTextLess);
}

bool equalIgnoringCase(const QString &a, const QString &b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    return caseFolded(a) == caseFolded(b);
}

} // namespace Halvora
