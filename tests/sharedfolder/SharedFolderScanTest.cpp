/*
 * Scan tests that build real folder layouts with SharedFolderFixture: a Mac folder, a Downloads
 * folder and Eingang in the data folder. makeScanner fixes the manager's clock and its Downloads
 * location; scan() refreshes and waits for the background statistics. The tests compare device
 * reports, names, folders, package lists, collections, notes and signals with what the layout
 * implies. Many of them take a FileInventory before the scan to prove afterwards that no file was
 * lost. A last fixture tests FolderListings, the per-folder cache of entries that a scan reads and
 * updates with its own moves.
 */
#include "environment/DataFolder.h"
#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/SharedFolderManager.h"

#include "ScanTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;

// Three phones for two persons: Ilse has AB12 and CD34, Bertold has EF56.
class SharedFolderScanTest : public ScanTest {
protected:
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    const Phone ilsePad{QStringLiteral("Ilse"), QStringLiteral("CD34")};
    const Phone bertold{QStringLiteral("Bertold"), QStringLiteral("EF56")};

    // The two roots whose files must all survive a scan: the test folder and Eingang in the data
    // folder.
    QStringList everything() const { return {path(), dataFolderPath() + QStringLiteral("/Eingang")}; }
    static QStringList keys(const QList<Collection> &collections)
    {
        QStringList list;
        for (const Collection &collection : collections)
            list.append(collection.key);
        return list;
    }
};

