/*
 * Tests how PipelineRunner places finished and saved models into a shared "Mac" folder, and what
 * it does around each placing: reporting errors, moving old versions to the Trash, publishing
 * practice sentences, watching the iCloud upload, making backups, pruning work folders and
 * clearing leftovers at start-up. Each test sets up folders and uses PipelineRunnerProbe to put
 * the runner into a given state. It then awaits the runner's coroutines and checks the files, the
 * flags and the exact log lines. SetUp gives the runner a FakeCloudStatus and an upload clock that
 * only moves when the watch sleeps, so a watch finishes without any real waiting.
 */
#include "pipeline/PipelineRunner.h"

#include "environment/DataFolder.h"
#include "platform/CloudStatus.h"
#include "records/SentenceCorpus.h"

#include "PipelineTestSupport.h"
#include "PlacingTestSupport.h"
#include "PipelineRunnerProbe.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <vector>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

class PlacingRunnerTest : public RunnerTest {
protected:
    // The Trash is emptied first so that trashedNames() sees only what this test moved there.
    void SetUp() override
    {
        QDir(trashFolder()).removeRecursively();
        m_runner->setCloudStatus(m_cloud);
        UploadWatch::Timing timing;
        // The watch reads the time from m_now, so it sees the clock that the sleep below moves
        // forward.
        timing.now = [this] { return m_now; };
        // Sleeping adds the duration to m_now and returns at once, so a watch that polls and
        // sleeps gets through all its waits with no real time passing.
        timing.sleep = [this](std::chrono::milliseconds duration) -> QCoro::Task<> {
            m_now = m_now.addMSecs(duration.count());
            co_return;
        };
        m_runner->setUploadTiming(timing);
    }
    // Backups and pruning write beneath dataFolderPath(), so the Sicherung and work folders there
    // are removed along with the Trash.
    void TearDown() override
    {
        QDir(trashFolder()).removeRecursively();
        QDir(dataFolderPath() + QStringLiteral("/Sicherung")).removeRecursively();
        QDir(dataFolderPath() + QStringLiteral("/work")).removeRecursively();
    }

    QString mac() const { return path(QStringLiteral("Mac")); }
    // The folder of one person in the shared folder, for example person("Ilse") gives
    // ".../Mac/WhisperModelle/Ilse".
    QString person(const QString &name) const { return mac() + QStringLiteral("/WhisperModelle/") + name; }
    QString finished() const { return path(QStringLiteral("work/Ilse-V2/coreml")); }
    // Makes the runner look as if a run had just ended. It writes a model marked "neu" into
    // finished() and sets the finished folder, the model name and one included review sentence.
    // Without this, an export does nothing at all.
    void finishModel(const QString &name)
    {
        writeModel(finished(), "neu");
        PipelineRunnerProbe::set(*m_runner, &PipelineState::finishedFolder, finished());
        PipelineRunnerProbe::set(*m_runner, &PipelineState::finishedModelName, name);
        PipelineRunnerProbe::set(*m_runner, &PipelineState::reviewSentences, {ReviewSentence{QUuid::createUuid(), QStringLiteral("Ein Satz."), QString(), true}});
    }
    // Empty parts are skipped, so a trailing newline in the log does not add an empty entry.
    QStringList logLines() const { return m_runner->log().split(QLatin1Char('\n'), Qt::SkipEmptyParts); }
    // Lets a started upload watch run to its end.
    bool settleUploadWatch()
    {
        // Runs the event loop for up to 5000 ms until the runner has logged an upload key, and
        // returns false on timeout so that callers can ASSERT on it.
        return QTest::qWaitFor([this] { return m_runner->lastLoggedUploadKey().has_value(); }, 5000);
    }

    // One fake is shared by the runner and the test, so statuses set here are the ones the watch
    // reads.
    std::shared_ptr<FakeCloudStatus> m_cloud = std::make_shared<FakeCloudStatus>();
};

TEST_F(PlacingRunnerTest, WithoutAFinishedModelAnExportDoesNothingAtAll)
{
    // Seeding saveError shows that an export with no finished model leaves the value untouched.
    PipelineRunnerProbe::set(*m_runner, &PipelineState::saveError, QStringLiteral("vorher"));
    await(m_runner->exportToSharedFolder(mac()));
    EXPECT_EQ(m_runner->saveError(), QStringLiteral("vorher"));
    EXPECT_FALSE(m_runner->exportedToSharedFolder());
    EXPECT_FALSE(m_runner->uploadWatch());
    EXPECT_TRUE(m_runner->log().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(mac()));
}

