/*
 * Tests how the manager handles phones whose person has no folder of their own yet. The tests
 * cover marking a phone as another person, dismissing arrival notes, proposing and saving a
 * profile folder, refusing folders where other people work, and removing a profile. Each test
 * arranges state through the manager's setters, acts, and asserts settleStatistics before checking
 * the result. Most also compare a FileInventory of the test folder and the local Eingang before
 * and after, proving that each step only moves files. They read the settings to check what a
 * restart would keep.
 */
#include "environment/DataFolder.h"
#include "records/ModelFolders.h"
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/PersonFolders.h"
#include "sharedfolder/SharedFolderManager.h"

#include "ScanTestSupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;
using Outcome = Manager::FolderChange::Outcome;

class NewPersonsTest : public ScanTest {
protected:
    // ilse and ilseNew share the name Ilse but have different codes, so they stand for two phones
    // the manager may take for one person.
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    const Phone ilseNew{QStringLiteral("Ilse"), QStringLiteral("EF56")};
    const Phone bertold{QStringLiteral("Bertold"), QStringLiteral("GH78")};

    // Reduces the notes to their ids, since these tests tell notes apart by id alone.
    static QStringList noteIDs(const Manager &manager)
    {
        QStringList ids;
        for (const ArrivalNote &note : manager.arrivalNotes())
            ids.append(note.id);
        return ids;
    }
    // Reads the stored deviceFolders setting back into a TextMap so it can be compared with the
    // manager's map in memory.
    Manager::TextMap storedDeviceFolders() const
    {
        Manager::TextMap map;
        const QVariantMap stored = settings()->value(Settings::name(Settings::Key::deviceFolders)).toMap();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            map.insert(it.key(), it.value().toString());
        return map;
    }
    static QString eingang() { return dataFolderPath() + QStringLiteral("/Eingang"); }
    QStringList everything() const { return {path(), eingang()}; }
    // The text is derived from the id, so two notes differ only in id, kind and device.
    static ArrivalNote note(const QString &id, ArrivalNote::Kind kind, const QString &device)
    {
        return ArrivalNote{id, kind, device, QStringLiteral("Text ") + id, std::nullopt};
    }
};

