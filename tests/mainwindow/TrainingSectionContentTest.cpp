#include "mainwindow/TrainingSectionContent.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(TrainingSectionContent, BlocksThroughARun)
{
    struct Case {
        const char *name;
        SectionFacts facts;
        SectionBlocks blocks;
    };
    // facts: running, log empty, cancelled, error, finished folder, log file
    // blocks: log, start problems, cancelled, error, reveal log, result
    const Case cases[] = {
        {"before any run", {false, true, false, false, false, false}, {false, true, false, false, false, false}},
        // Started, nothing printed yet: the empty pane, no start problems.
        {"started", {true, true, false, false, false, false}, {true, false, false, false, false, false}},
        {"finished with a model", {false, false, false, false, true, true}, {true, false, false, false, false, true}},
        {"failed with its log file", {false, false, false, true, false, true}, {true, false, false, true, true, false}},
        {"failed before the log file", {false, false, false, true, false, false},
         {true, false, false, true, false, false}},
        // While the stop is still on its way no banner shows.
        {"stopping", {true, false, true, false, false, true}, {true, false, false, false, false, false}},
        {"stopped", {false, false, true, false, false, true}, {true, false, true, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sectionBlocks(c.facts), c.blocks);
    }
}

TEST(TrainingSectionContent, TheDataProblemComesLast)
{
    const QString data = QStringLiteral(
        "Keine Trainingsdaten gewählt – bitte oben eine Sammlung oder Datei auswählen.");
    const QStringList missing{QStringLiteral("Es fehlt noch: Python 3.11, ffmpeg."),
                              QStringLiteral("Arbeitsspeicher: 4 GB – zu wenig")};
    EXPECT_EQ(startProblems(missing, data), missing + QStringList{data});
    EXPECT_EQ(startProblems({}, std::nullopt), QStringList());
    EXPECT_EQ(learningCurveToken(true, std::nullopt), QStringLiteral("true-"));
    EXPECT_EQ(learningCurveToken(false, QStringLiteral("Ilse-V4")), QStringLiteral("false-Ilse-V4"));
}
