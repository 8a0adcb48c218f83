/*
 * Tests the static checks in SharedFolder that judge a chosen folder: the sharing-folder warning,
 * the hint for general home places, the search for phone data, and whether a folder looks like the
 * Mac folder. Each test builds real directories under the test root with makeFolder, path and
 * SharedFolderFixture. The cloud check reads a process-wide status that one test replaces with a
 * FakeCloudStatus through setCloudStatus.
 */
#include "platform/CloudStatus.h"
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/SharedFolderManager.h"

#include "SharedFolderFixture.h"
#include "SharedFolderTestSupport.h"

#include <QFileInfo>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;

class FolderChecksTest : public SharedFolderTest {
protected:
    // Resets the cloud status so that a fake installed by one test never reaches the next one.
    void TearDown() override { setCloudStatus(nullptr); }

    // One phone, given as person name and device code, used by the fixtures to place device files.
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};

    // Builds the exact expected warning around the folder's name. Any change of wording in the
    // code must be made here too.
    static QString sharingText(const QString &name)
    {
        return QStringLiteral("„") + name
            + QStringLiteral("“ sieht wie ein Ordner zum Teilen aus (für Familie und Freunde), nicht wie der Mac-Ordner. "
                             "Das Modell würde dort liegen, wo dein Telefon nicht sucht. Wähle den Mac-Ordner, den du in "
                             "der Talvo-App unter „Cloud-Abgleich“ eingestellt hast.");
    }
};

// A folder with a "Fingerabdruecke" subfolder warns, unless an entry starting with
// "TelefonAustausch", or one named "Backups" or "ModellTraining", shows it is the phone's folder.
TEST_F(FolderChecksTest, ASharingFolderIsTurnedAwayUnlessThePhonesOwnFoldersAreThere)
{
    struct Case {
        const char *name;
        QStringList entries;
        bool warned;
    };
    // The match is case-sensitive, since "fingerabdruecke" does not warn. A hidden entry such as
    // ".x" does not cancel the warning, and an empty folder gives none.
    const Case cases[] = {
        {"sharing folder", {QStringLiteral("Fingerabdruecke")}, true},
        {"prefix wins", {QStringLiteral("Fingerabdruecke"), QStringLiteral("TelefonAustausch-alt")}, false},
        {"backups", {QStringLiteral("Fingerabdruecke"), QStringLiteral("Backups")}, false},
        {"packages", {QStringLiteral("ModellTraining"), QStringLiteral("Fingerabdruecke")}, false},
        {"lower case", {QStringLiteral("fingerabdruecke")}, false},
        {"hidden marker", {QStringLiteral(".x"), QStringLiteral("Fingerabdruecke")}, true},
        {"empty", {}, false},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A separate folder per case (Fall0, Fall1, ...) keeps one case's entries out of the next.
        const QString folder = makeFolder(QStringLiteral("Fall%1").arg(index++));
        for (const QString &entry : c.entries)
            makeFolder(QFileInfo(folder).fileName() + QLatin1Char('/') + entry);
        const std::optional<QString> warning = SharedFolder::sharingFolderWarning(folder);
        if (c.warned)
            EXPECT_EQ(warning, sharingText(QFileInfo(folder).fileName()));
        else
            EXPECT_FALSE(warning);
    }
    // A folder that does not exist gives no warning.
    EXPECT_FALSE(SharedFolder::sharingFolderWarning(path(QStringLiteral("gibt-es-nicht"))));
}

// The check walks up from the chosen folder. The warning names the ancestor that holds the marker
// subfolder, here "Familie", not the chosen "x".
TEST_F(FolderChecksTest, ASubfolderOfASharingFolderNamesTheSharingFolder)
{
    makeFolder(QStringLiteral("Familie/Fingerabdruecke/x"));
    EXPECT_EQ(SharedFolder::sharingFolderWarning(path(QStringLiteral("Familie/Fingerabdruecke/x"))),
              sharingText(QStringLiteral("Familie")));
}