// Two persons, three phones, packages in place and loose, the phones' own items,
// a note left by a Mac, a cloud placeholder and exports waiting in Downloads.
TEST_F(SharedFolderScanTest, AFullFolderBecomesTheObservedState)
{
    // Builds two persons, three phones, packages in place and loose, the phones' own items, a
    // cloud placeholder and exports waiting in Downloads.
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse, QStringLiteral("iPhone15,2"), 6144, utc(2024, 5, 20));
    folder.addDeviceFile(ilsePad, QStringLiteral("iPad13,4"), 8192, utc(2024, 5, 21));
    folder.addDeviceItem(ilse);
    folder.addPlaceholder(bertold.itemName() + QStringLiteral(".mireldb"));

    const QString p1 = folder.addPackage(ilse, utc(2024, 5, 1));
    const QString p2 = folder.addPackage(ilsePad, utc(2024, 5, 3));
    const QString p3 = folder.addPackage(bertold, utc(2024, 5, 2));
    // Loose in "ModellTraining": sorted into the person's folder by the scan.
    const QString loose = folder.addExport(QStringLiteral("ModellTraining"), ilse, utc(2024, 5, 4));
    // A loose export at the top is a package; the phone's own full export is not.
    const QString topLevel = folder.addPackageFile(QStringLiteral("Sammlung.mireldb"), utc(2024, 4, 1));
    // Too deep, and the wrong letter case: not listed.
    folder.addExport(QStringLiteral("ModellTraining/Ilse/alt"), ilse, utc(2024, 3, 1));
    folder.addFile(QStringLiteral("ModellTraining/Ilse/Talvo-Ilse-AB12-ModellTraining.MIRELDB"), "{}", utc(2024, 3, 1));

    const QString arriving = downloads().addExport({}, bertold, utc(2024, 5, 5));
    // Two seconds before the manager's fixed now(), which is too young to move; arriving, dated in
    // May, is old enough.
    const QString young = downloads().addExport({}, ilse, ago(2));
    // Records 11 samples for AB12 and marks p1 as imported, which sets the collection's
    // sampleCount and importedFileNames.
    writeLibraryRecord(ilse.code, 11, {importedAsIs(p1)});

    // Taken before the move note is added, so removing the note does not count as a missing file.
    const FileInventory before = FileInventory::of(everything());
    // Removing it is the one change the scan may make besides moving files.
    folder.addMoveNote({QStringLiteral("Mac")}, QStringLiteral("iCloud Drive › Talvo-Neu"));
    const auto manager = makeScanner(folder.root());
    // Bertold has no device file; this mapping is what gives him a folder entry.
    manager->setDeviceFolder(bertold.code, folder.root());
    scan(*manager);

    // Device reports and names; the phones found here get this folder.
    EXPECT_EQ(manager->deviceReports().size(), 2);
    EXPECT_EQ(manager->deviceNames(), (Manager::TextMap{{ilse.code, QStringLiteral("Ilse")},
                                                        {ilsePad.code, QStringLiteral("Ilse")},
                                                        {bertold.code, QStringLiteral("Bertold")}}));
    EXPECT_EQ(manager->deviceFolders(), (Manager::TextMap{{ilse.code, folder.root()},
                                                          {ilsePad.code, folder.root()},
                                                          {bertold.code, folder.root()}}));
    // The scan changed the folders, so both maps were stored with three entries each.
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::deviceFolders)).toMap().size(), 3);
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::deviceNames)).toMap().size(), 3);

    // The Mac's own move note is gone.
    EXPECT_FALSE(manager->moveNote());
    EXPECT_FALSE(QFile::exists(folder.path(MoveNote::fileName())));

    // Arrivals: the settled export moved, the young one waits.
    const QString arrived = folder.path(QStringLiteral("ModellTraining/Bertold/") + QFileInfo(arriving).fileName());
    EXPECT_TRUE(QFile::exists(arrived));
    EXPECT_TRUE(QFile::exists(young));
    EXPECT_EQ(manager->movedNote(), QStringLiteral("„") + QFileInfo(arriving).fileName()
                                        + QStringLiteral("“ wurde aus „Downloads“ in den Ordner des Telefons verschoben."));
    EXPECT_TRUE(manager->arrivalNotes().isEmpty());
    EXPECT_TRUE(manager->newPeople().isEmpty());

    const QString sorted = folder.path(QStringLiteral("ModellTraining/Ilse/") + QFileInfo(loose).fileName());
    // Newest first by date: arrived (May 5), sorted (May 4), p2 (May 3), p3 (May 2), p1 (May 1),
    // topLevel (April 1).
    EXPECT_EQ(paths(manager->mireldbFiles()), (QStringList{arrived, sorted, p2, p3, p1, topLevel}));
    EXPECT_EQ(paths(manager->singleFiles()), QStringList{topLevel});

    // Collections are keyed by the lowercased person name and listed by key.
    ASSERT_EQ(keys(manager->collections()), (QStringList{QStringLiteral("bertold"), QStringLiteral("ilse")}));
    const Collection ilses = manager->collections().at(1);
    EXPECT_EQ(ilses.label, QStringLiteral("Ilse (AB12, CD34)"));
    // Inside a collection packages run oldest first. With p1 imported, p2 and sorted are new, so
    // newPackageCount is 2.
    EXPECT_EQ(paths(ilses.packages), (QStringList{p1, p2, sorted}));
    EXPECT_EQ(ilses.importedFileNames, QSet<QString>{QFileInfo(p1).fileName()});
    EXPECT_EQ(ilses.newPackageCount, 2);
    EXPECT_EQ(ilses.sampleCount, 11);

    // Statistics of every collection package, and what they say about the phones.
    EXPECT_EQ(manager->packageStats().size(), 5);
    // Memory is given in MB, so 6144 and 8192 become 6.0 and 8.0 GB, ordered by device code.
    EXPECT_EQ(manager->sortedDeviceInfos(ilses), (QList<DeviceInfo>{{ilse.code, 6.0, QStringLiteral("iPhone15,2")},
                                                                      {ilsePad.code, 8.0, QStringLiteral("iPad13,4")}}));
    EXPECT_EQ(SharedFolderManager::oldestDeviceModel(manager->deviceInfos(ilses)), QStringLiteral("iPad13,4"));

    // What the views show of the folder and the persons, found by the scan, not by them.
    EXPECT_EQ(manager->folderFacts(), (SharedFolder::FolderFacts{folder.root(), true, true}));
    const QList<KnownPerson> people = manager->knownPeople();
    ASSERT_EQ(people.size(), 2);
    // One summary per known person: Bertold with 0 samples, Ilse with the 11 recorded above.
    EXPECT_EQ(manager->importSummaries(), (Manager::ImportSummaries{{people.at(0).id(), {0, true}},
                                                                    {people.at(1).id(), {11, true}}}));

    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());
}

