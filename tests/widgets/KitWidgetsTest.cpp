// The wiring of the kit's small widgets: what a click, a close or a hide changes.
#include "widgets/BoxLayouts.h"
#include "widgets/CardFrame.h"
#include "widgets/DisclosureGroup.h"
#include "widgets/Popover.h"
#include "widgets/PulseEffect.h"
#include "widgets/Spinner.h"
#include "widgets/StillPictures.h"
#include "widgets/StyledButton.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <optional>

using namespace Halvora;

// Clicking the header toggles the content and emits expandedChanged once per real change.
TEST(DisclosureGroup, TheTitleOpensAndClosesTheContent)
{
    auto *content = new QLabel(QStringLiteral("Protokoll"));
    DisclosureGroup group(QStringLiteral("Details"), content);
    group.show();
    QSignalSpy changed(&group, &DisclosureGroup::expandedChanged);
    EXPECT_FALSE(group.isExpanded());
    EXPECT_FALSE(content->isVisible());
    group.header()->click();
    EXPECT_TRUE(group.isExpanded());
    EXPECT_TRUE(content->isVisible());
    // Setting the state the group already has emits nothing, so the spy sees only the two clicks.
    group.setExpanded(true);
    group.header()->click();
    EXPECT_FALSE(content->isVisible());
    EXPECT_EQ(changed.count(), 2);
}

TEST(DisclosureGroup, ALabelSymbolStandsBetweenChevronAndTitle)
{
    DisclosureGroup group(QStringLiteral("3 neue Übungssätze ansehen"));
    const QSize chevronOnly = group.header()->iconSize();
    group.setLabelSymbol(QStringLiteral("text.badge.checkmark"));
    // The symbol's square side is the header font's line height less 2.
    const int side = group.header()->fontMetrics().height() - 2;
    EXPECT_EQ(group.labelSymbol(), QStringLiteral("text.badge.checkmark"));
    // The icon is as wide as the chevron, a 6-pixel gap and the symbol's side together, and as
    // high as the side.
    EXPECT_EQ(group.header()->iconSize(), QSize(chevronOnly.width() + 6 + side, side));
    // Opening redraws the chevron and keeps the symbol.
    group.setExpanded(true);
    EXPECT_EQ(group.header()->iconSize(), QSize(chevronOnly.width() + 6 + side, side));
}

namespace {

// The middle of the arrow as drawn, in the popover's x: the drawn pixels of the row halfway
// up the arrow, where nothing else is drawn.
std::optional<double> drawnArrowX(Popover &popover)
{
    // The grabbed picture is in device pixels, so y and the result are scaled by devicePixelRatio.
    const QImage picture = popover.grab().toImage();
    // The row halfway down the arrow, in device pixels.
    const int y = int(Popover::arrowHeight * picture.devicePixelRatio()) / 2;
    std::optional<int> first;
    int last = 0;
    for (int x = 0; x < picture.width(); ++x) {
        // Transparent pixels are skipped, so the first and last drawn pixels bound the arrow on
        // this row.
        if (qAlpha(picture.pixel(x, y)) == 0)
            continue;
        if (!first)
            first = x;
        last = x;
    }
    // An empty row means no arrow was drawn.
    if (!first)
        return std::nullopt;
    // The midpoint of the drawn span: pixels 10 through 19 give (10 + 19 + 1) / 2 = 15. Dividing
    // by the ratio turns it back into logical pixels.
    return (*first + last + 1) / 2.0 / picture.devicePixelRatio();
}

} // namespace

