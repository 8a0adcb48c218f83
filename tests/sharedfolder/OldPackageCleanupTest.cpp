/*
 * Tests the manager's clean-up, which moves a device's packages older than the newest complete
 * imported one into the Trash. Each test lays out packages in a shared-folder fixture and writes
 * an import record that lists which packages were imported as they are and which one was complete.
 * It then scans, calls trashOlderPackages and awaits the number moved. Checks are made per file:
 * the package left its place and sits in the Trash exactly once, the note counts the moves, and
 * the scan that follows no longer lists what was moved.
 */
#include "platform/FileServices.h"
#include "sharedfolder/SharedFolderManager.h"

#include "OccupiedPool.h"
#include "ScanTestSupport.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;

// Adds Trash helpers, two devices of one person and a ready-made superseded state to the scan
// fixture; each test then builds its own packages and import records on top.
class OldPackageCleanupTest : public ScanTest {
protected:
    // The Trash outlives a test when the suite runs in one process.
    void SetUp() override
    {
        ScanTest::SetUp();
        QDir(trash()).removeRecursively();
    }
    void TearDown() override
    {
        QDir(trash()).removeRecursively();
        ScanTest::TearDown();
    }
    static QString trash()
    {
        // The Trash sits under the generic data location. The last test shows that trashed items
        // end up in a subfolder of it, by taking the parent folder of a trashed probe file.
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    }

    // Same person, different device codes: clean-up is decided per device code, so the second
    // device's packages are a control that must stay.
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    const Phone ilsePad{QStringLiteral("Ilse"), QStringLiteral("CD34")};

    // Everything a person would miss: the test folder and the Trash.
    QStringList everything() const { return {path(), trash()}; }

    // Builds the exact note expected after a clean-up: the count, then the singular wording only
    // when count is 1 and the plural otherwise, then a fixed sentence. For example, note(2) begins
    // "2 ältere Dateien".
    static QString note(int count)
    {
        return QString::number(count) + (count == 1 ? QStringLiteral(" ältere Datei") : QStringLiteral(" ältere Dateien"))
            + QStringLiteral(" wurden in den Papierkorb gelegt, weil ein Paket mit dem kompletten Stand eingelesen ist.");
    }
    // True only when the file has left its place and exactly one Trash item has its name, so a
    // plain deletion or a second copy in the Trash both fail.
    static bool inTrash(const QString &file)
    {
        return !QFile::exists(file) && trashedItemsNamed(QFileInfo(file).fileName()).size() == 1;
    }
    // The file is still there and nothing of that name is in the Trash, so a copy-then-trash would
    // also fail.
    static bool inPlace(const QString &file)
    {
        return QFile::exists(file) && trashedItemsNamed(QFileInfo(file).fileName()).isEmpty();
    }

    // Ilse's older package and her newer, complete one, both imported as they are, scanned
    // by a manager that shows an earlier note.
    struct Superseded {
        SharedFolderFixture folder;
        QString older;
        QString newer;
        std::unique_ptr<ManagerUnderTest> manager;
    };
    // The older package is dated May 1 and the newer one May 3; only the newer one carries the
    // complete flag, so the older one is the single candidate for the Trash.
    Superseded superseded() const
    {
        // The manager slot is filled after the scan setup below; the struct owns it, so the
        // manager lives as long as the returned value.
        Superseded made{macFolder(), {}, {}, {}};
        made.older = made.folder.addPackage(ilse, utc(2024, 5, 1));
        made.newer = made.folder.addPackage(ilse, utc(2024, 5, 3));
        writeLibraryRecord(ilse.code, 2, {importedAsIs(made.older), importedAsIs(made.newer, true)});
        made.manager = makeScanner(made.folder.root());
        scan(*made.manager);
        // Set after the scan, so any later change to the note can only come from the clean-up.
        made.manager->setMovedNote(QStringLiteral("vorher"));
        return made;
    }
};