// Three settled exports move in the first scan. The note names them in move order, which follows
// the listing order, so the test sorts the names before comparing.
TEST_F(SharedFolderScanTest, ASecondScanFindsTheArrivalsInTheirNewPlaces)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    const QStringList waiting{downloads().addExport({}, ilse, utc(2024, 5, 1)),
                              downloads().addExport({}, ilse, utc(2024, 5, 2)),
                              downloads().addExport({}, ilse, utc(2024, 5, 3))};
    const FileInventory before = FileInventory::of(everything());
    const auto manager = makeScanner(folder.root());
    scan(*manager);
    // The names stand in the order of the moves, which is the order of the listing.
    const QString note = manager->movedNote().value_or(QString());
    const QString ending = QStringLiteral("“ wurde aus „Downloads“ in den Ordner des Telefons verschoben.");
    ASSERT_TRUE(note.startsWith(QStringLiteral("„")) && note.endsWith(ending)) << note.toStdString();
    // Drops the leading quote mark and the fixed ending, then splits on the separator between
    // names.
    QStringList named = note.mid(1, note.size() - 1 - ending.size()).split(QStringLiteral("“, „"));
    named.sort();
    EXPECT_EQ(named, (QStringList{QFileInfo(waiting.at(0)).fileName(), QFileInfo(waiting.at(1)).fileName(),
                                  QFileInfo(waiting.at(2)).fileName()}));
    const QStringList first = paths(manager->mireldbFiles());
    ASSERT_EQ(first.size(), 3);

    // Nothing is left to move, so the moved note clears and the list stays the same.
    scan(*manager);
    EXPECT_FALSE(manager->movedNote());
    EXPECT_EQ(paths(manager->mireldbFiles()), first);
    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());
}

// Ilse's mapping points to a folder that still exists and is kept. Bertold's points to a deleted
// folder and is replaced by the current root, which is also stored. The device file's name
// overwrites "Ilse alt".
TEST_F(SharedFolderScanTest, ADeviceFolderThatStillExistsIsKept)
{
    SharedFolderFixture current = macFolder();
    SharedFolderFixture other = macFolder(QStringLiteral("Anders"));
    current.addDeviceFile(ilse);
    current.addDeviceFile(bertold);
    const auto manager = makeScanner(current.root());
    manager->setDeviceFolder(ilse.code, other.root());
    manager->setDeviceFolder(bertold.code, path(QStringLiteral("gelöscht")));
    manager->setDeviceName(ilse.code, QStringLiteral("Ilse alt"));
    scan(*manager);
    EXPECT_EQ(manager->deviceFolders(), (Manager::TextMap{{ilse.code, other.root()}, {bertold.code, current.root()}}));
    EXPECT_EQ(manager->deviceNames().value(ilse.code), QStringLiteral("Ilse"));
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::deviceFolders)).toMap().value(bertold.code).toString(), current.root());
}

// The mapping already matched what the scan found, so the folders key is never written, while the
// names key is.
TEST_F(SharedFolderScanTest, DeviceFoldersAreStoredOnlyWhenTheScanChangedThem)
{
    SharedFolderFixture current = macFolder();
    current.addDeviceFile(ilse);
    const auto manager = makeScanner(current.root());
    manager->setDeviceFolder(ilse.code, current.root());
    scan(*manager);
    EXPECT_FALSE(settings()->contains(Settings::name(Settings::Key::deviceFolders)));
    EXPECT_TRUE(settings()->contains(Settings::name(Settings::Key::deviceNames)));
}

