#include "sharedfolder/FolderWatch.h"

#include "TestSupport.h"
#include "WaitUntil.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

using namespace Halvora;
using namespace HalvoraTest;
using namespace std::chrono_literals;

namespace {

class FolderWatchTest : public TempDirTest {
protected:
    static constexpr std::chrono::milliseconds kDelay = 200ms;

    QString folder(const QString &name) const
    {
        QDir().mkpath(path(name));
        return path(name);
    }
};

TEST_F(FolderWatchTest, AStreamOfNewFilesAsksForAFewScansNotOnePerFile)
{
    const QString inbox = folder(QStringLiteral("Talvo"));
    FolderWatch watch(kDelay);
    QSignalSpy wanted(&watch, &FolderWatch::scanWanted);
    watch.watch({inbox});

    // 30 files over about 600 ms.
    for (int i = 0; i < 30; ++i) {
        writeFile(inbox + QStringLiteral("/Paket-%1.mireldb").arg(i), "{}");
        QTest::qWait(20);
    }
    ASSERT_TRUE(waitUntil([&] { return wanted.count() > 0; }, 2000));
    QTest::qWait(3 * int(kDelay.count()));
    EXPECT_GE(wanted.count(), 2);
    EXPECT_LE(wanted.count(), 5);
}

TEST_F(FolderWatchTest, OnlyTheFoldersLastGivenAreWatched)
{
    const QString left = folder(QStringLiteral("links"));
    const QString right = folder(QStringLiteral("rechts"));
    FolderWatch watch(kDelay);
    QSignalSpy wanted(&watch, &FolderWatch::scanWanted);
    watch.watch({left, right});
    watch.watch({right});
    EXPECT_EQ(watch.folders(), QStringList{right});

    writeFile(left + QStringLiteral("/a.geraet"), "{}");
    QTest::qWait(3 * int(kDelay.count()));
    EXPECT_EQ(wanted.count(), 0);

    writeFile(right + QStringLiteral("/a.geraet"), "{}");
    EXPECT_TRUE(waitUntil([&] { return wanted.count() == 1; }, 2000));
    // A folder that is not there is not watched.
    watch.watch({right, path(QStringLiteral("weg"))});
    EXPECT_EQ(watch.folders(), QStringList{right});
}

TEST_F(FolderWatchTest, AScanIsAskedForWhenAWaitIsOverWithoutAnyChange)
{
    FolderWatch watch(10s);
    QSignalSpy wanted(&watch, &FolderWatch::scanWanted);
    watch.watch({folder(QStringLiteral("Downloads"))});
    watch.scanWithin(5000);
    // The shorter wait wins.
    watch.scanWithin(50);
    watch.scanWithin(4000);
    EXPECT_TRUE(waitUntil([&] { return wanted.count() == 1; }, 1000));
    QTest::qWait(100);
    EXPECT_EQ(wanted.count(), 1);
}

} // namespace
