/*
 * Tests how SharedFolderManager changes the folder in use and the per-device folders:
 * chooseFolder, chooseNoFolder, followMove, adoptDeviceFolder and the repair of folders stored
 * inside subfolders. Each of these returns a FolderChange with an outcome, the folder used and,
 * when refused, a reason. A change is written to settings and starts a scan, so the tests call
 * settleStatistics before checking results or stored settings. FileInventory snapshots taken
 * before a change show that choosing or following never removes a file.
 */
#include "environment/DataFolder.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/SharedFolderManager.h"

#include "ScanTestSupport.h"

#include <QDir>
#include <QFile>
#include <QUuid>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;
using Outcome = Manager::FolderChange::Outcome;

class FolderChoiceTest : public ScanTest {
protected:
    // The iCloud folder from cloudFolder lies in the real home, outside the test root, so it is
    // removed here before the base teardown.
    void TearDown() override
    {
        if (!m_cloudFolder.isEmpty())
            QDir(m_cloudFolder).removeRecursively();
        ScanTest::TearDown();
    }

    // Two devices of one person with different codes, and a phone of a second person.
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    const Phone ilsePad{QStringLiteral("Ilse"), QStringLiteral("CD34")};
    const Phone bertold{QStringLiteral("Bertold"), QStringLiteral("EF56")};

    // A folder of the test home's iCloud Drive, so a readable path can name it.
    SharedFolderFixture cloudFolder(QString *readable)
    {
        // A random eight-character suffix keeps runs from colliding inside the real home's iCloud
        // Drive.
        const QString name = QStringLiteral("Talvo-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        // Kept so that TearDown can remove the folder.
        m_cloudFolder = QDir::homePath() + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs/") + name;
        *readable = QStringLiteral("iCloud Drive › ") + name;
        return SharedFolderFixture(m_cloudFolder);
    }

    // Builds the exact expected correction note from the chosen subpath and the name of the folder
    // adopted above it.
    static QString correctionText(const QString &subPath, const QString &name)
    {
        return QStringLiteral("Du hattest „") + subPath
            + QStringLiteral("“ gewählt – das ist ein Unterordner. Verwendet wird der Mac-Ordner „") + name
            + QStringLiteral("“ darüber, damit das iPhone die Modelle findet.");
    }
    // Reads the stored device-folder map back out of settings as text, so it can be compared with
    // the manager's map in memory.
    Manager::TextMap storedDeviceFolders() const
    {
        Manager::TextMap map;
        const QVariantMap stored = settings()->value(Settings::name(Settings::Key::deviceFolders)).toMap();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            map.insert(it.key(), it.value().toString());
        return map;
    }

    QString m_cloudFolder;
};

// Choosing ModellTraining/Ilse makes the manager adopt the folder above, which holds the device
// file. It leaves no-folder mode, notes the correction and records the phone's folder.
TEST_F(FolderChoiceTest, ChoosingASubfolderAdoptsTheMacOrdnerAboveWithANote)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    const QString package = folder.addPackage(ilse, utc(2024, 5, 1));
    // Snapshot of every file under the test root, checked at the end for losses.
    const FileInventory before = FileInventory::of({path()});

