/*
 * Checks two layout helpers. clearLayout() empties a layout, nested layouts included, and leaves
 * the widgets hidden until deferred deletion runs. setVisibleInParent() records whether a widget
 * should show, without ever opening it as a window of its own.
 */
#include "widgets/BoxLayouts.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

using namespace Halvora;

TEST(BoxLayouts, ClearingDeletesTheWidgetsOnceBackInTheEventLoop)
{
    QWidget page;
    auto *layout = rowLayout(4);
    page.setLayout(layout);
    QPointer<QLabel> outer = new QLabel(QStringLiteral("a"));
    QPointer<QLabel> inner = new QLabel(QStringLiteral("b"));
    layout->addWidget(outer);
    auto *nested = rowLayout();
    nested->addWidget(inner);
    layout->addLayout(nested);

    // Right after clearing, the widget still exists but is hidden. It goes only when deferred
    // deletes run.
    clearLayout(layout);
    EXPECT_EQ(layout->count(), 0);
    ASSERT_TRUE(outer);
    EXPECT_TRUE(outer->isHidden());
    // Delivering the posted DeferredDelete events does what a return to the event loop would, and
    // the QPointers then read null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(outer);
    // The label in the nested layout is deleted too.
    EXPECT_FALSE(inner);
}

TEST(BoxLayouts, AWidgetMeantForAParentNeverOpensAsAWindow)
{
    struct Case {
        const char *name;
        bool hiddenBefore;
        bool visible;
        bool shownInParent;
    };
    const Case cases[] = {
        {"a new widget to be shown", false, true, true},
        {"a new widget to be hidden", false, false, false},
        {"a hidden widget to be hidden", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        page.show();
        auto *widget = new QLabel(QStringLiteral("a"));
        if (c.hiddenBefore)
            widget->hide();
        setVisibleInParent(widget, c.visible);
        // While it still has no parent, the widget stays invisible whatever was asked.
        EXPECT_FALSE(widget->isVisible()); // no window of its own
        page.setLayout(rowLayout());
        page.layout()->addWidget(widget);
        // Lets the layout's posted work run, so the widget's state inside the parent settles.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(widget->isVisible(), c.shownInParent);

        // Inside the parent it comes and goes as asked.
        setVisibleInParent(widget, !c.shownInParent);
        EXPECT_EQ(widget->isVisible(), !c.shownInParent);
    }
}
