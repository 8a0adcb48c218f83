// Whole runs from phone data in a shared folder to a model placed back in it, against the
// app's stand-in scripts.
#include "StageTestSupport.h"

#include "SharedFolderFixture.h"

#include "pipeline/PlacingByHand.h"
#include "records/ModelFolders.h"
#include "records/PracticeFile.h"
#include "records/TrainingHistory.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Halvora;

namespace HalvoraTest {
namespace {

// Each test starts from a shared folder with three phones: two codes for one person and one code
// for another person. Each phone has a device file and an otherwise equal package. Only the first
// person's packages form the training source, and the other package is kept to prove it is left
// alone.
class EndToEndTest : public StageTest {
protected:
    EndToEndTest()
    {
        m_shared = path(QStringLiteral("Talvo"));
        SharedFolderFixture folder(m_shared);
        const Phone ilseOld{QStringLiteral("Ilse"), QStringLiteral("AB12")};
        const Phone ilseNew{QStringLiteral("Ilse"), QStringLiteral("CD34")};
        const Phone bertold{QStringLiteral("Bertold"), QStringLiteral("EF56")};
        PackageContent content;
        content.sentences = 4;
        content.words = 5;
        content.testItems = 2;
        content.audioBytes = 19244;
        const QDateTime stamp(QDate(2026, 3, 1), QTime(10, 15), Qt::UTC);
        for (const Phone &phone : {ilseOld, ilseNew, bertold}) {
            folder.addDeviceFile(phone);
            // The device ID and the item prefix follow the phone, so the three packages differ
            // only in those.
            content.deviceID = phone.code;
            content.idPrefix = phone.itemName();
            const QString package = folder.addPackage(phone, stamp, content);
            if (phone.person == QLatin1String("Ilse"))
                m_ilsePackages.append(package);
            else
                m_bertoldPackage = package;
        }
        // Each phone's folder is the shared folder, as the folder choice records it.
        useDeviceFolders({{ilseOld.code, m_shared}, {ilseNew.code, m_shared}, {bertold.code, m_shared}});
        m_source = TrainingSource::collection(QStringLiteral("Ilse"), m_ilsePackages);
    }

    // A folder manager and runner that start from these device folders, as after a restart.
    void useDeviceFolders(const SharedFolderManager::TextMap &folders)
    {
        m_settings->setDeviceFolders(folders);
        // The old runner is dropped before the folder manager it was built on is replaced.
        m_runner.reset();
        m_folders = std::make_unique<SharedFolderManager>(*m_settings);
        m_runner = std::make_unique<PipelineRunner>(*m_folders, m_network);
        // The new runner needs the test's clock, its cleanup counter and the run hooks again; none
        // of them carries over from the runner it replaces.
        m_runner->setClock([this] { return m_now; });
        m_runner->setPackageCleanup([this] { ++m_cleanups; });
        m_runner->setRunHooks(m_hooks);
    }

    QString placed(const QString &model) const { return m_shared + QStringLiteral("/WhisperModelle/Ilse/") + model; }
    void expectPlaced(const QString &model)
    {
        SCOPED_TRACE(model.toStdString());
        // A model counts as placed when no required file is missing from its folder, its practice
        // file lies beside it, and a backup with config.json exists in the data folder.
        EXPECT_TRUE(ModelFolders::missingFiles(ModelFolders::requiredFiles(), placed(model)).isEmpty());
        EXPECT_TRUE(QFile::exists(m_shared + QStringLiteral("/WhisperModelle/Ilse/") + PracticeFile::fileName(model)));
        EXPECT_TRUE(QFile::exists(m_data + QStringLiteral("/Sicherung/Ilse/") + model + QStringLiteral("/config.json")));
    }
    void expectNothingPlacedOrLost()
    {
        // Nothing exists under the person's model folder, and the other person's package is still
        // there.
        EXPECT_FALSE(QFileInfo::exists(m_shared + QStringLiteral("/WhisperModelle/Ilse")));
        EXPECT_TRUE(QFile::exists(m_bertoldPackage));
    }