// Names read from another device folder fill only gaps. Ilse keeps "Ilse" over "Ilse-Neu", and
// Bertold gets a name. ZZ99 is local only, so there is no folder to read for it.
TEST_F(SharedFolderScanTest, NamesFromOtherDeviceFoldersOnlyFillGaps)
{
    SharedFolderFixture current = macFolder();
    SharedFolderFixture other = macFolder(QStringLiteral("Anders"));
    other.addDeviceItem(Phone{QStringLiteral("Ilse-Neu"), ilse.code});
    other.addDeviceItem(bertold);
    const auto manager = makeScanner(current.root());
    manager->setDeviceFolders({{ilse.code, other.root()}, {QStringLiteral("ZZ99"), Manager::localOnly()}});
    manager->setDeviceName(ilse.code, QStringLiteral("Ilse"));
    scan(*manager);
    EXPECT_EQ(manager->deviceNames(), (Manager::TextMap{{ilse.code, QStringLiteral("Ilse")}, {bertold.code, QStringLiteral("Bertold")}}));
    // Found there, but only the current folder hands out folders.
    EXPECT_FALSE(manager->deviceFolders().contains(bertold.code));
}

// Choosing the ModellTraining folder inside a Mac folder hands no phone its path.
TEST_F(SharedFolderScanTest, AFolderInsideModellTrainingGivesNoPhonesItsPath)
{
    SharedFolderFixture macOrdner = macFolder();
    macOrdner.addPackage(ilse, utc(2024, 5, 1));
    const QString inside = macOrdner.path(QStringLiteral("ModellTraining"));
    const auto manager = makeScanner(inside);
    scan(*manager);
    EXPECT_TRUE(manager->deviceFolders().isEmpty());
    EXPECT_TRUE(manager->deviceNames().isEmpty());
    // Its own "ModellTraining" doesn't exist.
    EXPECT_TRUE(manager->mireldbFiles().isEmpty());
    // The phone data of the Mac-Ordner above counts for it; it is no Mac-Ordner itself.
    EXPECT_EQ(manager->folderFacts(), (SharedFolder::FolderFacts{inside, true, false}));
}

// Without a folder the packages come from Eingang: the loose May 2 export is sorted into
// Eingang/Bertold and listed before the May 1 package. Bertold's name is read from his mapped
// folder.
TEST_F(SharedFolderScanTest, WithoutAFolderThePackagesComeFromEingang)
{
    SharedFolderFixture eingang(dataFolderPath() + QStringLiteral("/Eingang"));
    const QString package = eingang.addExport(QStringLiteral("Ilse"), ilse, utc(2024, 5, 1));
    const QString loose = eingang.addExport({}, bertold, utc(2024, 5, 2));
    SharedFolderFixture other = macFolder(QStringLiteral("Anders"));
    other.addDeviceItem(bertold);
    const auto manager = makeScanner();
    manager->setDeviceFolder(bertold.code, other.root());
    scan(*manager);
    EXPECT_EQ(manager->deviceNames(), (Manager::TextMap{{bertold.code, QStringLiteral("Bertold")}}));
    EXPECT_EQ(paths(manager->mireldbFiles()),
              (QStringList{eingang.path(QStringLiteral("Bertold/") + QFileInfo(loose).fileName()), package}));
    EXPECT_EQ(keys(manager->collections()), (QStringList{QStringLiteral("bertold"), QStringLiteral("ilse")}));
}