    const auto manager = makeScanner();
    manager->setNoFolderMode(true);
    const Manager::FolderChange change = manager->chooseFolder(folder.path(QStringLiteral("ModellTraining/Ilse")));
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));

    // The outcome is "changed" with an empty reason, even though a different folder than the one
    // chosen was used.
    EXPECT_EQ(change.outcome, Outcome::changed);
    EXPECT_EQ(change.folder, folder.root());
    EXPECT_TRUE(change.reason.isEmpty());
    EXPECT_EQ(manager->folderPath(), folder.root());
    EXPECT_FALSE(manager->noFolderMode());
    EXPECT_EQ(manager->correctionNote(), correctionText(QStringLiteral("ModellTraining/Ilse"), QStringLiteral("Talvo")));
    EXPECT_EQ(manager->deviceFolders(), (Manager::TextMap{{ilse.code, folder.root()}}));
    // The scan ran: the folder's packages are listed.
    EXPECT_EQ(paths(manager->mireldbFiles()), QStringList{package});
    ASSERT_EQ(manager->collections().size(), 1);

    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::sharedFolderPath)).toString(), folder.root());
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::noFolderMode)).toString(), QStringLiteral("false"));
    EXPECT_EQ(storedDeviceFolders(), manager->deviceFolders());
    // A restart finds the same choice.
    const auto restarted = makeManager();
    EXPECT_EQ(restarted->folderPath(), folder.root());
    EXPECT_FALSE(restarted->noFolderMode());

    // Choosing the Mac-Ordner itself clears the note; it was in use already.
    const Manager::FolderChange again = manager->chooseFolder(folder.root());
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));
    // The folder was already in use, so the outcome is "unchanged", and the old note is still
    // cleared.
    EXPECT_EQ(again.outcome, Outcome::unchanged);
    EXPECT_FALSE(manager->correctionNote());
    EXPECT_TRUE(before.missingFrom(FileInventory::of({path()})).isEmpty());
}

// currentFolderHasPhoneData and currentFolderLooksShared answer from the folder itself as soon as
// it is set, before any scan.
TEST_F(FolderChoiceTest, AChosenFolderIsKnownEmptyOrNotBeforeItsScan)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    const auto manager = makeScanner();
    // Until something has looked at the folder in use, no warning is due.
    manager->setFolderPath(folder.root());
    EXPECT_TRUE(manager->currentFolderHasPhoneData());
    EXPECT_TRUE(manager->currentFolderLooksShared());

    // Choosing an empty folder turns both answers false at once, and choosing the first folder
    // again turns them true.
    manager->chooseFolder(makeFolder(QStringLiteral("Leer")));
    EXPECT_FALSE(manager->currentFolderHasPhoneData());
    EXPECT_FALSE(manager->currentFolderLooksShared());
    manager->chooseFolder(folder.root());
    EXPECT_TRUE(manager->currentFolderHasPhoneData());
    EXPECT_TRUE(manager->currentFolderLooksShared());
    // The scan of the empty folder, ending late, can't speak for the new one.
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));
    // The empty folder's scan, if it finishes last, must not overwrite the facts. They stay those
    // of the folder now in use.
    EXPECT_EQ(manager->folderFacts(), (SharedFolder::FolderFacts{folder.root(), true, true}));
}

// A sharing folder, or any folder below one, is refused. Nothing of the manager's state or
// settings changes.
TEST_F(FolderChoiceTest, ASharingFolderIsRefusedWithItsReason)
{
    SharedFolderFixture current = macFolder();
    SharedFolderFixture sharing = macFolder(QStringLiteral("Familie"));
    sharing.addFolder(QStringLiteral("Fingerabdruecke"));
    const auto manager = makeScanner(current.root());
    manager->setCorrectionNote(QStringLiteral("alt"));

    for (const QString &chosen : {sharing.root(), sharing.path(QStringLiteral("Fingerabdruecke/x"))}) {
        SCOPED_TRACE(chosen.toStdString());
        const Manager::FolderChange change = manager->chooseFolder(chosen);
        ASSERT_TRUE(settleStatistics(*manager));
        EXPECT_TRUE(change.refused());
        // The reason is the warning for the sharing root, even when a subfolder was chosen.
        EXPECT_EQ(change.reason, SharedFolder::sharingFolderWarning(sharing.root()).value());
        EXPECT_EQ(manager->folderPath(), current.root());
        EXPECT_EQ(manager->correctionNote(), QStringLiteral("alt"));
        // followMove refuses the same folder.
        EXPECT_FALSE(manager->followMove(chosen).changed());
        ASSERT_TRUE(settleStatistics(*manager));
    }
    // Nothing was written.
    EXPECT_FALSE(settings()->contains(Settings::name(Settings::Key::sharedFolderPath)));
    EXPECT_FALSE(settings()->contains(Settings::name(Settings::Key::noFolderMode)));
    EXPECT_FALSE(settings()->contains(Settings::name(Settings::Key::deviceFolders)));

    // An empty path and a relative path are refused with the fixed reason for having no folder.
    for (const QString &invalid : {QString(), QStringLiteral("relativ/Talvo")}) {
        const Manager::FolderChange change = manager->chooseFolder(invalid);
        ASSERT_TRUE(settleStatistics(*manager));
        EXPECT_TRUE(change.refused());
        EXPECT_EQ(change.reason, QStringLiteral("Kein Ordner gewählt."));
    }
    EXPECT_FALSE(settings()->contains(Settings::name(Settings::Key::sharedFolderPath)));
}

