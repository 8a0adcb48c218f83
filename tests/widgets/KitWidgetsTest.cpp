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

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using namespace Halvora;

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
    const int side = group.header()->fontMetrics().height() - 2;
    EXPECT_EQ(group.labelSymbol(), QStringLiteral("text.badge.checkmark"));
    EXPECT_EQ(group.header()->iconSize(), QSize(chevronOnly.width() + 6 + side, side));
    // Opening redraws the chevron and keeps the symbol.
    group.setExpanded(true);
    EXPECT_EQ(group.header()->iconSize(), QSize(chevronOnly.width() + 6 + side, side));
}

TEST(Popover, StaysOnScreenWithItsArrowOnTheAnchor)
{
    struct Case {
        const char *name;
        QPoint anchor;
        QPoint topLeft;
        int arrowX;
    };
    const QRect screen(0, 0, 1000, 800);
    const QSize size(320, 200);
    const Case cases[] = {
        {"room on both sides", {500, 100}, {340, 100}, 160},
        {"near the right edge", {990, 100}, {680, 100}, 310 - Popover::arrowHalfWidth},
        {"near the left edge", {5, 100}, {0, 100}, Popover::radius + Popover::arrowHalfWidth},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Popover::Placement placement = Popover::place(c.anchor, size, screen);
        EXPECT_EQ(placement.topLeft, c.topLeft);
        EXPECT_EQ(placement.arrowX, std::clamp(c.anchor.x() - c.topLeft.x(), Popover::radius + Popover::arrowHalfWidth,
                                               320 - Popover::radius - Popover::arrowHalfWidth));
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
    EXPECT_EQ(popover.geometry().top(), anchor->mapToGlobal(QPoint(0, anchor->height())).y());
    popover.close();
    EXPECT_EQ(closed.count(), 1);
}

TEST(KeepSizeWhenHidden, AHiddenWidgetKeepsItsRoom)
{
    QWidget page;
    auto *stack = new QVBoxLayout(&page);
    auto *kept = new QLabel(QStringLiteral("oben"));
    keepSizeWhenHidden(kept);
    auto *below = new QLabel(QStringLiteral("unten"));
    stack->addWidget(kept);
    stack->addWidget(below);
    stack->addStretch(1);
    page.resize(200, 200);
    page.show();
    const int before = below->y();
    kept->hide();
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
        EXPECT_TRUE(spinner->isTurning());
        pulse->setActive(true);
        EXPECT_TRUE(pulse->isActive());
        pulse->setActive(false);
        EXPECT_DOUBLE_EQ(pulse->opacity(), 1.0);
        page.hide();
        EXPECT_FALSE(spinner->isTurning());
    }
    holdAnimationsStill(true);
    Spinner still;
    still.show();
    EXPECT_FALSE(still.isTurning());
    EXPECT_EQ(still.leadingSpoke(), 0);
    holdAnimationsStill(false);
}

TEST(StyledButton, ControlSizesScaleTheText)
{
    const std::unique_ptr<QPushButton> regular(styledButton(QStringLiteral("Los"), ButtonStyle::bordered));
    const std::unique_ptr<QPushButton> small(
        styledButton(QStringLiteral("Los"), ButtonStyle::bordered, std::nullopt, ControlSize::small));
    const std::unique_ptr<QPushButton> large(
        styledButton(QStringLiteral("Los"), ButtonStyle::prominent, std::nullopt, ControlSize::large));
    EXPECT_NEAR(small->font().pointSizeF(), regular->font().pointSizeF() * 11 / 13, 0.01);
    EXPECT_NEAR(large->font().pointSizeF(), regular->font().pointSizeF() * 15 / 13, 0.01);
    const std::unique_ptr<QPushButton> destructive(styledButton(QStringLiteral("Stopp"), ButtonStyle::destructive));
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
            large.setPointSizeF(large.pointSizeF() * 18 / 13);
            button->setFont(large);
            const QFontMetrics metrics = button->fontMetrics();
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
    const Case cases[] = {{"light", QColor(236, 236, 236), QColor(255, 255, 255)},
                          {"dark", QColor(30, 30, 30), QColor(45, 68, 101)}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        for (CardFrame::Kind kind : {CardFrame::Kind::expert, CardFrame::Kind::simple}) {
            CardFrame frame(kind, new QLabel(QStringLiteral("x")));
            QPalette palette;
            palette.setColor(QPalette::Window, c.window);
            frame.setPalette(palette);
            frame.resize(120, 80);
            const QImage image = frame.grab().toImage();
            EXPECT_EQ(image.pixelColor(100, 60), c.card);
            // The corner lies outside the rounded card.
            EXPECT_NE(image.pixelColor(0, 0), c.card);
            EXPECT_NE(image.pixelColor(60, 0), c.card) << "border";
        }
    }
}
