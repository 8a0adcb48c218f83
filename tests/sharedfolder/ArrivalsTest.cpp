/*
 * Tests how the shared-folder manager takes in training exports found in Downloads: when it moves
 * them, where they go, and which notes and new-person cards it shows. Each test builds files in
 * Downloads and in shared folders, assigns folders and names to phone codes, runs a scan and
 * checks the disk and the manager's lists. Across the tests, nothing moves before a way of working
 * is chosen, and a file must be old enough. Nothing is overwritten, a phone's folder must already
 * exist, and the file inventories show that no file is lost.
 */
#include "environment/DataFolder.h"
#include "sharedfolder/SharedFolderPaths.h"
#include "sharedfolder/SharedFolderManager.h"
#include "sharedfolder/SharedFolderScan.h"

#include "ScanTestSupport.h"
#include "WaitUntil.h"

#include <QFile>
#include <QFileInfo>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;

class ArrivalsTest : public ScanTest {
protected:
    // Two phones with the same label and different codes; ilseNew plays a second phone of a known
    // person.
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    const Phone ilseNew{QStringLiteral("Ilse"), QStringLiteral("EF56")};

    // Note ids in the manager's order, so tests can check the order as well as the content.
    static QStringList noteIDs(const Manager &manager)
    {
        QStringList ids;
        for (const ArrivalNote &note : manager.arrivalNotes())
            ids.append(note.id);
        return ids;
    }
    // Folder inside the data folder where exports land in no-folder mode.
    static QString eingang() { return dataFolderPath() + QStringLiteral("/Eingang"); }
    // Every place an export may end up; inventories over both show that a move lost no file.
    QStringList everything() const { return {path(), eingang()}; }
};

TEST_F(ArrivalsTest, NothingIsTakenInBeforeTheUserHasChosenHowToWork)
{
    // A localOnly folder alone, with no shared folder and no no-folder mode, is not enough to act
    // on. The export stays in Downloads, and even a loose .mireldb isn't listed.
    const QString waiting = downloads().addExport({}, ilse, ago(60));
    downloads().addFile(QStringLiteral("Notizen.mireldb"), "{}", ago(60));
    const auto manager = makeScanner();
    manager->setDeviceFolder(ilse.code, Manager::localOnly());
    scan(*manager);
    EXPECT_TRUE(QFile::exists(waiting));
    EXPECT_TRUE(manager->mireldbFiles().isEmpty());
    EXPECT_TRUE(manager->newPeople().isEmpty());
    EXPECT_FALSE(manager->movedNote());
}

TEST_F(ArrivalsTest, FilesThatAreNoTrainingExportStayAndAreListedWhereTheyLie)
{
    SharedFolderFixture folder = macFolder();
    // Only the package file is listed, where it lies and as a single file, and it isn't moved. The
    // photo and the export-named file are neither moved nor listed.
    const QString other = downloads().addPackageFile(QStringLiteral("Talvo-Export.mireldb"), ago(60));
    downloads().addFile(QStringLiteral("Foto.jpg"), "jpg", ago(60));
    downloads().addFile(QStringLiteral("Talvo-Ilse-AB12-ModellTraining.MIRELDB"), "{}", ago(60));
    const auto manager = makeScanner(folder.root());
    scan(*manager);
    EXPECT_TRUE(QFile::exists(other));
    EXPECT_EQ(paths(manager->mireldbFiles()), QStringList{other});
    EXPECT_EQ(paths(manager->singleFiles()), QStringList{other});
    EXPECT_FALSE(manager->movedNote());
}

TEST_F(ArrivalsTest, AYoungFileWaitsForALaterScan)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    // A file 3 seconds old is too young to take in, while the same file 7 seconds old is taken.
    const QString young = downloads().addExport({}, ilse, ago(3));
    auto manager = makeScanner(folder.root());
    scan(*manager);
    EXPECT_TRUE(QFile::exists(young));
    EXPECT_TRUE(manager->mireldbFiles().isEmpty()); // neither moved nor listed
    EXPECT_TRUE(manager->newPeople().isEmpty());

    manager->setClock([] { return now().addSecs(4); }); // now 7 seconds old
    scan(*manager);
    EXPECT_FALSE(QFile::exists(young));
    // The moved file keeps the name that exportFileName gives for its phone and time, under
    // ModellTraining and the phone's label.
    const QString moved = folder.path(QStringLiteral("ModellTraining/Ilse/") + exportFileName(ilse, ago(3)));
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_EQ(paths(manager->mireldbFiles()), QStringList{moved});
}

