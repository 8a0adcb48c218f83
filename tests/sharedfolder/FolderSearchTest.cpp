/*
 * Exercises FolderSearch, which looks through the cloud places of a home folder for phone folders,
 * that is, folders whose TelefonAustausch subfolder holds person folders. The tests first check
 * how places are found and ordered, then how a single place is scanned breadth first with its skip
 * rules and limits, then the pure text helpers, and last the full search, which scans off the test
 * thread and reports each step through phaseChanged on the search object's own thread. Every
 * listing goes through a FolderLister, so the fakes below can refuse folders, pose as a very wide
 * tree or hold a scan open, while the fixture builds real trees in a temporary home.
 */
#include "sharedfolder/FolderSearch.h"
#include "sharedfolder/MoveNote.h"

#include "GatedLister.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>

using namespace Halvora;

namespace {

using Place = FolderSearch::Place;
using Phase = FolderSearch::Phase;
using Result = FolderSearch::Result;
using GeneralPlace = PhoneFolder::GeneralPlace;

// Paths relative to the temporary home where the iCloud Drive folder and the provider folders are
// looked for.
const QString kICloud = QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs");
const QString kStorage = QStringLiteral("Library/CloudStorage");

// These helpers reduce finds and places to their paths or names, so the comparisons ignore the
// other fields.
QStringList paths(const QList<PhoneFolder> &folders)
{
    QStringList paths;
    for (const PhoneFolder &folder : folders)
        paths.append(folder.path);
    return paths;
}

QStringList names(const QList<Place> &places)
{
    QStringList list;
    for (const Place &place : places)
        list.append(place.name);
    return list;
}

// The local disk, except for the folders it is told to refuse, as a place the user has
// not allowed to be read.
class RefusingLister final : public FolderLister {
public:
    void refuse(const QString &folder) { m_refused.insert(folder); }

    // A nullopt answer means the folder could not be listed: the scan treats that as denied at a
    // place's root and as a folder without children further down, as the tests below show. Any
    // folder not refused is read from the real disk.
    std::optional<QList<FolderEntry>> list(const QString &folder) const override
    {
        if (m_refused.contains(folder))
            return std::nullopt;
        return m_disk.list(folder);
    }

private:
    LocalFolderLister m_disk;
    QSet<QString> m_refused;
};

// A temporary home folder with cloud places in it.
class FolderSearchTest : public HalvoraTest::TempDirTest {
protected:
    // The temporary directory itself serves as the home folder handed to FolderSearch.
    QString home() const { return m_dir.path(); }
    QString iCloud(const QString &relative = {}) const { return join(path(kICloud), relative); }
    QString storage(const QString &relative) const { return join(path(kStorage), relative); }

    static QString join(const QString &folder, const QString &relative)
    {
        return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
    }
    // Uses EXPECT rather than ASSERT because ASSERT can't be used in a function that returns a
    // value; a failed mkpath is reported and the path is still returned.
    static QString makeFolder(const QString &folder)
    {
        EXPECT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
        return folder;
    }
    // A folder whose "TelefonAustausch" holds these persons.
    static QString makePhoneFolder(const QString &folder, const QStringList &persons)
    {
        for (const QString &person : persons)
            makeFolder(folder + QStringLiteral("/TelefonAustausch/") + person);
        return folder;
    }
    static void link(const QString &target, const QString &at)
    {
        // ASSERT in a helper only returns from the helper, so a failed link is reported but the
        // calling test carries on.
        ASSERT_TRUE(QFile::link(target, at)) << at.toStdString();
    }

    // Tests that pass no lister give null, and their searches read the real temporary tree.
    std::unique_ptr<FolderSearch> makeSearch(std::shared_ptr<const FolderLister> lister = nullptr) const
    {
        return std::make_unique<FolderSearch>(home(), std::move(lister));
    }

    // The third field marks iCloud Drive; generalPlace names Desktop and Documents only for a
    // place that has it set, as the GeneralPlaces test shows.
    Place iCloudPlace() const { return {QStringLiteral("iCloud Drive"), iCloud(), true}; }

