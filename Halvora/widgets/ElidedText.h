#pragma once

#include <QString>

#include <functional>

class QFontMetrics;

namespace Halvora {

// How wide a text is drawn, and a text shortened in its middle to a width. A font's
// metrics give both; tests give rules of their own.
struct TextMeasure {
    std::function<int(const QString &)> width;
    std::function<QString(const QString &, int)> elided;
};

TextMeasure fontMeasure(const QFontMetrics &metrics);

// `text` with each piece between two places where a line may break shortened in its
// middle when it is wider than `width`, so that a wrapping text never runs past its
// width. A long name from the phone without a blank is such a piece. It is shortened to
// `shortWidth` when that is narrower, so the sentence around it still reads as one. The
// blanks after a piece stay.
QString fitUnbreakable(const QString &text, int width, int shortWidth, const TextMeasure &measure);

// The widest an unbreakable piece of a wrapping text may make its label: twenty average
// characters. A wider piece gives way before the layout around it does.
int unbreakableLimit(const QFontMetrics &metrics);
// How wide a piece that has to give way is kept: forty average characters.
int shortenedPieceWidth(const QFontMetrics &metrics);
// fitUnbreakable() in the font of `metrics`.
QString fitUnbreakable(const QString &text, int width, const QFontMetrics &metrics);

} // namespace Halvora
