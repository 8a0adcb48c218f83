/*
 * Tests for SharedFolderManager in two fixtures. SharedFolderManagerTest writes settings straight
 * into the store, or has the manager store them, and then builds a fresh manager to see what it
 * reads back; it also counts the change signals each setter emits. SharedFolderLifecycleTest
 * prepares a folder with one device file and a stored path, then drives start(), refresh(),
 * application-state signals and file writes, and waits with settleStatistics or waitUntil before
 * checking results. Values must be written and synced before makeManager(), because the tests
 * expect a new manager to show them right after it is constructed.
 */
#include "sharedfolder/SharedFolderManager.h"

#include "SharedFolderFixture.h"
#include "SharedFolderTestSupport.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace Halvora;

namespace {

using Manager = SharedFolderManager;

class SharedFolderManagerTest : public HalvoraTest::SharedFolderTest {
protected:
    // Keeps the settings handle in s so that setValue and sync act on the same object; the sync
    // lets a manager made afterwards read the value.
    void store(const QString &key, const QVariant &value) const
    {
        auto s = settings();
        s->setValue(key, value);
        s->sync();
    }
    // Reads back what the store holds, to check what a manager did or did not write.
    QVariant stored(const QString &key) const { return settings()->value(key); }
};

// With nothing stored, every optional field reads as absent and every map, set and list reads as
// empty.
TEST_F(SharedFolderManagerTest, StartsEmptyWithoutSettings)
{
    const auto manager = makeManager();
    EXPECT_FALSE(manager->folderPath());
    EXPECT_FALSE(manager->noFolderMode());
    EXPECT_FALSE(manager->isFolderChosen());
    EXPECT_TRUE(manager->collections().isEmpty());
    EXPECT_TRUE(manager->packageStats().isEmpty());
    EXPECT_TRUE(manager->statsInProgress().isEmpty());
    EXPECT_TRUE(manager->singleFiles().isEmpty());
    EXPECT_TRUE(manager->mireldbFiles().isEmpty());
    EXPECT_FALSE(manager->movedNote());
    EXPECT_FALSE(manager->correctionNote());
    EXPECT_TRUE(manager->deviceFolders().isEmpty());
    EXPECT_FALSE(manager->moveNote());
    EXPECT_TRUE(manager->deviceNames().isEmpty());
    EXPECT_TRUE(manager->notSamePerson().isEmpty());
    EXPECT_TRUE(manager->arrivalNotes().isEmpty());
    EXPECT_TRUE(manager->newPeople().isEmpty());
    EXPECT_TRUE(manager->deviceReports().isEmpty());
}

// Writes the five keys before the manager exists. The folder is created with makeFolder because a
// stored path to a missing folder reads as absent (see
// AStoredFolderThatIsGoneComesBackWhenItExistsAgain).
TEST_F(SharedFolderManagerTest, RestoresItsFiveSettings)
{
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    store(Settings::name(Settings::Key::sharedFolderPath), folder);
    store(Settings::name(Settings::Key::noFolderMode), true);
    store(Settings::name(Settings::Key::deviceNames), QVariantMap{{QStringLiteral("AB12"), QStringLiteral("Ilse")}});
    store(Settings::name(Settings::Key::notSamePerson), QStringList{QStringLiteral("EF56"), QStringLiteral("CD34")});
    store(Settings::name(Settings::Key::deviceFolders), QVariantMap{{QStringLiteral("AB12"), folder}, {QStringLiteral("EF56"), QStringLiteral("lokal")}});

    const auto manager = makeManager();
    EXPECT_EQ(manager->folderPath(), folder);
    EXPECT_TRUE(manager->noFolderMode());
    EXPECT_EQ(manager->deviceNames(), (Manager::TextMap{{QStringLiteral("AB12"), QStringLiteral("Ilse")}}));
    EXPECT_EQ(manager->notSamePerson(), (Manager::TextSet{QStringLiteral("EF56"), QStringLiteral("CD34")}));
    EXPECT_EQ(manager->deviceFolders(), (Manager::TextMap{{QStringLiteral("AB12"), folder}, {QStringLiteral("EF56"), QStringLiteral("lokal")}}));
}

// When read back as text, a boolean and a one-element list both arrive as plain strings, so the
// manager must accept "true" as true and a single string as a one-element set.
TEST_F(SharedFolderManagerTest, ReadsTheTextFormsOfTheLinuxSettingsFile)
{
    // How the store on Linux writes a boolean and a one-element list.
    HalvoraTest::writeFile(settingsPath(),
                           "[General]\n"
                           "SharedFolderManager.noFolderMode=true\n"
                           "SharedFolderManager.notSamePerson=EF56\n");
    const auto manager = makeManager();
    EXPECT_TRUE(manager->noFolderMode());
    EXPECT_EQ(manager->notSamePerson(), Manager::TextSet{QStringLiteral("EF56")});
}

// Each case stores one key in a wrong shape, and the manager must ignore the whole key. For
// example, a device-folders map with one good entry (AB12) and one numeric entry (CD34) yields an
// empty map, not a map holding AB12 alone. "yes" is not read as true, and an empty path counts as
// no path.
TEST_F(SharedFolderManagerTest, SettingsOfTheWrongTypeReadAsAbsent)
{
    struct Case {
        const char *name;
        QString key;
        QVariant value;
    };
    const Case cases[] = {
        {"device folders with a number", Settings::name(Settings::Key::deviceFolders), QVariantMap{{QStringLiteral("AB12"), QStringLiteral("/x")}, {QStringLiteral("CD34"), 5}}},
        {"device folders as a list", Settings::name(Settings::Key::deviceFolders), QStringList{QStringLiteral("AB12")}},
        {"device names with a list", Settings::name(Settings::Key::deviceNames), QVariantMap{{QStringLiteral("AB12"), QStringList{QStringLiteral("Ilse")}}}},
        {"device names as a text", Settings::name(Settings::Key::deviceNames), QStringLiteral("Ilse")},
        {"not-same list with a number", Settings::name(Settings::Key::notSamePerson), QVariantList{QStringLiteral("AB12"), 7}},
        {"not-same as a map", Settings::name(Settings::Key::notSamePerson), QVariantMap{{QStringLiteral("AB12"), QStringLiteral("x")}}},
        {"no-folder mode as another text", Settings::name(Settings::Key::noFolderMode), QStringLiteral("yes")},
        {"no-folder mode as a list", Settings::name(Settings::Key::noFolderMode), QStringList{QStringLiteral("true"), QStringLiteral("x")}},
        {"folder path as a map", Settings::name(Settings::Key::sharedFolderPath), QVariantMap{{QStringLiteral("path"), path()}}},
        {"folder path empty", Settings::name(Settings::Key::sharedFolderPath), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the store so each case sees only its own key and nothing left over from the case
        // before.
        settings()->clear();
        store(c.key, c.value);
        const auto manager = makeManager();
        EXPECT_FALSE(manager->noFolderMode());
        EXPECT_FALSE(manager->folderPath());
        EXPECT_TRUE(manager->deviceFolders().isEmpty());
        EXPECT_TRUE(manager->deviceNames().isEmpty());
        EXPECT_TRUE(manager->notSamePerson().isEmpty());
    }
}

// A stored path whose folder is missing reads as no folder, but the stored value stays untouched.
// Once mkpath creates the folder, a new manager picks the path up again.
TEST_F(SharedFolderManagerTest, AStoredFolderThatIsGoneComesBackWhenItExistsAgain)
{
    const QString folder = path(QStringLiteral("Talvo"));
    store(Settings::name(Settings::Key::sharedFolderPath), folder);
    EXPECT_FALSE(makeManager()->folderPath());
    EXPECT_EQ(stored(Settings::name(Settings::Key::sharedFolderPath)).toString(), folder);

    QDir().mkpath(folder);
    EXPECT_EQ(makeManager()->folderPath(), folder);
}

// The existence check for the stored path also accepts a plain file, not only a directory.
TEST_F(SharedFolderManagerTest, AStoredFileCountsAsAFolderThatExists)
{
    HalvoraTest::writeFile(path(QStringLiteral("datei")), "x");
    store(Settings::name(Settings::Key::sharedFolderPath), path(QStringLiteral("datei")));
    EXPECT_EQ(makeManager()->folderPath(), path(QStringLiteral("datei")));
}

// The setters change only the manager's memory; each store call writes just its own field. The
// second storeDeviceFolders after removeDeviceFolder replaces the whole stored map, so EF56 is
// gone after the restore, where merging would have kept it.
TEST_F(SharedFolderManagerTest, StoresTheWholeValueOfEachSetting)
{
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    {
        const auto manager = makeManager();
        manager->setFolderPath(folder);
        manager->setNoFolderMode(true);
        manager->setDeviceName(QStringLiteral("AB12"), QStringLiteral("Ilse"));
        manager->insertNotSamePerson(QStringLiteral("EF56"));
        manager->setDeviceFolder(QStringLiteral("AB12"), folder);
        manager->setDeviceFolder(QStringLiteral("EF56"), Manager::localOnly());
        manager->storeFolderPath();
        manager->storeNoFolderMode();
        manager->storeDeviceNames();
        manager->storeNotSamePerson();
        manager->storeDeviceFolders();

        // EF56 was mapped to localOnly() above; removing it and storing again must drop it from
        // the stored map.
        manager->removeDeviceFolder(QStringLiteral("EF56"));
        manager->storeDeviceFolders();
    }
    const auto restored = makeManager();
    EXPECT_EQ(restored->folderPath(), folder);
    EXPECT_TRUE(restored->noFolderMode());
    EXPECT_EQ(restored->deviceNames(), (Manager::TextMap{{QStringLiteral("AB12"), QStringLiteral("Ilse")}}));
    EXPECT_EQ(restored->notSamePerson(), Manager::TextSet{QStringLiteral("EF56")});
    EXPECT_EQ(restored->deviceFolders(), (Manager::TextMap{{QStringLiteral("AB12"), folder}}));
}

// Setting the path to nullopt and storing it leaves the earlier stored path in place, so a later
// manager still restores it.
TEST_F(SharedFolderManagerTest, TheFolderPathIsNeverRemoved)
{
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    store(Settings::name(Settings::Key::sharedFolderPath), folder);
    const auto manager = makeManager();
    manager->setFolderPath(std::nullopt);
    manager->storeFolderPath();
    EXPECT_EQ(stored(Settings::name(Settings::Key::sharedFolderPath)).toString(), folder);
}

// isFolderChosen holds when either no-folder mode is on or a path is set.
TEST_F(SharedFolderManagerTest, WorkingWithoutAFolderCountsAsChosen)
{
    const auto manager = makeManager();
    manager->setNoFolderMode(true);
    EXPECT_TRUE(manager->isFolderChosen());
    manager->setNoFolderMode(false);
    manager->setFolderPath(path());
    EXPECT_TRUE(manager->isFolderChosen());
}

// isLocalOnly is true only for a non-empty list whose ids all map to "lokal". The empty list, the
// unknown ZZZZ and C3D4, which maps to a real path, each make it false.
TEST_F(SharedFolderManagerTest, LocalOnlyNeedsEveryPhoneMappedToLokal)
{
    const auto manager = makeManager();
    manager->setDeviceFolders({{QStringLiteral("A1B2"), QStringLiteral("lokal")}, {QStringLiteral("C3D4"), path()}});
    EXPECT_FALSE(manager->isLocalOnly({}));
    EXPECT_TRUE(manager->isLocalOnly({QStringLiteral("A1B2")}));
    EXPECT_FALSE(manager->isLocalOnly({QStringLiteral("A1B2"), QStringLiteral("ZZZZ")}));
    EXPECT_FALSE(manager->isLocalOnly({QStringLiteral("A1B2"), QStringLiteral("C3D4")}));
    EXPECT_FALSE(manager->isLocalOnly({QStringLiteral("C3D4")}));
}

// foldersForDevices follows the order of the ids given. It skips ids mapped to "lokal", to a
// missing folder or to nothing, and it drops a folder that names the same place as an earlier one,
// keeping the first spelling. In the first call EF56 is skipped, CD34 adds talvo, GH78 is missing,
// AB12's "x/../Talvo" equals talvo and is dropped, IJ90 adds "./Andere" as written, and ZZZZ is
// unknown.
TEST_F(SharedFolderManagerTest, FoldersForDevicesListsEachExistingFolderOnce)
{
    const QString talvo = makeFolder(QStringLiteral("Talvo"));
    makeFolder(QStringLiteral("Andere"));
    makeFolder(QStringLiteral("x"));
    const auto manager = makeManager();
    manager->setDeviceFolders({
        {QStringLiteral("AB12"), path(QStringLiteral("x/../Talvo"))},
        {QStringLiteral("CD34"), talvo},
        {QStringLiteral("EF56"), QStringLiteral("lokal")},
        {QStringLiteral("GH78"), path(QStringLiteral("fehlt"))},
        {QStringLiteral("IJ90"), path(QStringLiteral("./Andere"))},
    });
    EXPECT_EQ(manager->foldersForDevices({QStringLiteral("EF56"), QStringLiteral("CD34"), QStringLiteral("GH78"),
                                          QStringLiteral("AB12"), QStringLiteral("IJ90"), QStringLiteral("ZZZZ")}),
              (QStringList{talvo, path(QStringLiteral("./Andere"))}));
    // Here AB12 comes first, so its spelling "x/../Talvo" is the one kept and CD34's equal folder
    // is dropped.
    EXPECT_EQ(manager->foldersForDevices({QStringLiteral("AB12"), QStringLiteral("CD34")}),
              QStringList{path(QStringLiteral("x/../Talvo"))});
    EXPECT_TRUE(manager->foldersForDevices({}).isEmpty());
}

// Setters for fields whose values can be compared emit only when the value differs from the
// current one.
TEST_F(SharedFolderManagerTest, FieldsWithEqualityNotifyOnlyOnChange)
{
    const auto manager = makeManager();
    QSignalSpy moved(manager.get(), &Manager::movedNoteChanged);
    manager->setMovedNote(QStringLiteral("„a.mireldb“ wurde verschoben."));
    manager->setMovedNote(QStringLiteral("„a.mireldb“ wurde verschoben."));
    EXPECT_EQ(moved.count(), 1);

    QSignalSpy folder(manager.get(), &Manager::folderPathChanged);
    manager->setFolderPath(path());
    manager->setFolderPath(path());
    manager->setFolderPath(std::nullopt);
    // Setting a path, the same path again and then nullopt gives two changes, so the count is 2.
    EXPECT_EQ(folder.count(), 2);

    QSignalSpy mode(manager.get(), &Manager::noFolderModeChanged);
    manager->setNoFolderMode(false);
    // No-folder mode already starts false, so setting false emits nothing.
    EXPECT_EQ(mode.count(), 0);

    QSignalSpy notes(manager.get(), &Manager::arrivalNotesChanged);
    const QList<ArrivalNote> list{{QStringLiteral("new-EF56"), ArrivalNote::Kind::newDevice, QStringLiteral("EF56"), QStringLiteral("t"), std::nullopt}};
    manager->setArrivalNotes(list);
    manager->setArrivalNotes(list);
    EXPECT_EQ(notes.count(), 1);

    QSignalSpy people(manager.get(), &Manager::newPeopleChanged);
    manager->setNewPeople({});
    EXPECT_EQ(people.count(), 0);

    QSignalSpy moveNote(manager.get(), &Manager::moveNoteChanged);
    manager->setMoveNote(MoveNote::Content{{QStringLiteral("Bertold")}, QStringLiteral("P")});
    manager->setMoveNote(MoveNote::Content{{QStringLiteral("Bertold")}, QStringLiteral("P")});
    EXPECT_EQ(moveNote.count(), 1);

    QSignalSpy stats(manager.get(), &Manager::packageStatsChanged);
    manager->setPackageStats({{QStringLiteral("k"), PackageStats{1, 2, 0, 0, std::nullopt, std::nullopt}}});
    manager->setPackageStats({{QStringLiteral("k"), PackageStats{1, 2, 0, 0, std::nullopt, std::nullopt}}});
    EXPECT_EQ(stats.count(), 1);

    QSignalSpy folders(manager.get(), &Manager::deviceFoldersChanged);
    manager->setDeviceFolders({});
    EXPECT_EQ(folders.count(), 0);
}

// For lists of records these setters emit on every call, even when the same empty list is set
// twice, so each count is 2.
TEST_F(SharedFolderManagerTest, ListsOfRecordsWithoutEqualityNotifyOnEveryAssignment)
{
    const auto manager = makeManager();
    QSignalSpy collections(manager.get(), &Manager::collectionsChanged);
    QSignalSpy singles(manager.get(), &Manager::singleFilesChanged);
    QSignalSpy files(manager.get(), &Manager::mireldbFilesChanged);
    QSignalSpy reports(manager.get(), &Manager::deviceReportsChanged);
    for (int i = 0; i < 2; ++i) {
        manager->setCollections({});
        manager->setSingleFiles({});
        manager->setMireldbFiles({});
        manager->setDeviceReports({});
    }
    EXPECT_EQ(collections.count(), 2);
    EXPECT_EQ(singles.count(), 2);
    EXPECT_EQ(files.count(), 2);
    EXPECT_EQ(reports.count(), 2);
}

// Setters that change one entry in place emit on every call, even when the entry already has that
// value. Removing ZZZZ, which is not there, still emits: folders 2 + 1 = 3. progress gets 2
// inserts + 1 removal = 3.
TEST_F(SharedFolderManagerTest, ChangingOneEntryInPlaceAlwaysNotifies)
{
    const auto manager = makeManager();
    QSignalSpy folders(manager.get(), &Manager::deviceFoldersChanged);
    QSignalSpy names(manager.get(), &Manager::deviceNamesChanged);
    QSignalSpy notSame(manager.get(), &Manager::notSamePersonChanged);
    QSignalSpy stats(manager.get(), &Manager::packageStatsChanged);
    QSignalSpy progress(manager.get(), &Manager::statsInProgressChanged);
    for (int i = 0; i < 2; ++i) {
        manager->setDeviceFolder(QStringLiteral("AB12"), QStringLiteral("lokal"));
        manager->setDeviceName(QStringLiteral("AB12"), QStringLiteral("Ilse"));
        manager->insertNotSamePerson(QStringLiteral("AB12"));
        manager->setPackageStatsEntry(QStringLiteral("k"), PackageStats{});
        manager->insertStatsInProgress(QStringLiteral("k"));
    }
    manager->removeDeviceFolder(QStringLiteral("ZZZZ"));
    manager->removeStatsInProgress(QStringLiteral("k"));
    EXPECT_EQ(folders.count(), 3);
    EXPECT_EQ(names.count(), 2);
    EXPECT_EQ(notSame.count(), 2);
    EXPECT_EQ(stats.count(), 2);
    EXPECT_EQ(progress.count(), 3);
    // A single removal after two inserts of "k" leaves the set empty.
    EXPECT_TRUE(manager->statsInProgress().isEmpty());
}

// The fields are exposed as read-only properties; setProperty fails and leaves the field
// unchanged.
TEST_F(SharedFolderManagerTest, PropertiesCarryTheObservedFields)
{
    const auto manager = makeManager();
    manager->setMovedNote(QStringLiteral("x"));
    EXPECT_EQ(manager->property("movedNote").value<std::optional<QString>>(), QStringLiteral("x"));
    // Only the manager's own operations change its fields.
    EXPECT_FALSE(manager->setProperty("noFolderMode", true));
    EXPECT_FALSE(manager->noFolderMode());
    // Counts the properties the manager's class adds on top of QObject's own.
    EXPECT_EQ(manager->metaObject()->propertyCount() - QObject::staticMetaObject.propertyCount(), 18);
}

// Fixture for tests that start the manager against a folder already holding phone data.
class SharedFolderLifecycleTest : public HalvoraTest::SharedFolderTest {
protected:
    // A Mac-ordner whose one phone reports through its device file.
    QString makeMacFolder() const
    {
        // Writes one device file under TelefonAustausch/Ilse and stores the path, so a manager
        // made afterwards starts with this folder.
        const QString folder = makeFolder(QStringLiteral("Talvo"));
        HalvoraTest::writeFile(folder + QStringLiteral("/TelefonAustausch/Ilse/Talvo-Ilse-AB12.geraet"),
                               R"({"model": "iPhone15,2", "memoryMB": 6144})");
        auto s = settings();
        s->setValue(Settings::name(Settings::Key::sharedFolderPath), folder);
        s->sync();
        return folder;
    }
};

// Constructing the manager reads settings but does not scan: there are no reports and no move
// note, and the Mac's note file, which a scan would remove, is still there.
TEST_F(SharedFolderLifecycleTest, ConstructionRunsNoScan)
{
    const QString folder = makeMacFolder();
    HalvoraTest::writeFile(folder + QLatin1Char('/') + MoveNote::fileName(), "Umgezogen: Mac\nNeuer Mac-Ordner: P\n");
    const auto manager = makeManager();
    EXPECT_TRUE(manager->deviceReports().isEmpty());
    EXPECT_FALSE(manager->moveNote());
    EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + MoveNote::fileName()));
}

