// Names from the phone (file names, labels, device codes, move notes, person and model
// names) become paths in many places. None of them may lead out of the folder meant.

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "records/ModelFolders.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/LibraryRecords.h"
#include "sharedfolder/ModelLookups.h"
#include "sharedfolder/PersonFolders.h"
#include "sharedfolder/SharedFolderPaths.h"
#include "sharedfolder/SharedFolderManager.h"

#include "ScanTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;

// Three characters with a NUL in the middle; shown() prints it as a\0b.
QString withNul()
{
    return QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

// Names as a hostile or careless phone might send them.
QStringList hostileNames()
{
    // The list mixes names that climb with "." and "..", names with separators or NULs, and names
    // longer than 255 bytes. It also has lookalike dots and slashes, padding and control
    // characters, shell-like text, a hidden name and the empty string.
    return {
        QStringLiteral(".."),
        QStringLiteral("."),
        QStringLiteral("/"),
        QStringLiteral("a/b"),
        QStringLiteral("../x"),
        QStringLiteral("../../../etc"),
        QStringLiteral("x/.."),
        QStringLiteral("/etc"),
        withNul(),
        QStringLiteral("..") + QChar(0),
        QString(300, QLatin1Char('L')),
        QString(200, QChar(0x00E4)), // 400 bytes in UTF-8
        QStringLiteral("\u2024\u2024"), // one-dot leaders look like ".."
        QStringLiteral("\u2215etc\u2215passwd"), // the division slash looks like "/"
        QStringLiteral("..\u2215..\u2215x"),
        QStringLiteral("Ilse \u203A Dokumente"),
        QStringLiteral("\u203A"),
        QStringLiteral(" .. "),
        QStringLiteral("  Ilse  "),
        QStringLiteral("\t..\t"),
        QStringLiteral("\u202E.."),
        QStringLiteral("~"),
        QStringLiteral("$HOME"),
        QStringLiteral("..\\..\\x"),
        QStringLiteral("-"),
        QStringLiteral(".versteckt"),
        QStringLiteral("..."),
        QStringLiteral("Zo\u0308e Mu\u0308ller"), // decomposed umlauts
        QStringLiteral("$(touch x)"),
        QString(),
    };
}

// Failure messages take a std::string; the NUL is spelled out so that it can be seen in the
// output.
std::string shown(const QString &name)
{
    QString visible = name;
    visible.replace(QChar(0), QStringLiteral("\\0"));
    return visible.toStdString();
}

// `path` names exactly one entry directly inside `base`, after every "." and ".." and
// every symbolic link on the way is resolved.
bool isDirectChild(const QString &path, const QString &base)
{
    const QString resolvedBase = Files::resolvedPath(base);
    const QString resolved = Files::resolvedPath(path);
    // The base gets a trailing slash so that /t/ab is not taken for a child of /t/a.
    if (!resolved.startsWith(resolvedBase + QLatin1Char('/')))
        return false;
    const QString rest = resolved.mid(resolvedBase.size() + 1);
    // With base /t, the path /t/a/../b resolves to /t/b and leaves "b", so it is true; /t/a/b
    // leaves "a/b" and is false, and so is /t itself.
    return !rest.isEmpty() && !rest.contains(QLatin1Char('/'));
}

bool staysInside(const QString &path, const QString &base)
{
    const QString resolvedBase = Files::resolvedPath(base);
    const QString resolved = Files::resolvedPath(path);
    // Unlike isDirectChild, this accepts the base itself and anything at any depth below it.
    return resolved == resolvedBase || resolved.startsWith(resolvedBase + QLatin1Char('/'));
}

// Every file and folder below the roots (links not followed), to find what a call added
// or removed anywhere.
QSet<QString> everyPath(const QStringList &roots)
{
    QSet<QString> paths;
    for (const QString &root : roots) {
        // Hidden and system entries are included, so a new folder whose name starts with a dot is
        // still found.
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            paths.insert(it.next());
    }
    return paths;
}

QStringList entryNamesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A valid single file name on this system.
bool fitsAFileName(const QString &name)
{
    // encodeName gives the bytes the file system will see, which is the number the 255 limit
    // applies to. Names that fail this check are skipped by the tests, because their files could
    // not be made at all.
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && QFile::encodeName(name).size() <= 255;
}

class PathConfinementTest : public ScanTest {
protected:
    // The arrivals folder inside the data folder, where exports for a local-only device land.
    static QString eingang() { return dataFolderPath() + QStringLiteral("/Eingang"); }
    // Around the data folder too, so a step out of it is seen.
    QStringList watched() const { return {path(), QFileInfo(dataFolderPath()).absolutePath()}; }
};

} // namespace