TEST_F(ArrivalsTest, AYoungFileIsTakenInOnceSettledWithoutAScanBeingAskedFor)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    auto manager = makeScanner(folder.root());
    // Waiting takes real time here.
    const auto realNow = [] { return QDateTime::currentDateTimeUtc(); };
    manager->setClock(realNow);
    // The file starts 4.5 seconds old on the real clock. After start settles it is still in
    // Downloads, and the manager must later take it in without another scan call, within the 5
    // seconds waited.
    const QString young = downloads().addExport({}, ilse, realNow().addMSecs(-4500));
    manager->start();
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(QFile::exists(young));

    const QString moved = folder.path(QStringLiteral("ModellTraining/Ilse/") + QFileInfo(young).fileName());
    EXPECT_TRUE(waitUntil([&] { return paths(manager->mireldbFiles()) == QStringList{moved}; }, 5000));
    EXPECT_FALSE(QFile::exists(young));
}

TEST_F(ArrivalsTest, ALocalPhoneGoesToTheDataFoldersEingang)
{
    const QString waiting = downloads().addExport({}, ilse, ago(60));
    const FileInventory before = FileInventory::of(everything());
    const auto manager = makeScanner();
    // In no-folder mode a localOnly phone's export moves into Eingang under its label. There is no
    // arrival note, only the moved note naming the file and Downloads.
    manager->setNoFolderMode(true);
    manager->setDeviceFolder(ilse.code, Manager::localOnly());
    scan(*manager);

    const QString moved = eingang() + QStringLiteral("/Ilse/") + exportFileName(ilse, ago(60));
    EXPECT_FALSE(QFile::exists(waiting));
    EXPECT_TRUE(QFile::exists(moved));
    EXPECT_TRUE(manager->arrivalNotes().isEmpty());
    EXPECT_EQ(manager->movedNote(), QStringLiteral("„") + exportFileName(ilse, ago(60))
                                        + QStringLiteral("“ wurde aus „Downloads“ in den Ordner des Telefons verschoben."));
    // Without a shared folder, "Eingang" is where the packages are.
    EXPECT_EQ(paths(manager->mireldbFiles()), QStringList{moved});
    ASSERT_EQ(manager->collections().size(), 1);
    // The inventory taken beforehand finds no file missing, so the export was moved, not lost.
    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());
}

TEST_F(ArrivalsTest, APhoneOfTheCurrentFolderGetsItsExportWithoutANote)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    downloads().addExport({}, ilse, ago(60));
    const auto manager = makeScanner(folder.root());
    scan(*manager);
    EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("ModellTraining/Ilse/") + exportFileName(ilse, ago(60)))));
    EXPECT_TRUE(manager->arrivalNotes().isEmpty());
    // movedNote is set, but there is no arrival note, because the phone belongs to the folder
    // already in use.
    EXPECT_TRUE(manager->movedNote());
}

TEST_F(ArrivalsTest, AnExportForAnotherMacOrdnerGoesThereWithANote)
{
    SharedFolderFixture current = macFolder();
    SharedFolderFixture other = macFolder(QStringLiteral("Anders"));
    downloads().addExport({}, ilse, utc(2024, 5, 1));
    const auto manager = makeScanner(current.root());
    // The phone is assigned to another Mac folder, so its export goes there with an "elsewhere"
    // note. The note's id joins the kind and the code, and it carries that folder.
    manager->setDeviceFolder(ilse.code, other.root());
    scan(*manager);

    EXPECT_TRUE(QFile::exists(other.path(QStringLiteral("ModellTraining/Ilse/") + exportFileName(ilse, utc(2024, 5, 1)))));
    ASSERT_EQ(manager->arrivalNotes().size(), 1);
    const ArrivalNote note = manager->arrivalNotes().first();
    EXPECT_EQ(note, (ArrivalNote{QStringLiteral("elsewhere-AB12"), ArrivalNote::Kind::elsewhere, QStringLiteral("AB12"),
                                 QStringLiteral("Paket von Ilse liegt in „") + SharedFolder::readablePath(other.root()) + QStringLiteral("“."),
                                 other.root()}));

    // A second export in a later scan replaces the card and moves it to the end.
    manager->addArrivalNote(ArrivalNote{QStringLiteral("new-ZZ99"), ArrivalNote::Kind::newDevice, QStringLiteral("ZZ99"), QStringLiteral("t"), std::nullopt});
    downloads().addExport({}, ilse, utc(2024, 5, 2));
    scan(*manager);
    EXPECT_EQ(noteIDs(*manager), (QStringList{QStringLiteral("new-ZZ99"), QStringLiteral("elsewhere-AB12")}));
}

