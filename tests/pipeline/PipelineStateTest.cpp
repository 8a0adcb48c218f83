/*
 * Tests the pipeline's stage list and its titles, TrainingSource file lists, and PipelineRunner's
 * state. That state is checked for initial values, per-field change notification, what resetForRun
 * clears, and how the running process is recorded. RunnerTest supplies a runner whose clock reads
 * m_now. PipelineRunnerProbe writes state fields directly, so tests can prefill or change them
 * without running any stage. Changes are observed either with PipelineChangeCounter for one field,
 * or with a QSignalSpy on changed, whose first argument carries the set of fields that changed.
 */
#include "PipelineTestSupport.h"

#include "pipeline/PipelineStage.h"
#include "pipeline/TrainingSource.h"
#include "PipelineRunnerProbe.h"

#include <QSignalSpy>

using namespace Halvora;

namespace HalvoraTest {
namespace {

TEST(PipelineStageTest, StagesRunInOrderUnderTheirTitles)
{
    // The array's order is the order allPipelineStages must have, and each title must round-trip
    // through title and pipelineStageFromTitle.
    const std::array<std::pair<PipelineStage, QString>, 6> expected{{
        {PipelineStage::convert, QStringLiteral("Aufnahmen werden aufbereitet")},
        {PipelineStage::train, QStringLiteral("Sprachmodell wird trainiert")},
        {PipelineStage::compare, QStringLiteral("Vergleich mit dem Vorgänger")},
        {PipelineStage::convertToDevice, QStringLiteral("Modell wird fürs iPhone aufbereitet")},
        {PipelineStage::practice, QStringLiteral("Übungssätze für schwierige Wörter")},
        {PipelineStage::finish, QStringLiteral("Fertig machen")},
    }};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(allPipelineStages[i], expected[i].first);
        EXPECT_EQ(title(expected[i].first), expected[i].second);
        EXPECT_EQ(pipelineStageFromTitle(expected[i].second), expected[i].first);
    }
}

TEST(PipelineStageTest, OnlyAnExactTitleNamesAStage)
{
    // The lookup is exact: different case, empty text, a trailing space and the enum's own name
    // all fail. So does the title spelled with a plain a plus combining diaeresis, which looks the
    // same but differs in code points, so no Unicode normalisation is applied.
    for (const QString &text : {QStringLiteral("fertig machen"), QStringLiteral(""),
                                QStringLiteral("Fertig machen "), QStringLiteral("finish"),
                                QStringLiteral("Vergleich mit dem Vorga\u0308nger")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(pipelineStageFromTitle(text), std::nullopt);
    }
}

TEST(TrainingSourceTest, FilesAreTheExportOrThePackagesInOrder)
{
    // A file source's list is just its one path.
    EXPECT_EQ(TrainingSource::file(QStringLiteral("/a/Ilse-ModellTraining.mireldb")).files(),
              QStringList{QStringLiteral("/a/Ilse-ModellTraining.mireldb")});
    const QStringList packages{QStringLiteral("/p/b.mireldx"), QStringLiteral("/p/a.mireldx")};
    const TrainingSource collection = TrainingSource::collection(QStringLiteral("ilse"), packages);
    EXPECT_EQ(collection.kind, TrainingSource::Kind::collection);
    // A collection keeps the packages in the order given (b before a), not sorted.
    EXPECT_EQ(collection.files(), packages);
}

using PipelineStateTest = RunnerTest;

TEST_F(PipelineStateTest, AFreshRunnerHoldsTheInitialValues)
{
    // A fresh runner is built by RunnerTest and nothing has run on it.
    const PipelineRunner &r = *m_runner;
    for (bool flag : {r.isRunning(), r.exportedToSharedFolder(), r.uploadIsSlow(), r.practicePublished(),
                      r.wasCancelled(), r.trainEndedEarly(), r.comparePlanned()})
        EXPECT_FALSE(flag);
    EXPECT_TRUE(r.trainedDeviceIDs().isEmpty());
    EXPECT_TRUE(r.hardWords().isEmpty());
    EXPECT_TRUE(r.reviewSentences().isEmpty());
    EXPECT_TRUE(r.retryTexts().isEmpty());
    EXPECT_TRUE(r.queuedSizes().isEmpty());
    // Taking each result's address works because these accessors return references; one loop then
    // checks that every optional text is empty.
    for (const auto *text : {&r.lastUploadedModel(), &r.networkError(), &r.saveError(), &r.finishedFolder(),
                             &r.practiceSource(), &r.finishedModelName(), &r.errorMessage(), &r.logFilePath(),
                             &r.failedStageName(), &r.lastModelName(), &r.lastLoggedUploadKey(),
                             &r.trainRemainingTime(), &r.plateauHint()})
        EXPECT_EQ(*text, std::nullopt);
    for (const auto *number : {&r.trainProgress(), &r.finalErrorRate(), &r.testWordsErrorRate(),
                               &r.testSentencesErrorRate()})
        EXPECT_EQ(*number, std::nullopt);
    EXPECT_EQ(r.uploadState(), std::nullopt);
    EXPECT_EQ(r.uploadWatch(), nullptr);
    EXPECT_EQ(r.currentStage(), std::nullopt);
    EXPECT_EQ(r.log(), QString());
    EXPECT_EQ(r.currentProcess(), nullptr);
    EXPECT_EQ(r.lastRunSummary(), std::nullopt);
    EXPECT_EQ(r.trainEpoch(), std::nullopt);
    EXPECT_EQ(r.logFile(), nullptr);
    // trainedSize is not optional; a fresh runner reports base.
    EXPECT_EQ(r.trainedSize(), ModelSize::base);
    EXPECT_EQ(r.comparison(), std::nullopt);
    EXPECT_EQ(r.trainStartedAt(), std::nullopt);
    EXPECT_EQ(r.runStartedAt(), std::nullopt);
}

TEST_F(PipelineStateTest, FieldsNotifyOnlyWhenTheirValueChanges)
{
    PipelineRunner &r = *m_runner;
    const HardWord word{QStringLiteral("Kuchen"), 4, 2, {QStringLiteral("Kuhchen")}};
    struct Case {
        const char *name;
        PipelineState::Field field;
        std::function<void()> assign;
        std::function<void()> assignOther;
    };
    // Each first assignment differs from the fresh value, and each second differs from the first.
    // For example, trainProgress goes from none to 0.5, then 0.25. The cases cover a bool,
    // optional text, a double, an enum, a list, a struct and a non-optional enum.
    const Case cases[] = {
        {"isRunning", PipelineState::Field::isRunning, [&] { PipelineRunnerProbe::set(r, &PipelineState::isRunning, true); }, [&] { PipelineRunnerProbe::set(r, &PipelineState::isRunning, false); }},
        {"errorMessage", PipelineState::Field::errorMessage, [&] { PipelineRunnerProbe::set(r, &PipelineState::errorMessage, QStringLiteral("kaputt")); },
         [&] { PipelineRunnerProbe::set(r, &PipelineState::errorMessage, std::nullopt); }},
        {"trainProgress", PipelineState::Field::trainProgress, [&] { PipelineRunnerProbe::set(r, &PipelineState::trainProgress, 0.5); },
         [&] { PipelineRunnerProbe::set(r, &PipelineState::trainProgress, 0.25); }},
        {"currentStage", PipelineState::Field::currentStage, [&] { PipelineRunnerProbe::set(r, &PipelineState::currentStage, PipelineStage::train); },
         [&] { PipelineRunnerProbe::set(r, &PipelineState::currentStage, PipelineStage::compare); }},
        {"hardWords", PipelineState::Field::hardWords, [&] { PipelineRunnerProbe::set(r, &PipelineState::hardWords, {word}); },
         [&] { PipelineRunnerProbe::set(r, &PipelineState::hardWords, {}); }},
        {"trainEpoch", PipelineState::Field::trainEpoch, [&] { PipelineRunnerProbe::set(r, &PipelineState::trainEpoch, TrainEpoch{2, 8}); },
         [&] { PipelineRunnerProbe::set(r, &PipelineState::trainEpoch, TrainEpoch{3, 8}); }},
        {"trainedSize", PipelineState::Field::trainedSize, [&] { PipelineRunnerProbe::set(r, &PipelineState::trainedSize, ModelSize::turbo); },
         [&] { PipelineRunnerProbe::set(r, &PipelineState::trainedSize, ModelSize::small); }},
    };
    // Assigning the same value twice must notify once, and a different value must notify again, so
    // the count goes 1 then 2.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A counter per case, bound to that case's field only, so counts start at zero each time.
        const PipelineChangeCounter spy(r, c.field);
        c.assign();
        c.assign();
        EXPECT_EQ(spy.count(), 1);
        c.assignOther();
        EXPECT_EQ(spy.count(), 2);
    }
}

TEST_F(PipelineStateTest, EveryRunStartClearsItsOutcomeAndAFullRunItsResults)
{
    PipelineRunner &r = *m_runner;
    // Shared so the test can still see the watch after the reset and check that it was cancelled.
    auto watch = std::make_shared<TaskHandle>();
    // Sets every field away from its fresh value, so whatever a reset clears shows up as cleared
    // and whatever it keeps shows up as kept.
    auto fill = [&] {
        PipelineRunnerProbe::set(r, &PipelineState::exportedToSharedFolder, true);
        PipelineRunnerProbe::set(r, &PipelineState::uploadWatch, watch);
        PipelineRunnerProbe::set(r, &PipelineState::uploadState, ModelUploadState::uploading(3, 9));
        PipelineRunnerProbe::set(r, &PipelineState::lastUploadedModel, QStringLiteral("/m/Ilse-V2"));
        PipelineRunnerProbe::set(r, &PipelineState::uploadIsSlow, true);
        PipelineRunnerProbe::set(r, &PipelineState::networkError, QStringLiteral("Max retries exceeded"));
        PipelineRunnerProbe::set(r, &PipelineState::saveError, QStringLiteral("voll"));
        PipelineRunnerProbe::set(r, &PipelineState::currentStage, PipelineStage::practice);
        r.appendLog(QStringLiteral("alte Zeile"));
        PipelineRunnerProbe::set(r, &PipelineState::finishedFolder, QStringLiteral("/w/Ilse-V2/coreml"));
        PipelineRunnerProbe::set(r, &PipelineState::hardWords, {HardWord{QStringLiteral("Kuchen"), 4, 2, {}}});
        PipelineRunnerProbe::set(r, &PipelineState::reviewSentences, {ReviewSentence{QUuid::createUuid(), QStringLiteral("Ein Satz."), {}, true}});
        PipelineRunnerProbe::set(r, &PipelineState::retryTexts, {QStringLiteral("Noch einmal.")});
        PipelineRunnerProbe::set(r, &PipelineState::practiceSource, QStringLiteral("Satzbank"));
        PipelineRunnerProbe::set(r, &PipelineState::practicePublished, true);
        PipelineRunnerProbe::set(r, &PipelineState::finishedModelName, QStringLiteral("Ilse-V2"));
        PipelineRunnerProbe::set(r, &PipelineState::errorMessage, QStringLiteral("kaputt"));
        PipelineRunnerProbe::set(r, &PipelineState::wasCancelled, true);
        PipelineRunnerProbe::set(r, &PipelineState::failedStageName, QStringLiteral("Fertig machen"));
        PipelineRunnerProbe::set(r, &PipelineState::lastRunSummary, RunSummary{10, 2, 4, 4, 0, 0});
        PipelineRunnerProbe::set(r, &PipelineState::trainEndedEarly, true);
        PipelineRunnerProbe::set(r, &PipelineState::trainEpoch, TrainEpoch{8, 8});
        PipelineRunnerProbe::set(r, &PipelineState::trainProgress, 1.0);
        PipelineRunnerProbe::set(r, &PipelineState::trainRemainingTime, QStringLiteral("1 Minute"));
        PipelineRunnerProbe::set(r, &PipelineState::plateauHint, QStringLiteral("Plateau"));
        PipelineRunnerProbe::set(r, &PipelineState::finalErrorRate, 12.5);
        PipelineRunnerProbe::set(r, &PipelineState::testWordsErrorRate, 20.0);
        PipelineRunnerProbe::set(r, &PipelineState::comparison, ModelComparison{});
        PipelineRunnerProbe::set(r, &PipelineState::comparePlanned, true);
        PipelineRunnerProbe::set(r, &PipelineState::testSentencesErrorRate, 8.0);
        PipelineRunnerProbe::set(r, &PipelineState::trainStartedAt, at(8, 0, 0));
        PipelineRunnerProbe::set(r, &PipelineState::runStartedAt, at(7, 55, 0));
        PipelineRunnerProbe::set(r, &PipelineState::queuedSizes, {ModelSize::turbo});
    };

    // A convert-only run keeps the results of the training it converts again.
    fill();
    // The log's start identifies the current log: an unchanged start means it was extended, a new
    // one means it was begun again.
    const quint64 logStart = r.growingLog().start();
    // With the third argument true, the run's outcome is cleared: errors, upload state, cancelled
    // flag and export flag. Training results such as hardWords, finalErrorRate 12.5 and
    // runStartedAt 7:55 are kept.
    r.resetForRun({QStringLiteral("AB12")}, ModelSize::small, true);
    EXPECT_TRUE(r.isRunning());
    EXPECT_EQ(r.trainedDeviceIDs(), QStringList{QStringLiteral("AB12")});
    EXPECT_EQ(r.trainedSize(), ModelSize::small);
    EXPECT_FALSE(r.exportedToSharedFolder());
    // The old upload watch is cancelled but still held; the reset does not drop the pointer.
    EXPECT_TRUE(watch->isCancelled());
    EXPECT_EQ(r.uploadWatch(), watch);
    for (const auto *text : {&r.saveError(), &r.errorMessage(), &r.networkError(), &r.failedStageName()})
        EXPECT_EQ(*text, std::nullopt);
    EXPECT_EQ(r.uploadState(), std::nullopt);
    EXPECT_FALSE(r.wasCancelled());
    // The kept log ends each line with a newline, so the one old line reads "alte Zeile\n".
    EXPECT_EQ(r.log(), QStringLiteral("alte Zeile\n"));
    EXPECT_EQ(r.growingLog().start(), logStart);
    EXPECT_EQ(r.hardWords().size(), 1);
    EXPECT_EQ(r.comparison(), ModelComparison{});
    EXPECT_EQ(r.runStartedAt(), at(7, 55, 0));
    EXPECT_EQ(r.finalErrorRate(), 12.5);
    EXPECT_TRUE(r.practicePublished());
    // Never touched by a run start.
    EXPECT_EQ(r.lastUploadedModel(), QStringLiteral("/m/Ilse-V2"));
    EXPECT_TRUE(r.uploadIsSlow());
    EXPECT_EQ(r.currentStage(), PipelineStage::practice);
    EXPECT_EQ(r.queuedSizes(), QList<ModelSize>{ModelSize::turbo});

    // Refilled so the full reset below has every result set to clear again.
    fill();
    // Lines only extend the log; a full run starts it over.
    EXPECT_EQ(r.growingLog().start(), logStart);
    // Moving the clock to 10:00 shows that a full run restamps runStartedAt from the clock instead
    // of keeping 7:55.
    m_now = at(10, 0, 0);
    // With false, the reset clears every training result, begins a new log under a new start and
    // stamps the run with the clock. lastUploadedModel, currentStage and queuedSizes still stay.
    r.resetForRun({}, ModelSize::base, false);
    EXPECT_EQ(r.runStartedAt(), at(10, 0, 0));
    EXPECT_EQ(r.log(), QString());
    EXPECT_NE(r.growingLog().start(), logStart);
    EXPECT_TRUE(r.hardWords().isEmpty());
    EXPECT_TRUE(r.reviewSentences().isEmpty());
    EXPECT_TRUE(r.retryTexts().isEmpty());
    for (bool flag : {r.practicePublished(), r.trainEndedEarly(), r.comparePlanned()})
        EXPECT_FALSE(flag);
    for (const auto *text : {&r.finishedFolder(), &r.finishedModelName(), &r.practiceSource(),
                             &r.trainRemainingTime(), &r.plateauHint()})
        EXPECT_EQ(*text, std::nullopt);
    for (const auto *number : {&r.trainProgress(), &r.finalErrorRate(), &r.testWordsErrorRate(),
                               &r.testSentencesErrorRate()})
        EXPECT_EQ(*number, std::nullopt);
    EXPECT_EQ(r.lastRunSummary(), std::nullopt);
    EXPECT_EQ(r.trainEpoch(), std::nullopt);
    EXPECT_EQ(r.comparison(), std::nullopt);
    EXPECT_EQ(r.trainStartedAt(), std::nullopt);
    EXPECT_EQ(r.lastUploadedModel(), QStringLiteral("/m/Ilse-V2"));
    EXPECT_EQ(r.currentStage(), PipelineStage::practice);
    EXPECT_EQ(r.queuedSizes(), QList<ModelSize>{ModelSize::turbo});
}

// One signal carries the union of changes. errorMessage and log were non-empty, so they appear.
// isRunning, trainedDeviceIDs (empty to AB12), trainedSize (base to small) and runStartedAt (none
// to 9:30) also appear. Fields already at their reset value, such as wasCancelled, are absent.
TEST_F(PipelineStateTest, ARunStartSaysOnceWhatItChanged)
{
    PipelineRunner &r = *m_runner;
    PipelineRunnerProbe::set(r, &PipelineState::errorMessage, QStringLiteral("kaputt"));
    r.appendLog(QStringLiteral("alte Zeile"));
    QSignalSpy spy(&r, &PipelineRunner::changed);
    r.resetForRun({QStringLiteral("AB12")}, ModelSize::small, false);
    ASSERT_EQ(spy.count(), 1);
    using Field = PipelineState::Field;
    EXPECT_EQ(spy.at(0).at(0).value<PipelineState::Fields>(),
              PipelineState::Fields(Field::isRunning) | Field::trainedDeviceIDs | Field::trainedSize | Field::runStartedAt
                  | Field::errorMessage | Field::log);
}

// Setting the process does not change the runner at once: the value arrives through the event
// loop, so the accessor stays null until spy.wait spins it.
TEST_F(PipelineStateTest, TheStartedProcessIsRecordedOnTheMainThreadAndClearedByTheNextRun)
{
    QProcess process;
    QSignalSpy spy(m_runner.get(), &PipelineRunner::changed);
    PipelineRunnerProbe::setCurrentProcess(*m_runner, &process);
    EXPECT_EQ(m_runner->currentProcess(), nullptr);
    // Runs the event loop for up to a second until the change arrives.
    ASSERT_TRUE(spy.wait(1000));
    // That change names only currentProcess.
    EXPECT_EQ(spy.takeFirst().at(0).value<PipelineState::Fields>(), PipelineState::Fields(PipelineState::Field::currentProcess));
    EXPECT_EQ(m_runner->currentProcess(), &process);
    // A run start forgets the previous process.
    m_runner->resetForRun({}, ModelSize::base, false);
    EXPECT_EQ(m_runner->currentProcess(), nullptr);
}

} // namespace
} // namespace HalvoraTest
