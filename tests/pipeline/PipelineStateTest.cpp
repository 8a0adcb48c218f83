#include "PipelineTestSupport.h"

#include "pipeline/PipelineStage.h"
#include "pipeline/TrainingSource.h"

#include <QSignalSpy>

using namespace Halvora;

namespace HalvoraTest {
namespace {

TEST(PipelineStageTest, StagesRunInOrderUnderTheirTitles)
{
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
    for (const QString &text : {QStringLiteral("fertig machen"), QStringLiteral(""),
                                QStringLiteral("Fertig machen "), QStringLiteral("finish"),
                                QStringLiteral("Vergleich mit dem Vorga\u0308nger")}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(pipelineStageFromTitle(text), std::nullopt);
    }
}

TEST(TrainingSourceTest, FilesAreTheExportOrThePackagesInOrder)
{
    EXPECT_EQ(TrainingSource::file(QStringLiteral("/a/Ilse-ModellTraining.mireldb")).files(),
              QStringList{QStringLiteral("/a/Ilse-ModellTraining.mireldb")});
    const QStringList packages{QStringLiteral("/p/b.mireldx"), QStringLiteral("/p/a.mireldx")};
    const TrainingSource collection = TrainingSource::collection(QStringLiteral("ilse"), packages);
    EXPECT_EQ(collection.kind, TrainingSource::Kind::collection);
    EXPECT_EQ(collection.files(), packages);
}

using PipelineStateTest = RunnerTest;

TEST_F(PipelineStateTest, AFreshRunnerHoldsTheInitialValues)
{
    const PipelineRunner &r = *m_runner;
    for (bool flag : {r.isRunning(), r.exportedToSharedFolder(), r.uploadIsSlow(), r.practicePublished(),
                      r.wasCancelled(), r.trainEndedEarly(), r.comparePlanned()})
        EXPECT_FALSE(flag);
    EXPECT_TRUE(r.trainedDeviceIDs().isEmpty());
    EXPECT_TRUE(r.hardWords().isEmpty());
    EXPECT_TRUE(r.reviewSentences().isEmpty());
    EXPECT_TRUE(r.retryTexts().isEmpty());
    EXPECT_TRUE(r.queuedSizes().isEmpty());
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
        const char *signal;
        std::function<void()> assign;
        std::function<void()> assignOther;
    };
    const Case cases[] = {
        {"isRunning", SIGNAL(isRunningChanged()), [&] { r.setIsRunning(true); }, [&] { r.setIsRunning(false); }},
        {"errorMessage", SIGNAL(errorMessageChanged()), [&] { r.setErrorMessage(QStringLiteral("kaputt")); },
         [&] { r.setErrorMessage(std::nullopt); }},
        {"trainProgress", SIGNAL(trainProgressChanged()), [&] { r.setTrainProgress(0.5); },
         [&] { r.setTrainProgress(0.25); }},
        {"currentStage", SIGNAL(currentStageChanged()), [&] { r.setCurrentStage(PipelineStage::train); },
         [&] { r.setCurrentStage(PipelineStage::compare); }},
        {"hardWords", SIGNAL(hardWordsChanged()), [&] { r.setHardWords({word}); },
         [&] { r.setHardWords({}); }},
        {"trainEpoch", SIGNAL(trainEpochChanged()), [&] { r.setTrainEpoch(TrainEpoch{2, 8}); },
         [&] { r.setTrainEpoch(TrainEpoch{3, 8}); }},
        {"trainedSize", SIGNAL(trainedSizeChanged()), [&] { r.setTrainedSize(ModelSize::turbo); },
         [&] { r.setTrainedSize(ModelSize::small); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy spy(&r, c.signal);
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
    auto watch = std::make_shared<TaskHandle>();
    auto fill = [&] {
        r.setExportedToSharedFolder(true);
        r.setUploadWatch(watch);
        r.setUploadState(ModelUploadState::uploading(3, 9));
        r.setLastUploadedModel(QStringLiteral("/m/Ilse-V2"));
        r.setUploadIsSlow(true);
        r.setNetworkError(QStringLiteral("Max retries exceeded"));
        r.setSaveError(QStringLiteral("voll"));
        r.setCurrentStage(PipelineStage::practice);
        r.appendLog(QStringLiteral("alte Zeile"));
        r.setFinishedFolder(QStringLiteral("/w/Ilse-V2/coreml"));
        r.setHardWords({HardWord{QStringLiteral("Kuchen"), 4, 2, {}}});
        r.setReviewSentences({ReviewSentence{QUuid::createUuid(), QStringLiteral("Ein Satz."), {}, true}});
        r.setRetryTexts({QStringLiteral("Noch einmal.")});
        r.setPracticeSource(QStringLiteral("Satzbank"));
        r.setPracticePublished(true);
        r.setFinishedModelName(QStringLiteral("Ilse-V2"));
        r.setErrorMessage(QStringLiteral("kaputt"));
        r.setWasCancelled(true);
        r.setFailedStageName(QStringLiteral("Fertig machen"));
        r.setLastRunSummary(RunSummary{10, 2, 4, 4, 0, 0});
        r.setTrainEndedEarly(true);
        r.setTrainEpoch(TrainEpoch{8, 8});
        r.setTrainProgress(1.0);
        r.setTrainRemainingTime(QStringLiteral("1 Minute"));
        r.setPlateauHint(QStringLiteral("Plateau"));
        r.setFinalErrorRate(12.5);
        r.setTestWordsErrorRate(20.0);
        r.setComparison(ModelComparison{});
        r.setComparePlanned(true);
        r.setTestSentencesErrorRate(8.0);
        r.setTrainStartedAt(at(8, 0, 0));
        r.setRunStartedAt(at(7, 55, 0));
        r.setQueuedSizes({ModelSize::turbo});
    };

    // A convert-only run keeps the results of the training it converts again.
    fill();
    const quint64 logStart = r.growingLog().start();
    r.resetForRun({QStringLiteral("AB12")}, ModelSize::small, true);
    EXPECT_TRUE(r.isRunning());
    EXPECT_EQ(r.trainedDeviceIDs(), QStringList{QStringLiteral("AB12")});
    EXPECT_EQ(r.trainedSize(), ModelSize::small);
    EXPECT_FALSE(r.exportedToSharedFolder());
    EXPECT_TRUE(watch->isCancelled());
    EXPECT_EQ(r.uploadWatch(), watch);
    for (const auto *text : {&r.saveError(), &r.errorMessage(), &r.networkError(), &r.failedStageName()})
        EXPECT_EQ(*text, std::nullopt);
    EXPECT_EQ(r.uploadState(), std::nullopt);
    EXPECT_FALSE(r.wasCancelled());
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

    fill();
    // Lines only extend the log; a full run starts it over.
    EXPECT_EQ(r.growingLog().start(), logStart);
    m_now = at(10, 0, 0);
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

TEST_F(PipelineStateTest, TheStartedProcessIsRecordedOnTheMainThreadAndClearedByTheNextRun)
{
    QProcess process;
    QSignalSpy spy(m_runner.get(), &PipelineRunner::currentProcessChanged);
    m_runner->setCurrentProcess(&process);
    EXPECT_EQ(m_runner->currentProcess(), nullptr);
    ASSERT_TRUE(spy.wait(1000));
    EXPECT_EQ(m_runner->currentProcess(), &process);
    m_runner->resetForRun({}, ModelSize::base, false);
    EXPECT_EQ(m_runner->currentProcess(), nullptr);
}

} // namespace
} // namespace HalvoraTest
