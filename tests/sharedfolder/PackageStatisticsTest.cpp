/*
 * Tests how package documents are turned into statistics and how the manager gathers them. The
 * first group feeds JSON straight to readPackageStats. It covers counts per sample category,
 * device memory and model, deleted IDs, bytes that are no package, the summary text, merging of
 * two results and the cache key. The second group scans with a reader held behind a ReadGate. This
 * makes visible that reads run in the background and start in one step, that results are cached by
 * key, that a changed or unreadable package is read again, and that a destroyed manager's results
 * reach no one.
 */
#include "sharedfolder/PackageStatistics.h"
#include "sharedfolder/SharedFolderManager.h"

#include "ScanTestSupport.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSignalSpy>
#include <QWaitCondition>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;

class PackageStatisticsTest : public ScanTest {
protected:
    // Writes the bytes under the test folder and returns the full path; writing the same name
    // again replaces the earlier document.
    QString writeDocument(const QString &name, const QByteArray &json) const
    {
        HalvoraTest::writeFile(path(name), json);
        return path(name);
    }
};

TEST_F(PackageStatisticsTest, CountsSamplesByCategory)
{
    const QString file = writeDocument(QStringLiteral("a.mireldb"), R"({"samples": [
        {"category": "trainingSentence"}, {"category": "testSet"}, {"category": "word"}, {}, 7,
        {"category": 5}, {"category": "TrainingSentence"}, "text"
    ]})");
    const std::optional<PackageStats> stats = SharedFolder::readPackageStats(file);
    ASSERT_TRUE(stats);
    // The fields are sentences, words, test items, deleted, memory in GB and model. Only the exact
    // "trainingSentence" counts as a sentence and only "testSet" as a test item. Every other
    // object counts as a word, whether its category is "word", missing, a number or differently
    // cased; that makes 4. The entries 7 and "text" are not objects and are skipped.
    EXPECT_EQ(*stats, (PackageStats{1, 4, 1, 0, std::nullopt, std::nullopt}));
}