// start() begins a scan at once and runs only once. Becoming inactive starts nothing. Becoming
// active queues a rescan that begins only when the event loop runs.
TEST_F(SharedFolderLifecycleTest, StartScansOnceAndAgainOnEveryActivation)
{
    makeMacFolder();
    const auto manager = makeManager();
    QSignalSpy scans(manager.get(), &Manager::deviceReportsChanged);
    manager->start();
    EXPECT_TRUE(manager->isScanning());
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    EXPECT_EQ(scans.count(), 1);
    ASSERT_EQ(manager->deviceReports().size(), 1);
    EXPECT_EQ(manager->deviceReports().first().id, QStringLiteral("AB12"));

    manager->start(); // only once
    EXPECT_FALSE(manager->isScanning());

    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    emit app->applicationStateChanged(Qt::ApplicationInactive);
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager->isScanning());

    // The rescan is handed to the event loop, not run inside the notification.
    emit app->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_FALSE(manager->isScanning());
    QCoreApplication::processEvents();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    // One scan from start() and one from the activation give 2.
    EXPECT_EQ(scans.count(), 2);

    // Asked for again while a scan runs, one more scan follows it, one after the other.
    QSignalSpy scanned(manager.get(), &Manager::scanned);
    emit app->applicationStateChanged(Qt::ApplicationActive);
    emit app->applicationStateChanged(Qt::ApplicationActive);
    emit app->applicationStateChanged(Qt::ApplicationActive);
    QCoreApplication::processEvents();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    // The three activations collapse into one scan plus one that follows it, so
    // deviceReportsChanged rises from 2 to 4 while scanned is emitted once for the pair.
    EXPECT_EQ(scans.count(), 4);
    EXPECT_EQ(scanned.count(), 1);
}

