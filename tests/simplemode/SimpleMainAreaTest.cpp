/*
 * Tests the simple-mode main area: the pure helpers that pick a screen and build its texts, then
 * the SimpleMainArea widget. A table of RouteFacts runs through route(), and the case names give
 * the expected priority: error, then result, then picker, then start. showsFolderNotices is
 * checked once for every screen. runningSubtitle runs under a German default locale so that number
 * grouping is fixed. The widget test passes in its own notices label and checks that the banner
 * follows setCancelled on any screen, while the notices hide on the error screen.
 */
#include "simplemode/SimpleMainArea.h"

#include "TestSupport.h"

#include <QLabel>

using namespace Halvora;
using namespace Halvora::SimpleArea;

TEST(SimpleMainArea, RoutesErrorBeforeResultBeforePickerBeforeStart)
{
    struct Case {
        const char *name;
        RouteFacts facts;
        Screen expected;
    };
    // Each name says which outcome its facts must give. The first case combines an error with a
    // finished result and still expects Screen::error. The picker cases show that a wanted picker
    // still falls back to start unless the count reaches two.
    const Case cases[] = {
        {"error and a finished result: the error wins", {true, true, true, false, true, 3}, Screen::error},
        {"finished result", {false, true, true, false, true, 3}, Screen::result},
        {"finished folder without a name: no result", {false, true, false, false, false, 1}, Screen::start},
        {"dismissed result", {false, true, true, true, false, 1}, Screen::start},
        {"picker with two people", {false, false, false, false, true, 2}, Screen::picker},
        {"picker wanted but one person", {false, false, false, false, true, 1}, Screen::start},
        {"picker not wanted", {false, false, false, false, false, 5}, Screen::start},
    };
    for (const Case &c : cases) {
        // The case name appears in any failure, so a broken rule can be found in the table without
        // counting rows.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(route(c.facts), c.expected);
    }
    // Folder notices belong only to start and picker. The widget test below relies on this when it
    // shows the error screen.
    EXPECT_TRUE(showsFolderNotices(Screen::start));
    EXPECT_TRUE(showsFolderNotices(Screen::picker));
    EXPECT_FALSE(showsFolderNotices(Screen::error));
    EXPECT_FALSE(showsFolderNotices(Screen::result));
}

TEST(SimpleMainArea, RunningSubtitleJoinsWhatIsKnown)
{
    struct Case {
        SubtitleFacts facts;
        const char *expected;
    };
    // An empty model name leaves only the size. A count of 0 is dropped like a missing one. A name
    // of two spaces is kept as it is, so the last subtitle begins with three spaces before the
    // separator. Later sizes follow after "danach".
    const Case cases[] = {
        {{QString(), ModelSize::base, std::nullopt, {}}, "Base"},
        {{QStringLiteral("Ilse-V4"), ModelSize::small, qint64(1051), {}}, "Ilse-V4 · Small · 1.051 Aufnahmen"},
        {{QStringLiteral("Ilse-V4"), ModelSize::small, qint64(0), {}}, "Ilse-V4 · Small"},
        {{QStringLiteral("  "), ModelSize::base, qint64(12), {ModelSize::small, ModelSize::turbo}},
         "   · Base · 12 Aufnahmen · danach Small, Turbo"},
    };
    // The previous default locale is kept and put back at the end. Without that, the German
    // grouping that turns 1051 into "1.051" would carry into later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(runningSubtitle(c.facts), QString::fromUtf8(c.expected));
    }
    QLocale::setDefault(before);
}

TEST(SimpleMainArea, FolderNameIsTheLastPartOrADash)
{
    // With no path the name is an en dash. A trailing slash is ignored, so both spellings of the
    // path give "Talvo".
    EXPECT_EQ(folderName(std::nullopt), QStringLiteral("–"));
    EXPECT_EQ(folderName(QStringLiteral("/Users/ilse/Talvo")), QStringLiteral("Talvo"));
    EXPECT_EQ(folderName(QStringLiteral("/Users/ilse/Talvo/")), QStringLiteral("Talvo"));
}

TEST(SimpleMainArea, TheBannerStandsAboveWhicheverScreenAndNoticesOnlyAboveStartAndPicker)
{
    // The notices label is created here so the test can still ask whether it is hidden after each
    // showScreen call.
    auto *notices = new QLabel(QStringLiteral("notices"));
    SimpleMainArea area(notices);
    // Cancelling is set before any screen is shown, to prove that the banner stays through screen
    // changes rather than being tied to one screen.
    area.setCancelled(true);
    area.showScreen(Screen::start, new QLabel(QStringLiteral("start")));
    EXPECT_TRUE(area.showsBanner());
    EXPECT_FALSE(notices->isHidden());
    area.showScreen(Screen::error, new QLabel(QStringLiteral("error")));
    EXPECT_TRUE(area.showsBanner());
    EXPECT_TRUE(notices->isHidden());
    EXPECT_EQ(area.shownScreen(), Screen::error);
    // Clearing the flag must drop the banner even though the error screen is still shown.
    area.setCancelled(false);
    EXPECT_FALSE(area.showsBanner());
}