TEST_F(ArrivalsTest, ANewPhoneOfAKnownPersonJoinsThatPersonsFolder)
{
    SharedFolderFixture current = macFolder();
    SharedFolderFixture ilsesFolder = macFolder(QStringLiteral("Ilses Ordner"));
    const QString waiting = downloads().addExport({}, ilseNew, ago(60));
    const auto manager = makeScanner(current.root());
    // The new code has no folder, but its label matches a known phone's name without regard to
    // case. So it gets that phone's folder, saved in settings, and the label's spelling as its
    // name. Two notes follow: new device, then elsewhere.
    manager->setDeviceFolder(ilse.code, ilsesFolder.root());
    manager->setDeviceName(ilse.code, QStringLiteral("ilse"));
    scan(*manager);

    EXPECT_EQ(manager->deviceFolders().value(ilseNew.code), ilsesFolder.root());
    EXPECT_EQ(manager->deviceNames().value(ilseNew.code), QStringLiteral("Ilse"));
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::deviceFolders)).toMap().value(ilseNew.code).toString(), ilsesFolder.root());
    EXPECT_FALSE(QFile::exists(waiting));
    EXPECT_TRUE(QFile::exists(ilsesFolder.path(QStringLiteral("ModellTraining/Ilse/") + QFileInfo(waiting).fileName())));
    EXPECT_EQ(noteIDs(*manager), (QStringList{QStringLiteral("new-EF56"), QStringLiteral("elsewhere-EF56")}));
    EXPECT_EQ(manager->arrivalNotes().first().text, QStringLiteral("Neues Gerät für Ilse (EF56): zu Ilse gelegt."));
    EXPECT_EQ(manager->arrivalNotes().first().folder, ilsesFolder.root());
    EXPECT_TRUE(manager->newPeople().isEmpty());
}

TEST_F(ArrivalsTest, APhoneMarkedAsAnotherPersonWaitsAsANewPerson)
{
    SharedFolderFixture current = macFolder();
    const QString first = downloads().addExport({}, ilseNew, ago(60));
    const QString second = downloads().addExport({}, ilseNew, ago(120));
    const auto manager = makeScanner(current.root());
    manager->setDeviceFolder(ilse.code, current.root());
    manager->setDeviceName(ilse.code, QStringLiteral("Ilse"));
    // insertNotSamePerson stops the name match. The code gets no folder, both exports stay in
    // Downloads, and one new-person card counts the two of them.
    manager->insertNotSamePerson(ilseNew.code);
    scan(*manager);

    EXPECT_FALSE(manager->deviceFolders().contains(ilseNew.code));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_EQ(manager->newPeople(), (QList<NewPerson>{{QStringLiteral("EF56"), QStringLiteral("Ilse"), 2}}));
    EXPECT_TRUE(manager->arrivalNotes().isEmpty());
    EXPECT_TRUE(manager->mireldbFiles().isEmpty());
}

TEST_F(ArrivalsTest, NewPersonsAreListedByName)
{
    SharedFolderFixture current = macFolder();
    downloads().addExport({}, Phone{QStringLiteral("Zoe"), QStringLiteral("ZZ11")}, ago(60));
    downloads().addExport({}, Phone{QStringLiteral("Bertold"), QStringLiteral("BB22")}, ago(60));
    downloads().addExport({}, Phone{QStringLiteral("Bertold"), QStringLiteral("BB22")}, ago(90));
    downloads().addExport({}, Phone{QStringLiteral("anna"), QStringLiteral("AA33")}, ago(60));
    const auto manager = makeScanner(current.root());
    scan(*manager);
    // Cards are sorted by name with upper case before lower case, and each card counts the exports
    // of its code.
    EXPECT_EQ(manager->newPeople(), (QList<NewPerson>{{QStringLiteral("BB22"), QStringLiteral("Bertold"), 2},
                                                      {QStringLiteral("ZZ11"), QStringLiteral("Zoe"), 1},
                                                      {QStringLiteral("AA33"), QStringLiteral("anna"), 1}}));

    // Once the exports have left Downloads, the card is gone.
    QDir(path(QStringLiteral("Downloads"))).removeRecursively();
    scan(*manager);
    EXPECT_TRUE(manager->newPeople().isEmpty());
}

TEST_F(ArrivalsTest, ANameWithADecomposedUmlautSortsWhereTheComposedOneDoes)
{
    SharedFolderFixture current = macFolder();
    const QString oezlem = QStringLiteral("O\u0308zlem"); // as file names often carry it
    downloads().addExport({}, Phone{oezlem, QStringLiteral("OO11")}, ago(60));
    downloads().addExport({}, Phone{QStringLiteral("Paul"), QStringLiteral("PP22")}, ago(60));
    const auto manager = makeScanner(current.root());
    scan(*manager);
    // The decomposed name sorts as the composed Ö does, after Paul, not before it as its leading
    // plain O would put it.
    EXPECT_EQ(manager->newPeople(), (QList<NewPerson>{{QStringLiteral("PP22"), QStringLiteral("Paul"), 1},
                                                      {QStringLiteral("OO11"), oezlem, 1}}));
}