// A dangling link has no size and no date, so it gets 0.0 MB, no modifiedAt and a place after
// every dated file.
TEST_F(SharedFolderScanTest, AFileWithoutSizeOrDateIsListedLast)
{
    SharedFolderFixture folder = macFolder();
    const QString dated = folder.addPackage(ilse, utc(2024, 5, 1));
    const QString dangling = folder.path(QStringLiteral("ModellTraining/Ilse/Verweis.mireldb"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("nirgends")), dangling));
    const auto manager = makeScanner(folder.root());
    scan(*manager);
    ASSERT_EQ(manager->mireldbFiles().size(), 2);
    EXPECT_EQ(manager->mireldbFiles().first().path, dated);
    const MireldbFile last = manager->mireldbFiles().last();
    EXPECT_EQ(last.path, dangling);
    EXPECT_EQ(last.fileSizeMB, 0.0);
    EXPECT_FALSE(last.modifiedAt);
}

// A loose file whose name already exists in the person folder stays where it is and keeps its
// content. The report is sorted into a Report folder. Listing by date gives sortedReport (May 3),
// twin (May 2), inPlace (May 1).
TEST_F(SharedFolderScanTest, SortingLooseExportsNeverOverwrites)
{
    SharedFolderFixture folder = macFolder();
    const QString inPlace = folder.addPackage(ilse, utc(2024, 5, 1));
    // The same name again, loose: it stays where it is and both are listed.
    const QString twin = folder.addFile(QStringLiteral("ModellTraining/") + QFileInfo(inPlace).fileName(), "anders", utc(2024, 5, 2));
    const QString report = folder.addPackageFile(QStringLiteral("ModellTraining/Report-ModellTraining.mireldb"), utc(2024, 5, 3));
    const FileInventory before = FileInventory::of(everything());
    const auto manager = makeScanner(folder.root());
    scan(*manager);
    EXPECT_EQ(HalvoraTest::readFile(twin), QByteArray("anders"));
    const QString sortedReport = folder.path(QStringLiteral("ModellTraining/Report/Report-ModellTraining.mireldb"));
    EXPECT_TRUE(QFile::exists(sortedReport));
    EXPECT_EQ(paths(manager->mireldbFiles()), (QStringList{sortedReport, twin, inPlace}));
    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());
}

// Once the folder is gone, the next scan keeps the chosen path but clears reports, move note,
// files and collections, and it does not recreate the folder.
TEST_F(SharedFolderScanTest, AVanishedFolderLeavesNothingButTheChoice)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    folder.addPackage(ilse, utc(2024, 5, 1));
    folder.addMoveNote({QStringLiteral("Bertold")}, QStringLiteral("iCloud Drive › Neu"));
    const auto manager = makeScanner(folder.root());
    scan(*manager);
    ASSERT_EQ(manager->collections().size(), 1);
    ASSERT_TRUE(manager->moveNote());

    QDir(folder.root()).removeRecursively();
    scan(*manager);
    EXPECT_EQ(manager->folderPath(), folder.root());
    EXPECT_TRUE(manager->deviceReports().isEmpty());
    EXPECT_FALSE(manager->moveNote());
    EXPECT_TRUE(manager->mireldbFiles().isEmpty());
    EXPECT_TRUE(manager->collections().isEmpty());
    EXPECT_FALSE(QFile::exists(folder.root()));
}

// The same file is found once as folder content and once as an arrival in Downloads, so it is
// listed twice.
TEST_F(SharedFolderScanTest, DownloadsChosenAsTheFolderListsItsExportsTwice)
{
    SharedFolderFixture folder = downloads();
    const QString notes = folder.addPackageFile(QStringLiteral("Notizen.mireldb"), utc(2024, 5, 1));
    const auto manager = makeScanner(folder.root());
    scan(*manager);
    EXPECT_EQ(paths(manager->mireldbFiles()), (QStringList{notes, notes}));
}

