/*
 * Tests the running screen: the pure rules that turn the current pipeline stage, epoch and names
 * into step states and texts, and the SimpleRunningView widget built from SimpleRunningInputs plus
 * a details widget passed in. Cases run the rule functions over the four steps. The view tests
 * click the cancel and details buttons, push new inputs through setInputs, and check the enabled
 * states, the visible labels, the spinner sizes and the height of the details widget.
 */
#include "simplemode/SimpleRunningView.h"

#include "widgets/Spinner.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

using namespace Halvora;
using namespace Halvora::SimpleRunning;

namespace {

// Maps every step, in order, to its state for one current stage, so each test case compares one
// list.
QList<StageState> statesAt(std::optional<PipelineStage> current)
{
    QList<StageState> states;
    for (const Step &step : steps())
        states.append(stepState(step, current));
    return states;
}

} // namespace

TEST(SimpleRunningView, StepStatesFollowTheirOwnRule)
{
    using enum StageState;
    struct Case {
        std::optional<PipelineStage> current;
        QList<StageState> expected;
    };
    // Four steps cover six stages: compare and convertToDevice both leave the third step active,
    // while practice and finish both leave the fourth active.
    const Case cases[] = {
        // Before the first stage the first step is already the active one.
        {std::nullopt, {active, todo, todo, todo}},
        {PipelineStage::convert, {active, todo, todo, todo}},
        {PipelineStage::train, {done, active, todo, todo}},
        {PipelineStage::compare, {done, done, active, todo}},
        {PipelineStage::convertToDevice, {done, done, active, todo}},
        {PipelineStage::practice, {done, done, done, active}},
        {PipelineStage::finish, {done, done, done, active}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current ? int(*c.current) : -1);
        EXPECT_EQ(statesAt(c.current), c.expected);
    }
    EXPECT_EQ(stepState(Step{QStringLiteral("leer"), {}, {}}, PipelineStage::train), todo);
    // With no stage yet, the explanation is the first step's, matching the first step already
    // being active.
    EXPECT_EQ(activeExplanation(std::nullopt), steps().at(0).explanation);
    EXPECT_EQ(activeExplanation(PipelineStage::train), steps().at(1).explanation);
}

TEST(SimpleRunningView, GenitiveAndTitle)
{
    // Names ending in s, x or z, in either case as "JONAS" shows, get an apostrophe. Other names
    // get an appended s. An empty name stays empty.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""}, {"Ilse", "Ilses"}, {"Max", "Max’"}, {"Hans", "Hans’"}, {"Fritz", "Fritz’"},
        {"JONAS", "JONAS’"}, {"Bertold", "Bertolds"},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(possessive(QString::fromUtf8(name)), QString::fromUtf8(expected));
    }
    // Without a name, the title uses a neutral form instead of a possessive.
    EXPECT_EQ(title(QString()), QStringLiteral("Das Modell wird trainiert"));
    EXPECT_EQ(title(QStringLiteral("Max")), QString::fromUtf8("Max’ Modell wird trainiert"));
}

