/*
 * Tests the stage that turns the phones' packages into one manifest for training. RecordingJobs
 * reads a four-character phone code from each package name and plans one library import per code,
 * plus one for names without a usable code. A single export file instead gets one conversion job.
 * The stage runs the jobs in order and joins their per-phone manifests line by line into
 * manifest.jsonl. It fails, keeping the pieces, when a manifest cannot be read or the joined one
 * cannot be written. The readers must also give up at once on a pipe instead of waiting for a
 * writer.
 */
#include "StageTestSupport.h"

#include "pipeline/PracticeStage.h"
#include "pipeline/RecordingJobs.h"

#include "FaultInjection.h"

#include <QDir>
#include <QFile>

using namespace Halvora;

namespace HalvoraTest {
namespace {

class RecordingsStageTest : public DriverTest {
protected:
    // The conversion folder inside the work folder of the default first model name.
    QString converted() const { return m_data + QStringLiteral("/work/Ilse-V1/converted"); }
};

// Opening a FIFO for reading would wait for a writer. Both readers must report it unreadable and
// come back within the time endsInTime allows.
TEST(ManifestReaders, APipeInPlaceOfAManifestIsUnreadableAtOnce)
{
    QTemporaryDir dir;
    const QString manifest = dir.filePath(QStringLiteral("manifest-AB12.jsonl"));
    writeFile(manifest, "{\"text\": \"Der Hund läuft\"}\n");
    const QString pipe = dir.filePath(QStringLiteral("manifest-CD34.jsonl"));
    ASSERT_TRUE(makePipe(pipe));

    RecordingJobs::Joined joined;
    // Starts with a text in the list, so the check below shows that readOwnTexts really returned
    // an empty list.
    QStringList texts{QStringLiteral("vorher")};
    EXPECT_TRUE(endsInTime([&] {
            joined = RecordingJobs::joinManifests({manifest, pipe});
            texts = PracticeStage::readOwnTexts(pipe);
        },
        {pipe}));
    // The pipe is reported by name, and no bytes are returned, not even those of the readable
    // manifest before it.
    EXPECT_EQ(joined.unreadable, pipe);
    EXPECT_TRUE(joined.bytes.isEmpty());
    EXPECT_TRUE(texts.isEmpty());
}

// The code is the part just before "-ModellTraining". It must be exactly four ASCII letters or
// digits. Its case is kept, the name before it is optional, and a timestamp after it is allowed.
// Five characters, a dot or a non-ASCII letter make the name unusable.
TEST(RecordingJobs, OnlyFourLettersOrDigitsCountAsAPhoneCode)
{
    const struct {
        const char *file;
        std::optional<QString> code;
    } cases[] = {
        {"/s/Ilse-AB12-ModellTraining.mireldb", QStringLiteral("AB12")},
        {"/s/Ilse-ab12-ModellTraining-20260301-101500.mireldb", QStringLiteral("ab12")},
        {"/s/AB12-ModellTraining.mireldb", QStringLiteral("AB12")},
        {"/s/Ilse-..-ModellTraining.mireldb", std::nullopt},
        {"/s/Ilse-AB123-ModellTraining.mireldb", std::nullopt},
        {"/s/Ilse-A.12-ModellTraining.mireldb", std::nullopt},
        {"/s/Ilse-ÄB12-ModellTraining.mireldb", std::nullopt},
        {"/s/Urlaub.mireldb", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(RecordingJobs::deviceCode(QString::fromUtf8(c.file)), c.code);
    }
}

// Jobs are sorted by plain character order of the code, so AB12 comes before cd34 because 'A'
// sorts before 'c'. The job for unusable names comes last.
TEST(RecordingJobs, OneImportJobPerPhoneInPlainCodeOrder)
{
    const QStringList packages{
        QStringLiteral("/s/Ilse-cd34-ModellTraining-20260301-101500.mireldb"), QStringLiteral("/s/Ilse-AB12-ModellTraining.mireldb"),
        QStringLiteral("/s/Urlaub.mireldb"), QStringLiteral("/s/Ilse-cd34-ModellTraining.mireldb"),
        QStringLiteral("/s/Ilse-..-ModellTraining.mireldb"),
    };
    const TrainingSource source = TrainingSource::collection(QStringLiteral("k"), packages);
    // Lists each usable code once, in the order it first appears, and leaves out names without a
    // code.
    EXPECT_EQ(RecordingJobs::deviceCodes(source), (QStringList{QStringLiteral("cd34"), QStringLiteral("AB12")}));

    const RecordingJobs::Paths paths{QStringLiteral("/r/convert_mireldb.py"), QStringLiteral("/r/library_import.py"),
                                     QStringLiteral("/w/converted"), QStringLiteral("/d/library")};
    // The cd34 job carries both cd34 packages in the order they were given.
    const QList<RecordingJobs::Job> jobs = RecordingJobs::jobs(source, paths);
    ASSERT_EQ(jobs.size(), 3);
    // The argument order is: script, --library with the code's library folder, --manifest with the
    // code's manifest in the conversion folder, then one --package pair per package.
    EXPECT_EQ(jobs[0].arguments,
              (QStringList{QStringLiteral("/r/library_import.py"), QStringLiteral("--library"), QStringLiteral("/d/library/AB12"),
                           QStringLiteral("--manifest"), QStringLiteral("/w/converted/manifest-AB12.jsonl"),
                           QStringLiteral("--package"), packages[1]}));
    // mid(2) skips the script and the --library flag.
    EXPECT_EQ(jobs[1].arguments.mid(2), (QStringList{QStringLiteral("/d/library/cd34"), QStringLiteral("--manifest"),
                                                     QStringLiteral("/w/converted/manifest-cd34.jsonl"), QStringLiteral("--package"),
                                                     packages[0], QStringLiteral("--package"), packages[3]}));
    // Names without a usable code are imported together, never cleaned up by code.
    EXPECT_EQ(jobs[2].library, QStringLiteral("/d/library/unbekannt"));
    // mid(5) skips the script and the --library and --manifest pairs.
    EXPECT_EQ(jobs[2].arguments.mid(5), (QStringList{QStringLiteral("--package"), packages[2], QStringLiteral("--package"), packages[4]}));

    // A single file needs no import: one conversion job gets the file and the conversion folder.
    // It has no per-phone manifest to join, since its output is already the manifest.
    const QList<RecordingJobs::Job> single =
        RecordingJobs::jobs(TrainingSource::file(QStringLiteral("/s/Ilse-AB12-ModellTraining.mireldb")), paths);
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(single[0].arguments, (QStringList{QStringLiteral("/r/convert_mireldb.py"),
                                                QStringLiteral("/s/Ilse-AB12-ModellTraining.mireldb"), QStringLiteral("/w/converted")}));
    EXPECT_TRUE(single[0].deviceManifest.isEmpty());
}

// The fake import writes its manifest to $4, the value after --manifest. AB12's manifest ends
// without a line break, so the join must add one before cd34's lines follow.
TEST_F(RecordingsStageTest, ACollectionIsImportedPhoneByPhoneAndJoinedLineByLine)
{
    // The first phone's manifest lacks its final line break.
    script(QStringLiteral("library_import"),
           "man=$4\ncase \"$man\" in *AB12*) printf '{\"a\":1}\\n{\"a\":2}' > \"$man\";; *) printf '{\"b\":1}\\n' > \"$man\";; esac\n");
    const QString first = package(QStringLiteral("cd34"));
    const QString second = package(QStringLiteral("AB12"));
    runToEnd(TrainingSource::collection(QStringLiteral("Ilse"), {first, second}));

    EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
    const QStringList ran = callsOf(QStringLiteral("library_import"));
    ASSERT_EQ(ran.size(), 2);
    // AB12 is imported first, although cd34 was listed first.
    EXPECT_TRUE(ran[0].contains(QStringLiteral("--library ") + m_data + QStringLiteral("/library/AB12 ")));
    EXPECT_TRUE(ran[1].contains(QStringLiteral("--manifest ") + converted() + QStringLiteral("/manifest-cd34.jsonl")));
    // The missing line break after AB12's last line has been added.
    EXPECT_EQ(readFile(converted() + QStringLiteral("/manifest.jsonl")), QByteArray("{\"a\":1}\n{\"a\":2}\n{\"b\":1}\n"));
    // After the join, only the joined manifest remains; the per-phone manifests are gone.
    EXPECT_EQ(QDir(converted()).entryList(QDir::Files), QStringList{QStringLiteral("manifest.jsonl")});
}

TEST_F(RecordingsStageTest, AnExportFileIsConvertedByOneJob)
{
    const QString exportFile = package(QStringLiteral("AB12"));
    runToEnd(TrainingSource::file(exportFile));

    EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
    EXPECT_EQ(callsOf(QStringLiteral("convert_mireldb")), QStringList{QStringLiteral("convert_mireldb ") + exportFile + QLatin1Char(' ') + converted()});
    EXPECT_EQ(readFile(converted() + QStringLiteral("/manifest.jsonl")), QByteArray("{\"from\":\"export\"}\n"));
}

// AB12's import succeeds and cd34's exits with 2. The run fails in the recordings stage, logs the
// script's output once, keeps AB12's manifest and writes no joined manifest.
TEST_F(RecordingsStageTest, AFailingJobEndsTheRunAndLeavesTheEarlierManifest)
{
    script(QStringLiteral("library_import"), "man=$4\necho '{}' > \"$man\"\ncase \"$man\" in *cd34*) echo 'Paket kaputt'; exit 2;; esac\n");
    runToEnd(TrainingSource::collection(QStringLiteral("Ilse"), {package(QStringLiteral("AB12")), package(QStringLiteral("cd34"))}));

    EXPECT_EQ(m_runner->errorMessage(), QStringLiteral("Aufbereiten der Aufnahmen fehlgeschlagen – siehe Log."));
    EXPECT_EQ(m_runner->failedStageName(), QStringLiteral("Aufnahmen werden aufbereitet"));
    EXPECT_EQ(countInLog(QStringLiteral("Paket kaputt")), 1);
    EXPECT_TRUE(QFile::exists(converted() + QStringLiteral("/manifest-AB12.jsonl")));
    EXPECT_FALSE(QFile::exists(converted() + QStringLiteral("/manifest.jsonl")));
}

// Both a folder in the manifest's place and a manifest that was never written end in the same
// message naming cd34's manifest. AB12's manifest keeps its content.
TEST_F(RecordingsStageTest, AManifestThatCannotBeReadFailsTheStageAndIsKept)
{
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"a folder in its place", "man=$4\ncase \"$man\" in *cd34*) mkdir -p \"$man\";; *) echo '{}' > \"$man\";; esac\n"},
        {"never written", "man=$4\ncase \"$man\" in *cd34*) ;; *) echo '{}' > \"$man\";; esac\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        script(QStringLiteral("library_import"), c.body);
        runToEnd(TrainingSource::collection(QStringLiteral("Ilse"), {package(QStringLiteral("AB12")), package(QStringLiteral("cd34"))}));

        EXPECT_EQ(m_runner->errorMessage(),
                  QStringLiteral("Konnte das Manifest manifest-cd34.jsonl nicht lesen – es bleibt im Arbeitsordner liegen."));
        EXPECT_EQ(readFile(converted() + QStringLiteral("/manifest-AB12.jsonl")), QByteArray("{}\n"));
        EXPECT_FALSE(QFile::exists(converted() + QStringLiteral("/manifest.jsonl")));
    }
}

// A folder with a child where the joined manifest should go makes writing it fail. The error
// message names that write failure, and the phone's manifest stays.
TEST_F(RecordingsStageTest, AJoinedManifestThatCannotBeWrittenKeepsThePhonesManifests)
{
    // A folder where the joined manifest goes.
    script(QStringLiteral("library_import"), "man=$4\necho '{}' > \"$man\"\nmkdir -p \"${man%/*}/manifest.jsonl/x\"\n");
    runToEnd(TrainingSource::collection(QStringLiteral("Ilse"), {package(QStringLiteral("AB12"))}));

    ASSERT_TRUE(m_runner->errorMessage().has_value());
    EXPECT_TRUE(m_runner->errorMessage()->startsWith(QStringLiteral("Konnte das gemeinsame Manifest nicht schreiben: ")));
    EXPECT_TRUE(QFile::exists(converted() + QStringLiteral("/manifest-AB12.jsonl")));
}

// With the app's own stand-in scripts, so the training answers a missing manifest as it would.
using RecordingsWithStandInsTest = StageTest;

// With no packages there is no job and nothing to join. The stage passes, and the training script
// runs once and fails because the manifest is missing.
TEST_F(RecordingsWithStandInsTest, ACollectionWithoutPackagesGoesOnToTheTrainingWhichFailsForWantOfAManifest)
{
    runToEnd(TrainingSource::collection(QStringLiteral("ilse"), {}));

    EXPECT_TRUE(scriptCalls(QStringLiteral("library_import")).isEmpty());
    EXPECT_TRUE(scriptCalls(QStringLiteral("convert_mireldb")).isEmpty());
    EXPECT_FALSE(QFile::exists(work(QStringLiteral("converted/manifest.jsonl"))));
    ASSERT_EQ(scriptCalls(QStringLiteral("train_whisper")).size(), 1);
    EXPECT_EQ(m_runner->errorMessage(), QStringLiteral("Training fehlgeschlagen – siehe Log."));
    EXPECT_EQ(m_runner->failedStageName(), QStringLiteral("Sprachmodell wird trainiert"));
    // Nothing was logged in between: no job ran and nothing was joined.
    const int stageHeader = logIndex(QStringLiteral("— Aufnahmen werden aufbereitet —"));
    ASSERT_GE(stageHeader, 0);
    EXPECT_EQ(logIndex(QStringLiteral("— Sprachmodell wird trainiert —")), stageHeader + 1);
}

// The phone's library folder is a symbolic link to a folder outside the data folder. The stage
// fails before any import is started.
TEST_F(RecordingsStageTest, ALibraryFolderThatLeadsOutOfTheDataFolderIsNeverHandedToTheImport)
{
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    QDir().mkpath(m_data + QStringLiteral("/library"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), m_data + QStringLiteral("/library/AB12")));
    runToEnd(TrainingSource::collection(QStringLiteral("Ilse"), {package(QStringLiteral("AB12"))}));

    EXPECT_EQ(m_runner->errorMessage(), QStringLiteral("Aufbereiten der Aufnahmen fehlgeschlagen – siehe Log."));
    EXPECT_TRUE(calls().isEmpty());
    // The link is removed at the end of the test.
    QFile::remove(m_data + QStringLiteral("/library/AB12"));
}

} // namespace
} // namespace HalvoraTest