TEST_F(NewPersonsTest, APhoneMarkedAsAnotherPersonGetsItsExportsBackInDownloads)
{
    // The new phone was put with Ilse, whose folder is not the one in use.
    SharedFolderFixture current = macFolder();
    SharedFolderFixture folder = macFolder(QStringLiteral("Ilse"));
    folder.addDeviceFile(ilse);
    // ilsePackage belongs to the old phone. first and second belong to the new phone, and only
    // they may leave the folder.
    const QString ilsePackage = folder.addPackage(ilse, utc(2024, 5, 1));
    const QString first = folder.addPackage(ilseNew, utc(2024, 5, 2));
    const QString second = folder.addPackage(ilseNew, utc(2024, 5, 3));
    // Loose in "ModellTraining": not one of the person folders' exports.
    const QString loose = folder.addFile(QStringLiteral("ModellTraining/") + exportFileName(ilseNew, utc(2024, 4, 1)),
                                         "{}", utc(2024, 4, 1));
    // A file of the same name in Downloads keeps the second export where it is.
    const QString taken = downloads().addFile(QFileInfo(second).fileName(), "anderes", utc(2024, 5, 10));

    const auto manager = makeScanner(current.root());
    // Both phones point at Ilse's folder, and the new phone carries the name Ilse: the state in
    // which the new phone was put with her.
    manager->setDeviceFolder(ilse.code, folder.root());
    manager->setDeviceFolder(ilseNew.code, folder.root());
    manager->setDeviceName(ilseNew.code, QStringLiteral("Ilse"));
    // Both notes about EF56 must go once the phone is marked, while the note about GH78 must stay.
    manager->addArrivalNote(note(QStringLiteral("new-EF56"), ArrivalNote::Kind::newDevice, ilseNew.code));
    manager->addArrivalNote(note(QStringLiteral("elsewhere-EF56"), ArrivalNote::Kind::elsewhere, ilseNew.code));
    manager->addArrivalNote(note(QStringLiteral("elsewhere-GH78"), ArrivalNote::Kind::elsewhere, bertold.code));
    const FileInventory before = FileInventory::of(everything());

    // The count is 1 here. first moves to Downloads, but second is held back by the file of its
    // name already there. The loose file sits outside the person folders and is not moved, and
    // neither is Ilse's own package.
    EXPECT_EQ(manager->markOtherPerson(ilseNew.code), 1);
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));

    const QString back = downloads().path(QFileInfo(first).fileName());
    EXPECT_TRUE(QFile::exists(back));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_TRUE(QFile::exists(second));
    // The same-named file in Downloads keeps its content, so nothing was overwritten.
    EXPECT_EQ(readFile(taken), QByteArray("anderes"));
    EXPECT_TRUE(QFile::exists(ilsePackage));
    EXPECT_TRUE(QFile::exists(loose));

    // The phone loses its folder link but keeps its name, and both the mark and the shortened
    // folder map reach the settings.
    EXPECT_FALSE(manager->deviceFolders().contains(ilseNew.code));
    EXPECT_EQ(manager->notSamePerson(), Manager::TextSet{ilseNew.code});
    EXPECT_EQ(manager->deviceNames().value(ilseNew.code), QStringLiteral("Ilse"));
    EXPECT_EQ(noteIDs(*manager), QStringList{QStringLiteral("elsewhere-GH78")});
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::notSamePerson)).toString(), ilseNew.code);
    EXPECT_EQ(storedDeviceFolders(), (Manager::TextMap{{ilse.code, folder.root()}}));
    // Both of its exports in Downloads now wait for a folder of the phone's own.
    EXPECT_EQ(manager->newPeople(), (QList<NewPerson>{{ilseNew.code, QStringLiteral("Ilse"), 2}}));
    // No file vanished from either tree: every change was a move.
    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());

    // A restart keeps the mark.
    EXPECT_EQ(makeManager()->notSamePerson(), Manager::TextSet{ilseNew.code});
}

TEST_F(NewPersonsTest, ALocalPhoneIsOnlyUnlinked)
{
    const QString kept = SharedFolderFixture(eingang()).addExport(QStringLiteral("Ilse"), ilseNew, utc(2024, 5, 1));
    const auto manager = makeScanner();
    manager->setNoFolderMode(true);
    manager->setDeviceFolder(ilseNew.code, Manager::localOnly());
    // A phone linked with localOnly() in no-folder mode has its export in Eingang. Marking it
    // returns 0 and leaves the export there, yet still drops the link and records the mark.
    EXPECT_EQ(manager->markOtherPerson(ilseNew.code), 0);
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(manager->deviceFolders().contains(ilseNew.code));
    EXPECT_TRUE(manager->notSamePerson().contains(ilseNew.code));

    // An empty code names no phone: nothing is marked or stored.
    EXPECT_EQ(manager->markOtherPerson(QString()), 0);
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_EQ(manager->notSamePerson(), Manager::TextSet{ilseNew.code});
}

// A note is dismissed by id alone, so the shown copy with older text still matches and the other
// EF56 note stays. A second dismiss returns false because nothing is left to match.
TEST_F(NewPersonsTest, DismissingRemovesOnlyNotesWithTheSameID)
{
    const auto manager = makeScanner();
    manager->addArrivalNote(note(QStringLiteral("new-EF56"), ArrivalNote::Kind::newDevice, ilseNew.code));
    manager->addArrivalNote(note(QStringLiteral("elsewhere-EF56"), ArrivalNote::Kind::elsewhere, ilseNew.code));
    ArrivalNote shown = note(QStringLiteral("new-EF56"), ArrivalNote::Kind::newDevice, ilseNew.code);
    shown.text = QStringLiteral("ein älterer Text"); // the id alone decides
    EXPECT_TRUE(manager->dismissArrivalNote(shown));
    EXPECT_EQ(noteIDs(*manager), QStringList{QStringLiteral("elsewhere-EF56")});
    EXPECT_FALSE(manager->dismissArrivalNote(shown));
}

