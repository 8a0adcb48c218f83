/*
 * Checks that SimplePageColumn keeps its content column centred, at most 760 wide, placed at
 * verticalPadding from the top, with a stack spacing of 22. Windows both wider and narrower than
 * 760 are tried.
 */
#include "simplemode/SimplePageColumn.h"

#include "TestSupport.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Halvora;

TEST(SimplePageColumn, StaysCentredAtMost760Wide)
{
    struct Case {
        int window;
        int column;
    };
    // A 1400 window gives a column of 760 starting at (1400 − 760) / 2 = 320. A 700 window is
    // narrower than the limit, so the column fills it at left 0.
    const Case cases[] = {{1400, 760}, {860, 760}, {700, 700}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window);
        SimplePageColumn page;
        page.stack()->addWidget(new QLabel(QStringLiteral("Wer trainiert?")));
        page.resize(c.window, 400);
        // The geometry is read after show() so the layout has placed the column.
        page.show();
        const QRect column = page.column()->geometry();
        EXPECT_EQ(column.width(), c.column);
        EXPECT_EQ(column.left(), (c.window - c.column) / 2);
        EXPECT_EQ(column.top(), SimplePageColumn::verticalPadding);
        EXPECT_EQ(page.stack()->spacing(), 22);
    }
}