// Writing a new device file is enough: the folder watch starts a scan, and the device name
// "Bertold" comes from the folder the file sits in.
TEST_F(SharedFolderLifecycleTest, ADeviceFileWrittenOnDiskShowsWithoutAScanBeingAskedFor)
{
    const QString folder = makeMacFolder();
    const auto manager = makeManager();
    manager->start();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    ASSERT_EQ(manager->deviceReports().size(), 1);

    // Another phone reports in a folder of its own; nothing here asks for a scan.
    HalvoraTest::writeFile(folder + QStringLiteral("/TelefonAustausch/Bertold/Talvo-Bertold-CD34.geraet"),
                           R"({"model": "iPhone14,4", "memoryMB": 4096})");
    EXPECT_TRUE(HalvoraTest::waitUntil([&] { return manager->deviceReports().size() == 2; }, 10000));
    EXPECT_EQ(manager->deviceNames().value(QStringLiteral("CD34")), QStringLiteral("Bertold"));
}

// The folder starts empty, so the first scan finds no phone data; the test expects a later write
// under TelefonAustausch, which did not exist then, to be noticed anyway.
TEST_F(SharedFolderLifecycleTest, AFolderThatGetsItsFirstPhoneShowsItsPhoneDataWithoutAScanBeingAskedFor)
{
    const QString folder = makeFolder(QStringLiteral("Leer"));
    {
        auto s = settings();
        s->setValue(Settings::name(Settings::Key::sharedFolderPath), folder);
        s->sync();
    }
    const auto manager = makeManager();
    manager->start();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    ASSERT_TRUE(manager->folderFacts());
    ASSERT_FALSE(manager->folderFacts()->hasPhoneData);

    HalvoraTest::writeFile(folder + QStringLiteral("/TelefonAustausch/Ilse/Talvo-Ilse-AB12.geraet"),
                           R"({"model": "iPhone15,2", "memoryMB": 6144})");
    EXPECT_TRUE(HalvoraTest::waitUntil([&] { return manager->folderFacts() && manager->folderFacts()->hasPhoneData; },
                                       10000));
}