// The blank in "Ilse Mai" and the slash in "a/b" become "-". Names with no usable character, such
// as "***" or "../..", fall back to "Modell", and ë is kept. Computing a proposal creates nothing
// on disk.
TEST_F(NewPersonsTest, TheProposedFolderIsASafeNameInsideTalvoInDocuments)
{
    const QString talvo = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Talvo/");
    const std::pair<const char *, const char *> cases[] = {
        {"Ilse Mai", "Ilse-Mai"}, {"***", "Modell"}, {"../..", "Modell"}, {"a/b", "a-b"}, {"Zoë", "Zoë"}};
    for (const auto &[name, folder] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SharedFolder::proposedFolder(QString::fromUtf8(name)), talvo + QString::fromUtf8(folder));
    }
    EXPECT_FALSE(QFile::exists(talvo));
}

// Both names exceed the limit. The folder name must fit ModelFolders::maxNameBytes in UTF-8 and
// remain a prefix of the name. For the second name, not ending in o proves the cut did not leave
// an o without the U+0308 that follows it.
TEST_F(NewPersonsTest, AProposedFolderForALongNameFitsTheFileSystemWithRoomForOurSuffixes)
{
    // 300 characters, and decomposed umlauts (three bytes each) that must not be split.
    for (const QString &name : {QString(300, QLatin1Char('L')), QStringLiteral("Zo\u0308").repeated(100)}) {
        const QString folder = QFileInfo(SharedFolder::proposedFolder(name)).fileName();
        SCOPED_TRACE(folder.toStdString());
        EXPECT_LE(folder.toUtf8().size(), ModelFolders::maxNameBytes);
        EXPECT_TRUE(name.startsWith(folder));
        EXPECT_FALSE(folder.endsWith(QStringLiteral("o")));
    }
}

// Each target is saved even though the exports cannot go there. Ablage is a file, and a
// 300-character name is too long to create. In Belegt and Platt a file blocks the ModellTraining
// path, and in Verlinkt the person folder is a link. The export must stay in Downloads throughout.
TEST_F(NewPersonsTest, AFolderThatCannotTakeTheExportsIsSavedAndTheExportsWaitInDownloads)
{
    SharedFolderFixture current = macFolder();
    const QString waiting = downloads().addExport({}, bertold, utc(2024, 5, 1));
    writeFile(path(QStringLiteral("Ablage")), "eine Datei, kein Ordner");
    writeFile(path(QStringLiteral("Platt/ModellTraining")), "eine Datei, kein Ordner");
    writeFile(path(QStringLiteral("Belegt/ModellTraining/Bertold")), "eine Datei, kein Ordner");
    QDir().mkpath(path(QStringLiteral("Verlinkt/ModellTraining")));
    QDir().mkpath(path(QStringLiteral("Anderswo")));
    // The link points at Anderswo, and the empty check after the loop proves no export was carried
    // through it.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Anderswo")), path(QStringLiteral("Verlinkt/ModellTraining/Bertold"))));
    const QString folders[] = {
        path(QStringLiteral("Ablage/Bertold")), // can't be made
        path(QString(300, QLatin1Char('B'))),   // can't be made
        path(QStringLiteral("Belegt")),
        path(QStringLiteral("Verlinkt")),       // a link would carry the exports out of the folder
        path(QStringLiteral("Platt")),
    };
    const auto manager = makeScanner(current.root());
    scan(*manager);
    const FileInventory before = FileInventory::of(everything());

    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        // The targets are saved one after another, each replacing the phone's previous link.
        const Manager::FolderChange change = manager->saveProfile(NewPerson{bertold.code, QStringLiteral("Bertold"), 1}, folder);
        ASSERT_TRUE(settleStatistics(*manager));
        EXPECT_FALSE(change.refused()) << change.reason.toStdString();
        EXPECT_EQ(manager->deviceFolders().value(bertold.code), folder);
        EXPECT_EQ(storedDeviceFolders(), manager->deviceFolders());
        EXPECT_EQ(manager->folderPath(), current.root());
        EXPECT_TRUE(QFile::exists(waiting));
    }
    EXPECT_TRUE(QDir(path(QStringLiteral("Anderswo"))).isEmpty());
    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());

    // Once the folder can take them, the next scan moves the exports in.
    ASSERT_TRUE(QFile::remove(path(QStringLiteral("Platt/ModellTraining"))));
    scan(*manager);
    EXPECT_FALSE(QFile::exists(waiting));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Platt/ModellTraining/Bertold/")) + QFileInfo(waiting).fileName()));
}