TEST_F(OldPackageCleanupTest, PackagesOlderThanTheNewestCompleteOneGoToTheTrash)
{
    SharedFolderFixture folder = macFolder();
    const QString p1 = folder.addPackage(ilse, utc(2024, 5, 1));
    const QString p2 = folder.addPackage(ilse, utc(2024, 5, 3));
    const QString p3 = folder.addPackage(ilse, utc(2024, 5, 5));
    const QString p4 = folder.addPackage(ilse, utc(2024, 5, 6));
    // Dates run p1 < p2 < p3 < p4 and only p2 is complete, so only p1 is older than the newest
    // complete package. p3 was imported but is newer, and p4 is not in the record at all; both
    // must stay.
    writeLibraryRecord(ilse.code, 5, {importedAsIs(p1), importedAsIs(p2, true), importedAsIs(p3)});
    // Taken before the scan so that any file lost by the scan or by the clean-up shows up, not
    // just by the clean-up.
    const FileInventory before = FileInventory::of(everything());

    const auto manager = makeScanner(folder.root());
    scan(*manager);
    ASSERT_EQ(manager->collections().size(), 1);
    ASSERT_EQ(manager->collections().first().packages.size(), 4);

    // The count comes back through await, so the moves have finished before the checks below.
    EXPECT_EQ(await(manager->trashOlderPackages()), 1);
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_TRUE(inTrash(p1));
    for (const QString &kept : {p2, p3, p4})
        EXPECT_TRUE(inPlace(kept));
    EXPECT_EQ(manager->movedNote(), note(1));
    // The scan ran: the collection no longer lists the trashed package.
    EXPECT_EQ(paths(manager->collections().first().packages), (QStringList{p2, p3, p4}));
    // The clean-up must not store a shared-folder path in the settings as a side effect.
    EXPECT_FALSE(settings()->contains(Settings::name(Settings::Key::sharedFolderPath)));
    // Empty even though p1 changed place: the inventory covers the Trash too, so a move into it
    // counts as kept, while a deletion would not.
    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());

    // Nothing older is left: a second clean-up changes nothing.
    EXPECT_EQ(await(manager->trashOlderPackages()), 0);
    ASSERT_TRUE(settleStatistics(*manager));
    // The second call moved nothing, and the note stays note(1): a clean-up that moves nothing
    // writes no new note.
    EXPECT_EQ(manager->movedNote(), note(1));
}

TEST_F(OldPackageCleanupTest, TheMovesRunOnThePoolAndTheNoteAndTheScanFollowThem)
{
    Superseded pair = superseded();
    const QString &p1 = pair.older;
    const QString &p2 = pair.newer;
    ManagerUnderTest *const manager = pair.manager.get();
    // Counts scanned signals from here on, so the one scan started by the clean-up can be told
    // apart from the setup scan.
    QSignalSpy scanned(manager, &Manager::scanned);
    {
        // With no pool thread free the moves wait for one, and the main thread goes on.
        const OccupiedPool occupied;
        manager->trashOlderPackages();
        // Gives queued main-thread work a chance to run; had the moves run on this thread, p1
        // would already be gone.
        QCoreApplication::processEvents();
        EXPECT_TRUE(inPlace(p1)) << "the moves must run on the pool";
        EXPECT_EQ(manager->movedNote(), QStringLiteral("vorher")) << "the note follows the moves";
        EXPECT_FALSE(manager->isScanning()) << "the scan follows the moves";
    }
    // Only after the occupied pool is released at the end of the block can the moves run. Then the
    // note changes and exactly one scan follows.
    ASSERT_TRUE(waitUntil([&] { return manager->movedNote() == note(1) && scanned.count() == 1; }));
    EXPECT_TRUE(inTrash(p1));
    EXPECT_EQ(paths(manager->collections().first().packages), QStringList{p2});
}