TEST_F(PathConfinementTest, ExportLabelsNameOneFolderInsideTheirParent)
{
    const QString parent = path(QStringLiteral("Talvo/ModellTraining"));
    for (const QString &name : hostileNames()) {
        SCOPED_TRACE(shown(name));
        // Built in the layout of an export name, with the hostile name where the person's name
        // goes.
        const QString base = QStringLiteral("Talvo-") + name + QStringLiteral("-AB12-ModellTraining-20240501-183000");
        // The label is the person's name; only the folder made from it must be safe.
        const QString label = SharedFolder::collectionLabelFromExportName(base);
        // The folder is made both from the label taken out of the export name and from the raw
        // name, so neither way can leave the parent.
        for (const QString &folder : {SharedFolder::folderNameForLabel(label), SharedFolder::folderNameForLabel(name)}) {
            EXPECT_TRUE(isDirectChild(parent + QLatin1Char('/') + folder, parent)) << shown(folder);
            EXPECT_FALSE(folder.contains(QChar(0)));
            // A hidden folder is never listed again; a longer name can't be made at all.
            EXPECT_FALSE(folder.startsWith(QLatin1Char('.'))) << shown(folder);
            EXPECT_LE(folder.toUtf8().size(), 255) << shown(folder);
        }
    }
}

TEST_F(PathConfinementTest, ArrivalsWithHostileLabelsLandInOnePersonFolderEach)
{
    SharedFolderFixture folder = macFolder();
    folder.addFile(QStringLiteral("ModellTraining/.keep"), "");
    SharedFolderFixture outside(path(QStringLiteral("draussen")));
    outside.addFile(QStringLiteral("bleibt.txt"), "bleibt");
    // Two devices with the same hostile names: one kept local so its exports land in the arrivals
    // folder, one set to the shared folder so its exports land under ModellTraining.
    const Phone local{QString(), QStringLiteral("AB12")};
    const Phone shared{QString(), QStringLiteral("CD34")};
    int exports = 0;
    for (const QString &name : hostileNames()) {
        for (const Phone &phone : {local, shared}) {
            const Phone named{name, phone.code};
            // Each export gets its own time, so that no two file names collide.
            const QString file = exportFileName(named, ago(600 + exports));
            if (!fitsAFileName(file))
                continue;
            downloads().addExport({}, named, ago(600 + exports));
            ++exports;
        }
    }
    // Guards against the filter skipping so many names that the test no longer proves anything.
    ASSERT_GT(exports, 30);
    const FileInventory inventory = FileInventory::of(watched());
    const QSet<QString> before = everyPath(watched());

    const auto manager = makeScanner(folder.root());
    manager->setDeviceFolder(local.code, Manager::localOnly());
    manager->setDeviceFolder(shared.code, folder.root());
    scan(*manager);

    const QSet<QString> after = everyPath(watched());
    const QString downloadsFolder = path(QStringLiteral("Downloads"));
    for (const QString &gone : before - after)
        EXPECT_TRUE(isDirectChild(gone, downloadsFolder)) << "removed: " << shown(gone);
    int arrived = 0;
    for (const QString &added : after - before) {
        const QFileInfo info(added);
        // A person folder the scan never lists would hide the person's data.
        EXPECT_FALSE(info.fileName().startsWith(QLatin1Char('.'))) << "hidden: " << shown(added);
        if (info.isDir()) {
            // New folders may only be person folders in either target, or the arrivals folder and
            // its parent, which are made the first time.
            EXPECT_TRUE(isDirectChild(added, eingang()) || isDirectChild(added, folder.path(QStringLiteral("ModellTraining")))
                        || added == eingang() || added == QFileInfo(eingang()).absolutePath())
                << "new folder: " << shown(added);
            continue;
        }
        ++arrived;
        const QString personFolder = info.absolutePath();
        EXPECT_TRUE(isDirectChild(personFolder, eingang())
                    || isDirectChild(personFolder, folder.path(QStringLiteral("ModellTraining"))))
            << "new file: " << shown(added);
    }
    // Every export that was written arrived as exactly one file, and nothing that was there before
    // was lost.
    EXPECT_EQ(arrived, exports);
    EXPECT_TRUE(inventory.missingFrom(FileInventory::of(watched())).isEmpty());
    EXPECT_EQ(readFile(outside.path(QStringLiteral("bleibt.txt"))), QByteArray("bleibt"));
}

