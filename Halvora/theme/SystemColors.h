#pragma once

#include "theme/TalvoTheme.h"

#include <QColor>
#include <QString>

class QPalette;

namespace Halvora {

namespace Color {

// The system colours the views borrow, with the platform's dark and light triples.
inline constexpr ThemeColor systemGreen{{48, 209, 88}, {52, 199, 89}};
inline constexpr ThemeColor systemRed{{255, 69, 58}, {255, 59, 48}};
inline constexpr ThemeColor systemOrange{{255, 159, 10}, {255, 149, 0}};
inline constexpr ThemeColor systemBlue{{10, 132, 255}, {0, 122, 255}};
inline constexpr ThemeColor systemGray{{152, 152, 157}, {142, 142, 147}};
// The accent of controls: the current step, the checked toggle.
inline constexpr ThemeColor accent = systemBlue;

} // namespace Color

// The platform's transparency steps of label colours over the text colour.
inline constexpr double secondaryAlpha = 0.55;
inline constexpr double quaternaryAlpha = 0.1;
inline constexpr double separatorAlpha = 0.12;

// The palette's text colour at `alpha`.
QColor labelColor(const QPalette &palette, double alpha);
// The text colour of secondary labels.
QColor secondaryColor(const QPalette &palette);
// Hairlines between items and around cards.
QColor separatorColor(const QPalette &palette);
// The faintest label colour, for empty bars and tracks.
QColor quaternaryLabelColor(const QPalette &palette);

// The colour as a style sheet writes it: "rgba(r, g, b, a)", each 0…255.
QString cssColor(const QColor &color);

} // namespace Halvora