TEST_F(OldPackageCleanupTest, TheNewestCompletePackageDecidesAndOthersPhonesStay)
{
    SharedFolderFixture folder = macFolder();
    const QString p1 = folder.addPackage(ilse, utc(2024, 5, 1));
    const QString full1 = folder.addPackage(ilse, utc(2024, 5, 3));
    // Both full1 and full2 are complete. The newest, full2 from May 5, decides, so p1 and full1 go
    // and the count is 2.
    const QString full2 = folder.addPackage(ilse, utc(2024, 5, 5));
    // The tablet's older packages stay: the phone's complete package says nothing of them.
    const QString pad1 = folder.addPackage(ilsePad, utc(2024, 4, 1));
    const QString pad2 = folder.addPackage(ilsePad, utc(2024, 4, 2));
    writeLibraryRecord(ilse.code, 5, {importedAsIs(p1), importedAsIs(full1, true), importedAsIs(full2, true)});
    // The tablet's record has no complete package, so none of its packages is a candidate.
    writeLibraryRecord(ilsePad.code, 2, {importedAsIs(pad1), importedAsIs(pad2)});
    const FileInventory before = FileInventory::of(everything());

    const auto manager = makeScanner(folder.root());
    scan(*manager);
    ASSERT_EQ(manager->collections().size(), 1);
    EXPECT_EQ(await(manager->trashOlderPackages()), 2);
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_TRUE(inTrash(p1));
    EXPECT_TRUE(inTrash(full1));
    for (const QString &kept : {full2, pad1, pad2})
        EXPECT_TRUE(inPlace(kept));
    EXPECT_EQ(manager->movedNote(), note(2));
    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());
}

TEST_F(OldPackageCleanupTest, NothingMovesWithoutAnImportRecordOrWhenAPackageChanged)
{
    SharedFolderFixture folder = macFolder();
    const QString p1 = folder.addPackage(ilse, utc(2024, 5, 1));
    const QString p2 = folder.addPackage(ilse, utc(2024, 5, 3));
    const auto manager = makeScanner(folder.root());
    scan(*manager);
    manager->setMovedNote(QStringLiteral("vorher"));

    // No record at all.
    EXPECT_EQ(await(manager->trashOlderPackages()), 0);
    ASSERT_TRUE(settleStatistics(*manager));

    // The older package grew after it was read.
    writeLibraryRecord(ilse.code, 2, {importedAsIs(p1), importedAsIs(p2, true)});
    // Appending a space keeps the date but changes the size, so p1 no longer matches what the
    // record says was imported as it is.
    writeDatedFile(p1, readFile(p1) + " ", utc(2024, 5, 1));
    EXPECT_EQ(await(manager->trashOlderPackages()), 0);
    ASSERT_TRUE(settleStatistics(*manager));

    // The complete package changed: there is no complete package.
    writeLibraryRecord(ilse.code, 2, {importedAsIs(p1), importedAsIs(p2, true)});
    // Now the only complete package no longer matches its record, so nothing has a newest complete
    // package to be measured against.
    writeDatedFile(p2, readFile(p2) + " ", utc(2024, 5, 3));
    EXPECT_EQ(await(manager->trashOlderPackages()), 0);
    ASSERT_TRUE(settleStatistics(*manager));

    EXPECT_TRUE(inPlace(p1));
    EXPECT_TRUE(inPlace(p2));
    EXPECT_EQ(manager->movedNote(), QStringLiteral("vorher")); // no note, no scan
}

TEST_F(OldPackageCleanupTest, APackageThatCannotBeTrashedStaysAndIsNotCounted)
{
    Superseded pair = superseded();
    const QString &p1 = pair.older;
    const QString &p2 = pair.newer;
    ManagerUnderTest *const manager = pair.manager.get();

    // A Trash whose "files" is no folder takes nothing in.
    QString probe;
    // A throwaway file is trashed only to learn where trashed files are kept on this system.
    const QString probeFile = pair.folder.addFile(QStringLiteral("probe.txt"), "x");
    ASSERT_TRUE(Files::moveToTrash(probeFile, &probe));
    const QString trashFiles = QFileInfo(probe).absolutePath();
    ASSERT_TRUE(QDir(trashFiles).removeRecursively());
    // A plain file takes the folder's place, so every move into the Trash fails.
    writeFile(trashFiles, "kein Ordner");

    const int moved = await(manager->trashOlderPackages());
    ASSERT_TRUE(settleStatistics(*manager));
    // The folder is put back right after the call and before any expectation, so later tests find
    // a working Trash.
    QFile::remove(trashFiles);
    QDir().mkpath(trashFiles);

    // Failed moves are not counted, and with zero moved no note is written.
    EXPECT_EQ(moved, 0);
    EXPECT_TRUE(QFile::exists(p1));
    EXPECT_TRUE(QFile::exists(p2));
    EXPECT_EQ(manager->movedNote(), QStringLiteral("vorher"));
}

} // namespace
