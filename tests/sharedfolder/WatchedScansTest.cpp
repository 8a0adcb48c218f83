#include "FaultInjection.h"
#include "ScanTestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

// The scans the watch starts for changes on disk, let go by hand so that no count depends
// on how fast the machine is.
class WatchedScansTest : public ScanTest {
protected:
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};

    // A started manager whose watch holds its scans back, after its first scan.
    std::unique_ptr<ManagerUnderTest> startWatching(const QString &folder) const
    {
        auto manager = makeScanner(folder);
        manager->setWatchDelay(heldBackWatch);
        manager->start();
        EXPECT_TRUE(settleStatistics(*manager));
        return manager;
    }
};

TEST_F(WatchedScansTest, AMoveThatFailedIsTriedAgainOnlyOnAnActivationOrAChangeOfTheExport)
{
    SharedFolderFixture talvo = macFolder();
    talvo.addDeviceFile(ilse);
    const QString personFolder = talvo.addFolder(QStringLiteral("ModellTraining/Ilse"));
    // Downloads lies on another file system whose volume can't take the export's copy.
    const QString name = exportFileName(ilse, ago(60));
    const QString exported = downloads().addFile(name, QByteArray(1024 * 1024, 'x'), ago(60));
    // The same export sent again, a little larger.
    const QString sentAgain =
        SharedFolderFixture(path(QStringLiteral("Vorrat"))).addFile(name, QByteArray(1100 * 1024, 'x'), ago(30));
    const FileSizeLimit fullVolume(256 * 1024);
    ASSERT_TRUE(fullVolume.holds());
    const AnotherFileSystem downloadsElsewhere(downloads().root());

    const auto manager = startWatching(talvo.root());
    EXPECT_EQ(AnotherFileSystem::tries(), 1);

    // Each step tries the move once: its failed copy comes and goes in the watched person
    // folder, and the scan that this asks for leaves the export alone.
    const struct {
        const char *step;
        std::function<void()> make;
        int watchedScans;
    } steps[] = {
        {"an activation", [&] { manager->refresh(); }, 1},
        {"the export sent again",
         [&] {
             QFile::remove(exported);
             QFile::rename(sentAgain, exported);
         },
         2},
        {"another activation", [&] { manager->refresh(); }, 1},
    };
    int tries = AnotherFileSystem::tries();
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.make();
        ASSERT_TRUE(settleStatistics(*manager));
        EXPECT_EQ(watchedScansUntilQuiet(*manager), step.watchedScans);
        EXPECT_EQ(AnotherFileSystem::tries(), ++tries);
        EXPECT_TRUE(QFileInfo::exists(exported));
        EXPECT_TRUE(entryNames(personFolder).isEmpty()) << "a partial copy was left behind";
    }
}

TEST_F(WatchedScansTest, TheFolderInUseGoingAndComingBackIsSeenWithoutAnActivation)
{
    SharedFolderFixture talvo = macFolder();
    talvo.addDeviceFile(ilse);
    talvo.addPackage(ilse, ago(3600));
    const QString folder = talvo.root();
    const QString away = path(QStringLiteral("Talvo-alt"));
    const QString elsewhere = path(QStringLiteral("Sicherung/Talvo"));
    QDir().mkpath(path(QStringLiteral("Sicherung")));

    const auto manager = startWatching(folder);
    ASSERT_EQ(manager->deviceReports().size(), 1);

    const struct {
        const char *step;
        std::function<void()> make;
        bool there;
    } steps[] = {
        {"renamed away", [&] { QDir().rename(folder, away); }, false},
        {"renamed back", [&] { QDir().rename(away, folder); }, true},
        {"removed",
         [&] {
             ASSERT_TRUE(Files::copyItem(folder, elsewhere));
             QDir(folder).removeRecursively();
         },
         false},
        {"put back", [&] { QDir().rename(elsewhere, folder); }, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.make();
        EXPECT_GE(watchedScansUntilQuiet(*manager), 1);
        EXPECT_EQ(manager->folderPath(), folder);
        EXPECT_EQ(manager->deviceReports().size(), step.there ? 1 : 0);
        EXPECT_EQ(manager->collections().size(), step.there ? 1 : 0);
        // The folder card and the start screen read these.
        EXPECT_EQ(manager->currentFolderHasPhoneData(), step.there);
        EXPECT_EQ(manager->currentFolderLooksShared(), step.there);
    }
}

} // namespace
