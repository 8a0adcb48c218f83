/*
 * Tests FinishingStage, the pipeline's last step. It reads the run's manifest.jsonl into a
 * RunSummary and into audio minutes, averages the known test error rates, and checks the history
 * for a model name. Full runs through the StageTest and DriverTest fixtures then check what a
 * finished run leaves behind: the converted folder with copied tokenizer and configuration, one
 * history entry and a backup. A convert-only run adds a history entry only for a model not yet
 * recorded. A model lacking its configuration fails this stage and is not recorded.
 */
#include "StageTestSupport.h"

#include "pipeline/FinishingStage.h"
#include "records/TrainingHistory.h"
#include "PipelineRunnerProbe.h"

#include <QDir>
#include <QFile>

using namespace Halvora;

namespace HalvoraTest {
namespace {

TEST(FinishingFigures, TheSummaryCountsEachKindOfRecording)
{
    QTemporaryDir dir;
    const QString manifest = dir.filePath(QStringLiteral("manifest.jsonl"));
    QByteArray lines;
    // Ten records: 2 testSet, 5 trainingSentence, 2 trainingWord and 1 other. A blank line follows
    // each, so blank lines must be skipped. The "other" record counts only toward the total of 10.
    for (const char *category : {"testSet", "testSet", "trainingSentence", "trainingSentence", "trainingSentence",
                                 "trainingSentence", "trainingSentence", "trainingWord", "trainingWord", "other"})
        lines += QByteArray("{\"category\": \"") + category + "\"}\n\n";
    writeFile(manifest, lines);

    const RunSummary summary = FinishingStage::readRunSummary(manifest);
    EXPECT_EQ(summary, (RunSummary{10, 2, 5, 2, 0, 0}));
    // A missing manifest yields a default RunSummary rather than an error.
    EXPECT_EQ(FinishingStage::readRunSummary(dir.filePath(QStringLiteral("fehlt"))), RunSummary{});
}

TEST(FinishingFigures, AudioMinutesCountTheSoundOutsideTheTestList)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("a.wav"));
    writeFile(sound, QByteArray(32044, 'x'));
    const QString manifest = dir.filePath(QStringLiteral("manifest.jsonl"));
    const QByteArray path = sound.toUtf8();
    // Three records point at the real file; the testSet one is not counted toward minutes. A
    // missing file and a record without a path add no sound.
    writeFile(manifest, "{\"audio_filepath\": \"" + path + "\", \"category\": \"trainingSentence\"}\n"
                        "{\"audio_filepath\": \"" + path + "\", \"category\": \"trainingWord\"}\n"
                        "{\"audio_filepath\": \"" + path + "\", \"category\": \"testSet\"}\n"
                        "{\"audio_filepath\": \"/fehlt.wav\", \"category\": \"trainingSentence\"}\n"
                        "{\"category\": \"trainingSentence\"}\n");
    const auto [minutes, sentences] = FinishingStage::readAudioMinutes(manifest);
    ASSERT_TRUE(minutes.has_value());
    // Two counted records of the same file give 1/30 minute, so each counts as one second. Two of
    // the three sentence records are counted as sentences.
    EXPECT_DOUBLE_EQ(*minutes, 1.0 / 30.0);
    EXPECT_EQ(sentences, 2);

    writeFile(manifest, "{\"audio_filepath\": \"/fehlt.wav\", \"category\": \"trainingWord\"}\n");
    // When no listed file exists, the minutes are nullopt while the sentence count is still 0.
    EXPECT_EQ(FinishingStage::readAudioMinutes(manifest), (std::pair<std::optional<double>, std::optional<qint64>>{std::nullopt, 0}));
    // A missing manifest differs from an empty result: both parts are nullopt.
    EXPECT_EQ(FinishingStage::readAudioMinutes(dir.filePath(QStringLiteral("fehlt"))),
              (std::pair<std::optional<double>, std::optional<qint64>>{}));
}

class FinishingStageTest : public StageTest {};

TEST_F(FinishingStageTest, TheMeanTestErrorTakesTheRatesThatAreKnown)
{
    const struct {
        std::optional<double> words, sentences, mean;
    } cases[] = {{10.0, std::nullopt, 10.0}, {10.0, 20.0, 15.0}, {std::nullopt, 20.0, 20.0}, {std::nullopt, std::nullopt, std::nullopt}};
    for (const auto &c : cases) {
        PipelineRunnerProbe::set(*m_runner, &PipelineState::testWordsErrorRate, c.words);
        PipelineRunnerProbe::set(*m_runner, &PipelineState::testSentencesErrorRate, c.sentences);
        EXPECT_EQ(FinishingStage::meanTestErrorRate(m_runner->state()), c.mean);
    }
    TrainingHistory::Entry entry;
    entry.model = QStringLiteral("Ilse-V1");
    EXPECT_TRUE(FinishingStage::historyHasModel({entry}, QStringLiteral("Ilse-V1")));
    // The history lookup compares model names case-sensitively.
    EXPECT_FALSE(FinishingStage::historyHasModel({entry}, QStringLiteral("ilse-V1")));
}

