#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace Halvora {

// A symbol image of `size` points, named by its symbol for accessibility.
QLabel *symbolIcon(const QString &symbol, const QColor &color, int size = 16);
// A symbol beside a wrapping body text; the symbol sits on the text's first line.
QWidget *symbolLabel(const QString &symbol, const QColor &symbolColor, const QString &text,
                     QFont::Weight weight = QFont::Normal, std::optional<QColor> textColor = std::nullopt);

} // namespace Halvora
