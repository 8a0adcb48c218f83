/*
 * Shortens only the words of a text that are too wide for a line, keeping the break points and
 * spacing in between. fontMeasure() wraps a QFontMetrics into the measure and elide callbacks that
 * fitUnbreakable() uses. The limit helpers scale with the font's average character width.
 */
#include "ElidedText.h"

#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Halvora {

TextMeasure fontMeasure(const QFontMetrics &metrics)
{
    // Each lambda holds its own copy of the metrics, so the measure outlives the caller's object.
    return {[metrics](const QString &text) { return metrics.horizontalAdvance(text); },
            [metrics](const QString &text, int width) { return metrics.elidedText(text, Qt::ElideMiddle, width); }};
}

QString fitUnbreakable(const QString &text, int width, int shortWidth, const TextMeasure &measure)
{
    // Example: a 300-wide line with a 400 shortened width elides long pieces to 300.
    const int shortened = std::min(width, shortWidth);
    QString fitted;
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = breaks.toNextBoundary();
        // A failed search counts as reaching the end, so the last piece is still handled.
        if (end < 0)
            end = text.size();
        qsizetype wordEnd = end;
        // Trailing blanks are left out of the measured word, so a piece that fits with no room for
        // its blank is kept as it is.
        while (wordEnd > start && text.at(wordEnd - 1).isSpace())
            --wordEnd;
        const QString word = text.mid(start, wordEnd - start);
        fitted += measure.width(word) > width ? measure.elided(word, shortened) : word;
        // The blanks after the word are appended unchanged, so the result keeps the original
        // spacing.
        fitted += QStringView(text).mid(wordEnd, end - wordEnd);
        start = end;
    }
    return fitted;
}

int unbreakableLimit(const QFontMetrics &metrics)
{
    return 20 * metrics.averageCharWidth();
}

int shortenedPieceWidth(const QFontMetrics &metrics)
{
    return 40 * metrics.averageCharWidth();
}

QString fitUnbreakable(const QString &text, int width, const QFontMetrics &metrics)
{
    return fitUnbreakable(text, width, shortenedPieceWidth(metrics), fontMeasure(metrics));
}

} // namespace Halvora