TEST_F(PathConfinementTest, OnlyRealDeviceCodesReadAnImportRecord)
{
    // A decoy record wherever a code with path pieces would lead.
    writeLibraryRecord(QStringLiteral("AB12"), 5, {});
    const QString data = dataFolderPath();
    const QByteArray decoy = R"({"samples": {"a": {}, "b": {}}, "imported": {"x.mireldb": {"size": 1, "full": true}}})";
    // Decoys are placed where a code built from path pieces could lead, so that a read through
    // such a code would return a nonzero count.
    for (const QString &relative : {QStringLiteral("library.json"), QStringLiteral("decoy/library.json"),
                                    QStringLiteral("library/x/library.json")})
        writeFile(data + QLatin1Char('/') + relative, decoy);

    QStringList codes = hostileNames();
    // Near misses of a real code: a path piece, one character too few or too many, a non-ASCII
    // letter, a trailing space or NUL, and a fullwidth letter.
    codes += {QStringLiteral("../decoy"), QStringLiteral("./AB12"), QStringLiteral("AB12/"), QStringLiteral("x"),
              QStringLiteral("AB1"), QStringLiteral("AB123"), QStringLiteral("AB\u00C412"), QStringLiteral("AB12 "),
              QStringLiteral("AB12") + QChar(0), QStringLiteral("\uFF21B12")};
    for (const QString &code : codes) {
        SCOPED_TRACE(shown(code));
        EXPECT_FALSE(SharedFolder::isValidDeviceCode(code));
        EXPECT_EQ(SharedFolder::readLibraryInfo(code).count, 0);
        EXPECT_TRUE(SharedFolder::readLibraryImports(code).isEmpty());
    }
    // The control: a proper code still reads its own record.
    EXPECT_EQ(SharedFolder::readLibraryInfo(QStringLiteral("AB12")).count, 5);
    QDir(data + QStringLiteral("/decoy")).removeRecursively();
    QFile::remove(data + QStringLiteral("/library.json"));
}

TEST_F(PathConfinementTest, PersonNamesFromDeviceFilesMakeOneFolderInsideTalvo)
{
    SharedFolderFixture folder = macFolder();
    int written = 0;
    for (const QString &name : hostileNames()) {
        const QString file = QStringLiteral("Talvo-") + name + QStringLiteral("-AB12.geraet");
        // Empty names are skipped, as are names too long for a file.
        if (!fitsAFileName(file) || name.isEmpty())
            continue;
        folder.addFile(QStringLiteral("TelefonAustausch/Ilse/") + file, R"({"model": "iPhone15,2", "memoryMB": 6144})",
                       ago(100 + written));
        ++written;
    }
    const auto manager = makeScanner(folder.root());
    manager->setDeviceReports(SharedFolder::readDeviceReports({folder.root()}));
    ASSERT_EQ(manager->deviceReports().size(), 1); // one code; the newest file wins

    QStringList persons = hostileNames();
    // Besides the raw names, the person names actually taken from those device files are checked
    // too.
    persons += manager->deviceReports().first().person;
    persons += SharedFolder::scanDeviceNames(folder.root()).values();
    // The Talvo folder is found from the folder proposed for a plain name; every other proposal
    // must land directly inside it.
    const QString talvo = QFileInfo(SharedFolder::proposedFolder(QStringLiteral("Ilse"))).absolutePath();
    EXPECT_TRUE(talvo.endsWith(QLatin1String("/Talvo")));
    for (const QString &person : persons) {
        SCOPED_TRACE(shown(person));
        EXPECT_TRUE(isDirectChild(SharedFolder::proposedFolder(person), talvo)) << shown(SharedFolder::proposedFolder(person));
    }
}