TEST_F(NewPersonsTest, SavingAProfileGivesANewPhoneItsFolder)
{
    SharedFolderFixture current = macFolder();
    current.addDeviceFile(ilse);
    const QString waiting1 = downloads().addExport({}, bertold, utc(2024, 5, 1));
    const QString waiting2 = downloads().addExport({}, bertold, utc(2024, 5, 2));
    const FileInventory before = FileInventory::of(everything());

    const auto manager = makeScanner(current.root());
    scan(*manager);
    // Bertold's phone has no device file in the current folder, so its two exports in Downloads
    // make it one new person with a count of 2.
    ASSERT_EQ(manager->newPeople(), (QList<NewPerson>{{bertold.code, QStringLiteral("Bertold"), 2}}));

    const QString chosen = path(QStringLiteral("Ablage/Bertold-Ordner"));
    const Manager::FolderChange change = manager->saveProfile(manager->newPeople().first(), chosen);
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));

    EXPECT_EQ(change.outcome, Outcome::changed);
    EXPECT_EQ(change.folder, chosen);
    // The chosen nested folder did not exist before, so saving created it.
    EXPECT_TRUE(QFileInfo(chosen).isDir());
    EXPECT_EQ(manager->folderPath(), current.root()); // the current folder stays
    EXPECT_EQ(manager->deviceFolders().value(bertold.code), chosen);
    EXPECT_EQ(manager->deviceNames().value(bertold.code), QStringLiteral("Bertold"));
    EXPECT_EQ(storedDeviceFolders(), manager->deviceFolders());
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::deviceNames)).toMap().value(bertold.code).toString(),
              QStringLiteral("Bertold"));
    // Only the device folder map is stored, and the shared folder path setting is not written.
    EXPECT_FALSE(settings()->contains(Settings::name(Settings::Key::sharedFolderPath)));

    // The scan took the waiting exports into the new folder and said where they are.
    for (const QString &waiting : {waiting1, waiting2}) {
        EXPECT_FALSE(QFile::exists(waiting));
        EXPECT_TRUE(QFile::exists(chosen + QStringLiteral("/ModellTraining/Bertold/") + QFileInfo(waiting).fileName()));
    }
    EXPECT_TRUE(manager->newPeople().isEmpty());
    // The exports arrived outside the current folder, so an elsewhere note for the phone remains,
    // with the id form the note helper uses.
    EXPECT_EQ(noteIDs(*manager), QStringList{QStringLiteral("elsewhere-GH78")});
    EXPECT_TRUE(before.missingFrom(FileInventory::of(everything())).isEmpty());
}