TEST(SimpleRunningView, EpochSuffixOnlyOnTheLearningStepOnceBegun)
{
    const Step &prepare = steps().at(0);
    const Step &learn = steps().at(1);
    const TrainEpoch epoch{2, 8};
    struct Case {
        const char *name;
        const Step &step;
        StageState state;
        std::optional<TrainEpoch> epoch;
        bool maximum;
        const char *expected;
    };
    // Only the learning step shows an epoch, and only when active or done. The maximum flag words
    // the count as an upper bound ("von höchstens") rather than "2/8". Large numbers are printed
    // without grouping.
    const Case cases[] = {
        {"active, an upper bound", learn, StageState::active, epoch, true, " (Epoche 2 von höchstens 8)"},
        {"active, a fixed count", learn, StageState::active, epoch, false, " (Epoche 2/8)"},
        {"done still shows it", learn, StageState::done, TrainEpoch{12345, 20000}, false, " (Epoche 12345/20000)"},
        {"still to do", learn, StageState::todo, epoch, true, ""},
        {"no epoch", learn, StageState::active, std::nullopt, true, ""},
        {"another step", prepare, StageState::active, epoch, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(epochText(c.step, c.state, c.epoch, c.maximum), QString::fromUtf8(c.expected));
    }
    // The ended-early note follows the same rule as the epoch: the learning step only, and only
    // once begun.
    EXPECT_TRUE(showsEndedEarly(learn, StageState::done, true));
    EXPECT_TRUE(showsEndedEarly(learn, StageState::active, true));
    EXPECT_FALSE(showsEndedEarly(learn, StageState::todo, true));
    EXPECT_FALSE(showsEndedEarly(prepare, StageState::active, true));
    EXPECT_EQ(remainingLine(QStringLiteral("12 Minuten")), QStringLiteral("Noch etwa 12 Minuten"));
    EXPECT_EQ(remainingLine(std::nullopt), std::nullopt);
}

TEST(SimpleRunningView, CancellingDisablesStopButNotDetails)
{
    int cancels = 0;
    SimpleRunningInputs in;
    in.personName = QStringLiteral("Ilse");
    in.currentStage = PipelineStage::train;
    in.onCancel = [&cancels] { ++cancels; };
    auto *details = new QLabel(QStringLiteral("log"));
    SimpleRunningView view(in, details);
    EXPECT_EQ(view.cancelButton()->text(), QStringLiteral("Abbrechen"));
    view.cancelButton()->click();
    EXPECT_EQ(cancels, 1);

    // Cancelling is reported through new inputs rather than by the click itself, so the button
    // text and state change only after setInputs.
    in.isCancelling = true;
    view.setInputs(in);
    EXPECT_EQ(view.cancelButton()->text(), QString::fromUtf8("Wird abgebrochen …"));
    EXPECT_FALSE(view.cancelButton()->isEnabled());
    EXPECT_TRUE(view.detailsButton()->isEnabled());
    // The details widget counts as hidden if it is hidden itself or not yet visible inside the
    // view.
    EXPECT_TRUE(details->isHidden() || !details->isVisibleTo(&view));
    view.detailsButton()->click();
    EXPECT_TRUE(view.showDetails());
    EXPECT_EQ(view.detailsButton()->text(), QStringLiteral("Details verbergen"));
    EXPECT_TRUE(details->isVisibleTo(&view));
    QStringList texts;
    for (const QLabel *label : view.findChildren<QLabel *>())
        texts.append(label->text());
    // The current stage is train, so the explanation shown is the second step's. With no remaining
    // time given, the placeholder text appears instead of a "Noch etwa" line.
    EXPECT_TRUE(texts.contains(QStringLiteral("Was gerade passiert: ") + steps().at(1).explanation));
    EXPECT_TRUE(texts.contains(QString::fromUtf8("Zeit wird berechnet …")));
}

TEST(SimpleRunningView, TheActiveStepTurnsARegularSpinnerAndTheDetailsKeepTheirOwnHeight)
{
    SimpleRunningInputs in;
    in.currentStage = PipelineStage::convertToDevice;
    auto *details = new QLabel(QStringLiteral("Eine Zeile Protokoll"));
    SimpleRunningView view(in, details);
    view.resize(860, 1000);
    view.show();
    QList<int> sides;
    // The spinners are read in child order: the title's small one first, then the active step's
    // regular one.
    for (const Spinner *spinner : view.findChildren<Spinner *>())
        sides.append(spinner->width());
    // The title's small one and the phone step's regular one.
    EXPECT_EQ(sides, (QList<int>{Spinner::side(ControlSize::small), Spinner::side(ControlSize::regular)}));

    view.detailsButton()->click();
    // Events are processed after the click so the layout has given the shown details widget its
    // size.
    QCoreApplication::processEvents();
    EXPECT_EQ(details->height(), details->sizeHint().height());
}