// heldBackWatch delays the watched scan. Forty packages are written one minute apart (10:00 to
// 10:39) with the event loop running between writes. The first one leaves a scan pending and the
// rest join it, so exactly one watched scan runs and lists all 40.
TEST_F(SharedFolderLifecycleTest, AStreamOfArrivingPackagesCostsOneScanAfterTheFirstOfThem)
{
    const QString folder = makeMacFolder();
    const auto manager = makeManager();
    manager->setWatchDelay(HalvoraTest::heldBackWatch);
    manager->start();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    QSignalSpy scanned(manager.get(), &Manager::scanned);

    HalvoraTest::SharedFolderFixture talvo(folder);
    const HalvoraTest::Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    for (int i = 0; i < 40; ++i) {
        talvo.addPackage(ilse, QDateTime(QDate(2024, 5, 1), QTime(10, i), Qt::UTC));
        QCoreApplication::processEvents();
    }
    // The first package asked for a scan; the others arrived while it waited.
    EXPECT_TRUE(HalvoraTest::waitUntil([&] { return manager->folderWatch().isScanPending(); }));
    EXPECT_EQ(scanned.count(), 0);
    EXPECT_EQ(HalvoraTest::watchedScansUntilQuiet(*manager), 1);
    EXPECT_EQ(manager->mireldbFiles().size(), 40);
}