    QString m_shared;
    QStringList m_ilsePackages;
    QString m_bertoldPackage;
};

TEST_F(EndToEndTest, ABaseRunPlacesTheModelWithEverythingThePhoneReads)
{
    runSize(ModelSize::base);

    ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    // Both of the person's phone codes, in this order, and not the other person's.
    EXPECT_EQ(m_runner->trainedDeviceIDs(), (QStringList{QStringLiteral("AB12"), QStringLiteral("CD34")}));
    EXPECT_TRUE(m_runner->exportedToSharedFolder());
    expectPlaced(QStringLiteral("Ilse-V1"));
    EXPECT_TRUE(QFile::exists(m_shared + QStringLiteral("/WhisperModelle/Ilse/Lernkurve.csv")));
    EXPECT_TRUE(m_runner->practicePublished());
    const QList<TrainingHistory::Entry> history = TrainingHistory::load();
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0].model, QStringLiteral("Ilse-V1"));
    // The history's recording count equals the run summary's, and the run did use recordings.
    EXPECT_EQ(history[0].recordings, m_runner->lastRunSummary()->recordings);
    EXPECT_GT(history[0].recordings, 0);
    // Bertold's data is neither read nor touched.
    EXPECT_TRUE(QFile::exists(m_bertoldPackage));
    // The other phone's code appears nowhere in the log.
    EXPECT_FALSE(m_runner->log().contains(QStringLiteral("EF56")));
    EXPECT_FALSE(m_runner->log().contains(PlacingByHand::note(false)));

    // The log file on disk, not only the log in memory, holds every stage header and the final
    // line.
    const QByteArray log = logFileBytes();
    for (const char *line : {"— Aufnahmen werden aufbereitet —", "— Sprachmodell wird trainiert —", "— Modell wird fürs iPhone aufbereitet —",
                             "— Übungssätze für schwierige Wörter —", "— Fertig machen —", "Fertig! Das Modell liegt in: "})
        EXPECT_TRUE(log.contains(line)) << line;
    // This log text can arrive after the run has returned, so it is polled for up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(m_runner->log().contains(QStringLiteral("iCloud")), 10000);
}

// Without a Mac folder for the run's phones nothing is placed: the model is backed up, and
// the log says that it must be placed by hand.
TEST_F(EndToEndTest, AModelForPhonesWithoutAMacFolderIsBackedUpAndSaysItGoesByHand)
{
    // Phone codes that are unusable as folder names and have no folder at all, and a phone whose
    // folder stays on this machine. Either way the run has no shared folder to place the model
    // into.
    const struct {
        const char *name;
        QStringList codes;
        bool localOnly;
    } cases[] = {
        {"unusable phone codes", {QStringLiteral(".."), QStringLiteral(".ver"), QStringLiteral("$(touch x)")}, false},
        {"a phone kept on this Mac", {QStringLiteral("GH78")}, true},
    };
    const QDateTime stamp(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolderFixture folder(m_shared);
        QStringList packages;
        SharedFolderManager::TextMap folders;
        for (const QString &code : c.codes) {
            packages.append(folder.addPackage(Phone{QStringLiteral("Ilse"), code}, stamp));
            // Only the local-only case gets map entries; the other leaves the map empty.
            if (c.localOnly)
                folders.insert(code, SharedFolderManager::localOnly());
        }
        useDeviceFolders(folders);
        await(m_runner->run(TrainingSource::collection(QStringLiteral("ilse"), packages), QStringLiteral("Ilse-V1"),
                            ModelSize::base, RunKind::full));

        ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
        EXPECT_EQ(m_runner->finishedModelName(), QStringLiteral("Ilse-V1"));
        EXPECT_FALSE(m_runner->exportedToSharedFolder());
        EXPECT_FALSE(m_runner->saveError());
        EXPECT_FALSE(QFileInfo::exists(m_shared + QStringLiteral("/WhisperModelle")));
        // The backup is made even though nothing reaches the shared folder.
        EXPECT_TRUE(QFile::exists(m_data + QStringLiteral("/Sicherung/Ilse/Ilse-V1/config.json")));
        // Exactly one warning, carrying the note that matches this case, local-only or not.
        EXPECT_EQ(countInLog(QStringLiteral("⚠️ ") + PlacingByHand::note(c.localOnly)), 1) << m_runner->log().toStdString();
        // The packages are removed so the next case starts without them.
        for (const QString &package : std::as_const(packages))
            QFile::remove(package);
    }
}

