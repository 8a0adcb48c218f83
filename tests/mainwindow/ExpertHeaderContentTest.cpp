/*
 * Checks the pure rules behind the expert header's three step tabs. They decide which step is
 * current from setup readiness and folder choice, and how each tab's badge looks for a current,
 * done or future step. They also cover the tab titles and when the tab row shows at all.
 */
#include "mainwindow/ExpertHeaderContent.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(ExpertHeaderContent, TheCurrentStepFollowsSetupAndFolder)
{
    struct Case {
        bool allReady;
        bool folderChosen;
        int step;
    };
    // Working without a Mac folder counts as chosen; that is the manager's answer.
    const Case cases[] = {{false, false, 1}, {false, true, 1}, {true, false, 2}, {true, true, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.allReady << c.folderChosen);
        EXPECT_EQ(currentStep(c.allReady, c.folderChosen), c.step);
    }
}

TEST(ExpertHeaderContent, BadgeFacesByPhase)
{
    using B = StepFace::Badge;
    struct Case {
        int number;
        int current;
        StepFace face;
    };
    // Done tabs show a check badge with empty number text. Future tabs show an outlined number
    // with the last flag set. Only the current tab has the fourth flag set.
    const Case cases[] = {
        {1, 1, {StepPhase::current, B::accentWithNumber, QStringLiteral("1"), true, false}},
        {2, 1, {StepPhase::future, B::outlinedNumber, QStringLiteral("2"), false, true}},
        {3, 1, {StepPhase::future, B::outlinedNumber, QStringLiteral("3"), false, true}},
        {1, 2, {StepPhase::done, B::greenWithCheck, QString(), false, false}},
        {2, 2, {StepPhase::current, B::accentWithNumber, QStringLiteral("2"), true, false}},
        {2, 3, {StepPhase::done, B::greenWithCheck, QString(), false, false}},
        // The last tab stays current once everything before it is done.
        {3, 3, {StepPhase::current, B::accentWithNumber, QStringLiteral("3"), true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "tab " << c.number << " at step " << c.current);
        EXPECT_EQ(stepFace(c.number, c.current), c.face);
    }
    // The titles are read by index, so their order is what the tab positions show.
    const auto &tabs = stepTabItems();
    EXPECT_EQ(tabs[0].title, QStringLiteral("Voraussetzungen"));
    EXPECT_EQ(tabs[1].title, QStringLiteral("Mac-Ordner"));
    EXPECT_EQ(tabs[2].title, QStringLiteral("Modell trainieren"));
}

TEST(ExpertHeaderContent, TheTabRowBelongsToTheFullExpertPage)
{
    struct Case {
        const char *name;
        StepTabsInputs inputs;
        bool shown;
    };
    // As the cases read, the row never shows at the values 0 and 1. At 3 it hides when the second
    // flag is set. With the last flag off, it hides only when the fifth flag is also set.
    const Case cases[] = {
        {"setup wizard", {0, false, false, false, false, false}, false},
        {"folder step", {1, false, true, false, false, false}, false},
        {"expert view, nothing ready", {3, false, false, false, false, true}, true},
        {"simple training page", {3, false, true, true, true, false}, false},
        {"expert view, all ready", {3, false, true, true, true, true}, true},
        {"preview gallery", {3, true, false, false, false, true}, false},
        {"step 3 without a collection", {3, false, true, true, false, false}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showsStepTabs(c.inputs), c.shown);
    }
}
