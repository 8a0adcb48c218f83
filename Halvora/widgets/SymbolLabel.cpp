#include "SymbolLabel.h"

#include "TextStyle.h"
#include "theme/SymbolImage.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace Halvora {

QLabel *symbolIcon(const QString &symbol, const QColor &color, int size)
{
    auto *icon = new QLabel;
    const qreal ratio = icon->devicePixelRatioF();
    icon->setPixmap(symbolImage(symbol, color, size, ratio));
    icon->setFixedSize(size, size);
    icon->setAccessibleName(symbol);
    return icon;
}

QWidget *symbolLabel(const QString &symbol, const QColor &symbolColor, const QString &text, QFont::Weight weight,
                     std::optional<QColor> textColor)
{
    auto *box = new QWidget;
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // Wraps at the width it is given and asks for exactly the lines that takes.
    auto *label = textLabel(text, TextStyle::body, weight, textColor, TextFlow::wrapping);
    // Given more height than its lines, the text stays beside the symbol.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *icon = symbolIcon(symbol, symbolColor);
    const int lineHeight = QFontMetrics(label->font()).height();
    auto *iconBox = new QVBoxLayout;
    iconBox->setContentsMargins(0, std::max(0, (lineHeight - icon->height()) / 2), 0, 0);
    iconBox->addWidget(icon);
    iconBox->addStretch(1);
    layout->addLayout(iconBox);
    layout->addWidget(label, 1);
    return box;
}

} // namespace Halvora