TEST_F(EndToEndTest, ASecondRunIsComparedWithTheFirstAndBothStay)
{
    runSize(ModelSize::base, QStringLiteral("Ilse-V1"));
    ASSERT_EQ(m_runner->errorMessage(), std::nullopt);
    // nextModelName finds Ilse-V1 in the shared folder and gives the next version, Ilse-V2.
    runSize(ModelSize::base, ModelFolders::nextModelName(QStringLiteral("Ilse"), m_shared));

    ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    EXPECT_EQ(m_runner->finishedModelName(), QStringLiteral("Ilse-V2"));
    ASSERT_TRUE(m_runner->comparison().has_value());
    EXPECT_EQ(m_runner->comparison()->oldName, QStringLiteral("Ilse-V1"));
    expectPlaced(QStringLiteral("Ilse-V1"));
    expectPlaced(QStringLiteral("Ilse-V2"));
    EXPECT_EQ(TrainingHistory::load().size(), 2);
    // Both work folders are kept: two per person.
    EXPECT_TRUE(QFile::exists(work(QStringLiteral("model/model.safetensors"), QStringLiteral("Ilse-V1"))));
    EXPECT_TRUE(QFile::exists(work(QStringLiteral("model/model.safetensors"), QStringLiteral("Ilse-V2"))));
}

TEST_F(EndToEndTest, AFailedConversionIsRepeatedOnItsOwnAndThenPlaced)
{
    // Without @once every conversion attempt fails, so the run ends with the conversion error.
    faults("generate_model=exit");
    runSize(ModelSize::base);
    ASSERT_EQ(m_runner->errorMessage(), QStringLiteral("Umwandeln fürs iPhone fehlgeschlagen – siehe Log."));
    expectNothingPlacedOrLost();
    ASSERT_TRUE(m_runner->canConvertAgain());

    // With the faults cleared, only the conversion is run again, on the training that was kept.
    faults("");
    runSize(ModelSize::base, QStringLiteral("Ilse-V1"), RunKind::convertOnly);

    ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    expectPlaced(QStringLiteral("Ilse-V1"));
    // The history gets its single entry only from the run that placed the model.
    EXPECT_EQ(TrainingHistory::load().size(), 1);
    // The training ran once, in the first run.
    EXPECT_EQ(countInLog(QStringLiteral("— Sprachmodell wird trainiert —")), 1);
}

TEST_F(EndToEndTest, QueuedRunsPlaceBaseThenSmall)
{
    // One call queues both sizes; as the placed folders show, the second size gets the next
    // version name.
    await(m_runner->runQueuedSizes(m_source, QStringLiteral("Ilse-V1"), {ModelSize::base, ModelSize::small}));

    ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    expectPlaced(QStringLiteral("Ilse-V1"));
    expectPlaced(QStringLiteral("Ilse-V2"));
    const QList<TrainingHistory::Entry> history = TrainingHistory::load();
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].size, QStringLiteral("base"));
    EXPECT_EQ(history[1].size, QStringLiteral("small"));
}

TEST_F(EndToEndTest, AFailureInAStageNamesItAndPlacesNothing)
{
    // One failure in training and one in conversion, each with its message and the stage the
    // runner is expected to name.
    const struct {
        const char *faults;
        QString message;
        QString stage;
    } cases[] = {
        {"train_whisper=exit", QStringLiteral("Training fehlgeschlagen – siehe Log."), QStringLiteral("Sprachmodell wird trainiert")},
        {"generate_model=missing:AudioEncoder.mlmodelc",
         QStringLiteral("Umwandeln fürs iPhone unvollständig – es fehlt: AudioEncoder.mlmodelc. Bitte das Training noch einmal starten."),
         QStringLiteral("Modell wird fürs iPhone aufbereitet")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.faults);
        faults(c.faults);
        runSize(ModelSize::base);
        EXPECT_EQ(m_runner->errorMessage(), c.message);
        EXPECT_EQ(m_runner->failedStageName(), c.stage);
        // The run's last log line is the error message behind the FEHLER: prefix.
        EXPECT_EQ(logLines().last(), QStringLiteral("FEHLER: ") + c.message);
        expectNothingPlacedOrLost();
        // A failed run adds no history entry.
        EXPECT_TRUE(TrainingHistory::load().isEmpty());
        // The work folder stays for a look, or a repeat of the conversion.
        EXPECT_TRUE(QFile::exists(work(QStringLiteral("training.log"))));
    }
}

} // namespace
} // namespace HalvoraTest
