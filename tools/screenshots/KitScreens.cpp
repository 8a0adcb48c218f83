// The widget kit on one page: every button style and size, the card frames, the
// disclosure group, spinners, labels with symbols and the text styles, for checking the
// colours of both appearances.
#include "ScreenFixture.h"
#include "ScreenPages.h"
#include "ScreenRegistry.h"

#include "mainwindow/CardBackground.h"
#include "simplemode/SimplePageColumn.h"
#include "theme/SystemColors.h"
#include "theme/TalvoTheme.h"
#include "widgets/BoxLayouts.h"
#include "widgets/CardFrame.h"
#include "widgets/DisclosureGroup.h"
#include "widgets/LinearProgress.h"
#include "widgets/LogView.h"
#include "widgets/Spinner.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Halvora;

namespace Screenshots {

namespace {

// Puts a vertical layout on content and hands it back through the reference, so the caller can
// fill it and still wrap content in one expression. The layout is created with content as its
// parent, and whatever stack held before is overwritten. Margins are 18 at the sides and 14 at top
// and bottom, with 10 between items.
QWidget *padded(QWidget *content, QVBoxLayout *&stack)
{
    stack = new QVBoxLayout(content);
    stack->setContentsMargins(18, 14, 18, 14);
    stack->setSpacing(10);
    return content;
}

// Builds one row for each of the three control sizes, each row showing the same five button
// styles, and then a fourth row for the disabled and custom-coloured cases.
QWidget *buttonsCard()
{
    QVBoxLayout *stack = nullptr;
    QWidget *content = padded(new QWidget, stack);
    stack->addWidget(textLabel(QStringLiteral("Knöpfe"), TextStyle::headline));
    // The sizes run small, regular, large, so the rows grow from the top of the card downward.
    for (ControlSize size : {ControlSize::small, ControlSize::regular, ControlSize::large}) {
        auto *row = rowLayout(10);
        row->addWidget(styledButton(QStringLiteral("Training starten"), ButtonStyle::prominent, std::nullopt, size));
        row->addWidget(styledButton(QStringLiteral("Erneut prüfen"), ButtonStyle::bordered, std::nullopt, size));
        row->addWidget(styledButton(QStringLiteral("Stoppen"), ButtonStyle::destructive, std::nullopt, size));
        row->addWidget(styledButton(QStringLiteral("Protokoll"), ButtonStyle::link, std::nullopt, size));
        row->addWidget(styledButton(QStringLiteral("Fachansicht"), ButtonStyle::plain, std::nullopt, size));
        // The stretch takes the leftover width, so the buttons stay packed at the left and keep
        // their natural sizes.
        row->addStretch(1);
        stack->addLayout(row);
    }
    // The last row puts a disabled prominent button beside a prominent button given an explicit
    // colour instead of std::nullopt, so both variants of the prominent style can be compared.
    auto *disabled = rowLayout(10);
    QPushButton *off = styledButton(QStringLiteral("Training starten"), ButtonStyle::prominent);
    // Only setEnabled changes here; style and text match the enabled button above, so any
    // difference comes from the disabled state alone.
    off->setEnabled(false);
    disabled->addWidget(off);
    disabled->addWidget(styledButton(QStringLiteral("Blau"), ButtonStyle::prominent, QColor(1, 89, 168)));
    disabled->addStretch(1);
    stack->addLayout(disabled);
    return cardBackground(content);
}

// Collects the status widgets: two spinners, three symbol labels, two progress bars, and two
// disclosure groups, one of them opened.
QWidget *statesCard()
{
    QVBoxLayout *stack = nullptr;
    QWidget *content = padded(new QWidget, stack);
    stack->addWidget(textLabel(QStringLiteral("Zustände"), TextStyle::headline));
    auto *spinners = rowLayout(14);
    spinners->addWidget(new Spinner(ControlSize::small));
    spinners->addWidget(new Spinner(ControlSize::regular, Color::themeOrange()));
    // The caption gets stretch factor 1, so it takes the width the spinners leave over and wraps
    // inside it.
    spinners->addWidget(textLabel(QStringLiteral("Bitte warten, ggf. erscheint eine Bestätigung oder "
                                                 "Passwort-Abfrage …"),
                                  TextStyle::caption, QFont::Normal, std::nullopt, TextFlow::wrapping),
                        1);
    stack->addLayout(spinners);
    // The palette is read once, and each system colour is resolved against it when its label is
    // built, so the labels carry the colours of the appearance that is active at that moment.
    const QPalette palette = QGuiApplication::palette();
    stack->addWidget(symbolLabel(QStringLiteral("checkmark.circle.fill"), Color::systemGreen.resolved(palette),
                                 QStringLiteral("Bereit")));
    // The text mixes an emoji with a bold tag, so this label shows how such content sits beside
    // the symbol.
    stack->addWidget(symbolLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                 Color::systemOrange.resolved(palette),
                                 QStringLiteral("⚠️ Wenig Speicher – ein Name aus dem Telefon: <b>Ilse</b>")));
    // This is the longest of the three texts, and it passes a medium weight as an extra argument.
    stack->addWidget(symbolLabel(QStringLiteral("xmark.circle.fill"), Color::systemRed.resolved(palette),
                                 QStringLiteral("Fehler: Das Modell ist unvollständig (es fehlt: tokenizer.json) "
                                                "und wird nicht abgelegt. Bitte neu trainieren."),
                                 QFont::Medium));
    // One bar uses the default colour and one uses the theme orange, each with a different value,
    // so both fill colours appear over the same track.
    auto *bar = new LinearProgress;
    bar->setValue(0.42);
    stack->addWidget(bar);
    auto *orangeBar = new LinearProgress(Color::themeOrange());
    orangeBar->setValue(0.8);
    stack->addWidget(orangeBar);
    auto *log = new LogView;
    log->setText(QStringLiteral("— Eigene Umgebungen zurücksetzen —\nGelöscht. Prüfe erneut …\n"));
    // The fixed height of 80 keeps the log box from growing with its text.
    log->setFixedHeight(80);
    // The log view is handed to this group, which is opened. The group below keeps its initial
    // state and holds a plain label.
    auto *open = new DisclosureGroup(QStringLiteral("Protokoll"), log);
    open->setExpanded(true);
    stack->addWidget(open);
    stack->addWidget(new DisclosureGroup(QStringLiteral("Details anzeigen"), new QLabel(QStringLiteral("versteckt"))));
    return cardBackground(content);
}

// Shows every text style on its own line, in order from the largest title down to the caption.
QWidget *textCard()
{
    QVBoxLayout *stack = nullptr;
    QWidget *content = padded(new QWidget, stack);
    // The size in each name is literal text and is not read from the style, so it has to be edited
    // by hand if a style's size changes.
    const std::pair<TextStyle, const char *> styles[] = {
        {TextStyle::largeTitle, "largeTitle 26"}, {TextStyle::title, "title 22"},
        {TextStyle::title2, "title2 17"},         {TextStyle::title3, "title3 15"},
        {TextStyle::headline, "headline 13"},     {TextStyle::body, "body 13"},
        {TextStyle::callout, "callout 12"},       {TextStyle::subheadline, "subheadline 11"},
        {TextStyle::footnote, "footnote 10"},     {TextStyle::caption, "caption 10"},
    };
    // The names are plain ASCII, so fromLatin1 is enough to convert them. Each line uses the line
    // text flow.
    for (const auto &[style, name] : styles)
        stack->addWidget(textLabel(QString::fromLatin1(name) + QStringLiteral(" – Übungssätze"), style,
                                   QFont::Normal, std::nullopt, TextFlow::line));
    return cardBackground(content);
}

// Unlike the other cards, this one is not wrapped by cardBackground. It is a simple-kind CardFrame
// inside a SimplePageColumn, and its inner margins are 18 at the sides and 16 at top and bottom.
QWidget *simpleCard()
{
    auto *column = new SimplePageColumn;
    auto *card = new CardFrame(CardFrame::Kind::simple);
    auto *inner = new QWidget;
    auto *stack = new QVBoxLayout(inner);
    stack->setContentsMargins(18, 16, 18, 16);
    stack->addWidget(textLabel(QStringLiteral("Einfacher Modus: Karte"), TextStyle::title3, QFont::DemiBold));
    stack->addWidget(textLabel(QStringLiteral("Die Karten der geführten Bildschirme haben größere Ecken und einen "
                                              "zarten blauen Rand."),
                               TextStyle::body, QFont::Normal, std::nullopt, TextFlow::paragraph));
    // The inner widget goes into the card's stack, and the card into the column's stack. The
    // column is returned as the whole piece.
    card->stack()->addWidget(inner);
    column->stack()->addWidget(card);
    return column;
}

} // namespace

void addKitScreens(ScreenRegistry &registry)
{
    // The builder ignores the fixture. The four cards are handed to windowPage in the order they
    // appear on the page, and the second member of ScreenPage stays empty.
    registry.add({QStringLiteral("widget-kit"), [](ScreenFixture &) {
                      return ScreenPage{windowPage(nullptr, {buttonsCard(), statesCard(), textCard(), simpleCard()}),
                                        {}};
                  }});
}

} // namespace Screenshots
