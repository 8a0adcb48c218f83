/*
 * Checks the pure functions behind the stage strip. They decide which pipeline stages it lists,
 * the icon and connector look for each stage state, the title and explanation of the current step,
 * which listed stage counts as running, and the training progress row. Each case compares a whole
 * returned value, so a change in any field of ConnectorLook, StepText or ProgressRow fails here.
 */
#include "mainwindow/StageStripContent.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(StageStripContent, TheComparisonShowsOnlyWithAPredecessor)
{
    using S = PipelineStage;
    // The flag only inserts compare between train and convertToDevice; the other five stages keep
    // the same order either way.
    EXPECT_EQ(stripStages(false), (QList<S>{S::convert, S::train, S::convertToDevice, S::practice, S::finish}));
    EXPECT_EQ(stripStages(true),
              (QList<S>{S::convert, S::train, S::compare, S::convertToDevice, S::practice, S::finish}));
}

TEST(StageStripContent, IconsLinesAndTextsByState)
{
    EXPECT_EQ(stageIcon(StageState::done), StageIcon::greenCheck);
    EXPECT_EQ(stageIcon(StageState::active), StageIcon::pulsingDot);
    EXPECT_EQ(stageIcon(StageState::todo), StageIcon::emptyRing);
    EXPECT_EQ(connectorLook(StageState::done), (ConnectorLook{true, 0.6}));
    EXPECT_EQ(connectorLook(StageState::active), (ConnectorLook{false, 0.25}));
    EXPECT_EQ(connectorLook(StageState::todo), (ConnectorLook{false, 0.25}));

    struct Case {
        std::optional<PipelineStage> active;
        bool finished;
        const char *title;
        const char *explanation;
    };
    // The finished flag only matters without an active stage. convertToDevice with finished set
    // still gives its own step text, while the two nullopt cases pick the all-done or the
    // not-started text.
    const Case cases[] = {
        {PipelineStage::convert, false, "Aufnahmen werden aufbereitet",
         "Wandelt die exportierte .mireldb-Datei in Trainingsdaten um."},
        {PipelineStage::train, false, "Sprachmodell wird trainiert",
         "Das dauert am längsten – je nach Anzahl Aufnahmen oft 30-90 Minuten."},
        {PipelineStage::compare, false, "Vergleich mit dem Vorgänger",
         "Lässt das neue und das vorherige Modell dieselbe Prüfliste erkennen."},
        {PipelineStage::convertToDevice, true, "Modell wird fürs iPhone aufbereitet",
         "Wandelt das trainierte Modell in das Format fürs iPhone um."},
        {PipelineStage::practice, false, "Übungssätze für schwierige Wörter",
         "Sucht die Wörter, die das Modell noch oft falsch erkennt, und schreibt dazu neue Sätze zum Üben."},
        {PipelineStage::finish, false, "Fertig machen", "Legt die fertige Modell-Datei an."},
        {std::nullopt, true, "Alle Schritte erledigt", "Das Modell ist fertig."},
        {std::nullopt, false, "Noch nicht gestartet", "Hier siehst du, welcher Schritt gerade läuft."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(stepText(c.active, c.finished),
                  (StepText{QString::fromUtf8(c.title), QString::fromUtf8(c.explanation)}));
    }
}

TEST(StageStripContent, TheActiveStageIsTheFirstShownOneThatRuns)
{
    StageStripValues values;
    values.stages = stripStages(false);
    // Both compare and practice report active, but compare is not in the list from
    // stripStages(false). So activeStage looks only at values.stages in their order and returns
    // practice.
    values.state = [](PipelineStage stage) {
        return stage == PipelineStage::compare || stage == PipelineStage::practice ? StageState::active
                                                                                   : StageState::todo;
    };
    // The comparison is not shown, so it cannot be the running stage.
    EXPECT_EQ(activeStage(values), PipelineStage::practice);
    // With no stage active the result is empty rather than the last stage.
    values.state = [](PipelineStage) { return StageState::done; };
    EXPECT_EQ(activeStage(values), std::nullopt);
}

TEST(StageStripContent, ProgressShowsOnlyWhileTrainingReportsIt)
{
    const std::optional<QString> none;
    const std::optional<QString> minutes = QStringLiteral("12 Minuten");
    struct Case {
        const char *name;
        std::optional<PipelineStage> active;
        std::optional<double> progress;
        std::optional<QString> remaining;
        ProgressRow row;
    };
    // The row is visible only while train is the active stage and a progress value exists. The
    // percentage is cut, not rounded: 0.425 gives 42 % and 0.999 gives 99 %. Without a value the
    // fraction is 0 and the text 0 %. A remaining time gets the prefix "· noch ca. ". A later
    // stage keeps the value and texts but hides the row.
    const Case cases[] = {
        {"no run", std::nullopt, std::nullopt, none, {false, 0, QStringLiteral("0 %"), none}},
        {"training, no progress yet", PipelineStage::train, std::nullopt, none, {false, 0, QStringLiteral("0 %"), none}},
        {"training without estimate", PipelineStage::train, 0.425, none, {true, 0.425, QStringLiteral("42 %"), none}},
        {"training with estimate", PipelineStage::train, 0.5, minutes,
         {true, 0.5, QStringLiteral("50 %"), QStringLiteral("· noch ca. 12 Minuten")}},
        {"cut, not rounded", PipelineStage::train, 0.999, none, {true, 0.999, QStringLiteral("99 %"), none}},
        {"through", PipelineStage::train, 1.0, none, {true, 1.0, QStringLiteral("100 %"), none}},
        {"later stage keeps the value hidden", PipelineStage::convertToDevice, 1.0, minutes,
         {false, 1.0, QStringLiteral("100 %"), QStringLiteral("· noch ca. 12 Minuten")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(progressRow(c.active, c.progress, c.remaining), c.row);
    }
}