TEST_F(NewPersonsTest, SavingAProfileWithoutAMacOrdnerMakesItTheMacOrdner)
{
    downloads().addExport({}, bertold, utc(2024, 5, 1));
    const auto manager = makeScanner();
    manager->setNoFolderMode(true);
    scan(*manager);
    ASSERT_EQ(manager->newPeople().size(), 1);

    const QString chosen = path(QStringLiteral("Bertold"));
    const Manager::FolderChange change = manager->saveProfile(manager->newPeople().first(), chosen);
    ASSERT_TRUE(settleStatistics(*manager));
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_EQ(change.outcome, Outcome::changed);
    // In no-folder mode there is no current folder to keep, so the chosen folder becomes the Mac
    // folder and no-folder mode ends. Both are stored, with noFolderMode stored as the text false.
    EXPECT_EQ(manager->folderPath(), chosen);
    EXPECT_FALSE(manager->noFolderMode());
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::sharedFolderPath)).toString(), chosen);
    EXPECT_EQ(settings()->value(Settings::name(Settings::Key::noFolderMode)).toString(), QStringLiteral("false"));
    // Arrived in the current folder: no arrival note, the package is listed.
    EXPECT_TRUE(manager->arrivalNotes().isEmpty());
    EXPECT_EQ(manager->mireldbFiles().size(), 1);
    EXPECT_TRUE(manager->newPeople().isEmpty());
}

TEST_F(NewPersonsTest, SavingIntoASubfolderSavesTheMacOrdnerWithANote)
{
    SharedFolderFixture current = macFolder();
    SharedFolderFixture target = macFolder(QStringLiteral("Bertold-Talvo"));
    const QString subfolder = target.addFolder(QStringLiteral("ModellTraining/Bertold"));
    const auto manager = makeScanner(current.root());

    // Choosing ModellTraining/Bertold inside a Mac folder saves the Mac folder two levels up and
    // sets a correction note that names both.
    const Manager::FolderChange change =
        manager->saveProfile(NewPerson{bertold.code, QStringLiteral("Bertold"), 1}, subfolder);
        ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_EQ(change.folder, target.root());
    EXPECT_EQ(manager->deviceFolders().value(bertold.code), target.root());
    EXPECT_EQ(manager->correctionNote(),
              QStringLiteral("Du hattest „ModellTraining/Bertold“ gewählt – das ist ein Unterordner. Verwendet wird der "
                             "Mac-Ordner „Bertold-Talvo“ darüber, damit das iPhone die Modelle findet."));
    // The same again changes nothing.
    EXPECT_EQ(manager->saveProfile(NewPerson{bertold.code, QStringLiteral("Bertold"), 1}, target.root()).outcome,
              Outcome::unchanged);
    ASSERT_TRUE(settleStatistics(*manager));
}

TEST_F(NewPersonsTest, AFolderWhereOthersWorkIsRefused)
{
    SharedFolderFixture shared = macFolder(QStringLiteral("Gemeinsam"));
    shared.addDeviceFile(ilse);
    shared.addDeviceFile(Phone{QStringLiteral("Gerda"), QStringLiteral("JK90")});
    shared.addDeviceFile(Phone{QStringLiteral("BERTOLD"), QStringLiteral("ZZ99")}); // the same person
    SharedFolderFixture sharing = macFolder(QStringLiteral("Familie"));
    sharing.addFolder(QStringLiteral("Fingerabdruecke"));
    const auto manager = makeScanner();
    const NewPerson person{bertold.code, QStringLiteral("Bertold"), 1};

    // Ilse and Gerda work here, while BERTOLD is taken as Bertold himself and left out. The reason
    // lists Gerda before Ilse, not in the order their files were added.
    const Manager::FolderChange crowded = manager->saveProfile(person, shared.root());
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_TRUE(crowded.refused());
    EXPECT_EQ(crowded.reason, QStringLiteral("In diesem Ordner arbeiten schon Gerda und Ilse. Damit niemand die "
                                             "Aufnahmen des anderen lesen kann, braucht jede Person einen eigenen "
                                             "Ordner. Lege einen neuen Ordner an und wähle ihn."));
    // Familie holds a Fingerabdruecke folder, and the refusal repeats sharingFolderWarning for
    // that folder.
    const Manager::FolderChange forSharing = manager->saveProfile(person, sharing.root());
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_TRUE(forSharing.refused());
    EXPECT_EQ(forSharing.reason, SharedFolder::sharingFolderWarning(sharing.root()).value());
    // An empty phone code is refused too, and its folder x is not created.
    EXPECT_TRUE(manager->saveProfile(NewPerson{QString(), QStringLiteral("Bertold"), 1}, path(QStringLiteral("x"))).refused());
    ASSERT_TRUE(settleStatistics(*manager));

    // After three refusals nothing is linked, no Mac folder is set, and nothing reaches the
    // settings.
    EXPECT_TRUE(manager->deviceFolders().isEmpty());
    EXPECT_FALSE(manager->folderPath());
    EXPECT_FALSE(settings()->contains(Settings::name(Settings::Key::deviceFolders)));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x"))));

    // With a single name the sentence switches to the singular verb.
    EXPECT_EQ(SharedFolder::otherPeopleWarning({QStringLiteral("Ilse")}),
              QStringLiteral("In diesem Ordner arbeitet schon Ilse. Damit niemand die Aufnahmen des anderen lesen "
                             "kann, braucht jede Person einen eigenen Ordner. Lege einen neuen Ordner an und wähle ihn."));
}

