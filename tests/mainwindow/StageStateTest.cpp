/*
 * Tests how stageState marks each pipeline stage, given the stage now running and whether a model
 * is finished. With a stage running, the stages before it are done, it is active, and the ones
 * after it are still to do, even when finished is also true. With nothing running, every stage is
 * done when finished and to do otherwise. Each case checks all six stages in the order of
 * allPipelineStages.
 */
#include "mainwindow/StageState.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(StageState, StagesBeforeTheRunningOneAreDoneAndLaterOnesToDo)
{
    using S = PipelineStage;
    using St = StageState;
    struct Case {
        const char *name;
        std::optional<S> current;
        bool finished;
        // The six expected states follow the order of allPipelineStages, from the first stage to
        // the last.
        std::array<St, 6> states; // convert … finish
    };
    // convertToDevice is the fourth stage, so three are done before it. In the last case the
    // finish stage stays active even though a model is finished.
    const Case cases[] = {
        {"before any run", std::nullopt, false, {St::todo, St::todo, St::todo, St::todo, St::todo, St::todo}},
        {"finished with a model", std::nullopt, true, {St::done, St::done, St::done, St::done, St::done, St::done}},
        {"first stage", S::convert, false, {St::active, St::todo, St::todo, St::todo, St::todo, St::todo}},
        {"training", S::train, false, {St::done, St::active, St::todo, St::todo, St::todo, St::todo}},
        {"conversion", S::convertToDevice, false, {St::done, St::done, St::done, St::active, St::todo, St::todo}},
        {"last stage, old model kept", S::finish, true, {St::done, St::done, St::done, St::done, St::done, St::active}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The streamed index shows which stage failed within the named case.
        for (size_t i = 0; i < allPipelineStages.size(); ++i)
            EXPECT_EQ(stageState(allPipelineStages[i], c.current, c.finished), c.states[i]) << i;
    }
}