// Every list is set again on each scan, so two scans give two signals each. Names change only on
// the first scan, and the old moved note is cleared.
TEST_F(SharedFolderScanTest, EveryListAndNoticeIsRebuiltByEachScan)
{
    SharedFolderFixture folder = macFolder();
    folder.addPackage(ilse, utc(2024, 5, 1));
    const auto manager = makeScanner(folder.root());
    QSignalSpy files(manager.get(), &Manager::mireldbFilesChanged);
    QSignalSpy collections(manager.get(), &Manager::collectionsChanged);
    QSignalSpy singles(manager.get(), &Manager::singleFilesChanged);
    QSignalSpy reports(manager.get(), &Manager::deviceReportsChanged);
    QSignalSpy names(manager.get(), &Manager::deviceNamesChanged);
    manager->setMovedNote(QStringLiteral("alt"));
    scan(*manager);
    scan(*manager);
    EXPECT_EQ(files.count(), 2);
    EXPECT_EQ(collections.count(), 2);
    EXPECT_EQ(singles.count(), 2);
    EXPECT_EQ(reports.count(), 2);
    EXPECT_EQ(names.count(), 1); // names found once, unchanged after
    EXPECT_FALSE(manager->movedNote());
}

} // namespace

namespace {

// refresh() only begins the work: until the event loop runs, isScanning is true and the lists stay
// empty. The scan then emits changed once, carrying every field it changed, and scanned once.
TEST_F(SharedFolderScanTest, EachScanSaysOnceWhatItChanged)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    folder.addPackageFile(QStringLiteral("ModellTraining/Notizen.mireldb"), utc(2024, 5, 1));
    const auto manager = makeScanner(folder.root());
    QSignalSpy changed(manager.get(), &Manager::changed);
    QSignalSpy scanned(manager.get(), &Manager::scanned);
    manager->refresh();
    // Nothing is taken over before the event loop runs.
    EXPECT_TRUE(manager->isScanning());
    EXPECT_TRUE(manager->mireldbFiles().isEmpty());
    ASSERT_TRUE(settleStatistics(*manager));

    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(scanned.count(), 1);
    using Field = Manager::Field;
    const auto fields = changed.first().first().value<Manager::Fields>();
    EXPECT_EQ(fields, Field::deviceReports | Field::deviceFolders | Field::deviceNames | Field::mireldbFiles
                          | Field::singleFiles | Field::collections | Field::folderFacts | Field::importSummaries);
    EXPECT_EQ(manager->singleFiles().size(), 1);
}

// Changes made after refresh() but before the result is taken over survive it. Bertold's removed
// folder stays removed and his name stays, while the scan adds Ilse's folder and name.
TEST_F(SharedFolderScanTest, ChangesMadeWhileAScanRunsAreKept)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    const QString other = SharedFolderFixture(path(QStringLiteral("Andere"))).addFolder({});
    const auto manager = makeScanner(folder.root());
    manager->setDeviceFolders({{bertold.code, other}});
    manager->refresh();
    // The scan's result is taken over only once the event loop runs, so these come first.
    manager->removeDeviceFolder(bertold.code);
    manager->setDeviceName(bertold.code, QStringLiteral("Bertold"));
    ASSERT_TRUE(settleStatistics(*manager));

    EXPECT_EQ(manager->deviceFolders(), (Manager::TextMap{{ilse.code, folder.root()}}));
    EXPECT_EQ(manager->deviceNames(),
              (Manager::TextMap{{ilse.code, QStringLiteral("Ilse")}, {bertold.code, QStringLiteral("Bertold")}}));
}

// Destroying the manager waits for its scan. The single package is still in its folder whether the
// scan finished or stopped early.
TEST_F(SharedFolderScanTest, AManagerGoneWhileItsScanRunsIsLeftAlone)
{
    SharedFolderFixture folder = macFolder();
    folder.addPackage(ilse, utc(2024, 5, 1));
    auto manager = makeScanner(folder.root());
    manager->refresh();
    manager.reset(); // waits for the scan, whose result goes nowhere
    QCoreApplication::processEvents();
    // The scan ran to its end or stopped early; either way nothing was lost.
    const QStringList left = QDir(folder.path(QStringLiteral("ModellTraining/Ilse"))).entryList(QDir::Files);
    EXPECT_EQ(left.size(), 1);
}