TEST_F(PathConfinementTest, AMoveNoteNamesOnlyAFolderInsideTheBaseItStartsFrom)
{
    const QString home = makeFolder(QStringLiteral("home"));
    makeFolder(QStringLiteral("home/Documents/Talvo/Ilse"));
    makeFolder(QStringLiteral("home/Library/CloudStorage/Dropbox-Privat/Talvo"));
    makeFolder(QStringLiteral("home/Library/Mobile Documents/com~apple~CloudDocs/Talvo"));
    const QString outside = makeFolder(QStringLiteral("draussen/Talvo"));
    // Links out to draussen from two places inside home, so that a note which steps through them
    // would leave home once resolved.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("draussen")), path(QStringLiteral("home/Documents/Verweis"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("draussen")),
                            path(QStringLiteral("home/Library/CloudStorage/Dropbox-Privat/Verweis"))));

    // The control: an honest note is followed.
    EXPECT_EQ(SharedFolder::folderForReadablePath(QStringLiteral("Dokumente \u203A Talvo \u203A Ilse"), home),
              home + QStringLiteral("/Documents/Talvo/Ilse"));

    QStringList texts;
    // Each first piece stands for a place under home; hostile pieces, explicit climbs and link
    // steps are put after it.
    for (const QString &first : {QStringLiteral("Dokumente"), QStringLiteral("Dropbox"), QStringLiteral("iCloud Drive"),
                                 QStringLiteral(".."), QStringLiteral("/"), QStringLiteral("Library")}) {
        for (const QString &piece : hostileNames())
            texts.append(first + QStringLiteral(" \u203A ") + piece + QStringLiteral(" \u203A Talvo"));
        texts.append(first + QStringLiteral(" \u203A .. \u203A .. \u203A draussen \u203A Talvo"));
        texts.append(first + QStringLiteral(" \u203A Verweis \u203A Talvo"));
        texts.append(first + QStringLiteral(" \u203A Verweis"));
        texts.append(first + QStringLiteral(" \u203A  ..  \u203A draussen"));
    }
    for (const QString &piece : hostileNames())
        texts.append(piece + QStringLiteral(" \u203A draussen \u203A Talvo"));
    texts.append(path(QStringLiteral("draussen")));
    texts.append(QStringLiteral("../draussen"));

    for (const QString &text : texts) {
        SCOPED_TRACE(shown(text));
        const std::optional<QString> folder = SharedFolder::folderForReadablePath(text, home);
        // A note that is refused is fine; any folder that is returned must resolve inside home and
        // never inside draussen.
        if (!folder)
            continue;
        EXPECT_TRUE(staysInside(*folder, home)) << shown(*folder);
        EXPECT_FALSE(staysInside(*folder, outside)) << shown(*folder);
    }
}

TEST_F(PathConfinementTest, ModelAndWorkFolderNamesStayInsideTheirFolders)
{
    const QString shared = makeFolder(QStringLiteral("geteilt"));
    const QString models = shared + QStringLiteral("/WhisperModelle");
    const QString work = dataFolderPath() + QStringLiteral("/work");
    SharedFolderFixture outside(path(QStringLiteral("draussen")));
    outside.addFile(QStringLiteral("bleibt.txt"), "bleibt");
    const QSet<QString> before = everyPath(watched());

    for (const QString &name : hostileNames()) {
        SCOPED_TRACE(shown(name));
        // The sanitised name must not be empty and must have no separator, NUL or dot, so it can
        // never form "." or "..".
        const QString safe = ModelFolders::sanitizedName(name);
        EXPECT_FALSE(safe.isEmpty());
        EXPECT_FALSE(safe.contains(QLatin1Char('/')) || safe.contains(QChar(0)) || safe.contains(QLatin1Char('.')))
            << shown(safe);

        // The model name is checked as if placed in the work folder: it must name exactly one
        // entry there.
        const QString modelName = ModelFolders::nextModelName(name, shared);
        EXPECT_TRUE(isDirectChild(work + QLatin1Char('/') + modelName, work)) << shown(modelName);

        QString error;
        const std::optional<QString> folder = ModelFolders::personModelFolder(shared, name, &error);
        // Either the person's folder is made directly inside the models folder, or the call
        // reports why it could not be made.
        if (folder) {
            EXPECT_TRUE(isDirectChild(*folder, models)) << shown(*folder);
            EXPECT_TRUE(QFileInfo(*folder).isDir());
        } else {
            EXPECT_FALSE(error.isEmpty()); // a name too long for the file system
        }
    }

    // The only paths allowed to appear are the models folder and its direct children.
    for (const QString &added : everyPath(watched()) - before)
        EXPECT_TRUE(isDirectChild(added, models) || added == models) << "new: " << shown(added);
    EXPECT_EQ(readFile(outside.path(QStringLiteral("bleibt.txt"))), QByteArray("bleibt"));
}

