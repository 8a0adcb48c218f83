/*
 * Draws an orange rounded box holding a warning symbol, a semibold title, the message naming the
 * available update, and a button. The button calls onOpen when one was given, otherwise
 * openSoftwareUpdate. Text sizes follow the widget's own font. refont sizes the symbol from that
 * font and ends in recolor, which redraws the symbol pixmap and greys the message; changeEvent
 * reruns these on palette and font changes.
 */
#include "MacOSUpdateNotice.h"

#include "platform/SoftwareUpdate.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "widgets/StyledButton.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

const QString MacOSUpdateNotice::title = QStringLiteral("macOS ist nicht auf dem neuesten Stand");
const QString MacOSUpdateNotice::button = QStringLiteral("Softwareupdate öffnen");

// updateName goes in at %1, e.g. the name of the offered macOS release.
QString MacOSUpdateNotice::message(const QString &updateName)
{
    return QStringLiteral("Für diesen Mac gibt es ein Update auf %1. Bitte zuerst aktualisieren und den Mac neu "
                          "starten, dann klappt die Einrichtung zuverlässig.")
        .arg(updateName);
}

MacOSUpdateNotice::MacOSUpdateNotice(const QString &updateName, std::function<void()> onOpen, QWidget *parent)
    : QWidget(parent),
      m_symbol(new QLabel),
      m_title(textLabel(title, font(), std::nullopt, TextFlow::wrapping)),
      m_message(textLabel(message(updateName), font(), std::nullopt, TextFlow::wrapping)),
      m_open(styledButton(button, ButtonStyle::bordered))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    m_symbol->setAccessibleName(QStringLiteral("exclamationmark.triangle.fill"));
    row->addWidget(m_symbol, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    texts->addSpacing(2);
    texts->addWidget(m_open, 0, Qt::AlignLeft);
    row->addLayout(texts, 1);
    // onOpen is moved into the lambda. An empty function falls back to opening Software Update.
    connect(m_open, &QPushButton::clicked, this, [onOpen = std::move(onOpen)] {
        if (onOpen)
            onOpen();
        else
            openSoftwareUpdate();
    });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    refont();
}

void MacOSUpdateNotice::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        recolor();
    if (event->type() == QEvent::FontChange)
        refont();
}

// The texts take the font of the page the notice stands on.
void MacOSUpdateNotice::refont()
{
    QFont semibold = font();
    semibold.setWeight(QFont::DemiBold);
    m_title->setFont(semibold);
    m_message->setFont(font());
    m_open->setFont(font());
    // The symbol's side is the line height of the title3 style built from the current font, so it
    // grows and shrinks with that font.
    const int side = QFontMetrics(styledFont(font(), TextStyle::title3)).height();
    m_symbol->setFixedSize(side, side);
    // recolor must follow the resize, since it reads the symbol's width for the pixmap size.
    recolor();
}

void MacOSUpdateNotice::recolor()
{
    // Relies on refont having fixed the label's size first.
    const int side = m_symbol->width();
    m_symbol->setPixmap(symbolImage(QStringLiteral("exclamationmark.triangle.fill"),
                                    Color::systemOrange.resolved(this), side, devicePixelRatioF()));
    // Only the message label gets the secondary colour; the title keeps the normal window text.
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, secondaryColor(this->palette()));
    m_message->setPalette(palette);
}

void MacOSUpdateNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Color::systemOrange.resolved(this);
    QColor border = fill;
    // The same orange serves both, the fill at 10 % opacity and the border at 35 %.
    fill.setAlphaF(0.1);
    border.setAlphaF(0.35);
    // The half-pixel inset keeps the 1-pixel pen fully inside the widget and on pixel centres, so
    // the edge is not clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 10, 10);
}

} // namespace Halvora
