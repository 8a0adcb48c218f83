/*
 * Checks that an `OverlayScrollBar` placed on a `QScrollArea` stays hidden while the page fits,
 * and lies over the right edge without narrowing the viewport. It also checks that the bar mirrors
 * the area's own vertical range, page step and value in both directions and follows a resize.
 */
#include "widgets/OverlayScrollBar.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QScrollArea>

using namespace Halvora;

namespace {

void settle()
{
    // Several passes let layout and range updates that were posted by an earlier pass run before
    // the checks.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(OverlayScrollBar, FloatsOverTheEdgeAndScrollsThePageOnlyWhenThereIsMore)
{
    QScrollArea area;
    area.setFrameShape(QFrame::NoFrame);
    area.setWidgetResizable(true);
    auto *page = new QWidget;
    page->setMinimumHeight(300);
    area.setWidget(page);
    auto *bar = new OverlayScrollBar(&area);
    area.resize(400, 500);
    area.show();
    settle();
    // Everything fits: no bar, and the page takes the whole width either way.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(area.viewport()->width(), 400);

    page->setMinimumHeight(1500);
    settle();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(area.viewport()->width(), 400);
    // A 1500-high page in a 500-high area gives a maximum of 1500 − 500 = 1000 and a page step of
    // 500; after the resize to 700 the maximum is 800.
    EXPECT_EQ(bar->geometry(), QRect(400 - OverlayScrollBar::thickness, 0, OverlayScrollBar::thickness, 500));
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->pageStep(), 500);

    bar->setValue(250);
    EXPECT_EQ(area.verticalScrollBar()->value(), 250);
    area.verticalScrollBar()->setValue(600);
    EXPECT_EQ(bar->value(), 600);

    area.resize(400, 700);
    settle();
    EXPECT_EQ(bar->geometry().height(), 700);
    EXPECT_EQ(bar->maximum(), 800);
    EXPECT_EQ(bar->pageStep(), 700);
}