// adoptDeviceFolder moves a phone to the new folder only if the new folder's signs of that phone
// are newer. Device files take precedence over the phone's other files, and a tie keeps the old
// folder.
TEST_F(FolderChoiceTest, APhoneMovesToTheFolderWithTheNewerSignsOfIt)
{
    struct Case {
        const char *name;
        std::optional<QDateTime> newDeviceFile;
        std::optional<QDateTime> oldDeviceFile;
        std::optional<QDateTime> newOtherFile;
        std::optional<QDateTime> oldOtherFile;
        bool moves;
    };
    // A device file in only one folder decides, whatever the other files' dates. With device files
    // on neither side, the newer other file decides. With no files at all the phone moves, and
    // with other files only in the old folder it stays.
    const Case cases[] = {
        {"newer device file in the new folder", utc(2024, 5, 2), utc(2024, 5, 1), {}, {}, true},
        {"newer device file in the old folder", utc(2024, 5, 1), utc(2024, 5, 2), {}, {}, false},
        {"equal device files", utc(2024, 5, 1), utc(2024, 5, 1), {}, {}, false},
        {"device file only in the old folder", {}, utc(2024, 5, 1), utc(2024, 5, 9), {}, false},
        {"device file only in the new folder", utc(2024, 5, 1), {}, {}, utc(2024, 5, 9), true},
        {"no files at all", {}, {}, {}, {}, true},
        {"other files only in the old folder", {}, {}, {}, utc(2024, 5, 1), false},
        {"newer other file in the new folder", {}, {}, utc(2024, 5, 2), utc(2024, 5, 1), true},
        {"newer other file in the old folder", {}, {}, utc(2024, 5, 1), utc(2024, 5, 2), false},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SharedFolderFixture newFolder(path(QStringLiteral("neu%1").arg(index)));
        SharedFolderFixture oldFolder(path(QStringLiteral("alt%1").arg(index)));
        ++index;
        // Puts the phone's device file and a .mireldx file under its exchange folder as needed. A
        // second person's newer device file goes into both folders to show that only the phone's
        // own files count.
        const auto place = [this](SharedFolderFixture &folder, const std::optional<QDateTime> &deviceFile,
                                  const std::optional<QDateTime> &other) {
            if (deviceFile)
                folder.addDeviceFile(ilse, QStringLiteral("iPhone15,2"), 6144, *deviceFile);
            if (other)
                folder.addFile(QStringLiteral("TelefonAustausch/Ilse/") + ilse.itemName() + QStringLiteral(".mireldx"),
                               "x", *other);
            // Another phone's newer file never counts.
            folder.addDeviceFile(bertold, QStringLiteral("iPhone15,2"), 6144, utc(2024, 6, 1));
        };
        place(newFolder, c.newDeviceFile, c.newOtherFile);
        place(oldFolder, c.oldDeviceFile, c.oldOtherFile);

        const auto manager = makeScanner();
        // The phone starts out in the old folder.
        manager->setDeviceFolder(ilse.code, oldFolder.root());
        manager->adoptDeviceFolder(ilse.code, newFolder.root());
        EXPECT_EQ(manager->deviceFolders().value(ilse.code), c.moves ? newFolder.root() : oldFolder.root());
    }
}

