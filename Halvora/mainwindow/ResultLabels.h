#pragma once

#include "widgets/TextStyle.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace Halvora {

// The labels the result views are made of: a symbol beside a wrapping text in a text
// style, and a wrapping line of small text.

// `textColor` unset: the palette's text colour.
QWidget *styledSymbolLabel(const QString &symbol, const QColor &symbolColor, const QString &text, TextStyle style,
                           QFont::Weight weight = QFont::Normal, std::optional<QColor> textColor = std::nullopt);
QLabel *noteLabel(const QString &text, TextStyle style, const QColor &color);
// The text of a label made by styledSymbolLabel().
QString symbolLabelText(const QWidget *label);

} // namespace Halvora