// Hints are given only for the home folder itself, the Desktop and Documents folders directly
// inside it, those two inside iCloud Drive, and the iCloud Drive root. Anything deeper, the
// "Mobile Documents" folder itself, or a folder outside home gets none.
TEST_F(FolderChecksTest, GeneralPlacesOfTheHomeFolderGetAHint)
{
    const QString home = makeFolder(QStringLiteral("home"));
    const QString iCloud = home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
    struct Case {
        QString folder;
        std::optional<QString> readable; // absent: no hint
        QString place;
    };
    // The iCloud Desktop and Documents share their place text with the local ones. Only the
    // readable name tells them apart.
    const Case cases[] = {
        {home, QStringLiteral("Benutzerordner"), QStringLiteral("direkt im Benutzerordner")},
        {home + QStringLiteral("/Desktop"), QStringLiteral("Schreibtisch"), QStringLiteral("direkt auf dem Schreibtisch")},
        {iCloud + QStringLiteral("/Desktop"), QStringLiteral("iCloud Drive › Desktop"),
         QStringLiteral("direkt auf dem Schreibtisch")},
        {home + QStringLiteral("/Documents/"), QStringLiteral("Dokumente"), QStringLiteral("direkt in Dokumente")},
        {iCloud + QStringLiteral("/Documents"), QStringLiteral("iCloud Drive › Documents"),
         QStringLiteral("direkt in Dokumente")},
        {iCloud, QStringLiteral("iCloud Drive"), QStringLiteral("direkt in iCloud Drive")},
        {home + QStringLiteral("/Desktop/Talvo"), std::nullopt, {}},
        {home + QStringLiteral("/Library/Mobile Documents"), std::nullopt, {}},
        {iCloud + QStringLiteral("/Talvo"), std::nullopt, {}},
        {path(QStringLiteral("woanders/Desktop")), std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        // Home is passed in, so the result does not depend on the real home folder of the machine
        // running the test.
        const std::optional<QString> hint = SharedFolder::wrongFolderHint(c.folder, home);
        if (!c.readable) {
            EXPECT_FALSE(hint);
            continue;
        }
        EXPECT_EQ(hint, QStringLiteral("Du hast „") + *c.readable
                            + QStringLiteral("“ gewählt. Der Mac-Ordner ist der eigene Ordner, den du auf dem iPhone "
                                             "in der Talvo-App gewählt hast, z. B. „Talvo-Ilse“. Bitte wähle diesen "
                                             "Ordner.\n\nLiegen die Talvo-Ordner (z. B. „ModellTraining“) bei dir ")
                            + c.place
                            + QStringLiteral(", stelle zuerst auf dem iPhone unter „Cloud-Abgleich“ einen eigenen "
                                             "Ordner ein."));
    }
}

// hasPhoneData looks upward. A subfolder below a folder with a device file counts, while an empty
// or missing folder does not.
TEST_F(FolderChecksTest, PhoneDataIsLookedForInTheMacOrdnerAboveASubfolder)
{
    SharedFolderFixture folder(path(QStringLiteral("Talvo")));
    folder.addDeviceFile(ilse);
    const QString subfolder = folder.addFolder(QStringLiteral("ModellTraining/Ilse"));
    EXPECT_TRUE(SharedFolder::hasPhoneData(folder.root()));
    EXPECT_TRUE(SharedFolder::hasPhoneData(subfolder));
    EXPECT_FALSE(SharedFolder::hasPhoneData(makeFolder(QStringLiteral("Leer"))));
    EXPECT_FALSE(SharedFolder::hasPhoneData(path(QStringLiteral("gibt-es-nicht"))));
}

TEST_F(FolderChecksTest, CloudPlacesAndFoldersWithThePhonesExchangeLookLikeAMacOrdner)
{
    // Cloud places count by their path alone, even empty or missing.
    EXPECT_TRUE(SharedFolder::looksLikeMacFolder(path(QStringLiteral("u/Library/CloudStorage/Anbieter-Konto/Talvo"))));
    EXPECT_TRUE(SharedFolder::looksLikeMacFolder(path(QStringLiteral("u/Library/Mobile Documents/com~apple~CloudDocs/T"))));
    // The "Mobile Documents" folder itself is no cloud place by its path.
    EXPECT_FALSE(SharedFolder::looksLikeMacFolder(makeFolder(QStringLiteral("u/Library/Mobile Documents"))));

    // Phone items without "TelefonAustausch": phone data, but no Mac-Ordner.
    SharedFolderFixture local(path(QStringLiteral("Lokal")));
    // Places the phone's items without the "TelefonAustausch" folder.
    local.addDeviceItem(ilse);
    EXPECT_FALSE(SharedFolder::looksLikeMacFolder(local.root()));
    EXPECT_TRUE(SharedFolder::hasPhoneData(local.root()));

    SharedFolderFixture exchange(path(QStringLiteral("Austausch")));
    // addDeviceFile puts the device file into the exchange folder, and that alone is enough to
    // count.
    exchange.addDeviceFile(ilse);
    EXPECT_TRUE(SharedFolder::looksLikeMacFolder(exchange.root()));

    const QString synced = makeFolder(QStringLiteral("Synchron"));
    EXPECT_FALSE(SharedFolder::looksLikeMacFolder(synced));
    // An ordinary local folder counts once the cloud status reports it as ubiquitous. TearDown
    // removes this fake again.
    auto cloud = std::make_shared<FakeCloudStatus>();
    cloud->setUbiquitous(synced);
    setCloudStatus(cloud);
    EXPECT_TRUE(SharedFolder::looksLikeMacFolder(synced));
}

} // namespace