// A local-only or missing stored folder is always replaced. A code with no stored folder gets the
// new one, and an empty code is ignored.
TEST_F(FolderChoiceTest, ALocalOrMissingFolderAlwaysGivesWay)
{
    SharedFolderFixture folder = macFolder();
    const auto manager = makeScanner();
    manager->setDeviceFolder(ilse.code, Manager::localOnly());
    manager->setDeviceFolder(ilsePad.code, path(QStringLiteral("weg")));
    manager->adoptDeviceFolder(ilse.code, folder.root());
    manager->adoptDeviceFolder(ilsePad.code, folder.root());
    manager->adoptDeviceFolder(bertold.code, folder.root());
    manager->adoptDeviceFolder(QString(), folder.root());
    EXPECT_EQ(manager->deviceFolders(), (Manager::TextMap{{ilse.code, folder.root()},
                                                          {ilsePad.code, folder.root()},
                                                          {bertold.code, folder.root()}}));
}

// A placeholder for the device file counts as a device file with its own modification date, even
// when only device files are asked for.
TEST_F(FolderChoiceTest, ADevicePlaceholderCountsWithItsOwnDate)
{
    SharedFolderFixture newFolder(path(QStringLiteral("neu")));
    SharedFolderFixture oldFolder(path(QStringLiteral("alt")));
    oldFolder.addDeviceFile(ilse, QStringLiteral("iPhone15,2"), 6144, utc(2024, 5, 1));
    const QString placeholder = newFolder.addPlaceholder(QStringLiteral("TelefonAustausch/Ilse/") + ilse.itemName()
                                                         + QStringLiteral(".geraet"));
    setModified(placeholder, utc(2024, 5, 3));
    EXPECT_EQ(SharedFolder::newestDeviceFileDate(ilse.code, newFolder.root(), SharedFolder::PhoneFiles::deviceFilesOnly),
              utc(2024, 5, 3));
    // Another phone's code, or a missing folder, gives no date.
    EXPECT_FALSE(SharedFolder::newestDeviceFileDate(bertold.code, newFolder.root(), SharedFolder::PhoneFiles::all));
    EXPECT_FALSE(SharedFolder::newestDeviceFileDate(ilse.code, path(QStringLiteral("weg")), SharedFolder::PhoneFiles::all));
}

// chooseNoFolder keeps the stored folder path and still counts a folder as chosen. Only the mode
// flag changes.
TEST_F(FolderChoiceTest, WorkingWithoutAFolderKeepsTheFolderStored)
{
    SharedFolderFixture folder = macFolder();
    const auto manager = makeScanner();
    ASSERT_FALSE(manager->chooseFolder(folder.root()).refused());
    ASSERT_TRUE(settleStatistics(*manager));

    const Manager::FolderChange change = manager->chooseNoFolder();
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_EQ(change.outcome, Outcome::changed);
    EXPECT_TRUE(manager->noFolderMode());
    EXPECT_EQ(manager->folderPath(), folder.root());
    EXPECT_TRUE(manager->isFolderChosen());
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::noFolderMode)).toString(), QStringLiteral("true"));
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::sharedFolderPath)).toString(), folder.root());
    // Asking for the mode that is already on is "unchanged".
    EXPECT_EQ(manager->chooseNoFolder().outcome, Outcome::unchanged);
    ASSERT_TRUE(settleStatistics(*manager));

    // Choosing the same folder again ends the mode without a folder: a real change.
    EXPECT_EQ(manager->chooseFolder(folder.root()).outcome, Outcome::changed);
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_FALSE(manager->noFolderMode());
}

