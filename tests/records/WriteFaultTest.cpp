/*
 * Drives three record writers into write failures: the training history, the practice file and the
 * sent sentences. The failures are a file size limit, a small tmpfs that fills up, and a history
 * writer killed at a random moment. Each Writer first stores a small old file, then tries to store
 * a larger one. Afterwards the old bytes must still be in place, and the folder must hold no extra
 * temporary or set-aside entry.
 */
#include "records/PracticeFile.h"
#include "records/SentSentences.h"
#include "records/TrainingHistory.h"

#include "FaultInjection.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include <random>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

// A fixed time gives every writer the same dates.
const QDateTime kNow(QDate(2025, 3, 1), QTime(14, 5, 9), QTimeZone::utc());

// Both error values are set, so stored entries carry those optional fields.
TrainingHistory::FinishedRun run(const QString &model, qint64 recordings)
{
    TrainingHistory::FinishedRun finished;
    finished.model = model;
    finished.recordings = recordings;
    finished.validationError = 0.25;
    finished.testListError = 0.2;
    return finished;
}

// One hard word plus sentenceCount sentences; the count decides how large the written file gets.
PracticeFile practice(int sentenceCount)
{
    PracticeFile file;
    file.model = QStringLiteral("Ilse-V3");
    file.createdAt = kNow;
    file.source = QStringLiteral("Satzbank");
    file.hardWords = {HardWord{QStringLiteral("Straße"), 7, 3, {QStringLiteral("Strasse")}}};
    for (int i = 0; i < sentenceCount; ++i)
        file.sentences.append(PracticeSentence{QStringLiteral("Satz Nummer %1 über die Straße.").arg(i),
                                               QStringLiteral("Straße")});
    return file;
}

QStringList manySentences(const QString &stem, int count)
{
    QStringList sentences;
    for (int i = 0; i < count; ++i)
        sentences.append(QStringLiteral("%1 %2 ist ein Satz, den das Telefon schon hatte.").arg(stem).arg(i));
    return sentences;
}

// Each writer of a file a person would miss, given the file and something new to store.
struct Writer {
    const char *name;
    const char *fileName;
    // Creates the old file that must survive the failed write of writeNew.
    std::function<void(const QString &)> writeOld;
    // Writes more than the old file holds; returns whether the writer reported success
    // (true where it reports nothing).
    std::function<bool(const QString &)> writeNew;
};

const QList<Writer> &writers()
{
    static const QList<Writer> list{
        {"training history", "training-history.json",
         [](const QString &file) { TrainingHistory::record(file, run(QStringLiteral("Ilse-V1"), 100), kNow); },
         [](const QString &file) {
             // Adds 58 runs with new model names, so the history grows beyond the old file instead
             // of replacing one entry.
             for (int v = 2; v < 60; ++v)
                 TrainingHistory::record(file, run(QStringLiteral("Ilse-V%1").arg(v), 100 + 50 * v), kNow);
             return true;
         }},
        {"practice file", "NeueSaetze-Ilse-V3.json",
         [](const QString &file) { ASSERT_TRUE(practice(2).write(file)); },
         [](const QString &file) { return practice(400).write(file); }},
        {"sent sentences", "sent-sentences.json",
         [](const QString &file) {
             SentSentences::record(file, manySentences(QStringLiteral("Alt"), 3), QStringLiteral("Ilse"));
         },
         [](const QString &file) {
             SentSentences::record(file, manySentences(QStringLiteral("Neu"), 400), QStringLiteral("Ilse"));
             return true;
         }},
    };
    return list;
}

class RecordWriteFaultTest : public TempDirTest {};

} // namespace