TEST_F(ArrivalsTest, NothingIsEverOverwritten)
{
    SharedFolderFixture folder = macFolder();
    folder.addDeviceFile(ilse);
    const QString name = exportFileName(ilse, ago(60));
    // A file of the same name already sits in the target. It keeps its contents, the Downloads
    // copy stays and isn't listed, and there is no moved note.
    const QString there = folder.addFile(QStringLiteral("ModellTraining/Ilse/") + name, "schon da", ago(600));
    const QString waiting = downloads().addExport({}, ilse, ago(60));
    const FileInventory before = FileInventory::of(everything());
    const auto manager = makeScanner(folder.root());
    scan(*manager);

    EXPECT_TRUE(QFile::exists(waiting));
    EXPECT_EQ(HalvoraTest::readFile(there), QByteArray("schon da"));
    EXPECT_EQ(paths(manager->mireldbFiles()), QStringList{there}); // the Downloads copy is not listed
    EXPECT_FALSE(manager->movedNote());
    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());
}

TEST_F(ArrivalsTest, APhoneWhoseFolderIsInsideASubfolderWaits)
{
    SharedFolderFixture folder = macFolder();
    const QString waiting = downloads().addExport({}, ilse, ago(60));
    const auto manager = makeScanner(folder.root());
    // A phone folder that points at ModellTraining inside the shared folder isn't used as a root.
    // No nested ModellTraining is created, and the export waits.
    manager->setDeviceFolder(ilse.code, folder.addFolder(QStringLiteral("ModellTraining")));
    scan(*manager);
    EXPECT_TRUE(QFile::exists(waiting));
    EXPECT_FALSE(QFile::exists(folder.path(QStringLiteral("ModellTraining/ModellTraining"))));
    EXPECT_FALSE(manager->movedNote());
}

TEST_F(ArrivalsTest, AFolderThatIsGoneIsNotMadeAnew)
{
    SharedFolderFixture current = macFolder();
    const QString gone = path(QStringLiteral("Abgemeldet/Talvo"));
    const QString waiting = downloads().addExport({}, ilse, ago(60));
    const auto manager = makeScanner(current.root());
    // An assigned folder that doesn't exist isn't created; the export stays and no note is added.
    manager->setDeviceFolder(ilse.code, gone);
    scan(*manager);
    EXPECT_TRUE(QFile::exists(waiting));
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(manager->arrivalNotes().isEmpty());
}

TEST_F(ArrivalsTest, ALabelNeverLeadsOutOfModellTraining)
{
    SharedFolderFixture folder = macFolder();
    const Phone dots{QStringLiteral(".."), QStringLiteral("AB12")};
    const QString waiting = downloads().addExport({}, dots, ago(60));
    const auto manager = makeScanner(folder.root());
    // A label of ".." would lead out of ModellTraining, so the export is filed under "Sonstige"
    // instead.
    manager->setDeviceFolder(dots.code, folder.root());
    scan(*manager);
    EXPECT_FALSE(QFile::exists(waiting));
    EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("ModellTraining/Sonstige/") + QFileInfo(waiting).fileName())));
}

TEST_F(ArrivalsTest, FirstDeviceFolderOfAPersonIsThatOfTheSmallestCode)
{
    const QString a = makeFolder(QStringLiteral("A"));
    const QString b = makeFolder(QStringLiteral("B"));
    const auto manager = makeScanner();
    // Names match without regard to case. AA00 and AA01 sort before AB12 yet are passed over, one
    // holding "lokal" and the other a folder that doesn't exist. Of the rest, AB12 sorts before
    // CD34, so its folder b wins. A name no phone carries gives an empty result.
    manager->setDeviceFolders({{QStringLiteral("CD34"), a}, {QStringLiteral("AB12"), b}, {QStringLiteral("AA00"), QStringLiteral("lokal")},
                               {QStringLiteral("AA01"), path(QStringLiteral("fehlt"))}, {QStringLiteral("ZZ00"), a}});
    manager->setDeviceNames({{QStringLiteral("CD34"), QStringLiteral("Ilse")}, {QStringLiteral("AB12"), QStringLiteral("ILSE")},
                             {QStringLiteral("AA00"), QStringLiteral("Ilse")}, {QStringLiteral("AA01"), QStringLiteral("Ilse")},
                             {QStringLiteral("ZZ00"), QStringLiteral("Bertold")}});
    const auto first = [&manager](const QString &name) {
        return SharedFolder::firstDeviceFolderOfPerson(manager->deviceFolders(), manager->deviceNames(), name);
    };
    EXPECT_EQ(first(QStringLiteral("ilse")), std::make_pair(QStringLiteral("AB12"), b));
    EXPECT_FALSE(first(QStringLiteral("Zoe")));
}

} // namespace