TEST_F(FinishingStageTest, AFinishedRunIsCompletedRecordedAndBackedUp)
{
    runSize(ModelSize::base);

    ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    const QString converted = work(QStringLiteral("coreml/model"));
    EXPECT_EQ(m_runner->finishedFolder(), converted);
    EXPECT_EQ(m_runner->finishedModelName(), QStringLiteral("Ilse-V1"));
    for (const char *file : {"tokenizer.json", "config.json"})
        EXPECT_EQ(readFile(converted + QLatin1Char('/') + QLatin1String(file)), readFile(work(QStringLiteral("model/")) + QLatin1String(file)));
    EXPECT_TRUE(m_runner->log().contains(QStringLiteral("\n\n— Fertig machen —\n")));
    EXPECT_EQ(countInLog(QStringLiteral("Fertig! Das Modell liegt in: ") + converted), 1);
    // The summary comes from this run's manifest: 11 recordings, 4 test, 4 sentence and 3 word
    // records.
    EXPECT_EQ(m_runner->lastRunSummary(), (RunSummary{11, 4, 4, 3, 0, 0}));

    const QList<TrainingHistory::Entry> history = TrainingHistory::load();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].model, QStringLiteral("Ilse-V1"));
    EXPECT_EQ(history[0].recordings, 11);
    EXPECT_EQ(history[0].size, QStringLiteral("base"));
    EXPECT_EQ(history[0].validationError, m_runner->finalErrorRate());
    EXPECT_EQ(history[0].testListError, FinishingStage::meanTestErrorRate(m_runner->state()));
    EXPECT_EQ(history[0].sentences, 4);
    EXPECT_TRUE(history[0].audioMinutes.has_value());
    EXPECT_TRUE(history[0].trainMinutes.has_value());
    // The backup lands under Sicherung/<person>/<model name>.
    EXPECT_TRUE(QFileInfo::exists(m_data + QStringLiteral("/Sicherung/Ilse/Ilse-V1/AudioEncoder.mlmodelc")));
    // No phone folder: nothing placed, the user places by hand.
    EXPECT_FALSE(m_runner->exportedToSharedFolder());

    // A convert-only run of a model already recorded leaves the history alone.
    const QDateTime recordedAt = history[0].date;
    // Moves the clock an hour on, so a rewritten history entry would show a different date.
    advance(3600);
    runSize(ModelSize::base, QStringLiteral("Ilse-V1"), RunKind::convertOnly);
    ASSERT_EQ(m_runner->errorMessage(), std::nullopt);
    EXPECT_EQ(TrainingHistory::load().value(0).date, recordedAt);
    // One that is not recorded yet, with its rates known, is.
    QFile::remove(TrainingHistory::historyFilePath());
    runSize(ModelSize::base, QStringLiteral("Ilse-V1"), RunKind::convertOnly);
    ASSERT_EQ(TrainingHistory::load().size(), 1);
    EXPECT_EQ(TrainingHistory::load()[0].trainMinutes, std::nullopt);
}

class FinishingWithStubsTest : public DriverTest {};

TEST_F(FinishingWithStubsTest, AModelWithoutItsConfigurationFailsTheLastStepAndRecordsNothing)
{
    // The stub training script writes only tokenizer.json into its output folder ($4), so
    // config.json is missing when the finishing step runs.
    script(QStringLiteral("train_whisper"), "mkdir -p \"$4\"\necho '{}' > \"$4/tokenizer.json\"\n");
    runToEnd(TrainingSource::file(package(QStringLiteral("AB12"))));

    ASSERT_TRUE(m_runner->errorMessage().has_value()) << m_runner->log().toStdString();
    EXPECT_TRUE(m_runner->errorMessage()->startsWith(QStringLiteral("Letzter Schritt fehlgeschlagen: ")));
    EXPECT_EQ(m_runner->failedStageName(), QStringLiteral("Fertig machen"));
    EXPECT_EQ(m_runner->finishedFolder(), std::nullopt);
    EXPECT_TRUE(TrainingHistory::load().isEmpty());
    // The tokenizer went in before the configuration was found missing.
    EXPECT_TRUE(QFile::exists(m_data + QStringLiteral("/work/Ilse-V1/coreml/model/tokenizer.json")));
}

} // namespace
} // namespace HalvoraTest