    // Runs a search to its end; records every phase it passes through.
    static QList<Phase> runSearch(FolderSearch &search, const QStringList &known = {})
    {
        QList<Phase> phases;
        // The search is the context object, so the connection ends with it; the check inside
        // asserts that each phase change arrives on the search object's thread, whichever thread
        // did the scanning.
        QObject::connect(&search, &FolderSearch::phaseChanged, &search, [&] {
            EXPECT_EQ(QThread::currentThread(), search.thread());
            phases.append(search.phase());
        });
        search.start(known);
        // qWaitFor keeps processing events while it waits, which is what lets the queued phase
        // changes arrive; after 10 seconds the test fails.
        EXPECT_TRUE(QTest::qWaitFor([&] { return search.phase().isDone(); }, 10000));
        // The lambda captures the local list and the search by reference, so it is disconnected
        // before the list goes out of scope; a later start on the same search would otherwise
        // write into a dead list.
        QObject::disconnect(&search, &FolderSearch::phaseChanged, &search, nullptr);
        return phases;
    }
};

// --- Places -------------------------------------------------------------------------

TEST_F(FolderSearchTest, PlacesComeInSearchOrder)
{
    makeFolder(iCloud());
    makeFolder(storage(QStringLiteral("OneDrive-Personal")));
    makeFolder(storage(QStringLiteral("GoogleDrive-user@example.org")));
    makeFolder(storage(QStringLiteral("Box")));
    makeFolder(storage(QStringLiteral("---")));
    makeFolder(storage(QStringLiteral(".hidden-Provider")));
    HalvoraTest::writeFile(storage(QStringLiteral("Anbieter-Datei")), "not a folder");
    makeFolder(path(QStringLiteral("Dropbox")));

    // Expected order: iCloud Drive first, then each entry under CloudStorage sorted by its folder
    // name, then the home's Dropbox folder. A provider's name is the part before the first hyphen;
    // where that part would be empty, as for "---", the whole name is kept. A plain file still
    // counts as a provider, while a dot entry is left out.
    const QList<Place> places = makeSearch()->places();
    const QList<Place> expected{
        {QStringLiteral("iCloud Drive"), iCloud(), true},
        {QStringLiteral("---"), storage(QStringLiteral("---")), false},
        {QStringLiteral("Anbieter"), storage(QStringLiteral("Anbieter-Datei")), false},
        {QStringLiteral("Box"), storage(QStringLiteral("Box")), false},
        {QStringLiteral("GoogleDrive"), storage(QStringLiteral("GoogleDrive-user@example.org")), false},
        {QStringLiteral("OneDrive"), storage(QStringLiteral("OneDrive-Personal")), false},
        {QStringLiteral("Dropbox"), path(QStringLiteral("Dropbox")), false},
    };
    EXPECT_EQ(places, expected);
}

TEST_F(FolderSearchTest, AHomeWithoutCloudFoldersHasNoPlace)
{
    // A Library folder without the cloud subfolders and a file named Dropbox give no place: the
    // home's Dropbox counts only when it is a folder.
    makeFolder(path(QStringLiteral("Library")));
    HalvoraTest::writeFile(path(QStringLiteral("Dropbox")), "a file, not the folder");
    EXPECT_TRUE(makeSearch()->places().isEmpty());
}

TEST_F(FolderSearchTest, DropboxIsListedOnce)
{
    {
        SCOPED_TRACE("a link to a provider folder");
        makeFolder(storage(QStringLiteral("Box")));
        // A home Dropbox that is a link to a provider folder already listed is not listed a second
        // time.
        link(storage(QStringLiteral("Box")), path(QStringLiteral("Dropbox")));
        EXPECT_EQ(names(makeSearch()->places()), QStringList{QStringLiteral("Box")});
        QFile::remove(path(QStringLiteral("Dropbox")));
    }
    {
        SCOPED_TRACE("a folder of its own beside a provider of the same name");
        makeFolder(storage(QStringLiteral("Dropbox-Privat")));
        // With a provider named Dropbox present, the home's own Dropbox folder is not added; the
        // one Dropbox entry has the provider folder as its root.
        makeFolder(path(QStringLiteral("Dropbox")));
        const QList<Place> places = makeSearch()->places();
        EXPECT_EQ(names(places), (QStringList{QStringLiteral("Box"), QStringLiteral("Dropbox")}));
        EXPECT_EQ(places.last().root, storage(QStringLiteral("Dropbox-Privat")));
    }
}

// --- Scan of one place --------------------------------------------------------------

TEST_F(FolderSearchTest, ScanFindsPhoneFoldersBreadthFirst)
{
    makePhoneFolder(iCloud(QStringLiteral("Talvo-Bertold")), {QStringLiteral("Bertold")});
    // A find is not entered: nothing below it is looked at.
    makePhoneFolder(iCloud(QStringLiteral("Talvo-Bertold/Alt")), {QStringLiteral("Alt")});
    makePhoneFolder(iCloud(QStringLiteral("A/B/C/Tief")), {QStringLiteral("Ilse"), QStringLiteral("Bertold")});
    makePhoneFolder(iCloud(QStringLiteral("A/B/C/D/ZuTief")), {QStringLiteral("Otto")});
    makePhoneFolder(iCloud(QStringLiteral("B-Ordner")), {QStringLiteral("Zoë")});
    makePhoneFolder(iCloud(QStringLiteral("A/Zweiter")), {QStringLiteral("Karl")});

    // Finds come level by level and sorted by name within a level: two at depth one, then
    // A/Zweiter at depth two, then A/B/C/Tief at depth four. ZuTief at depth five is never
    // reached, so the scan goes no deeper than four levels below the root.
    const auto found = makeSearch()->scan(iCloudPlace());
    ASSERT_TRUE(found);
    EXPECT_EQ(paths(*found), (QStringList{iCloud(QStringLiteral("B-Ordner")), iCloud(QStringLiteral("Talvo-Bertold")),
                                         iCloud(QStringLiteral("A/Zweiter")), iCloud(QStringLiteral("A/B/C/Tief"))}));
    const PhoneFolder &deep = found->last();
    // Person names come back sorted although they were created in a different order; the readable
    // path joins the place name and each path part with "›".
    EXPECT_EQ(deep.names, (QStringList{QStringLiteral("Bertold"), QStringLiteral("Ilse")}));
    EXPECT_EQ(deep.readablePath, QStringLiteral("iCloud Drive › A › B › C › Tief"));
    EXPECT_EQ(deep.generalPlace, std::nullopt);
    EXPECT_EQ(found->first().names, QStringList{QStringLiteral("Zoë")});
}

TEST_F(FolderSearchTest, ScanNeverEntersSkippedHiddenLinkedOrPackagedFolders)
{
    // Folders with these names, hidden dot folders and .app or .bundle packages are never entered;
    // Werkzeug.bundle holds a TelefonAustausch directly and is still not a find, so a package
    // isn't even checked. Archiv-Sicht shows the name must match as a whole, not as a prefix.
    const QStringList never{
        QStringLiteral("Archiv/x"),        QStringLiteral("BACKUPS/x"),          QStringLiteral("ModellTraining/x"),
        QStringLiteral("whispermodelle/x"), QStringLiteral("Fingerabdruecke/x"), QStringLiteral("telefonaustausch/x"),
        QStringLiteral(".Versteckt/x"),    QStringLiteral("Talvo.app/x"),        QStringLiteral("Werkzeug.bundle"),
    };
    for (const QString &folder : never)
        makePhoneFolder(iCloud(folder), {QStringLiteral("Bertold")});
    const QString outside = makePhoneFolder(path(QStringLiteral("Anderswo/Talvo")), {QStringLiteral("Ilse")});
    // Links are not followed here: neither a link to a folder that holds a find nor a link
    // straight to a phone folder yields anything. The synced Desktop below is the one link that is
    // entered.
    link(path(QStringLiteral("Anderswo")), iCloud(QStringLiteral("Verknuepft")));
    link(outside, iCloud(QStringLiteral("Talvo-Link")));
    const QString seen = makePhoneFolder(iCloud(QStringLiteral("Archiv-Sicht/x")), {QStringLiteral("Otto")});

    const auto found = makeSearch()->scan(iCloudPlace());
    ASSERT_TRUE(found);
    EXPECT_EQ(paths(*found), QStringList{seen});
}

TEST_F(FolderSearchTest, PhoneExchangeWithoutPersonFoldersIsNoFindAndTheScanGoesOn)
{
    // A TelefonAustausch holding only a file, or only a hidden folder, has no persons and so is no
    // find; unlike below a real find, the scan then keeps going into the subfolders of such
    // folders.
    HalvoraTest::writeFile(iCloud(QStringLiteral("NurDateien/TelefonAustausch/notiz.txt")), "x");
    makeFolder(iCloud(QStringLiteral("NurVersteckt/TelefonAustausch/.Bertold")));
    const QString belowFiles = makePhoneFolder(iCloud(QStringLiteral("NurDateien/Unter")), {QStringLiteral("Ilse")});
    const QString belowHidden = makePhoneFolder(iCloud(QStringLiteral("NurVersteckt/Unter")), {QStringLiteral("Otto")});

    const auto found = makeSearch()->scan(iCloudPlace());
    ASSERT_TRUE(found);
    EXPECT_EQ(paths(*found), (QStringList{belowFiles, belowHidden}));
    EXPECT_EQ(makeSearch()->personNames(iCloud(QStringLiteral("NurDateien"))), QStringList{});
}

TEST_F(FolderSearchTest, APersonFolderCountsWhateverItsDeviceFilesHold)
{
    // Person folders are names: what lies in them is never read.
    const QString talvo = makePhoneFolder(iCloud(QStringLiteral("Talvo")), {QStringLiteral("Bertold"), QStringLiteral("Ilse")});
    HalvoraTest::writeFile(talvo + QStringLiteral("/TelefonAustausch/Ilse/Talvo-Ilse-AB12.geraet"), "{}");
    const QString kaputt = makeFolder(talvo + QStringLiteral("/TelefonAustausch/Kaputt"));
    // The person folder holds nothing but a dangling link and is still counted, since names come
    // from folders and the device files are never read.
    link(path(QStringLiteral("fehlt.geraet")), kaputt + QStringLiteral("/Talvo-Kaputt-EF56.geraet"));
    EXPECT_EQ(makeSearch()->personNames(talvo),
              (QStringList{QStringLiteral("Bertold"), QStringLiteral("Ilse"), QStringLiteral("Kaputt")}));

    const QString onlyBroken = iCloud(QStringLiteral("Nur-Kaputt"));
    link(path(QStringLiteral("fehlt.geraet")),
         makeFolder(onlyBroken + QStringLiteral("/TelefonAustausch/Kaputt")) + QStringLiteral("/Talvo-Kaputt-EF56.geraet"));
    // A folder whose only person holds just a broken link is still a find; the two finds are
    // ordered by name.
    const auto found = makeSearch()->scan(iCloudPlace());
    ASSERT_TRUE(found);
    EXPECT_EQ(paths(*found), (QStringList{onlyBroken, talvo}));
}

TEST_F(FolderSearchTest, MoveNoteLeavesOutFoldersWhosePersonsAllMovedAway)
{
    struct Case {
        const char *name;
        QStringList persons;
        QByteArray note;
        bool find;
    };
    // A move note lists the persons who moved away. The folder is dropped only when every one of
    // its persons is named, compared ignoring case and accents, decomposed ones included; a note
    // naming nobody, or no note at all, keeps it.
    const Case cases[] = {
        {"all named, other case and accents", {QStringLiteral("José"), QStringLiteral("ilse")},
         "Umgezogen: jose, ILSE\nNeuer Mac-Ordner: iCloud Drive \xE2\x80\xBA Neu\n", false},
        {"decomposed accent in the note", {QStringLiteral("Zoë")},
         "Umgezogen: Zoe\xCC\x88\nNeuer Mac-Ordner: iCloud Drive \xE2\x80\xBA Neu\n", false},
        {"one of two named", {QStringLiteral("Bertold"), QStringLiteral("Ilse")},
         "Umgezogen: Bertold\nNeuer Mac-Ordner: iCloud Drive \xE2\x80\xBA Neu\n", true},
        {"note without authors names nobody", {QStringLiteral("Bertold")},
         "Neuer Mac-Ordner: iCloud Drive \xE2\x80\xBA Neu\n", true},
        {"no note", {QStringLiteral("Bertold")}, QByteArray(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own root named after the case, so one case's folders are never seen
        // by another case's scan.
        const QString root = makeFolder(path(QString::fromLatin1(c.name)));
        const QString folder = makePhoneFolder(root + QStringLiteral("/Talvo"), c.persons);
        // Below a folder that is no find, nothing is looked at either.
        makePhoneFolder(folder + QStringLiteral("/Darunter"), {QStringLiteral("Karl")});
        if (!c.note.isEmpty())
            HalvoraTest::writeFile(folder + QLatin1Char('/') + MoveNote::fileName(), c.note);

        const auto found = makeSearch()->scan({QStringLiteral("Test"), root, false});
        ASSERT_TRUE(found);
        EXPECT_EQ(paths(*found), c.find ? QStringList{folder} : QStringList{});
    }
}

TEST_F(FolderSearchTest, SyncedDesktopAndDocumentsAreEnteredThroughLinks)
{
    // Desktop lives in the home and is reached through a link inside iCloud Drive; this link is
    // entered, and the find's readable path and general place describe the desktop, not the link.
    makeFolder(iCloud());
    const QString desktop = makePhoneFolder(path(QStringLiteral("Desktop")), {QStringLiteral("Ilse")});
    link(desktop, iCloud(QStringLiteral("Desktop")));
    // A real Documents folder is listed like any other and not entered twice.
    const QString documents = makePhoneFolder(iCloud(QStringLiteral("Documents/Talvo")), {QStringLiteral("Otto")});

    const auto found = makeSearch()->scan(iCloudPlace());
    ASSERT_TRUE(found);
    ASSERT_EQ(paths(*found), (QStringList{desktop, documents}));
    EXPECT_EQ(found->at(0).generalPlace,
              (GeneralPlace{QStringLiteral("direkt auf dem Schreibtisch"), QStringLiteral("direkt auf den Schreibtisch")}));
    EXPECT_EQ(found->at(0).readablePath, QStringLiteral("Schreibtisch"));
    EXPECT_EQ(found->at(1).generalPlace, std::nullopt);
}

TEST_F(FolderSearchTest, ARootWithPersonsIsAFindAtTheTopOfItsPlace)
{
    // When a place's root itself holds persons, the root is the only find and nothing below it is
    // examined; because this Dropbox lies directly in the home, its readable path starts from the
    // home folder's label.
    const QString dropbox = makePhoneFolder(path(QStringLiteral("Dropbox")), {QStringLiteral("Bertold")});
    makePhoneFolder(dropbox + QStringLiteral("/Unten"), {QStringLiteral("Ilse")});
    const auto found = makeSearch()->scan({QStringLiteral("Dropbox"), dropbox, false});
    ASSERT_TRUE(found);
    ASSERT_EQ(paths(*found), QStringList{dropbox});
    EXPECT_EQ(found->first().generalPlace,
              (GeneralPlace{QStringLiteral("ganz oben in Dropbox"), QStringLiteral("ganz oben in Dropbox")}));
    EXPECT_EQ(found->first().readablePath, QStringLiteral("Benutzerordner › Dropbox"));
}

TEST_F(FolderSearchTest, ARootThatCantBeListedIsDenied)
{
    auto lister = std::make_shared<RefusingLister>();
    const QString root = makeFolder(storage(QStringLiteral("Box")));
    lister->refuse(root);
    // Three ways a root is denied: its listing is refused, it doesn't exist, or it is a file. Each
    // makes scan return nullopt rather than an empty list.
    EXPECT_EQ(makeSearch(lister)->scan({QStringLiteral("Box"), root, false}), std::nullopt);
    EXPECT_EQ(makeSearch()->scan({QStringLiteral("Weg"), path(QStringLiteral("fehlt")), false}), std::nullopt);
    HalvoraTest::writeFile(path(QStringLiteral("Datei")), "x");
    EXPECT_EQ(makeSearch()->scan({QStringLiteral("Datei"), path(QStringLiteral("Datei")), false}), std::nullopt);
}

TEST_F(FolderSearchTest, AnUnlistableSubfolderHasNoChildren)
{
    auto lister = std::make_shared<RefusingLister>();
    const QString closed = makeFolder(iCloud(QStringLiteral("Zu")));
    makePhoneFolder(closed + QStringLiteral("/Talvo"), {QStringLiteral("Bertold")});
    const QString open = makePhoneFolder(iCloud(QStringLiteral("Offen/Talvo")), {QStringLiteral("Ilse")});
    lister->refuse(closed);
    // The refused subfolder counts as empty, so the scan goes on elsewhere and only the open find
    // is returned.
    const auto found = makeSearch(lister)->scan(iCloudPlace());
    ASSERT_TRUE(found);
    EXPECT_EQ(paths(*found), QStringList{open});
}

// A tree that exists only in memory: "/wide" holds 4100 folders, some with persons.
class WideLister final : public FolderLister {
public:
    // Just above the 4000-folder budget that the test below checks.
    static constexpr int width = 4100;
    // Zero-padded to four digits so the index can be read back from a fixed position.
    static QString folder(int i) { return QStringLiteral("/wide/d%1").arg(i, 4, 10, QLatin1Char('0')); }
    static bool hasPersons(int i) { return i == 5 || i == 3998 || i == 3999; }

    std::optional<QList<FolderEntry>> list(const QString &path) const override
    {
        QList<FolderEntry> entries;
        if (path == QLatin1String("/wide")) {
            for (int i = 0; i < width; ++i)
                entries.append({folder(i), true, false});
            return entries;
        }
        // Every folder except the root and an exchange folder is empty, so only exchange-folder
        // listings reach the counter below.
        if (!path.endsWith(QLatin1String("/TelefonAustausch")))
            return entries;
        // Counts one listing per examined folder, the root included: for "/wide/TelefonAustausch"
        // the four characters at position 7 are not digits, toInt gives 0, and index 0 has no
        // persons.
        ++m_examined;
        // "/wide/d" is seven characters long, so for "/wide/d0005/TelefonAustausch" mid(7, 4) is
        // "0005" and i is 5.
        const int i = path.mid(7, 4).toInt();
        if (hasPersons(i))
            entries.append({path + QStringLiteral("/Person"), true, false});
        return entries;
    }

    // Mutable because list() is const; atomic so the count stays exact if listing runs on another
    // thread.
    mutable std::atomic<int> m_examined{0};
};

TEST_F(FolderSearchTest, AtMost4000FoldersAreExaminedPerPlace)
{
    auto lister = std::make_shared<WideLister>();
    const auto found = makeSearch(lister)->scan({QStringLiteral("Weit"), QStringLiteral("/wide"), false});
    ASSERT_TRUE(found);
    // The root and d0000 … d3998: the 4001st folder, d3999, is not looked at.
    EXPECT_EQ(lister->m_examined.load(), 4000);
    // d3999 has persons but lies past the budget, so only d0005 and d3998 are found.
    EXPECT_EQ(paths(*found), (QStringList{WideLister::folder(5), WideLister::folder(3998)}));
}

// --- Texts --------------------------------------------------------------------------

TEST(FolderSearchTexts, GeneralPlaces)
{
    struct Case {
        const char *name;
        QString folder;
        int depth;
        Place place;
        std::optional<GeneralPlace> general;
    };
    const Place iCloud{QStringLiteral("iCloud Drive"), QStringLiteral("/h/i"), true};
    const Place box{QStringLiteral("Box"), QStringLiteral("/h/b"), false};
    const GeneralPlace desktop{QStringLiteral("direkt auf dem Schreibtisch"), QStringLiteral("direkt auf den Schreibtisch")};
    const GeneralPlace documents{QStringLiteral("direkt in Dokumente"), QStringLiteral("direkt in Dokumente")};
    // Depth 0 gives "ganz oben in" plus the place name for any place. Desktop and Documents get a
    // general place only at depth one of an iCloud Drive place and only with that exact
    // capitalisation. The Desktop case passes a folder outside the root, /h/Desktop, because the
    // synced desktop is reached through a link. Each GeneralPlace holds two phrasings of the same
    // spot.
    const Case cases[] = {
        {"top of iCloud Drive", QStringLiteral("/h/i"), 0, iCloud,
         GeneralPlace{QStringLiteral("ganz oben in iCloud Drive"), QStringLiteral("ganz oben in iCloud Drive")}},
        {"top of a provider", QStringLiteral("/h/b"), 0, box,
         GeneralPlace{QStringLiteral("ganz oben in Box"), QStringLiteral("ganz oben in Box")}},
        {"iCloud Desktop", QStringLiteral("/h/Desktop"), 1, iCloud, desktop},
        {"iCloud Documents", QStringLiteral("/h/i/Documents"), 1, iCloud, documents},
        {"provider Desktop", QStringLiteral("/h/b/Desktop"), 1, box, std::nullopt},
        {"other name", QStringLiteral("/h/i/Talvo"), 1, iCloud, std::nullopt},
        {"lower case", QStringLiteral("/h/i/desktop"), 1, iCloud, std::nullopt},
        {"deeper Desktop", QStringLiteral("/h/i/x/Desktop"), 2, iCloud, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FolderSearch::generalPlace(c.folder, c.depth, c.place), c.general);
    }
}

TEST(FolderSearchTexts, JoinedNames)
{
    // An empty list falls back to the iCloud Drive label; two names are joined with "und", and
    // longer lists use commas with a final "und".
    EXPECT_EQ(FolderSearch::joinedNames({}), QStringLiteral("iCloud Drive"));
    EXPECT_EQ(FolderSearch::joinedNames({QStringLiteral("Dropbox")}), QStringLiteral("Dropbox"));
    EXPECT_EQ(FolderSearch::joinedNames({QStringLiteral("iCloud Drive"), QStringLiteral("Dropbox")}),
              QStringLiteral("iCloud Drive und Dropbox"));
    EXPECT_EQ(FolderSearch::joinedNames({QStringLiteral("Bertold"), QStringLiteral("Ilse"), QStringLiteral("Dropbox")}),
              QStringLiteral("Bertold, Ilse und Dropbox"));
}

TEST(FolderSearchTexts, SearchedSentenceNeverNamesAPlaceThatWasNotSearched)
{
    // A default Result has nothing searched and nothing denied, which counts as no cloud place; a
    // denied place alone is enough to make noCloudPlace false.
    Result none;
    EXPECT_TRUE(none.noCloudPlace());
    EXPECT_EQ(FolderSearch::searchedSentence(none), QStringLiteral("Auf diesem Mac wurde kein Cloud-Ordner gefunden."));

    Result both;
    both.searched = QStringList{QStringLiteral("iCloud Drive"), QStringLiteral("Dropbox")};
    EXPECT_FALSE(both.noCloudPlace());
    EXPECT_EQ(FolderSearch::searchedSentence(both), QStringLiteral("Gesucht in iCloud Drive und Dropbox."));

    Result denied;
    denied.denied = QStringLiteral("iCloud Drive");
    EXPECT_FALSE(denied.noCloudPlace());
}

TEST(FolderSearchTexts, PermissionHintOnlyWhereTheSystemAsks)
{
#ifdef Q_OS_MACOS
    EXPECT_EQ(FolderSearch::permissionHint(),
              QStringLiteral("macOS fragt beim Suchen, ob Talvo in iCloud Drive nachsehen darf."));
#else
    EXPECT_EQ(FolderSearch::permissionHint(), std::nullopt);
#endif
}

TEST(FolderSearchTexts, NamesCompareIgnoringCaseAndDiacritics)
{
    struct Case {
        QString a;
        QString b;
        bool same;
    };
    // Case and diacritics are ignored, including ß against SS and a combining diaeresis, but any
    // other difference, even a trailing space, makes two names differ.
    const Case cases[] = {
        {QStringLiteral("José"), QStringLiteral("Jose"), true},
        {QStringLiteral("JOSÉ"), QStringLiteral("josé"), true},
        {QStringLiteral("Zoë"), QStringLiteral("Zoe\u0308"), true},
        {QStringLiteral("Jürgen"), QStringLiteral("JURGEN"), true},
        {QStringLiteral("Straße"), QStringLiteral("STRASSE"), true},
        {QStringLiteral("Ilse"), QStringLiteral("Ilsa"), false},
        {QStringLiteral("Bertold"), QStringLiteral("Bertold "), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.a.toStdString() + " / " + c.b.toStdString());
        EXPECT_EQ(FolderSearch::sameName(c.a, c.b), c.same);
    }
}

TEST(FolderSearchTexts, ChosenRowFallsBackToTheFirst)
{
    const QList<PhoneFolder> rows{{QStringLiteral("/a"), {}, {}, {}}, {QStringLiteral("/b"), {}, {}, {}}};
    // chosenIndex gives the row whose path matches, 0 when nothing is chosen or the path isn't
    // among the rows, and -1 only when there are no rows.
    EXPECT_EQ(FolderSearch::chosenIndex(rows, std::nullopt), 0);
    EXPECT_EQ(FolderSearch::chosenIndex(rows, QStringLiteral("/b")), 1);
    // A choice from an earlier search that found other folders.
    EXPECT_EQ(FolderSearch::chosenIndex(rows, QStringLiteral("/weg")), 0);
    EXPECT_EQ(FolderSearch::chosenIndex({}, QStringLiteral("/b")), -1);
}

// --- The whole search ---------------------------------------------------------------

TEST_F(FolderSearchTest, ANewSearchIsIdle)
{
    const auto search = makeSearch();
    // Before start, the phase is idle and there are no other folders to offer.
    EXPECT_TRUE(search->phase().isIdle());
    EXPECT_TRUE(search->otherFolders(std::nullopt).isEmpty());
}

TEST_F(FolderSearchTest, WithoutAnyPlaceTheSearchEndsAtOnce)
{
    const auto search = makeSearch();
    const QList<Phase> phases = runSearch(*search);
    // Even with no place at all the search passes through one searching phase, labelled iCloud
    // Drive, before it is done with an empty result.
    EXPECT_EQ(phases, (QList<Phase>{Phase::searching(QStringLiteral("iCloud Drive")), Phase::done({})}));
    EXPECT_TRUE(search->phase().result.noCloudPlace());
}

TEST_F(FolderSearchTest, SearchNamesEachPlaceAndStopsAfterAFreshFind)
{
    makeFolder(iCloud());
    const QString box = makePhoneFolder(storage(QStringLiteral("Box/Talvo")), {QStringLiteral("Bertold")});
    makePhoneFolder(path(QStringLiteral("Dropbox/Talvo")), {QStringLiteral("Ilse")});

    const auto search = makeSearch();
    const QList<Phase> phases = runSearch(*search);
    Result result;
    // The expected result is built by scanning Box directly, which checks that the search keeps
    // the scan's finds unchanged.
    result.found = makeSearch()->scan({QStringLiteral("Box"), storage(QStringLiteral("Box")), false}).value();
    result.searched = QStringList{QStringLiteral("iCloud Drive"), QStringLiteral("Box")};
    // The search goes from iCloud Drive to Box and stops there, because Box gives a find that
    // isn't known; the home Dropbox and its find are never searched, so searched names two places.
    EXPECT_EQ(phases, (QList<Phase>{Phase::searching(QStringLiteral("iCloud Drive")),
                                    Phase::searching(QStringLiteral("Box")), Phase::done(result)}));
    EXPECT_EQ(paths(search->phase().result.found), QStringList{box});
    EXPECT_EQ(search->phase().result.found.first().readablePath, QStringLiteral("Box › Talvo"));
}

TEST_F(FolderSearchTest, KnownFindsDontStopTheSearch)
{
    const QString a = makePhoneFolder(iCloud(QStringLiteral("Talvo-A")), {QStringLiteral("Anna")});
    const QString b = makePhoneFolder(path(QStringLiteral("Dropbox/Talvo-B")), {QStringLiteral("Bert")});
    link(a, path(QStringLiteral("a-link")));

    const auto search = makeSearch();
    // The iCloud find is passed as known through a link, so it doesn't count as fresh and the
    // search goes on to Dropbox; both finds are kept.
    runSearch(*search, {path(QStringLiteral("a-link"))});
    EXPECT_EQ(paths(search->phase().result.found), (QStringList{a, b}));
    EXPECT_EQ(search->phase().result.searched, (QStringList{QStringLiteral("iCloud Drive"), QStringLiteral("Dropbox")}));

    SCOPED_TRACE("other folders leave out the current one, given through a link");
    // otherFolders leaves out the current folder even when it is given as a link to it; with no
    // current folder, every find is returned.
    EXPECT_EQ(paths(search->otherFolders(path(QStringLiteral("a-link")))), QStringList{b});
    EXPECT_EQ(paths(search->otherFolders(std::nullopt)), (QStringList{a, b}));
}

TEST_F(FolderSearchTest, DeniedPlacesAreReportedOnceAndNotCountedAsSearched)
{
    makeFolder(iCloud());
    makeFolder(storage(QStringLiteral("Box")));
    makeFolder(storage(QStringLiteral("OneDrive-Privat")));
    makeFolder(path(QStringLiteral("Dropbox")));
    auto lister = std::make_shared<RefusingLister>();
    lister->refuse(iCloud());
    lister->refuse(storage(QStringLiteral("OneDrive-Privat")));

    const auto search = makeSearch(lister);
    runSearch(*search);
    const Result &result = search->phase().result;
    // Only the first denied place is reported, and neither denied place appears in searched; a
    // denied place still means that cloud places exist.
    EXPECT_EQ(result.denied, QStringLiteral("iCloud Drive"));
    EXPECT_EQ(result.searched, (QStringList{QStringLiteral("Box"), QStringLiteral("Dropbox")}));
    EXPECT_TRUE(result.found.isEmpty());
    EXPECT_FALSE(result.noCloudPlace());
}

TEST_F(FolderSearchTest, ASecondStartWhileSearchingIsRefused)
{
    makePhoneFolder(iCloud(QStringLiteral("Talvo")), {QStringLiteral("Anna")});
    const auto lister = std::make_shared<HalvoraTest::GatedLister>(iCloud());
    // The gated lister keeps this search from finishing until setOpen(true), so the second start
    // meets a running search.
    const auto search = makeSearch(lister);
    QSignalSpy changes(search.get(), &FolderSearch::phaseChanged);
    search->start();
    ASSERT_TRUE(search->phase().isSearching());
    search->start();
    // One phase change came from the first start; the refused second start adds none.
    EXPECT_EQ(changes.count(), 1);
    lister->setOpen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->phase().isDone(); }, 10000));
    EXPECT_EQ(search->phase().result.found.size(), 1);

    SCOPED_TRACE("a finished search can start again");
    // Closing the gate again before the restart keeps the new search in its searching phase long
    // enough to check it.
    lister->setOpen(false);
    search->start();
    EXPECT_TRUE(search->phase().isSearching());
    lister->setOpen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->phase().isDone(); }, 10000));
}

TEST_F(FolderSearchTest, ASearchMayOutliveItsOwner)
{
    const QString talvo = makePhoneFolder(iCloud(QStringLiteral("Talvo")), {QStringLiteral("Anna")});
    const auto lister = std::make_shared<HalvoraTest::GatedLister>(iCloud());
    auto search = makeSearch(lister);
    search->start();
    ASSERT_TRUE(search->phase().isSearching());
    // The search is destroyed while its scan is still held at the gate.
    search.reset();
    // The search goes on without its owner, down to the phone folder, and its end is
    // delivered to nobody.
    lister->setOpen(true);
    // waitForDone returns once the pool's work has finished, and sendPostedEvents then delivers
    // whatever was queued for the destroyed search, so the test would crash here if the ending
    // scan still needed its owner.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(lister->listed().contains(talvo + QStringLiteral("/TelefonAustausch")));
}

} // namespace