TEST_F(NewPersonsTest, AFolderIsRefusedForTheNamesOfItsDeviceFilesEvenWhenTheyCannotBeRead)
{
    // Bertold's device file is a link to nothing: his phone is still there by its name.
    SharedFolderFixture shared = macFolder(QStringLiteral("Gemeinsam"));
    const QString deviceFile = shared.path(QStringLiteral("TelefonAustausch/Bertold/Talvo-Bertold-GH78.geraet"));
    QDir().mkpath(QFileInfo(deviceFile).path());
    // The device file is a dangling link, yet hasPhoneData counts it and the refusal names Bertold
    // from the path alone.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("fehlt.geraet")), deviceFile));
    EXPECT_TRUE(SharedFolder::hasPhoneData(shared.root()));

    const auto manager = makeScanner();
    const Manager::FolderChange change = manager->saveProfile(NewPerson{ilseNew.code, QStringLiteral("Neu"), 1}, shared.root());
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_TRUE(change.refused());
    EXPECT_EQ(change.reason, SharedFolder::otherPeopleWarning({QStringLiteral("Bertold")}));
    EXPECT_TRUE(manager->deviceFolders().isEmpty());
}

TEST_F(NewPersonsTest, RemovingAProfileUnlinksItsPhonesButNotTheCurrentFolder)
{
    SharedFolderFixture current = macFolder();
    SharedFolderFixture other = macFolder(QStringLiteral("Bertold"));
    current.addDeviceFile(ilse);
    other.addDeviceFile(bertold);
    const QString package = other.addPackage(bertold, utc(2024, 5, 1));
    const auto manager = makeScanner(current.root());
    manager->setDeviceFolder(bertold.code, other.root());
    scan(*manager);
    // knownPeople lists Bertold before Ilse here, and the test relies on that order.
    const QList<KnownPerson> people = manager->knownPeople();
    ASSERT_EQ(people.size(), 2);
    const KnownPerson &bertoldPerson = people.at(0);
    const KnownPerson &ilsePerson = people.at(1);
    ASSERT_EQ(bertoldPerson.name, QStringLiteral("Bertold"));

    // Ilse lives in the current folder, so removing her profile returns false and keeps her link.
    EXPECT_FALSE(manager->removeProfile(ilsePerson));
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_TRUE(manager->deviceFolders().contains(ilse.code));

    // Bertold's link is dropped from memory and settings, while his name and his package on disk
    // both stay.
    EXPECT_TRUE(manager->removeProfile(bertoldPerson));
    ASSERT_TRUE(settleStatistics(*manager));
    EXPECT_FALSE(manager->deviceFolders().contains(bertold.code));
    EXPECT_EQ(manager->deviceNames().value(bertold.code), QStringLiteral("Bertold"));
    EXPECT_EQ(storedDeviceFolders(), (Manager::TextMap{{ilse.code, current.root()}}));
    EXPECT_EQ(manager->knownPeople().size(), 1);
    EXPECT_TRUE(QFile::exists(package));
}

} // namespace