// A target inside Mac/WhisperModelle is refused. The same text is stored as saveError and logged
// together with the target path. Ilse-V1 surviving shows that pruning did not run.
TEST_F(PlacingRunnerTest, AFailedExportSetsSaveErrorLogsItAndNeitherPrunesNorWatches)
{
    finishModel(QStringLiteral("Ilse-V2"));
    writeModel(person(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V1"), "alt");
    const QString inside = mac() + QStringLiteral("/WhisperModelle");
    const QString text = QStringLiteral("Nicht abgelegt: Der Zielordner „WhisperModelle“ liegt innerhalb des "
                                        "Mac-Ordners. Bitte den Mac-Ordner „Mac“ wählen und erneut ablegen.");

    await(m_runner->exportToSharedFolder(inside));

    EXPECT_EQ(m_runner->saveError(), text);
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("FEHLER beim Ablegen im Mac-Ordner (%1): %2").arg(inside, text)});
    EXPECT_FALSE(m_runner->exportedToSharedFolder());
    EXPECT_FALSE(m_runner->uploadWatch());
    EXPECT_TRUE(QFileInfo::exists(person(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V1")));
}

// Ilse-V2 sorts older than V5 to V7, yet it is not pruned. Only Ilse-V1, sorted in from the older
// flat layout, goes to the Trash. The log order is fixed: sort in, then trash, then the iCloud
// line.
TEST_F(PlacingRunnerTest, AnExportPlacesTidiesPrunesAndWatchesButNeverPrunesWhatItPlaced)
{
    for (const char *name : {"Ilse-V5", "Ilse-V6", "Ilse-V7"})
        writeModel(person(QStringLiteral("Ilse")) + QLatin1Char('/') + QString::fromUtf8(name));
    // A model in an older layout, sorted in and then pruned as the oldest.
    writeModel(mac() + QStringLiteral("/WhisperModell-Ilse-V1"), "ganz alt");
    finishModel(QStringLiteral("Ilse-V2"));
    // Seeded so that a successful export can be seen clearing saveError to nullopt.
    PipelineRunnerProbe::set(*m_runner, &PipelineState::saveError, QStringLiteral("vorher"));

    await(m_runner->exportToSharedFolder(mac()));
    // No cloud status is set for the placed folder, so the watch ends by logging that no upload
    // details are available.
    ASSERT_TRUE(settleUploadWatch());

    const QString placed = person(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V2");
    // The placed copy must match the finished folder file for file, including the "neu" marker.
    EXPECT_EQ(treeOf(placed), treeOf(finished()));
    EXPECT_TRUE(QFileInfo::exists(person(QStringLiteral("Ilse")) + QStringLiteral("/NeueSaetze-Ilse-V2.json")));
    EXPECT_TRUE(m_runner->practicePublished());
    EXPECT_TRUE(readFile(person(QStringLiteral("Ilse")) + QStringLiteral("/Lernkurve.csv")).startsWith("Datum;Modell;"));
    EXPECT_EQ(trashedNames(), QStringList{QStringLiteral("Ilse-V1")});
    EXPECT_EQ(m_runner->saveError(), std::nullopt);
    EXPECT_TRUE(m_runner->exportedToSharedFolder());
    EXPECT_EQ(m_runner->lastUploadedModel(), placed);
    EXPECT_EQ(logLines(),
              (QStringList{QStringLiteral("Altes Modell einsortiert: WhisperModell-Ilse-V1 → Ilse"),
                           QStringLiteral("Altes Modell in den Papierkorb gelegt: Ilse-V1"),
                           QStringLiteral("iCloud: Keine Upload-Angaben (Ordner liegt nicht in iCloud Drive oder ist "
                                          "noch leer).")}));
}

// A directory with the practice file's name makes writing that file fail. The export still counts
// as done, but practicePublished stays false.
TEST_F(PlacingRunnerTest, APracticeFileThatCannotBeWrittenDoesNotFailTheExport)
{
    finishModel(QStringLiteral("Ilse-V2"));
    QDir().mkpath(person(QStringLiteral("Ilse")) + QStringLiteral("/NeueSaetze-Ilse-V2.json/besetzt"));

    await(m_runner->exportToSharedFolder(mac()));

    EXPECT_TRUE(m_runner->exportedToSharedFolder());
    EXPECT_FALSE(m_runner->practicePublished());
    EXPECT_TRUE(QFileInfo::exists(person(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V2")));
    EXPECT_TRUE(QFileInfo::exists(person(QStringLiteral("Ilse")) + QStringLiteral("/Lernkurve.csv")));
}

// Placing a backup from Sicherung adds only the model and Lernkurve.csv, with no NeueSaetze file.
// It leaves saveError and exportedToSharedFolder as they were, unlike a full export.
TEST_F(PlacingRunnerTest, ASavedModelIsPlacedWithoutPracticeFileAndLeavesTheExportFieldsAlone)
{
    writeModel(path(QStringLiteral("Sicherung/Ilse/Ilse-V4")), "gesichert");
    PipelineRunnerProbe::set(*m_runner, &PipelineState::saveError, QStringLiteral("vorher"));

    const ModelPlacement::Outcome outcome = await(
        m_runner->placeSavedModel(path(QStringLiteral("Sicherung/Ilse/Ilse-V4")), QStringLiteral("Ilse-V4"), mac()));
    ASSERT_TRUE(outcome.placed());
    ASSERT_TRUE(settleUploadWatch());

    EXPECT_EQ(QDir(person(QStringLiteral("Ilse"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"Ilse-V4", "Lernkurve.csv"}));
    EXPECT_EQ(m_runner->saveError(), QStringLiteral("vorher"));
    EXPECT_FALSE(m_runner->exportedToSharedFolder());
    EXPECT_TRUE(logLines().contains(QStringLiteral("Gesichertes Modell Ilse-V4 in den Ordner Mac gelegt.")));
}

TEST_F(PlacingRunnerTest, PublishingSetsTheFlagOnlyWhenAFileWasWritten)
{
    finishModel(QStringLiteral("Ilse-V2"));
    // The only sentence is excluded and there are no retry texts, so the publish succeeds but
    // writes nothing and the flag stays false.
    PipelineRunnerProbe::set(*m_runner, &PipelineState::reviewSentences, {ReviewSentence{QUuid::createUuid(), QStringLiteral("Aus."), QString(), false}});
    EXPECT_EQ(await(m_runner->publishPracticeSentences(mac())), std::nullopt);
    EXPECT_FALSE(m_runner->practicePublished());

    // Code 2 is the same code that PracticePublishing gives for a target inside a Mac folder.
    const std::optional<PipelineError> inside = await(m_runner->publishPracticeSentences(mac() + QStringLiteral("/WhisperModelle")));
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(inside->code, 2);

    // A retry text alone is enough to write the file, which sets the flag.
    PipelineRunnerProbe::set(*m_runner, &PipelineState::retryTexts, {QStringLiteral("Noch einmal.")});
    EXPECT_EQ(await(m_runner->publishPracticeSentences(mac())), std::nullopt);
    EXPECT_TRUE(m_runner->practicePublished());
}

TEST_F(PlacingRunnerTest, PublishingsAskedInARowEndInTheOrderAsked)
{
    finishModel(QStringLiteral("Ilse-V2"));
    QStringList texts;
    std::vector<QCoro::Task<std::optional<PipelineError>>> publishings;
    // All five publishes start before any is awaited, and each one sees a different sentence.
    // Every one of the five must end up recorded as sent, so each call must keep the sentences it
    // had when it was made.
    for (int i = 1; i <= 5; ++i) {
        texts.append(QStringLiteral("Satz %1.").arg(i));
        PipelineRunnerProbe::set(*m_runner, &PipelineState::reviewSentences,
                                 {ReviewSentence{QUuid::createUuid(), texts.last(), QString(), true}});
        publishings.push_back(m_runner->publishPracticeSentences(mac()));
    }
    for (auto &publishing : publishings)
        EXPECT_EQ(await(std::move(publishing)), std::nullopt);

    // The file holds what was asked last, and no sent sentence got lost on the way.
    const QByteArray file = readFile(person(QStringLiteral("Ilse")) + QStringLiteral("/NeueSaetze-Ilse-V2.json"));
    // With the writes in call order, the last request decides what the file holds: "Satz 5." is
    // present and "Satz 4." is gone.
    EXPECT_TRUE(file.contains("Satz 5."));
    EXPECT_FALSE(file.contains("Satz 4."));
    const QSet<QString> sent = SentenceCorpus::loadSentSentences(QStringLiteral("Ilse"));
    for (const QString &text : texts)
        EXPECT_TRUE(sent.contains(text.toLower())) << text.toStdString();
}

// Starting a second watch on the same folder cancels the first one's task and replaces its handle.
// The state was seeded as failed("alt"), and each start first resets it to nullopt. Even with two
// watches, the "upload finished" line appears exactly once in the log.
TEST_F(PlacingRunnerTest, ANewWatchEndsTheOldOneAndEachStateIsLoggedOnce)
{
    const QString folder = path(QStringLiteral("Mac/WhisperModelle/Ilse/Ilse-V2"));
    writeModel(folder);
    CloudItemStatus inCloud;
    inCloud.ubiquitous = true;
    inCloud.uploaded = true;
    m_cloud->setStatus(folder, inCloud);
    // Only the folder's direct entries are marked as uploaded; entryList does not go into
    // subfolders.
    for (const QString &entry : QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        m_cloud->setStatus(folder + QLatin1Char('/') + entry, inCloud);
    PipelineRunnerProbe::set(*m_runner, &PipelineState::uploadState, ModelUploadState::failed(QStringLiteral("alt")));

    QList<PipelineRunner::OptionalUploadState> states;
    // Records the value of uploadState each time changed is signalled with the uploadState flag.
    QObject::connect(m_runner.get(), &PipelineRunner::changed, [&](PipelineState::Fields fields) {
        if (fields.testFlag(PipelineState::Field::uploadState))
            states.append(m_runner->uploadState());
    });

    m_runner->watchUpload(folder);
    const TaskHandlePointer first = m_runner->uploadWatch();
    m_runner->watchUpload(folder);
    ASSERT_TRUE(settleUploadWatch());
    // The extra 50 ms gives the cancelled first watch time to emit any late signal or log line, so
    // the single-line check also covers it.
    QTest::qWait(50);

    // Each start clears the state first; the first poll may already be answered.
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.first(), std::nullopt);
    EXPECT_TRUE(first->isCancelled());
    EXPECT_NE(m_runner->uploadWatch(), first);
    EXPECT_EQ(m_runner->uploadState(), ModelUploadState::uploaded());
    EXPECT_FALSE(m_runner->uploadIsSlow());
    EXPECT_EQ(logLines(), QStringList{QStringLiteral("iCloud: Upload abgeschlossen.")});
}

// With a probe reporting 2,500,000,000 bytes free, no backup is made and the log reports 2 GB.
// With 9,000,000,000 bytes the backup is made. pruneWorkFolders(2, …) then trashes only Ilse-V1 of
// the three work folders.
TEST_F(PlacingRunnerTest, BackupAndWorkFolderLinesReachTheRunLog)
{
    writeModel(finished(), "neu");
    m_runner->setFreeSpaceProbe([](const QString &) { return qint64(2'500'000'000); });
    await(m_runner->backupModel(finished(), QStringLiteral("Ilse-V2"), 3));
    m_runner->setFreeSpaceProbe([](const QString &) { return qint64(9'000'000'000); });
    await(m_runner->backupModel(finished(), QStringLiteral("Ilse-V2"), 3));

    const QString backup = dataFolderPath() + QStringLiteral("/Sicherung/Ilse/Ilse-V2");
    EXPECT_EQ(treeOf(backup), treeOf(finished()));

    for (const char *name : {"Ilse-V1", "Ilse-V2", "Ilse-V3"})
        QDir().mkpath(dataFolderPath() + QStringLiteral("/work/") + QString::fromUtf8(name));
    await(m_runner->pruneWorkFolders(2, QStringLiteral("Ilse-V3")));

    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("Keine Sicherungskopie angelegt: nur noch 2 GB frei."),
                                       QStringLiteral("Sicherungskopie angelegt: ") + backup,
                                       QStringLiteral("Alten Arbeitsordner in den Papierkorb gelegt: Ilse-V1"),
                                       QStringLiteral("1 alte Arbeitsordner aufgeräumt (pro Person bleiben die 2 neuesten).")}));
}

// The settings point at the Mac folder, at one phone folder and at one local-only device. The
// runner is reset before the folder manager is replaced, because it was built on the old manager.
// The new runner then picks up these settings.
TEST_F(PlacingRunnerTest, TheStartUpClearingSettlesTheSharedFolderAndEveryPhonesFolderAndAPlacingRightAfterItWorks)
{
    const QString phones = path(QStringLiteral("Telefon"));
    m_settings->setSharedFolderPath(mac());
    m_settings->setDeviceFolders({{QStringLiteral("AB12"), phones}, {QStringLiteral("CD34"), SharedFolderManager::localOnly()}});
    m_runner.reset();
    m_folders = std::make_unique<SharedFolderManager>(*m_settings);
    m_runner = std::make_unique<PipelineRunner>(*m_folders, m_network);
    // Placings killed right after the old model was set aside.
    writeModel(person(QStringLiteral("Ilse")) + QStringLiteral("/.Ilse-V1.wird-ersetzt/Ilse-V1"), "alt");
    writeModel(person(QStringLiteral("Ilse")) + QStringLiteral("/.Ilse-V1.wird-abgelegt"), "halb");
    const QString bertold = phones + QStringLiteral("/WhisperModelle/Bertold");
    writeModel(bertold + QStringLiteral("/.Bertold-V2.wird-ersetzt/Bertold-V2"), "alt");
    writeModel(path(QStringLiteral("Sicherung/Ilse/Ilse-V2")), "gesichert");

    // The clearing is not awaited. The placing right after it must succeed, while the phone folder
    // is checked by waiting, since its clearing may finish later.
    m_runner->clearPlacingLeftovers();
    const ModelPlacement::Outcome outcome = await(
        m_runner->placeModel(path(QStringLiteral("Sicherung/Ilse/Ilse-V2")), QStringLiteral("Ilse-V2"), mac()));

    // The error is only dereferenced in the failure message, which is built only when the
    // assertion fails.
    ASSERT_TRUE(outcome.placed()) << outcome.error->description.toStdString();
    EXPECT_EQ(entryNames(person(QStringLiteral("Ilse"))), (QStringList{"Ilse-V1", "Ilse-V2"}));
    EXPECT_EQ(readFile(person(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V1/AudioEncoder.mlmodelc/weights.bin")), "alt");
    EXPECT_TRUE(QTest::qWaitFor([&] { return entryNames(bertold) == QStringList{QStringLiteral("Bertold-V2")}; }, 5000));
    EXPECT_TRUE(trashedNames().isEmpty());
}

// In this case the new Ilse-V1 is already in place and the set-aside old one waits for the Trash,
// which refuses. The clearing must still finish, and the placing must still succeed. The refused
// folder stays intact with its "alt" contents, and the Trash stays empty.
TEST_F(PlacingRunnerTest, AStartUpClearingThatTheTrashRefusesEndsAndAPlacingRightAfterItStillGoesIn)
{
    m_settings->setSharedFolderPath(mac());
    m_runner.reset();
    m_folders = std::make_unique<SharedFolderManager>(*m_settings);
    m_runner = std::make_unique<PipelineRunner>(*m_folders, m_network);
    // A placing killed after the new model went in: the old one waits for the Trash.
    writeModel(person(QStringLiteral("Ilse")) + QStringLiteral("/.Ilse-V1.wird-ersetzt/Ilse-V1"), "alt");
    writeModel(person(QStringLiteral("Ilse")) + QStringLiteral("/Ilse-V1"), "neu");
    writeModel(path(QStringLiteral("Sicherung/Ilse/Ilse-V2")), "gesichert");
    const FailingTrashNotes failing(EIO);

    // clearPlacingLeftovers returns a QFuture. qWaitFor runs the event loop until it finishes or 5
    // s pass.
    QFuture<void> clearing = m_runner->clearPlacingLeftovers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return clearing.isFinished(); }, 5000)) << "the clearing never ended";
    const ModelPlacement::Outcome outcome = await(
        m_runner->placeModel(path(QStringLiteral("Sicherung/Ilse/Ilse-V2")), QStringLiteral("Ilse-V2"), mac()));

    ASSERT_TRUE(outcome.placed()) << outcome.error->description.toStdString();
    EXPECT_EQ(entryNames(person(QStringLiteral("Ilse"))), (QStringList{".Ilse-V1.wird-ersetzt", "Ilse-V1", "Ilse-V2"}));
    EXPECT_EQ(readFile(person(QStringLiteral("Ilse")) + QStringLiteral("/.Ilse-V1.wird-ersetzt/Ilse-V1/AudioEncoder.mlmodelc/weights.bin")), "alt");
    EXPECT_TRUE(trashedNames().isEmpty());
}

} // namespace
