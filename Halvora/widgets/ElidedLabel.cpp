/*
 * A QLabel that draws a shortened form of its text while text() keeps the whole text. shownText()
 * picks the shortened form for the present width. The size hints and heightForWidth() measure that
 * same form, so the layout reserves room for what is actually drawn. Heights for wrapped text are
 * cached per width until anything they depend on changes. Every resize and every paint passes the
 * whole text on for the tooltip when the label is shortened.
 */
#include "ElidedLabel.h"

#include "ElidedText.h"
#include "TextStyle.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace Halvora {

namespace {

// The narrowest a one-line label gets: room for a few letters around the ellipsis.
constexpr int shortestLine = 40;
// Widths whose heights are kept at most, so resizing a window doesn't pile them up.
constexpr qsizetype rememberedHeights = 16;

} // namespace

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(text);
}

QString ElidedLabel::shownText() const
{
    // The space left for text is the contents width minus the margin on both sides.
    const int room = contentsRect().width() - 2 * margin();
    if (wordWrap())
        return fitUnbreakable(text(), room, fontMetrics());
    // Unwrapped multi-line text is drawn as it is, without shortening.
    if (text().contains(QLatin1Char('\n')))
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, room);
}

int ElidedLabel::extraWidth() const
{
    const QMargins margins = contentsMargins();
    return margins.left() + margins.right() + 2 * margin();
}

QSize ElidedLabel::sizeHint() const
{
    if (!wordWrap())
        return QLabel::sizeHint();
    // A text with a piece too long for a line asks for a line that a shortened piece fills.
    const int shortWidth = shortenedPieceWidth(fontMetrics());
    // If no piece needs shortening at the shortened-piece width, QLabel's own hint is kept.
    if (fitUnbreakable(text(), shortWidth, fontMetrics()) == text())
        return QLabel::sizeHint();
    // Otherwise the hint asks for a line just as wide as a shortened piece, plus the margins.
    const int width = shortWidth + extraWidth();
    return {width, heightForWidth(width)};
}

int ElidedLabel::heightForWidth(int width) const
{
    if (!wordWrap())
        return QLabel::heightForWidth(width);
    HeightBasis basis{text(), font(), contentsMargins(), margin(), indent(), alignment(), logicalDpiY()};
    // The cache is dropped when anything besides the width changes. It is also dropped once it
    // holds 16 widths, so it never grows past that.
    if (basis != m_heightBasis || m_heights.size() >= rememberedHeights) {
        m_heightBasis = std::move(basis);
        m_heights.clear();
    }
    const auto known = m_heights.constFind(width);
    if (known != m_heights.cend())
        return *known;
    const int height = measuredHeightForWidth(width);
    m_heights.insert(width, height);
    return height;
}

int ElidedLabel::measuredHeightForWidth(int width) const
{
    const int room = width - extraWidth();
    const QString shown = fitUnbreakable(text(), room, fontMetrics());
    // When nothing is shortened at this width, QLabel measures the text itself.
    if (shown == text())
        return QLabel::heightForWidth(width);
    // A shortened piece may share its line with the words around it.
    const QMargins margins = contentsMargins();
    const int flags = int(alignment()) | Qt::TextWordWrap;
    // The shortened text is laid out wrapped at the room's width, and the margins are added back.
    return fontMetrics().boundingRect(0, 0, room, 2000, flags, shown).height() + margins.top() + margins.bottom() +
           2 * margin();
}

QSize ElidedLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    const int narrowest = wordWrap() ? unbreakableLimit(fontMetrics()) : shortestLine;
    // The label may shrink below QLabel's minimum, down to 20 average characters when wrapping and
    // 40 pixels otherwise, plus margins.
    hint.setWidth(std::min(hint.width(), narrowest + extraWidth()));
    return hint;
}

void ElidedLabel::paintEvent(QPaintEvent *event)
{
    // The tooltip is brought up to date before the text is drawn.
    followElision();
    const QString shown = shownText();
    // Unshortened text is left to QLabel so its usual drawing stays unchanged.
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const int m = margin();
    const QRect room = contentsRect().adjusted(m, m, -m, -m);
    // visualAlignment() mirrors left and right for right-to-left layouts, as QLabel does.
    int flags = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    style()->drawItemText(&painter, room, flags, palette(), isEnabled(), shown, foregroundRole());
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    followElision();
}

QWidget *ElidedLabel::toolTipHolder() const
{
    QWidget *holder = const_cast<ElidedLabel *>(this);
    // The walk stops at the first widget that receives the mouse, or at the top widget if none
    // does.
    while (holder->testAttribute(Qt::WA_TransparentForMouseEvents) && holder->parentWidget())
        holder = holder->parentWidget();
    return holder;
}

void ElidedLabel::followElision()
{
    // The whole text is passed on when the label is shortened and an empty string otherwise,
    // together with m_ownToolTip.
    showShortenedTextToolTip(toolTipHolder(), isElided() ? text() : QString(), m_ownToolTip);
}

} // namespace Halvora