// Following a move note switches to the moved folder. The phones found there and the persons the
// note names come along, while the other phones and the local one stay.
TEST_F(FolderChoiceTest, FollowingAMoveNoteTakesThePhonesOfTheOldFolderAlong)
{
    QString readable;
    SharedFolderFixture moved = cloudFolder(&readable);
    moved.addDeviceFile(ilsePad, QStringLiteral("iPad13,4"), 8192, utc(2024, 5, 20));
    const QString movedPackage = moved.addPackage(ilsePad, utc(2024, 5, 21));

    SharedFolderFixture old = macFolder();
    old.addDeviceFile(ilse, QStringLiteral("iPhone15,2"), 6144, utc(2024, 5, 1));
    old.addDeviceFile(bertold, QStringLiteral("iPhone15,2"), 6144, utc(2024, 5, 1));
    old.addPackage(bertold, utc(2024, 5, 2));
    // The note names the person in lowercase and adds a remark in parentheses after the readable
    // place. movedFolder still resolves it to the moved folder.
    old.addMoveNote({QStringLiteral("bertold")}, readable + QStringLiteral(" (seit 3. Mai)"));
    const Phone local{QStringLiteral("Gerda"), QStringLiteral("GH78")};

    const FileInventory before = FileInventory::of({path(), moved.root()});
    const auto manager = makeScanner(old.root());
    manager->setDeviceFolder(ilsePad.code, old.root());
    manager->setDeviceFolder(local.code, Manager::localOnly());
    // The scan reads the note and the device names, and both are needed to match the note's person
    // to the phone.
    scan(*manager);
    ASSERT_TRUE(manager->moveNote());
    ASSERT_EQ(manager->deviceNames().value(bertold.code), QStringLiteral("Bertold"));

    const std::optional<QString> target = manager->movedFolder();
    ASSERT_EQ(target, moved.root());
    const Manager::FolderChange change = manager->followMove(*target);
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));

    EXPECT_EQ(change.outcome, Outcome::changed);
    EXPECT_EQ(change.folder, moved.root());
    // Found there, or named in the note: they follow. Ilse's phone stays, as does the local one.
    EXPECT_EQ(manager->deviceFolders(), (Manager::TextMap{{ilse.code, old.root()},
                                                          {ilsePad.code, moved.root()},
                                                          {bertold.code, moved.root()},
                                                          {local.code, Manager::localOnly()}}));
    EXPECT_EQ(manager->folderPath(), moved.root());
    EXPECT_FALSE(manager->moveNote());
    EXPECT_FALSE(manager->correctionNote());
    EXPECT_EQ(paths(manager->mireldbFiles()), QStringList{movedPackage});
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::sharedFolderPath)).toString(), moved.root());
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::noFolderMode)).toString(), QStringLiteral("false"));
    EXPECT_EQ(storedDeviceFolders(), manager->deviceFolders());
    // Following only switches folders; the old folder and its note stay as they were.
    EXPECT_TRUE(QFile::exists(old.path(MoveNote::fileName())));
    // Nothing under the test root or the moved folder went missing.
    EXPECT_TRUE(before.missingFrom(FileInventory::of({path(), moved.root()})).isEmpty());
}

// movedFolder resolves only paths inside a known place. Text that climbs out with "..", names an
// absolute path, or names an unknown place resolves to nothing.
TEST_F(FolderChoiceTest, AMoveNoteIsReadOnlyInsideItsPlace)
{
    makeFolder(QStringLiteral("ausserhalb"));
    const auto manager = makeScanner();
    EXPECT_FALSE(manager->movedFolder());
    for (const char *text : {"iCloud Drive › .. › ..", "iCloud Drive › ../../..", "Downloads › /etc",
                             "Nirgends › Talvo"}) {
        SCOPED_TRACE(text);
        manager->setMoveNote(MoveNote::Content{{QStringLiteral("Bertold")}, QString::fromUtf8(text)});
        EXPECT_FALSE(manager->movedFolder());
    }
}

