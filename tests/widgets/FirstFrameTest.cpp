/*
 * Checks afterFirstFrame(window, context, action). The action runs once, after the window's first
 * frame is painted, and never before the window shows. If the window is already exposed, it runs
 * on the next event-loop turn. It does not run at all if the context object is destroyed first.
 * PaintCount observes paints without stopping them, and spinEvents drives the loop.
 */
#include "widgets/FirstFrame.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QWidget>
#include <QWindow>

#include <memory>

using namespace Halvora;

namespace {

// Counts the paint events a widget receives.
struct PaintCount : QObject {
    int paints = 0;
    // Returns false, so paint events still reach the widget.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Several rounds of event processing, because showing and painting a window can take more than
// one.
void spinEvents(int turns = 20)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents();
}

} // namespace

TEST(FirstFrame, RunsOnceAfterTheWindowsFirstPaint)
{
    QWidget window;
    window.resize(200, 100);
    PaintCount painted;
    window.installEventFilter(&painted);
    int paintsSeen = -1;
    int runs = 0;
    // Records how many paints had arrived when the action ran.
    afterFirstFrame(&window, &window, [&] { paintsSeen = painted.paints, ++runs; });
    spinEvents();
    EXPECT_EQ(runs, 0) << "nothing runs before the window is shown";

    window.show();
    const QDeadlineTimer deadline(5000);
    // Waits up to five seconds for the action, because when the first frame comes depends on the
    // platform.
    while (runs == 0 && !deadline.hasExpired())
        spinEvents(1);
    EXPECT_EQ(runs, 1);
    EXPECT_GE(paintsSeen, 1) << "the action ran before the first frame was painted";

    window.update();
    spinEvents();
    EXPECT_EQ(runs, 1) << "later frames run nothing again";
}

TEST(FirstFrame, OnAWindowAlreadyOnScreenRunsOnTheNextTurnAndNeverWithoutItsContext)
{
    QWidget window;
    window.show();
    const QDeadlineTimer deadline(5000);
    // Waits until the window is actually exposed, so this case tests the already-on-screen path.
    while (!(window.windowHandle() && window.windowHandle()->isExposed()) && !deadline.hasExpired())
        spinEvents(1);
    ASSERT_TRUE(window.windowHandle()->isExposed());

    int runs = 0;
    afterFirstFrame(&window, &window, [&] { ++runs; });
    EXPECT_EQ(runs, 0) << "runs on the next turn, not inside the call";
    spinEvents();
    EXPECT_EQ(runs, 1);

    QWidget hidden;
    auto context = std::make_unique<QObject>();
    afterFirstFrame(&hidden, context.get(), [&] { ++runs; });
    // The context is destroyed before the window ever shows.
    context.reset();
    hidden.show();
    spinEvents();
    EXPECT_EQ(runs, 1) << "the context went away before the first frame";
}