// The cases table pairs each change with the number of watched scans it should cost. For a real
// change that is 2: one for the change itself and one for what that scan moved or removed, never a
// longer chain.
TEST_F(SharedFolderLifecycleTest, WhatAScanWritesCostsAtMostOneMoreScanNeverAChain)
{
    using HalvoraTest::SharedFolderFixture;
    const HalvoraTest::Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    const QString downloads = path(QStringLiteral("Downloads"));
    const QString personFolder = path(QStringLiteral("Talvo/ModellTraining/Ilse"));
    // Old enough to be taken in at once.
    const QDateTime loose = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDateTime arriving = loose.addSecs(-1);
    const struct {
        const char *change;
        std::function<void(SharedFolderFixture &)> make;
        QString movedTo; // where the scan put what the change brought; empty: nowhere
        // The number of watched scans the change should cost until the folder is quiet.
        int scans;
    } cases[] = {
        {"none", [](SharedFolderFixture &) {}, QString(), 0},
        {"an export left beside the person folders",
         [&](SharedFolderFixture &talvo) { talvo.addExport(QStringLiteral("ModellTraining"), ilse, loose); },
         personFolder + QLatin1Char('/') + HalvoraTest::exportFileName(ilse, loose), 2},
        {"an export arriving in Downloads",
         [&](SharedFolderFixture &) { SharedFolderFixture(downloads).addExport(QString(), ilse, arriving); },
         personFolder + QLatin1Char('/') + HalvoraTest::exportFileName(ilse, arriving), 2},
        {"a move note by a Mac",
         [](SharedFolderFixture &talvo) { talvo.addMoveNote({QStringLiteral("Mac")}, QStringLiteral("P")); },
         QString(), 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.change);
        // Removing the whole test folder gives each case a fresh layout.
        QDir(path()).removeRecursively();
        SharedFolderFixture talvo(makeMacFolder());
        talvo.addFolder(QStringLiteral("ModellTraining/Ilse"));
        QDir().mkpath(downloads);
        const auto manager = makeManager();
        manager->setDownloadsLocation([downloads] { return downloads; });
        manager->setWatchDelay(HalvoraTest::heldBackWatch);
        manager->start();
        ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
        // From the second scan on, every folder the first one read is watched.
        manager->refresh();
        ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
        ASSERT_EQ(HalvoraTest::watchedScansUntilQuiet(*manager), 0);

        c.make(talvo);
        // The change asks for a scan, and what that scan writes for one more at most.
        EXPECT_EQ(HalvoraTest::watchedScansUntilQuiet(*manager), c.scans);
        // The move-note case moves no package, so there is nothing to check at a destination.
        if (!c.movedTo.isEmpty()) {
            EXPECT_TRUE(QFileInfo::exists(c.movedTo));
        }
        // No case may end with a move note left in the folder.
        EXPECT_FALSE(QFileInfo::exists(talvo.path(MoveNote::fileName())));
    }
}

