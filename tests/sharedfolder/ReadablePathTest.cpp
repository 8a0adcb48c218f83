/*
 * Checks how shared-folder paths turn into Finder-style display text and back. readablePath names
 * known home folders with German labels, lists other paths piece by piece, and adds an iCloud
 * Drive prefix when the installed cloud status says a folder is ubiquitous. folderForReadablePath
 * goes the other way, returns only existing folders, and refuses pieces that are not single folder
 * names or that reach outside their base through a link. Tests that install a fake through
 * setCloudStatus rely on TearDown to clear it again. The last tests cover enclosingMacFolder's
 * split of a path into Mac folder and subpath, and isSameFile's path comparison.
 */
#include "platform/CloudStatus.h"
#include "sharedfolder/SharedFolderPaths.h"
#include "sharedfolder/SharedFolderManager.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

using namespace Halvora;

namespace {

using Manager = SharedFolderManager;

const QString kCloudDocs = QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs");

// The home folder is a temporary folder of each test, passed in explicitly.
class ReadablePathTest : public HalvoraTest::TempDirTest {
protected:
    // The cloud status is process-wide, so a fake left installed would change the results of later
    // tests.
    void TearDown() override { setCloudStatus(nullptr); }

    QString home() const { return path(QStringLiteral("home")); }
    // An empty relative path yields the home folder itself, which the table expects to read as
    // "Benutzerordner".
    QString inHome(const QString &relative) const { return relative.isEmpty() ? home() : home() + QLatin1Char('/') + relative; }
    QString makeDir(const QString &relative) const
    {
        QDir().mkpath(inHome(relative));
        return inHome(relative);
    }
};

TEST_F(ReadablePathTest, ReadsFoldersInTheWordsOfTheFinder)
{
    struct Case {
        QString relative;
        QString readable;
    };
    // Worked mappings: other containers under Mobile Documents read as pieces under "iCloud
    // Drive", but Mobile Documents itself does not. CloudStorage "Anbieter-Konto" shows as
    // "Anbieter". Matching is case-sensitive, so "documents/x" stays generic, and "." and ".." are
    // resolved before naming.
    const Case cases[] = {
        {kCloudDocs, QStringLiteral("iCloud Drive")},
        {kCloudDocs + QStringLiteral("/Talvo"), QStringLiteral("iCloud Drive › Talvo")},
        {kCloudDocs + QStringLiteral("/Desktop"), QStringLiteral("iCloud Drive › Desktop")},
        {QStringLiteral("Library/Mobile Documents/AppContainer/Data"), QStringLiteral("iCloud Drive › AppContainer › Data")},
        {QStringLiteral("Library/Mobile Documents"), QStringLiteral("Benutzerordner › Library › Mobile Documents")},
        {QStringLiteral("Library/CloudStorage/Anbieter-Konto/Ablage/Talvo"), QStringLiteral("Anbieter › Ablage › Talvo")},
        {QStringLiteral("Library/CloudStorage/---"), QStringLiteral("---")},
        {QStringLiteral("Documents/Talvo"), QStringLiteral("Dokumente › Talvo")},
        {QStringLiteral("Desktop"), QStringLiteral("Schreibtisch")},
        {QStringLiteral("Downloads"), QStringLiteral("Downloads")},
        {QString(), QStringLiteral("Benutzerordner")},
        {QStringLiteral("Musik/x"), QStringLiteral("Benutzerordner › Musik › x")},
        {QStringLiteral("documents/x"), QStringLiteral("Benutzerordner › documents › x")},
        {QStringLiteral("Documents/./Talvo/../Talvo"), QStringLiteral("Dokumente › Talvo")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.relative.toStdString());
        // Home is passed explicitly, so no result depends on the real user's home folder.
        EXPECT_EQ(SharedFolder::readablePath(inHome(c.relative), home()), c.readable);
    }
}

TEST_F(ReadablePathTest, ReadsFoldersOutsideTheHomeFolderByTheirComponents)
{
    // Outside home, each path piece is shown as it is, the root alone gives an empty string, and
    // "homex" is not taken as inside "home" even though its text starts the same way.
    EXPECT_EQ(SharedFolder::readablePath(QStringLiteral("/Volumes/Platte/Talvo"), home()), QStringLiteral("Volumes › Platte › Talvo"));
    EXPECT_EQ(SharedFolder::readablePath(QStringLiteral("/"), home()), QString());
    // A sibling whose name merely starts like the home folder is outside it.
    const QString sibling = home() + QStringLiteral("x/Talvo");
    EXPECT_TRUE(SharedFolder::readablePath(sibling, home()).endsWith(QStringLiteral("homex › Talvo")));
}

TEST_F(ReadablePathTest, SyncedDocumentsAreShownInsideICloudDrive)
{
    const QString folder = makeDir(QStringLiteral("Documents/Talvo"));
    auto cloud = std::make_shared<FakeCloudStatus>();
    // The fake marks only this folder as ubiquitous, and that alone puts "iCloud Drive" in front
    // of "Dokumente".
    cloud->setUbiquitous(folder);
    setCloudStatus(cloud);
    EXPECT_EQ(SharedFolder::readablePath(folder, home()), QStringLiteral("iCloud Drive › Dokumente › Talvo"));
    EXPECT_TRUE(SharedFolder::isUbiquitous(folder));
}

TEST_F(ReadablePathTest, UnreadableUbiquityCountsAsLocal)
{
    const QString folder = makeDir(QStringLiteral("Desktop/Talvo"));
    auto cloud = std::make_shared<FakeCloudStatus>();
    // An unreadable status counts as not ubiquitous, as does a path that does not exist.
    cloud->setUnreadable(folder);
    setCloudStatus(cloud);
    EXPECT_FALSE(SharedFolder::isUbiquitous(folder));
    EXPECT_EQ(SharedFolder::readablePath(folder, home()), QStringLiteral("Schreibtisch › Talvo"));
    EXPECT_FALSE(SharedFolder::isUbiquitous(path(QStringLiteral("missing"))));
}

TEST_F(ReadablePathTest, DefaultHomeIsTheUsersHomeFolder)
{
    // Without a home argument, readablePath falls back to homeFolder(), which equals the Qt home
    // path.
    EXPECT_EQ(SharedFolder::homeFolder(), QDir::homePath());
    EXPECT_EQ(SharedFolder::readablePath(QDir::homePath() + QLatin1Char('/') + kCloudDocs + QStringLiteral("/Talvo")),
              QStringLiteral("iCloud Drive › Talvo"));
}

TEST_F(ReadablePathTest, FindsTheFolderOfAReadablePath)
{
    // The folders must exist, because lookups only return existing folders.
    const QString talvo = makeDir(kCloudDocs + QStringLiteral("/Talvo"));
    const QString documents = makeDir(QStringLiteral("Documents/Talvo-Ilse"));
    const QString desktop = makeDir(QStringLiteral("Desktop/A"));
    const QString downloads = makeDir(QStringLiteral("Downloads"));

    // Spaces and tabs around pieces are trimmed, and empty pieces between separators are skipped,
    // as the trailing and doubled "›" show.
    EXPECT_EQ(SharedFolder::folderForReadablePath(QStringLiteral(" iCloud Drive ›  Talvo "), home()), talvo);
    EXPECT_EQ(SharedFolder::folderForReadablePath(QStringLiteral("Dokumente › Talvo-Ilse"), home()), documents);
    EXPECT_EQ(SharedFolder::folderForReadablePath(QStringLiteral("Schreibtisch\t›\tA"), home()), desktop);
    EXPECT_EQ(SharedFolder::folderForReadablePath(QStringLiteral("Downloads"), home()), downloads);
    EXPECT_EQ(SharedFolder::folderForReadablePath(QStringLiteral("iCloud Drive › › Talvo ›"), home()), talvo);
}

TEST_F(ReadablePathTest, ReadablePathsWithoutInverseFindNothing)
{
    makeDir(QStringLiteral("Musik"));
    makeDir(kCloudDocs + QStringLiteral("/Documents/x"));
    HalvoraTest::writeFile(inHome(kCloudDocs + QStringLiteral("/Datei")), "x");
    // "Benutzerordner" has no way back, "Dokumente" under iCloud Drive does not reach
    // CloudDocs/Documents even though that folder exists, and a file, bare separators or empty
    // text give nothing.
    EXPECT_FALSE(SharedFolder::folderForReadablePath(QStringLiteral("Benutzerordner › Musik"), home()));
    EXPECT_FALSE(SharedFolder::folderForReadablePath(QStringLiteral("iCloud Drive › Dokumente › x"), home()));
    EXPECT_FALSE(SharedFolder::folderForReadablePath(QStringLiteral("iCloud Drive › Datei"), home())); // a file
    EXPECT_FALSE(SharedFolder::folderForReadablePath(QStringLiteral(" › "), home()));
    EXPECT_FALSE(SharedFolder::folderForReadablePath(QString(), home()));
}

TEST_F(ReadablePathTest, CloudProvidersAreTriedInListingOrder)
{
    makeDir(QStringLiteral("Library/CloudStorage/Anbieter-A"));
    const QString second = makeDir(QStringLiteral("Library/CloudStorage/Anbieter-B/Talvo"));
    makeDir(QStringLiteral("Library/CloudStorage/AnbieterX/Talvo"));
    // Anbieter-A lacks Talvo, so the lookup goes on to Anbieter-B; a missing folder under every
    // provider gives nothing.
    EXPECT_EQ(SharedFolder::folderForReadablePath(QStringLiteral("Anbieter › Talvo"), home()), second);
    EXPECT_FALSE(SharedFolder::folderForReadablePath(QStringLiteral("Anbieter › Fehlt"), home()));
    // Without a cloud-storage folder there are no candidates.
    EXPECT_FALSE(SharedFolder::folderForReadablePath(QStringLiteral("Anbieter › Talvo"), path(QStringLiteral("empty-home"))));
}

TEST_F(ReadablePathTest, PiecesThatAreNoSingleFolderNameAreRefused)
{
    // The text comes from a note anyone with access to the shared folder can write.
    makeDir(kCloudDocs + QStringLiteral("/Talvo"));
    // Geheim really exists, so a piece that escaped its base would find a folder and the test
    // would fail.
    makeDir(QStringLiteral("Library/Geheim"));
    makeDir(QStringLiteral("Library/CloudStorage/Anbieter-A"));
    // Each text is refused whether ".." stands alone, sits inside a piece with a slash, or a piece
    // ends in a NUL character.
    const QString texts[] = {
        QStringLiteral("iCloud Drive › .."),
        QStringLiteral("iCloud Drive › .. › .. › Geheim"),
        QStringLiteral("iCloud Drive › Talvo › .."),
        QStringLiteral("iCloud Drive › ."),
        QStringLiteral("iCloud Drive › ../../Geheim"),
        QStringLiteral("iCloud Drive › Talvo/.."),
        QStringLiteral("iCloud Drive › /etc"),
        QStringLiteral("iCloud Drive › Talvo") + QChar(0),
        QStringLiteral("Anbieter › .. › .."),
        QStringLiteral("Dokumente › .."),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(SharedFolder::folderForReadablePath(text, home()));
    }
}

TEST_F(ReadablePathTest, AFolderReachedThroughALinkOutsideItsBaseIsRefused)
{
    const QString elsewhere = makeDir(QStringLiteral("Geheim"));
    makeDir(kCloudDocs);
    // The link sits inside CloudDocs but points to a folder elsewhere in home; the real sibling
    // folder is still accepted.
    ASSERT_TRUE(QFile::link(elsewhere, inHome(kCloudDocs + QStringLiteral("/Verweis"))));
    makeDir(kCloudDocs + QStringLiteral("/Echt"));
    EXPECT_FALSE(SharedFolder::folderForReadablePath(QStringLiteral("iCloud Drive › Verweis"), home()));
    EXPECT_TRUE(SharedFolder::folderForReadablePath(QStringLiteral("iCloud Drive › Echt"), home()));
}

TEST(EnclosingMacFolderTest, FindsTheMacFolderAboveASubfolder)
{
    struct Case {
        const char *path;
        std::optional<SharedFolder::SubfolderFinding> finding;
    };
    using F = SharedFolder::SubfolderFinding;
    // The result is the folder above the first recognised subfolder, plus the rest of the path:
    // for ".../Talvo/Backups/ModellTraining" that is Talvo with "Backups/ModellTraining".
    // "modelltraining" matches in lower case but "whispermodelle x" does not. A path with nothing
    // above the subfolder, or with no subfolder at all, gives nullopt.
    const Case cases[] = {
        {"/Users/u/iCloud/Talvo/ModellTraining/Ilse", F{QStringLiteral("/Users/u/iCloud/Talvo"), QStringLiteral("ModellTraining/Ilse")}},
        {"/Users/u/Talvo/modelltraining", F{QStringLiteral("/Users/u/Talvo"), QStringLiteral("modelltraining")}},
        {"/Users/u/Talvo/MODELLTRAINING/x", F{QStringLiteral("/Users/u/Talvo"), QStringLiteral("MODELLTRAINING/x")}},
        {"/Users/u/Talvo/TelefonAustausch/Ilse", F{QStringLiteral("/Users/u/Talvo"), QStringLiteral("TelefonAustausch/Ilse")}},
        {"/Users/u/Talvo/WhisperModelle/Ilse/Ilse-V2", F{QStringLiteral("/Users/u/Talvo"), QStringLiteral("WhisperModelle/Ilse/Ilse-V2")}},
        {"/Users/u/Talvo/WhisperModelle Ilse", F{QStringLiteral("/Users/u/Talvo"), QStringLiteral("WhisperModelle Ilse")}},
        {"/Users/u/Talvo/WhisperModell-Ilse-V1", F{QStringLiteral("/Users/u/Talvo"), QStringLiteral("WhisperModell-Ilse-V1")}},
        {"/Users/u/Talvo/Fingerabdruecke", F{QStringLiteral("/Users/u/Talvo"), QStringLiteral("Fingerabdruecke")}},
        {"/Users/u/Talvo/Backups/ModellTraining", F{QStringLiteral("/Users/u/Talvo"), QStringLiteral("Backups/ModellTraining")}},
        {"/Users/u/Talvo/x/../ModellTraining", F{QStringLiteral("/Users/u/Talvo"), QStringLiteral("ModellTraining")}},
        {"/Users/u/Talvo/whispermodelle x", std::nullopt},
        {"/Users/u/Talvo/whispermodell-x", std::nullopt},
        {"/Users/u/Talvo", std::nullopt},
        {"/Backups", std::nullopt},
        {"/ModellTraining/x", std::nullopt},
        {"/", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(SharedFolder::enclosingMacFolder(QString::fromUtf8(c.path)), c.finding);
    }
}

class SameFileTest : public HalvoraTest::TempDirTest {};

TEST_F(SameFileTest, ComparesStandardizedResolvedPaths)
{
    // "." and ".." pieces and trailing slashes are removed before comparing, and letter case still
    // counts.
    EXPECT_TRUE(SharedFolder::isSameFile(QStringLiteral("/a/b/../c"), QStringLiteral("/a/c")));
    EXPECT_TRUE(SharedFolder::isSameFile(QStringLiteral("/a/./c/"), QStringLiteral("/a/c")));
    EXPECT_FALSE(SharedFolder::isSameFile(QStringLiteral("/a/c"), QStringLiteral("/a/C")));

    QDir().mkpath(path(QStringLiteral("real")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("real")), path(QStringLiteral("link"))));
    // The link is resolved, including for a child path "x" that was never created.
    EXPECT_TRUE(SharedFolder::isSameFile(path(QStringLiteral("link")), path(QStringLiteral("real"))));
    EXPECT_TRUE(SharedFolder::isSameFile(path(QStringLiteral("link/x")), path(QStringLiteral("real/x"))));
}

} // namespace