TEST_F(PathConfinementTest, APersonFolderThatIsALinkOutOfTheMacOrdnerTakesNoArrival)
{
    SharedFolderFixture folder = macFolder();
    SharedFolderFixture outside(path(QStringLiteral("draussen")));
    outside.addFile(QStringLiteral("bleibt.txt"), "bleibt");
    folder.addFolder(QStringLiteral("ModellTraining"));
    // The person folder is a link out of the shared folder, so any arrival written into it would
    // land outside.
    ASSERT_TRUE(QFile::link(outside.root(), folder.path(QStringLiteral("ModellTraining/Ilse"))));
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    // The device points at the shared folder, so the export would go under ModellTraining if the
    // link were followed.
    const QString waiting = downloads().addExport({}, ilse, ago(60));

    const auto manager = makeScanner(folder.root());
    manager->setDeviceFolder(ilse.code, folder.root());
    scan(*manager);

    // The outside folder holds only its own file.
    EXPECT_EQ(entryNamesOf(outside.root()), QStringList{QStringLiteral("bleibt.txt")});
    EXPECT_TRUE(QFile::exists(waiting)); // it waits in Downloads
}

TEST_F(PathConfinementTest, AModellTrainingLinkOutOfTheMacOrdnerIsNeitherWrittenNorListedNorEmptied)
{
    SharedFolderFixture folder = macFolder();
    SharedFolderFixture outside(path(QStringLiteral("draussen")));
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    // A package in a person folder and a loose export behind the link.
    outside.addExport(QStringLiteral("Ilse"), ilse, ago(600));
    outside.addExport({}, ilse, ago(700));
    // Behind the link lies the outside folder, which holds an export in a person folder and a
    // loose one.
    ASSERT_TRUE(QFile::link(outside.root(), folder.path(QStringLiteral("ModellTraining"))));
    const QString waiting = downloads().addExport({}, ilse, ago(60));
    const QSet<QString> before = everyPath({outside.root()});

    const auto manager = makeScanner(folder.root());
    manager->setDeviceFolder(ilse.code, folder.root());
    scan(*manager);

    EXPECT_EQ(everyPath({outside.root()}), before);
    EXPECT_TRUE(QFile::exists(waiting)); // it waits in Downloads
    EXPECT_TRUE(manager->mireldbFiles().isEmpty()); // nothing there to import, nor to trash later

    // Marking the phone as another person's brings back only what lies in the folder.
    EXPECT_EQ(manager->markOtherPerson(ilse.code), 0);
    EXPECT_EQ(everyPath({outside.root()}), before);
    EXPECT_EQ(entryNamesOf(downloads().root()), QStringList{QFileInfo(waiting).fileName()});
}

TEST_F(PathConfinementTest, APersonModelFolderThatIsALinkOutOfTheSharedFolderIsNotUsed)
{
    const QString shared = makeFolder(QStringLiteral("geteilt/WhisperModelle"));
    const QString outside = makeFolder(QStringLiteral("draussen"));
    // Both person folders are links out of the shared models folder; Otto is queried in lower
    // case.
    ASSERT_TRUE(QFile::link(outside, shared + QStringLiteral("/Ilse")));
    ASSERT_TRUE(QFile::link(outside, shared + QStringLiteral("/Otto")));

    for (const QString &person : {QStringLiteral("Ilse"), QStringLiteral("otto")}) {
        SCOPED_TRACE(person.toStdString());
        QString error;
        const std::optional<QString> folder = ModelFolders::personModelFolder(path(QStringLiteral("geteilt")), person, &error);
        // Since isDirectChild resolves links, a folder returned through either link fails; the
        // only accepted outcomes are a real folder inside, or an error.
        if (folder)
            EXPECT_TRUE(isDirectChild(*folder, shared)) << shown(*folder);
        else
            EXPECT_FALSE(error.isEmpty());
    }
}