// The activation queues a rescan, but the manager is destroyed before the event loop runs it. The
// note, which only a scan removes, must still exist afterwards.
TEST_F(SharedFolderLifecycleTest, ActivationAfterTheManagerIsGoneDoesNothing)
{
    const QString folder = makeMacFolder();
    auto manager = makeManager();
    manager->start();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    // A note only a scan removes: it shows whether a scan ran after all.
    const QString note = folder + QLatin1Char('/') + MoveNote::fileName();
    HalvoraTest::writeFile(note, "Umgezogen: Mac\nNeuer Mac-Ordner: P\n");
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    emit app->applicationStateChanged(Qt::ApplicationActive);
    manager.reset();
    QCoreApplication::processEvents(); // must not touch the destroyed manager
    EXPECT_TRUE(QFile::exists(note));
}

// A note is removed only when every name under "Umgezogen" is exactly "Mac". "Mac, Bertold" is
// kept and shown; "Mac" alone is removed and clears moveNote; lowercase "mac" does not match, so
// that note is kept and shown.
TEST_F(SharedFolderLifecycleTest, ScanRemovesANoteLeftByAMacOnly)
{
    const QString folder = makeMacFolder();
    const QString note = folder + QLatin1Char('/') + MoveNote::fileName();

    HalvoraTest::writeFile(note, "Umgezogen: Mac, Bertold\nNeuer Mac-Ordner: iCloud Drive › Talvo-Bertold\n");
    const auto manager = makeManager();
    manager->refresh();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    EXPECT_EQ(manager->moveNote(), (MoveNote::Content{{QStringLiteral("Mac"), QStringLiteral("Bertold")}, QStringLiteral("iCloud Drive › Talvo-Bertold")}));
    EXPECT_TRUE(QFile::exists(note));

    HalvoraTest::writeFile(note, "Umgezogen: Mac\nNeuer Mac-Ordner: iCloud Drive › Talvo-Neu\n");
    manager->refresh();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    EXPECT_FALSE(manager->moveNote());
    EXPECT_FALSE(QFile::exists(note));

    HalvoraTest::writeFile(note, "Umgezogen: mac\nNeuer Mac-Ordner: X\n");
    manager->refresh();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    EXPECT_TRUE(manager->moveNote());
}