TEST_F(RecordWriteFaultTest, AWriteCutShortByTheFileSizeLimitLeavesThePreviousFile)
{
    for (const Writer &writer : writers()) {
        SCOPED_TRACE(writer.name);
        const QString folder = path(QString::fromLatin1(writer.name));
        const QString file = folder + QLatin1Char('/') + QLatin1String(writer.fileName);
        writer.writeOld(file);
        const QByteArray old = readFile(file);
        ASSERT_FALSE(old.isEmpty());
        const QStringList before = entryNames(folder);

        // Room for the old file again, not for the new one.
        const int result = runWithFileSizeLimit(rlim_t(old.size()), [&] { return writer.writeNew(file) ? 1 : 0; });

        EXPECT_GE(result, 0) << "the writer died";
        EXPECT_EQ(readFile(file), old);
        // Comparing the folder listings catches any temporary or set-aside file that a failed
        // write leaves behind.
        EXPECT_EQ(entryNames(folder), before) << "a temporary or set-aside file was left behind";
    }
}

TEST_F(RecordWriteFaultTest, APracticeFileThatCantBeWrittenIsReportedAsNotWritten)
{
    const QString file = path(QStringLiteral("NeueSaetze-Ilse-V3.json"));
    ASSERT_TRUE(practice(2).write(file));
    // With a 1024-byte limit the 400-sentence file can't be written, and write must return false,
    // so the function returns 0.
    EXPECT_EQ(runWithFileSizeLimit(1024, [&file] { return practice(400).write(file) ? 1 : 0; }), 0);
}

TEST_F(RecordWriteFaultTest, ADiskThatFillsUpLeavesThePreviousFile)
{
    const QString mountPoint = path(QStringLiteral("klein"));
    const SmallTmpfs tmpfs(mountPoint, 64);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();

    for (const Writer &writer : writers()) {
        SCOPED_TRACE(writer.name);
        const QString folder = mountPoint + QLatin1Char('/') + QString::fromLatin1(writer.name);
        const QString file = folder + QLatin1Char('/') + QLatin1String(writer.fileName);
        writer.writeOld(file);
        const QByteArray old = readFile(file);
        ASSERT_FALSE(old.isEmpty());
        const QString filler = mountPoint + QStringLiteral("/fueller");
        // The disk is filled only after the old file exists. The filler is removed at the end of
        // each round, so the next writer has room for its old file.
        fillUp(filler);
        const QStringList before = entryNames(folder);

        writer.writeNew(file);

        EXPECT_EQ(readFile(file), old);
        EXPECT_EQ(entryNames(folder), before) << "a temporary or set-aside file was left behind";
        QFile::remove(filler);
    }
}

TEST_F(RecordWriteFaultTest, AKilledHistoryWriterLeavesAHistoryThatStillReadsWhole)
{
    const QString file = path(QStringLiteral("training-history.json"));
    // A long history, so each rewrite takes a while.
    QJsonArray history;
    for (int v = 1; v <= 400; ++v) {
        TrainingHistory::Entry entry;
        entry.model = QStringLiteral("Person%1-V1").arg(v);
        entry.person = QStringLiteral("person%1").arg(v);
        entry.date = kNow;
        entry.recordings = 100;
        history.append(*entry.toJson());
    }
    writeFile(file, QJsonDocument(history).toJson());
    ASSERT_EQ(TrainingHistory::load(file).size(), 400);

    // A fixed seed makes the kill moments the same on every run.
    std::mt19937 random(20250301);
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // The loop never ends on its own: it keeps recording and alternates between two model
        // names, so the history grows by at most two entries however often it is rewritten.
        ASSERT_TRUE(killAtRandomMoment(random, 5, 80, [&file] {
            for (qint64 i = 0;; ++i)
                TrainingHistory::record(file, run(QStringLiteral("Ilse-V%1").arg(i % 2 + 1), 1000 + i), kNow);
        }));
        // The old or the new history, whole: every entry decodes, and nothing was moved aside.
        const QList<TrainingHistory::Entry> entries = TrainingHistory::load(file);
        // The range is 400 entries plus at most V1 and V2. A file set aside as "unlesbar" would
        // mean that load had found a broken history.
        EXPECT_GE(entries.size(), 400);
        EXPECT_LE(entries.size(), 402);
        for (const QString &name : entryNames(path()))
            EXPECT_FALSE(name.contains(QLatin1String("unlesbar"))) << name.toStdString();
    }
}