// Following a move to the folder already in use is "unchanged". It still stores the settings and
// rescans, and the stored folder of the person named in the note is kept.
TEST_F(FolderChoiceTest, FollowingAMoveToTheCurrentFolderOnlyStoresAndScans)
{
    SharedFolderFixture folder = macFolder();
    SharedFolderFixture other = macFolder(QStringLiteral("Anders"));
    folder.addDeviceFile(ilse);
    const auto manager = makeScanner(folder.root());
    manager->setDeviceFolder(bertold.code, other.root());
    manager->setMoveNote(MoveNote::Content{{QStringLiteral("Bertold")}, QStringLiteral("Anders")});

    // The trailing "/." is normalized, so this counts as the current folder.
    const Manager::FolderChange change = manager->followMove(folder.root() + QStringLiteral("/."));
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_EQ(change.outcome, Outcome::unchanged);
    EXPECT_EQ(manager->deviceFolders().value(bertold.code), other.root());
    EXPECT_EQ(storedDeviceFolders(), manager->deviceFolders());
    EXPECT_TRUE(settings()->contains(Settings::name(Settings::Key::sharedFolderPath)));
    EXPECT_FALSE(manager->moveNote()); // rescanned: the folder holds no note
}

// foldersInsideSubfolders finds each stored path, current or per device, that lies inside a
// subfolder of a Mac folder. It reports the path once with its root and subpath, even when several
// codes share it, and skips local-only entries.
TEST_F(FolderChoiceTest, SavedFoldersInsideSubfoldersAreFoundAndRepaired)
{
    SharedFolderFixture folder = macFolder();
    SharedFolderFixture other = macFolder(QStringLiteral("Anders"));
    folder.addDeviceFile(ilse);
    const QString inside = folder.addFolder(QStringLiteral("ModellTraining/Ilse"));
    const QString exchange = other.addFolder(QStringLiteral("TelefonAustausch/Bertold"));

    const auto manager = makeScanner(inside);
    manager->setDeviceFolder(ilse.code, inside);
    manager->setDeviceFolder(ilsePad.code, inside);
    manager->setDeviceFolder(bertold.code, exchange);
    manager->setDeviceFolder(QStringLiteral("GH78"), Manager::localOnly());
    manager->setCorrectionNote(QStringLiteral("alt"));

    const QList<Manager::SavedFolderFinding> findings = manager->foldersInsideSubfolders();
    EXPECT_EQ(findings, (QList<Manager::SavedFolderFinding>{
                            {inside, folder.root(), QStringLiteral("ModellTraining/Ilse")},
                            {exchange, other.root(), QStringLiteral("TelefonAustausch/Bertold")}}));

    // The fix rewrites each stored path to its root and clears the correction note. A second run
    // finds nothing and is "unchanged".
    const Manager::FolderChange change = manager->fixFoldersInsideSubfolders();
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_EQ(change.outcome, Outcome::changed);
    EXPECT_EQ(manager->folderPath(), folder.root());
    EXPECT_EQ(manager->deviceFolders(), (Manager::TextMap{{ilse.code, folder.root()},
                                                          {ilsePad.code, folder.root()},
                                                          {bertold.code, other.root()},
                                                          {QStringLiteral("GH78"), Manager::localOnly()}}));
    EXPECT_FALSE(manager->correctionNote());
    EXPECT_TRUE(manager->foldersInsideSubfolders().isEmpty());
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::sharedFolderPath)).toString(), folder.root());
    EXPECT_EQ(storedDeviceFolders(), manager->deviceFolders());
    EXPECT_EQ(manager->fixFoldersInsideSubfolders().outcome, Outcome::unchanged);
    ASSERT_TRUE(settleStatistics(*manager));
}

} // namespace