// Returns the last path component of each entry, sorted, so listing order does not matter.
class FolderListingsTest : public HalvoraTest::SharedFolderTest {
protected:
    static QStringList names(const QList<SharedFolderFiles::Entry> &entries)
    {
        QStringList list;
        for (const SharedFolderFiles::Entry &entry : entries)
            list.append(SharedFolderFiles::lastComponent(entry.path));
        list.sort();
        return list;
    }
};

// FolderListings reads each folder once and then answers from memory. entries includes dot files,
// visibleEntries leaves them out, outside changes such as b.mireldb stay unseen, and the listings'
// own makeFolder and move update the cached entries.
TEST_F(FolderListingsTest, AFolderIsReadOnceAndTheScansOwnChangesAreWrittenIn)
{
    HalvoraTest::writeFile(path(QStringLiteral("Downloads/a.mireldb")), "a");
    HalvoraTest::writeFile(path(QStringLiteral("Downloads/.versteckt")), "h");
    HalvoraTest::writeFile(path(QStringLiteral("Talvo/ModellTraining/x.mireldb")), "x");
    SharedFolderFiles::FolderListings listings;
    EXPECT_EQ(names(listings.entries(path(QStringLiteral("Downloads")))), (QStringList{QStringLiteral(".versteckt"), QStringLiteral("a.mireldb")}));
    EXPECT_EQ(names(listings.visibleEntries(path(QStringLiteral("Downloads")))), QStringList{QStringLiteral("a.mireldb")});
    EXPECT_EQ(names(listings.entries(path(QStringLiteral("Talvo/ModellTraining")))), QStringList{QStringLiteral("x.mireldb")});

    // Changed behind the listings' back: not seen again.
    HalvoraTest::writeFile(path(QStringLiteral("Downloads/b.mireldb")), "b");
    EXPECT_EQ(names(listings.visibleEntries(path(QStringLiteral("Downloads")))), QStringList{QStringLiteral("a.mireldb")});

    // Their own moves and folders are.
    ASSERT_TRUE(listings.makeFolder(path(QStringLiteral("Talvo/ModellTraining/Ilse/neu"))));
    ASSERT_TRUE(listings.move(path(QStringLiteral("Downloads/a.mireldb")), path(QStringLiteral("Talvo/ModellTraining/Ilse/a.mireldb"))));
    EXPECT_TRUE(listings.visibleEntries(path(QStringLiteral("Downloads"))).isEmpty());
    const QList<SharedFolderFiles::Entry> training = listings.entries(path(QStringLiteral("Talvo/ModellTraining/")));
    EXPECT_EQ(names(training), (QStringList{QStringLiteral("Ilse"), QStringLiteral("x.mireldb")}));
    // Read under another spelling of the folder, the entries carry that spelling.
    for (const SharedFolderFiles::Entry &entry : training) {
        EXPECT_TRUE(entry.path.startsWith(path(QStringLiteral("Talvo/ModellTraining/"))));
        EXPECT_EQ(entry.isDirectory, entry.path.endsWith(QLatin1String("Ilse")));
    }
    const QList<SharedFolderFiles::Entry> moved = listings.entries(path(QStringLiteral("Talvo/ModellTraining/Ilse")));
    EXPECT_EQ(names(moved), (QStringList{QStringLiteral("a.mireldb"), QStringLiteral("neu")}));
    for (const SharedFolderFiles::Entry &entry : moved) {
        ASSERT_TRUE(entry.facts);
        if (entry.path.endsWith(QLatin1String("a.mireldb"))) {
            // Size is in bytes here: the file holds the single byte "a".
            EXPECT_EQ(entry.facts->size, 1);
        }
    }
}

} // namespace