// A note the scan cannot read and a device file whose model is a number are both passed over. The
// scan goes on: there is no move note, the note file stays, and only AB12's report is counted.
TEST_F(SharedFolderLifecycleTest, AnUnreadableNoteDoesNotStopTheScan)
{
    const QString folder = makeMacFolder();
    const QString note = folder + QLatin1Char('/') + MoveNote::fileName();
    HalvoraTest::writeFile(note, "Umgezogen: J\xFCrgen\nNeuer Mac-Ordner: P\n");
    HalvoraTest::writeFile(folder + QStringLiteral("/TelefonAustausch/Ilse/Talvo-Ilse-CD34.geraet"), "{\"model\": 5}");
    const auto manager = makeManager();
    manager->refresh();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    EXPECT_FALSE(manager->moveNote());
    EXPECT_TRUE(QFile::exists(note));
    ASSERT_EQ(manager->deviceReports().size(), 1);
    EXPECT_EQ(manager->deviceReports().first().id, QStringLiteral("AB12"));
}

// With no folder set, a scan clears a move note that was set earlier.
TEST_F(SharedFolderLifecycleTest, ScanWithoutFolderHasNoMoveNote)
{
    const auto manager = makeManager();
    manager->setMoveNote(MoveNote::Content{{QStringLiteral("Bertold")}, QStringLiteral("P")});
    manager->refresh();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    EXPECT_FALSE(manager->moveNote());
}

} // namespace
