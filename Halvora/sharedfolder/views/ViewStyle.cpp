/*
 * Provides the styling helpers the folder views are built from: colours that follow the
 * appearance, scaled fonts, plain-text labels, symbol icons and labels, styled push buttons, a
 * painted rounded card and layout utilities. Colours are resolved from a palette when a helper is
 * called, so a widget keeps the colour it was built with until it is built again. Labels, icons
 * and buttons are returned without a parent, and the layout they are added to gives them one.
 * clearLayout takes apart what these helpers built, hiding the widgets at once and deleting them
 * later.
 */
#include "ViewStyle.h"

#include "app/theme/TalvoTheme.h"
#include "platform/SymbolImage.h"

#include <QHBoxLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QLayoutItem>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Halvora::FolderViews {

namespace {

// Light and dark RGB values; adaptiveColor receives the dark one first.
constexpr ColorTriple greenLight{52, 199, 89}, greenDark{48, 209, 88};
constexpr ColorTriple orangeLight{255, 149, 0}, orangeDark{255, 159, 10};
// Example: opaque black text becomes about 140 of 255 alpha.
constexpr double secondaryAlpha = 0.55;

QString cssColor(const QColor &color)
{
    // Alpha goes out as the 0–255 integer from alpha(), so opaque light orange becomes "rgba(255,
    // 149, 0, 255)".
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace

QColor systemGreen(const QWidget *widget)
{
    return adaptiveColor(appearanceOf(widget->palette()), greenDark, greenLight);
}

QColor systemOrange(const QWidget *widget)
{
    return adaptiveColor(appearanceOf(widget->palette()), orangeDark, orangeLight);
}

QColor secondaryColor(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(secondaryAlpha);
    return color;
}

QColor accentColor()
{
    return Color::themeOrange();
}

QFont styledFont(const QFont &base, TextStyle style, QFont::Weight weight)
{
    // Sizes relative to a 13-point body, as the platform's text styles are.
    double points = 13;
    // Example: with an 11-point base, caption gives 11 × 10 / 13 ≈ 8.46 points and title2 gives 11
    // × 17 / 13 ≈ 14.38.
    switch (style) {
    case TextStyle::body:
        points = 13;
        break;
    case TextStyle::callout:
        points = 12;
        break;
    case TextStyle::caption:
        points = 10;
        break;
    case TextStyle::title2:
        points = 17;
        break;
    }
    QFont font = base;
    // A font sized in pixels reports no point size, so 10 points is taken as the body size.
    const double body = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    font.setPointSizeF(body * points / 13.0);
    font.setWeight(weight);
    return font;
}

QLabel *textLabel(const QString &text, TextStyle style, QFont::Weight weight, std::optional<QColor> color, bool wrap)
{
    auto *label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(styledFont(label->font(), style, weight));
    label->setWordWrap(wrap);
    // Extra height a layout hands a wrapping label goes below the text, not around it.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The Minimum vertical policy lets a wrapping label grow to its wrapped height without being
    // squeezed below it.
    if (wrap)
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Only WindowText is overridden; without a colour the label inherits its parent's text colour.
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    return label;
}

QLabel *symbolIcon(const QString &symbol, const QColor &color, int size)
{
    auto *icon = new QLabel;
    // The image is drawn at the device pixel ratio, while the label stays size × size in logical
    // pixels.
    const qreal ratio = icon->devicePixelRatioF();
    icon->setPixmap(symbolImage(symbol, color, size, ratio));
    icon->setFixedSize(size, size);
    // The symbol name also serves as the accessible name.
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
    auto *label = textLabel(text, TextStyle::body, weight, textColor);
    auto *icon = symbolIcon(symbol, symbolColor);
    // The symbol sits on the first line of the text, however many lines follow.
    const int lineHeight = QFontMetrics(label->font()).height();
    auto *iconBox = new QVBoxLayout;
    // Example: a line height of 22 and a 16-pixel icon give a top margin of 3; with a line height
    // of 17, integer division gives 0, and max keeps the margin from going negative when the icon
    // is taller.
    iconBox->setContentsMargins(0, std::max(0, (lineHeight - icon->height()) / 2), 0, 0);
    iconBox->addWidget(icon);
    // The stretch pins the icon to the top while the label wraps onto more lines.
    iconBox->addStretch(1);
    layout->addLayout(iconBox);
    layout->addWidget(label, 1);
    return box;
}

QPushButton *button(const QString &text, ButtonStyle style, std::optional<QColor> tint)
{
    auto *button = new QPushButton(text);
    switch (style) {
    case ButtonStyle::prominent: {
        // Pressed uses the fill 20 % darker (darker(120)); disabled uses the same fill at alpha
        // 0.4 with dimmed white text.
        const QColor fill = tint.value_or(accentColor());
        QColor disabled = fill;
        disabled.setAlphaF(0.4);
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                             " border-radius: 6px; padding: 5px 12px; }"
                                             "QPushButton:pressed { background-color: %2; }"
                                             "QPushButton:disabled { background-color: %3; color: rgba(255, 255, 255, 180); }")
                                  .arg(cssColor(fill), cssColor(fill.darker(120)), cssColor(disabled)));
        break;
    }
    case ButtonStyle::bordered:
        // Keeps the platform's default button look.
        break;
    case ButtonStyle::plain:
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0px; text-align: left; }"));
        break;
    case ButtonStyle::link:
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 2px 0px; color: %1; }")
                                  .arg(cssColor(tint.value_or(accentColor()))));
        break;
    }
    // The Fixed policy keeps every button at its size hint, so none stretches across a row.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

NoticeCard::NoticeCard(Fill fill, double opacity, int spacing, QWidget *parent)
    : QWidget(parent), m_fill(std::move(fill)), m_opacity(opacity), m_stack(new QVBoxLayout(this))
{
    // The stack is created with the card as parent, so it is the card's own layout, inset 12 on
    // each side.
    m_stack->setContentsMargins(12, 12, 12, 12);
    m_stack->setSpacing(spacing);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

void NoticeCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The fill is asked again on every paint, so the card follows the current appearance; its
    // alpha is multiplied by the opacity, e.g. 1.0 × 0.1 = 0.1.
    QColor color = m_fill(this);
    color.setAlphaF(color.alphaF() * m_opacity);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(rect()), 10, 10);
}

QHBoxLayout *row(int spacing)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    // A negative spacing keeps the style's default.
    if (spacing >= 0)
        layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return layout;
}

void clearLayout(QBoxLayout *layout)
{
    // Items are taken from the front until takeAt returns null, which empties the layout.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Kept with its parent, so it goes with it should that go first.
            widget->hide();
            widget->deleteLater();
        }
        // Nested box layouts are emptied the same way before their own item is deleted.
        if (QLayout *inner = item->layout()) {
            if (auto *box = qobject_cast<QBoxLayout *>(inner))
                clearLayout(box);
        }
        delete item;
    }
}

} // namespace Halvora::FolderViews