TEST_F(PathConfinementTest, SortingLooseExportsFollowsNoLinkInPlaceOfAPersonFolder)
{
    SharedFolderFixture folder = macFolder();
    SharedFolderFixture outside(path(QStringLiteral("draussen")));
    outside.addFile(QStringLiteral("bleibt.txt"), "bleibt");
    // A link stands in the place where the person folder for Ilse would be made or looked for.
    ASSERT_TRUE(QFile::link(outside.root(), folder.path(QStringLiteral("Ilse"))));
    const QString loose = folder.addExport({}, Phone{QStringLiteral("Ilse"), QStringLiteral("AB12")}, ago(60));

    SharedFolder::sortExportsIntoPersonFolders(folder.root());

    EXPECT_EQ(entryNamesOf(outside.root()), QStringList{QStringLiteral("bleibt.txt")});
    // The loose export stays where it is rather than being moved through the link.
    EXPECT_TRUE(QFile::exists(loose));
}

// A label beginning with a dot gets a visible export folder, but the person keeps the name
// the phone wrote: the phone looks for its models under the sanitised form of that name.
TEST_F(PathConfinementTest, ADotLabelRenamesOnlyTheExportFolderNeverThePersonOrItsModels)
{
    const struct {
        const char *person;
        const char *code;
        const char *exportFolder;
        const char *modelFolder; // the sanitised person, where the phone looks
    } cases[] = {
        {".versteckt", "AB12", "_versteckt", "versteckt"},
        {".Ilse.Mai", "CD34", "_Ilse.Mai", "Ilse-Mai"},
        {"...", "EF56", "___", "Modell"},
        {"..", "GH78", "Sonstige", "Modell"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.person);
        const Phone phone{QString::fromUtf8(c.person), QString::fromUtf8(c.code)};
        // Each case gets its own shared folder named after its code, so the cases share no state.
        SharedFolderFixture folder = macFolder(QStringLiteral("Mac-") + phone.code);
        folder.addFolder(QStringLiteral("ModellTraining"));
        const QString file = exportFileName(phone, ago(60));
        downloads().addExport({}, phone, ago(60));
        // The phone's first export arrives; the person's folder is saved as its profile.
        const auto manager = makeScanner(folder.root());
        scan(*manager);
        ASSERT_EQ(manager->newPeople(), (QList<NewPerson>{{phone.code, phone.person, 1}}));
        // Saving the new person's profile brings the first export into that person's export
        // folder.
        ASSERT_FALSE(manager->saveProfile(manager->newPeople().first(), folder.root()).refused());
        ASSERT_TRUE(settleStatistics(*manager));
        // For example, ".Ilse.Mai" gets the export folder "_Ilse.Mai" and the model folder
        // "Ilse-Mai", and ".." falls back to "Sonstige" and "Modell".
        EXPECT_TRUE(QFile::exists(folder.path(QStringLiteral("ModellTraining/") + QString::fromUtf8(c.exportFolder)
                                              + QLatin1Char('/') + file)));

        // The device name, the collection and the known person all keep the name exactly as the
        // phone wrote it.
        EXPECT_EQ(manager->deviceNames().value(phone.code), phone.person);
        ASSERT_EQ(manager->collections().size(), 1);
        EXPECT_EQ(manager->collections().first().personName, phone.person);
        const QList<KnownPerson> people = manager->knownPeople();
        const auto known = std::find_if(people.cbegin(), people.cend(), [&phone](const KnownPerson &person) {
            return person.deviceIDs == QStringList{phone.code};
        });
        ASSERT_NE(known, people.cend());
        const KnownPerson person = *known;
        EXPECT_EQ(person.name, phone.person);

        // The proposed model goes where the phone looks, and is found there as the person's.
        const QString model = ModelFolders::nextModelName(person.name, folder.root());
        // The first proposed version is -V1, so ".Ilse.Mai" gives "Ilse-Mai-V1".
        EXPECT_EQ(model, QString::fromUtf8(c.modelFolder) + QStringLiteral("-V1"));
        // Splitting the model name must lead back to the same person folder the phone uses.
        const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(model);
        ASSERT_TRUE(split);
        const std::optional<QString> personFolder = ModelFolders::personModelFolder(folder.root(), split->name);
        ASSERT_TRUE(personFolder);
        EXPECT_EQ(*personFolder, folder.path(QStringLiteral("WhisperModelle/") + QString::fromUtf8(c.modelFolder)));
        // Creating the model folder makes the proposed model exist, so the latest model of the
        // person can be found.
        ASSERT_TRUE(QDir().mkpath(*personFolder + QLatin1Char('/') + model));
        EXPECT_EQ(SharedFolder::latestModelName(person), model);
    }
}
