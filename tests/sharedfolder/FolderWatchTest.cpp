/*
 * Tests FolderWatch, which turns file system changes in watched folders, or in the entry of one
 * watched item, into a pending scan and a scanWanted signal after a delay. Many changes before the
 * signal share one scan, and scanWithin can bring the scan closer, the shortest wait winning.
 * Tests built with heldBackWatch release the pending scan themselves through letScanGo, then pump
 * the event loop once to take in any changes still queued, and check that nothing new is pending.
 * watch replaces the watched folders and drops those that do not exist; watchItem watches one
 * path's own entry and stops with nullopt.
 */
#include "sharedfolder/FolderWatch.h"

#include "SharedFolderTestSupport.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <functional>

using namespace Halvora;
using namespace HalvoraTest;
using namespace std::chrono_literals;

namespace {

class FolderWatchTest : public TempDirTest {
protected:
    QString folder(const QString &name) const
    {
        // The mkpath result is not checked; a folder that could not be made shows up later as an
        // unwatched one.
        QDir().mkpath(path(name));
        return path(name);
    }

    // The kernel queues a change's event while the change is made; one pass of the event
    // loop hands what is queued to the watch, however busy the machine is.
    static void takeQueuedChanges() { QCoreApplication::processEvents(); }

    // Lets the scan asked for go now, and waits for it.
    static void letScanGo(FolderWatch &watch, QSignalSpy &wanted)
    {
        // Counted before the release, so the wait is for exactly one more signal.
        const qsizetype before = wanted.count();
        watch.scanWithin(0);
        ASSERT_TRUE(waitUntil([&] { return wanted.count() == before + 1; }));
    }
};

TEST_F(FolderWatchTest, AStreamOfNewFilesAsksForOneScanAfterTheFirstOfThem)
{
    const QString inbox = folder(QStringLiteral("Talvo"));
    FolderWatch watch(heldBackWatch);
    QSignalSpy wanted(&watch, &FolderWatch::scanWanted);
    watch.watch({inbox});

    // Thirty files, with the queued changes taken in after each, must still end in one pending
    // scan.
    for (int i = 0; i < 30; ++i) {
        writeFile(inbox + QStringLiteral("/Paket-%1.mireldb").arg(i), "{}");
        takeQueuedChanges();
    }
    ASSERT_TRUE(waitUntil([&] { return watch.isScanPending(); }));
    letScanGo(watch, wanted);
    // Changes queued before the scan went are taken in after it; none of them may ask for another.
    takeQueuedChanges();
    // Every change rode along with the one scan.
    EXPECT_FALSE(watch.isScanPending());
    EXPECT_EQ(wanted.count(), 1);

    // A change after that scan asks for the next.
    writeFile(inbox + QStringLiteral("/Paket-30.mireldb"), "{}");
    EXPECT_TRUE(waitUntil([&] { return watch.isScanPending(); }));
}

TEST_F(FolderWatchTest, AScanIsAskedForOnceTheDelayAfterAChangeIsOver)
{
    const QString inbox = folder(QStringLiteral("Talvo"));
    // With a real 100 ms delay, the signal may not come sooner than that after the change.
    constexpr std::chrono::milliseconds delay = 100ms;
    FolderWatch watch(delay);
    QSignalSpy wanted(&watch, &FolderWatch::scanWanted);
    watch.watch({inbox});

    QElapsedTimer sinceChange;
    sinceChange.start();
    writeFile(inbox + QStringLiteral("/Paket.mireldb"), "{}");
    ASSERT_TRUE(waitUntil([&] { return wanted.count() == 1; }));
    EXPECT_GE(sinceChange.elapsed(), delay.count());
    EXPECT_FALSE(watch.isScanPending());
}

TEST_F(FolderWatchTest, OnlyTheFoldersLastGivenAreWatched)
{
    const QString left = folder(QStringLiteral("links"));
    const QString right = folder(QStringLiteral("rechts"));
    FolderWatch watch(heldBackWatch);
    watch.watch({left, right});
    // The second call replaces the first set; the left folder is no longer watched.
    watch.watch({right});
    EXPECT_EQ(watch.folders(), QStringList{right});

    writeFile(left + QStringLiteral("/a.geraet"), "{}");
    takeQueuedChanges();
    EXPECT_FALSE(watch.isScanPending());

    writeFile(right + QStringLiteral("/a.geraet"), "{}");
    EXPECT_TRUE(waitUntil([&] { return watch.isScanPending(); }));
    // A folder that is not there is not watched.
    watch.watch({right, path(QStringLiteral("weg"))});
    EXPECT_EQ(watch.folders(), QStringList{right});
}

TEST_F(FolderWatchTest, AScanIsAskedForWhenAWaitIsOverWithoutAnyChange)
{
    // The 10 s delay would not end within the wait, so the signal comes from the 50 ms wait asked
    // for, not from the later 4000.
    FolderWatch watch(10s);
    QSignalSpy wanted(&watch, &FolderWatch::scanWanted);
    watch.watch({folder(QStringLiteral("Downloads"))});
    watch.scanWithin(5000);
    // The shorter wait wins.
    watch.scanWithin(50);
    watch.scanWithin(4000);
    EXPECT_TRUE(waitUntil([&] { return wanted.count() == 1; }));
    EXPECT_FALSE(watch.isScanPending());
    EXPECT_EQ(wanted.count(), 1);
}

TEST_F(FolderWatchTest, TheItemWatchedSeesItsOwnEntryGoAndComeBackAndNothingElseBesideIt)
{
    const QString cloud = folder(QStringLiteral("Cloud"));
    const QString talvo = folder(QStringLiteral("Cloud/Talvo"));
    const QString away = cloud + QStringLiteral("/Talvo-alt");
    FolderWatch watch(heldBackWatch);
    QSignalSpy wanted(&watch, &FolderWatch::scanWanted);
    watch.watchItem(talvo);

    // Each step makes one change and says whether the watched item itself was touched, and so
    // whether a scan must follow.
    const struct {
        const char *step;
        std::function<void()> change;
        bool scan;
    } steps[] = {
        {"a file beside it", [&] { writeFile(cloud + QStringLiteral("/Notiz.txt"), "x"); }, false},
        {"a folder beside it", [&] { QDir().mkpath(cloud + QStringLiteral("/Fotos")); }, false},
        {"a file inside it", [&] { writeFile(talvo + QStringLiteral("/a.geraet"), "{}"); }, false},
        {"renamed away", [&] { QDir().rename(talvo, away); }, true},
        {"something else beside it", [&] { QDir().remove(cloud + QStringLiteral("/Notiz.txt")); }, false},
        {"back under its name", [&] { QDir().rename(away, talvo); }, true},
        {"removed", [&] { QDir(talvo).removeRecursively(); }, true},
        {"made anew", [&] { QDir().mkpath(talvo); }, true},
        {"its folder above gone", [&] { QDir(cloud).removeRecursively(); }, true},
        {"a folder on the way back", [&] { QDir().mkpath(cloud); }, false},
        {"back with its folder above", [&] { QDir().mkpath(talvo); }, true},
    };
    // After every step, with or without a scan, one pass of queued changes must leave nothing
    // pending; a stray event from a neighbour would show here.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        if (step.scan) {
            ASSERT_TRUE(waitUntil([&] { return watch.isScanPending(); }));
            letScanGo(watch, wanted);
        }
        takeQueuedChanges();
        EXPECT_FALSE(watch.isScanPending());
    }

    // Without an item nothing is watched for it.
    watch.watchItem(std::nullopt);
    QDir(talvo).removeRecursively();
    takeQueuedChanges();
    EXPECT_FALSE(watch.isScanPending());
}

} // namespace