TEST_F(PackageStatisticsTest, ReadsDeviceAndDeletions)
{
    struct Case {
        const char *name;
        const char *json;
        PackageStats expected;
    };
    // Every case is a JSON object, so each one must give statistics, even if only zeros. Memory
    // turns from MB into GB by dividing by 1024: 6144 gives 6.0 and 3840.0 gives 3.75. Zero,
    // negative, fractional or text memory gives none. An empty model counts as no model. Deleted
    // IDs count entries, whether in an array or an object.
    const Case cases[] = {
        {"device", R"({"device": {"memoryMB": 6144, "model": "iPhone15,2"}})", {0, 0, 0, 0, 6.0, QStringLiteral("iPhone15,2")}},
        {"memory zero", R"({"device": {"memoryMB": 0, "model": "iPhone15,2"}})", {0, 0, 0, 0, std::nullopt, QStringLiteral("iPhone15,2")}},
        {"memory as text", R"({"device": {"memoryMB": "6144"}})", {}},
        {"memory fraction", R"({"device": {"memoryMB": 6144.5}})", {}},
        {"memory written with a point", R"({"device": {"memoryMB": 3840.0}})", {0, 0, 0, 0, 3.75, std::nullopt}},
        {"negative memory", R"({"device": {"memoryMB": -1}})", {}},
        {"empty model", R"({"device": {"memoryMB": 4096, "model": ""}})", {0, 0, 0, 0, 4.0, std::nullopt}},
        {"device not an object", R"({"device": "iPhone15,2"})", {}},
        {"deleted as array", R"({"deletedIDs": ["a", "b"]})", {0, 0, 0, 2, std::nullopt, std::nullopt}},
        {"deleted as object", R"({"deletedIDs": {"a": 1, "b": 2}})", {0, 0, 0, 2, std::nullopt, std::nullopt}},
        {"deleted as number", R"({"deletedIDs": 2})", {}},
        {"samples not an array", R"({"samples": {"a": {}}})", {}},
        {"empty object", R"({})", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PackageStats> stats = SharedFolder::readPackageStats(writeDocument(QStringLiteral("p.mireldb"), c.json));
        ASSERT_TRUE(stats);
        EXPECT_EQ(*stats, c.expected);
    }
}

TEST_F(PackageStatisticsTest, NoStatisticsForWhatIsNotAPackageDocument)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    // Only a complete JSON object is a package document: a top-level array, a cut-off document or
    // trailing bytes after the object all give no statistics, and so does a missing file.
    const Case cases[] = {
        {"not JSON", "Hallo"},
        {"empty", ""},
        {"array", "[{\"category\": \"testSet\"}]"},
        {"cut off", R"({"samples": [{"category": "testSet"})"},
        {"trailing garbage", R"({"samples": []} x)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(SharedFolder::readPackageStats(writeDocument(QStringLiteral("p.mireldb"), c.bytes)));
    }
    EXPECT_FALSE(SharedFolder::readPackageStats(path(QStringLiteral("fehlt.mireldb"))));
}

TEST_F(PackageStatisticsTest, ReadsTheFixturesPackageFormat)
{
    PackageContent content;
    content.sentences = 3;
    content.words = 4;
    content.testItems = 2;
    content.deleted = 5;
    content.memoryMB = 8192;
    content.model = QStringLiteral("iPad13,4");
    const QString file = SharedFolderFixture(path()).addPackageFile(QStringLiteral("p.mireldb"), now(), content);
    EXPECT_EQ(SharedFolder::readPackageStats(file), (PackageStats{3, 4, 2, 5, 8.0, QStringLiteral("iPad13,4")}));
}

TEST_F(PackageStatisticsTest, SummaryText)
{
    struct Case {
        PackageStats stats;
        const char *text;
    };
    // Sentences and words are always shown, with singular or plural; test items and deletions
    // appear only when nonzero. The parts are joined by " · ", and counts carry no thousands
    // separator, as 1500 shows.
    const Case cases[] = {
        {{}, "0 Sätze · 0 Wörter"},
        {{1, 2, 3, 1, std::nullopt, std::nullopt}, "1 Satz · 2 Wörter · 3 Prüfliste · 1 gelöscht"},
        {{2, 1, 1, 0, std::nullopt, std::nullopt}, "2 Sätze · 1 Wort · 1 Prüfliste"},
        {{0, 1500, 0, 4, std::nullopt, std::nullopt}, "0 Sätze · 1500 Wörter · 4 gelöscht"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.stats.summary(), QString::fromUtf8(c.text));
    }
}

TEST_F(PackageStatisticsTest, MergedAddsCountsAndKeepsTheSmallestMemory)
{
    const PackageStats a{1, 2, 3, 4, 6.0, QStringLiteral("iPhone15,2")};
    const PackageStats b{10, 20, 30, 40, 3.75, QStringLiteral("iPhone12,1")};
    // The counts are added. Memory keeps the smaller value, and an absent value is skipped rather
    // than taken as zero. The model comes from the first argument that has one.
    EXPECT_EQ(PackageStats::merged(a, b), (PackageStats{11, 22, 33, 44, 3.75, QStringLiteral("iPhone15,2")}));
    const PackageStats none{};
    EXPECT_EQ(PackageStats::merged(a, none), (PackageStats{1, 2, 3, 4, 6.0, QStringLiteral("iPhone15,2")}));
    EXPECT_EQ(PackageStats::merged(none, b), (PackageStats{10, 20, 30, 40, 3.75, QStringLiteral("iPhone12,1")}));
    EXPECT_EQ(PackageStats::merged(none, none), PackageStats{});
}

TEST_F(PackageStatisticsTest, KeyHoldsPathDateAndSizeWithADecimalPoint)
{
    MireldbFile file{QStringLiteral("/x/a.mireldb"), QStringLiteral("a"), 12.0, std::nullopt};
    // The key is path, modification time in seconds since the epoch and size in MB, joined by "|".
    // With no date the time is written as 0.0, and whole numbers keep ".0".
    EXPECT_EQ(SharedFolder::statsKey(file), QStringLiteral("/x/a.mireldb|0.0|12.0"));
    file.modifiedAt = QDateTime::fromMSecsSinceEpoch(1714581000250, Qt::UTC);
    file.fileSizeMB = 0.000512;
    // 1714581000250 ms becomes 1714581000.25 seconds, and the small size is written out in full
    // rather than in exponent form.
    EXPECT_EQ(SharedFolder::statsKey(file), QStringLiteral("/x/a.mireldb|1714581000.25|0.000512"));
    file.fileSizeMB = 0;
    EXPECT_EQ(SharedFolder::statsKey(file), QStringLiteral("/x/a.mireldb|1714581000.25|0.0"));
}

// Holds every package read until the test lets it go, so the test sees reads while they run.
class ReadGate {
public:
    // Opening on destruction releases any reader still waiting, instead of leaving it to run out
    // its deadline.
    ~ReadGate() { open(); }
    void open() { setOpen(true); }
    void close() { setOpen(false); }
    // The returned reader captures this gate, so the gate must outlive every read started with it.
    Manager::PackageReader reader()
    {
        return [this](const QString &path) {
            QMutexLocker lock(&m_mutex);
            QDeadlineTimer deadline(20000);
            // The wait gives up after 20 s; wait returns false on timeout, which ends the loop,
            // and the read then goes ahead anyway.
            while (!m_open && m_changed.wait(&m_mutex, deadline)) {
            }
            // The lock is still held during the read itself, so reads behind one gate run one at a
            // time.
            return SharedFolder::readPackageStats(path);
        };
    }

private:
    void setOpen(bool open)
    {
        QMutexLocker lock(&m_mutex);
        m_open = open;
        // Wakes every waiting reader so that each one checks the flag again.
        m_changed.wakeAll();
    }

    QMutex m_mutex;
    QWaitCondition m_changed;
    bool m_open = false;
};

class PackageStatisticsScanTest : public ScanTest {
protected:
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
};

TEST_F(PackageStatisticsScanTest, AScanReadsEveryCollectionPackageOnceInTheBackground)
{
    SharedFolderFixture folder = macFolder();
    PackageContent content;
    content.sentences = 4;
    // Only the sentence count is set; the other expected values below come from the fixture's
    // defaults.
    const QString first = folder.addPackage(ilse, utc(2024, 5, 1), content);
    folder.addPackage(ilse, utc(2024, 5, 2));
    // This one lies outside a person folder, so the scan lists it as a single file and not in a
    // collection.
    const QString single = folder.addPackageFile(QStringLiteral("ModellTraining/Notizen.mireldb"), utc(2024, 5, 3));

    ReadGate gate;
    const auto manager = makeScanner(folder.root());
    manager->setPackageReader(gate.reader());
    QSignalSpy progress(manager.get(), &Manager::statsInProgressChanged);
    manager->refresh();
    ASSERT_TRUE(settleScans(*manager));
    // The scan itself never waits for a read, and starts them all in one step.
    EXPECT_EQ(manager->statsInProgress().size(), 2);
    EXPECT_TRUE(manager->packageStats().isEmpty());
    // Both reads are started together, so the in-progress set changes only once.
    EXPECT_EQ(progress.count(), 1);

    // Both keys are already in progress, so this scan starts no second read of either and sends no
    // signal.
    manager->refresh(); // nothing new to start
    ASSERT_TRUE(settleScans(*manager));
    EXPECT_EQ(progress.count(), 1);
    gate.open();
    ASSERT_TRUE(settleStatistics(*manager));

    EXPECT_EQ(manager->packageStats().size(), 2);
    ASSERT_EQ(manager->collections().size(), 1);
    const MireldbFile oldest = manager->collections().first().packages.first();
    ASSERT_EQ(oldest.path, first);
    // The oldest package in the collection is the one written with 4 sentences.
    EXPECT_EQ(manager->statsForFile(oldest), (PackageStats{4, 3, 1, 0, 6.0, QStringLiteral("iPhone15,2")}));
    // Single files get no statistics.
    ASSERT_EQ(manager->singleFiles().size(), 1);
    EXPECT_EQ(manager->singleFiles().first().path, single);
    EXPECT_FALSE(manager->statsForFile(manager->singleFiles().first()));

    // Cached: a later scan starts nothing.
    const qsizetype changes = progress.count();
    manager->refresh();
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_EQ(progress.count(), changes);
    EXPECT_TRUE(manager->statsInProgress().isEmpty());
}

TEST_F(PackageStatisticsScanTest, AChangedPackageIsReadAgain)
{
    SharedFolderFixture folder = macFolder();
    const QString package = folder.addPackage(ilse, utc(2024, 5, 1));
    ReadGate gate;
    gate.open();
    const auto manager = makeScanner(folder.root());
    manager->setPackageReader(gate.reader());
    scan(*manager);
    ASSERT_TRUE(manager->statsForFile(manager->collections().first().packages.first()));

    gate.close();
    // A new modification time gives a new key, so the cached result no longer matches and a read
    // starts under the new key.
    setModified(package, utc(2024, 5, 9));
    manager->refresh();
    ASSERT_TRUE(settleScans(*manager));
    const MireldbFile touched = manager->collections().first().packages.first();
    EXPECT_FALSE(manager->statsForFile(touched));
    EXPECT_TRUE(manager->statsInProgress().contains(SharedFolder::statsKey(touched)));
    gate.open();
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_TRUE(manager->statsForFile(touched));
}

TEST_F(PackageStatisticsScanTest, AnUnreadablePackageIsTriedAgainByTheNextScan)
{
    SharedFolderFixture folder = macFolder();
    // The file has an export's name and place but no JSON content, so the read fails and nothing
    // is stored for it.
    const QString broken = folder.addFile(QStringLiteral("ModellTraining/Ilse/") + exportFileName(ilse, utc(2024, 5, 1)),
                                          "kein JSON", utc(2024, 5, 1));
    const auto manager = makeScanner(folder.root());
    scan(*manager);
    EXPECT_TRUE(manager->packageStats().isEmpty());

    QSignalSpy progress(manager.get(), &Manager::statsInProgressChanged);
    manager->refresh();
    ASSERT_TRUE(settleStatistics(*manager));
    // A failed read leaves no result, so the next scan starts it again: one change adds the key to
    // the in-progress set, the other removes it.
    EXPECT_EQ(progress.count(), 2); // started and ended again
    EXPECT_TRUE(manager->packageStats().isEmpty());
}

TEST_F(PackageStatisticsScanTest, AManagerGoneBeforeTheReadEndsIsLeftAlone)
{
    SharedFolderFixture folder = macFolder();
    folder.addPackage(ilse, utc(2024, 5, 1));
    auto gone = makeScanner(folder.root());
    const auto other = makeScanner(folder.root());
    gone->refresh();
    other->refresh();
    // The manager's own reads have ended once it is destroyed; their results are then
    // delivered to nobody, and the other manager gets only what it read itself.
    gone.reset();
    // Delivers any results already queued, so that one meant for the destroyed manager would show
    // up now if it reached the wrong place.
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(settleStatistics(*other));
    EXPECT_EQ(other->packageStats().size(), 1);
    EXPECT_TRUE(other->statsInProgress().isEmpty());
}

} // namespace