TEST(Popover, OpensOnScreenRightBelowItsAnchorPointsAtItAndShowsAllItsText)
{
    enum class Flush { none, left, right };
    struct Case {
        const char *name;
        int anchorLeft; // from the screen's left
        Flush flush;
    };
    // Works in the primary screen's available area, so each case can put its anchor at an edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const int side = 32;
    // Three anchors: one with room on both sides, one touching the right edge, and one at the left
    // edge.
    const Case cases[] = {
        {"room on both sides", screen.width() / 2 - side / 2, Flush::none},
        {"at the right edge", screen.width() - side, Flush::right},
        {"at the left edge", 0, Flush::left},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        // The window fills the screen, so the anchor offsets map straight to screen positions.
        window.setGeometry(screen);
        auto *anchor = new QToolButton(&window);
        window.show();
        // The anchor sits 40 pixels below the screen's top, at the case's left offset.
        anchor->setGeometry(QRect(window.mapFromGlobal(screen.topLeft() + QPoint(c.anchorLeft, 40)), QSize(side, side)));
        Popover popover(&window);
        popover.setFixedWidth(320);
        auto *text = new QLabel(QStringLiteral("Eine Erklärung, die über mehrere Zeilen umbricht, weil sie viel länger ist "
                                               "als die Blase breit ist, und trotzdem ganz zu lesen sein muss."));
        text->setWordWrap(true);
        popover.stack()->addWidget(text);
        popover.openBelow(anchor);

        const QRect bubble = popover.geometry();
        const QRect anchorArea(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
        EXPECT_TRUE(screen.contains(bubble));
        // QRect's bottom() is inclusive, so the bubble starts on the first row below the anchor.
        EXPECT_EQ(bubble.top(), anchorArea.bottom() + 1);
        switch (c.flush) {
        case Flush::none:
            // With room on both sides, the bubble is centred under the anchor to within a pixel.
            EXPECT_NEAR(bubble.center().x(), anchorArea.center().x(), 1);
            break;
        case Flush::left:
            // At an edge the bubble lies flush with the screen edge instead of running past it.
            EXPECT_EQ(bubble.left(), screen.left());
            break;
        case Flush::right:
            EXPECT_EQ(bubble.right(), screen.right());
            break;
        }
        const std::optional<double> arrowX = drawnArrowX(popover);
        ASSERT_TRUE(arrowX.has_value());
        // Wherever the bubble moved, the arrow still points into the anchor. right() + 1 is used
        // because right() is inclusive.
        EXPECT_GE(bubble.left() + *arrowX, anchorArea.left());
        EXPECT_LE(bubble.left() + *arrowX, anchorArea.right() + 1);
        // The text wraps, and every one of its lines has room inside the bubble.
        EXPECT_GT(text->height(), text->fontMetrics().height());
        // The text got at least the height it needs for its width, so no line is cut off.
        EXPECT_GE(text->height(), text->heightForWidth(text->width()));
        EXPECT_TRUE(popover.rect().contains(text->geometry()));
    }
}

TEST(Popover, SaysSoWhenItCloses)
{
    QWidget window;
    auto *anchor = new QPushButton(QStringLiteral("i"), &window);
    window.show();
    Popover popover(&window);
    popover.stack()->addWidget(new QLabel(QStringLiteral("Erklärung")));
    QSignalSpy closed(&popover, &Popover::closed);
    popover.openBelow(anchor);
    EXPECT_TRUE(popover.isVisible());
    // mapToGlobal of (0, height) is the row just below the anchor, the same top the previous test
    // expects.
    EXPECT_EQ(popover.geometry().top(), anchor->mapToGlobal(QPoint(0, anchor->height())).y());
    popover.close();
    // close() emits closed exactly once.
    EXPECT_EQ(closed.count(), 1);
}

TEST(KeepSizeWhenHidden, AHiddenWidgetKeepsItsRoom)
{
    QWidget page;
    auto *stack = new QVBoxLayout(&page);
    auto *kept = new QLabel(QStringLiteral("oben"));
    // Set before hiding, so the hidden label still takes its space.
    keepSizeWhenHidden(kept);
    auto *below = new QLabel(QStringLiteral("unten"));
    stack->addWidget(kept);
    stack->addWidget(below);
    // The stretch would let the second label move up if the first one's room were freed.
    stack->addStretch(1);
    page.resize(200, 200);
    page.show();
    const int before = below->y();
    kept->hide();
    // Forces the layout to run now rather than on a later event.
    stack->activate();
    EXPECT_EQ(below->y(), before);
}

TEST(Animations, TurnOnScreenAndStandStillForPictures)
{
    {
        QWidget page;
        auto *stack = new QVBoxLayout(&page);
        auto *spinner = new Spinner(ControlSize::small);
        auto *pulsed = new QLabel(QStringLiteral("prüft"));
        auto *pulse = new PulseEffect(pulsed);
        stack->addWidget(spinner);
        stack->addWidget(pulsed);
        EXPECT_EQ(spinner->size(), QSize(16, 16));
        page.show();
        // Showing the page starts the spinner.
        EXPECT_TRUE(spinner->isTurning());
        pulse->setActive(true);
        EXPECT_TRUE(pulse->isActive());
        pulse->setActive(false);
        // Switching the pulse off leaves the label fully opaque.
        EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
        page.hide();
        // Hiding the page stops the spinner.
        EXPECT_FALSE(spinner->isTurning());
    }
    // With animations held still, a spinner shows its first spoke and never turns, so pictures
    // come out the same each time.
    holdAnimationsStill(true);
    Spinner still;
    still.show();
    EXPECT_FALSE(still.isTurning());
    EXPECT_EQ(still.leadingSpoke(), 0);
    // Set back, so the setting does not carry into the tests that follow.
    holdAnimationsStill(false);
}

TEST(StyledButton, ControlSizesScaleTheText)
{
    const std::unique_ptr<QPushButton> regular(styledButton(QStringLiteral("Los"), ButtonStyle::bordered));
    const std::unique_ptr<QPushButton> small(
        styledButton(QStringLiteral("Los"), ButtonStyle::bordered, std::nullopt, ControlSize::small));
    const std::unique_ptr<QPushButton> large(
        styledButton(QStringLiteral("Los"), ButtonStyle::prominent, std::nullopt, ControlSize::large));
    // Small and large text scale the regular point size by 11/13 and 15/13. A regular 13-point
    // font becomes 11 and 15 points.
    EXPECT_NEAR(small->font().pointSizeF(), regular->font().pointSizeF() * 11 / 13, 0.01);
    EXPECT_NEAR(large->font().pointSizeF(), regular->font().pointSizeF() * 15 / 13, 0.01);
    const std::unique_ptr<QPushButton> destructive(styledButton(QStringLiteral("Stopp"), ButtonStyle::destructive));
    // The destructive style's text is full red.
    EXPECT_EQ(destructive->palette().color(QPalette::ButtonText).red(), 255);
    // Disabled, it looks like any disabled button.
    EXPECT_EQ(destructive->palette().color(QPalette::Disabled, QPalette::ButtonText),
              regular->palette().color(QPalette::Disabled, QPalette::ButtonText));
}

TEST(StyledButton, BorderedButtonsLeaveRoomBesideTheirText)
{
    for (ButtonStyle style : {ButtonStyle::bordered, ButtonStyle::destructive}) {
        for (const QString &text : {QStringLiteral("Ordner automatisch suchen"), QStringLiteral("Wird abgebrochen …")}) {
            SCOPED_TRACE(text.toStdString());
            const std::unique_ptr<QPushButton> button(styledButton(text, style));
            QFont large = button->font();
            // A font 18/13 the normal size, to check that the padding grows with the text.
            large.setPointSizeF(large.pointSizeF() * 18 / 13);
            button->setFont(large);
            const QFontMetrics metrics = button->fontMetrics();
            // The hint must fit the text plus borderedPadding on both sides.
            EXPECT_GE(button->sizeHint().width(), metrics.horizontalAdvance(text) + 2 * borderedPadding(metrics));
            EXPECT_GT(borderedPadding(metrics), 8);
        }
    }
}

TEST(CardFrame, FillsWithTheCardColourInsideItsBorder)
{
    struct Case {
        const char *name;
        QColor window;
        QColor card;
    };
    // For each case, the window colour and the card colour it should produce.
    const Case cases[] = {{"light", QColor(236, 236, 236), QColor(255, 255, 255)},
                          {"dark", QColor(30, 30, 30), QColor(45, 68, 101)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (CardFrame::Kind kind : {CardFrame::Kind::expert, CardFrame::Kind::simple}) {
            // Both kinds of card must produce the same colours.
            CardFrame frame(kind, new QLabel(QStringLiteral("x")));
            QPalette palette;
            palette.setColor(QPalette::Window, c.window);
            frame.setPalette(palette);
            frame.resize(120, 80);
            const QImage image = frame.grab().toImage();
            // (100, 60) lies well inside the 120 by 80 card, away from the corners and the border.
            EXPECT_EQ(image.pixelColor(100, 60), c.card);
            // The corner lies outside the rounded card.
            EXPECT_NE(image.pixelColor(0, 0), c.card);
            // (60, 0) is the middle of the top edge, where the border is drawn rather than the
            // fill.
            EXPECT_NE(image.pixelColor(60, 0), c.card) << "border";
        }
    }
}
