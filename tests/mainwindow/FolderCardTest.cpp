// The Mac-folder card against a real shared-folder manager: its faces and where its
// buttons lead.
#include "mainwindow/FolderCard.h"

#include "sharedfolder/FolderSearch.h"
#include "sharedfolder/views/FolderSearchButtons.h"
#include "sharedfolder/views/FolderSearchPanel.h"

#include "platform/Settings.h"

#include "ManagerUnderTest.h"
#include "SharedFolderFixture.h"
#include "TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace Halvora;

namespace {

// The fixture keeps everything under the temp dir: a settings file, a real folder manager built on
// it, and a folder search whose home is the temp "home" directory.
class FolderCardTest : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        m_settings = std::make_unique<Settings>(path(QStringLiteral("folders.ini")));
        m_folders = std::make_unique<HalvoraTest::ManagerUnderTest>(*m_settings);
        // The subfolder test builds its iCloud Drive path under this home, so the search and card
        // see it as if it were under the user's home.
        m_search = std::make_unique<FolderSearch>(path(QStringLiteral("home")), nullptr);
    }
    // Each action appends a label to m_calls, so tests check where a button led by comparing that
    // list. The lambdas follow the field order of FolderCard::Actions.
    FolderCard::Actions actions()
    {
        return {[this](NewFolder newFolder) {
                    // Only NewFolder::offered is recorded as a choice that may create a folder, so
                    // the test can tell the two choose paths apart.
                    m_calls << (newFolder == NewFolder::offered ? "choose, may create" : "choose");
                },
                [this] { m_calls << "other profile"; }, [this](const QString &) { m_calls << "use"; },
                [this] { m_calls << "choose from panel"; }};
    }
    // Matches exact text and visibility within the card, so a hidden button counts as absent. The
    // result is nullptr when nothing matches, which callers that click directly do not check.
    static QPushButton *button(const QWidget &card, const QString &text)
    {
        for (QPushButton *b : card.findChildren<QPushButton *>()) {
            if (b->text() == text && b->isVisibleTo(&card))
                return b;
        }
        return nullptr;
    }
    static bool hasSearchButtons(const QWidget &card)
    {
        for (auto *buttons : card.findChildren<FolderSearchButtons *>()) {
            if (buttons->isVisibleTo(&card))
                return true;
        }
        return false;
    }

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_folders;
    std::unique_ptr<FolderSearch> m_search;
    QStringList m_calls;
};

} // namespace

TEST_F(FolderCardTest, WithoutAFolderItOffersTheSearchAndNoOtherProfile)
{
    // The manager has no folder yet, so the card shows its empty face.
    FolderCard card(m_folders.get(), m_search.get(), actions());
    EXPECT_FALSE(card.pathFace().hasFolder);
    EXPECT_TRUE(hasSearchButtons(card));
    EXPECT_EQ(button(card, QStringLiteral("Anderes Profil …")), nullptr);
}

TEST_F(FolderCardTest, AFolderShowsItsPathWithTheFullPathAsTooltip)
{
    // The name holds markup characters and an ampersand to test that neither the label nor the
    // tooltip interprets them.
    const QString folder = path(QStringLiteral("Talvo <i>Ilse & Jo"));
    QDir().mkpath(folder);
    FolderCard card(m_folders.get(), m_search.get(), actions());
    // Facts and path are set after the card exists, so the card must pick up the manager's change
    // itself.
    m_folders->setFolderFacts(SharedFolder::FolderFacts{folder, false, false});
    m_folders->setFolderPath(folder);
    ASSERT_TRUE(card.pathFace().hasFolder);
    EXPECT_TRUE(card.pathFace().text.endsWith(QStringLiteral("Talvo <i>Ilse & Jo  (nicht geteilt)")))
        << card.pathFace().text.toStdString();
    // The label shows plain text, and the tooltip gets the path HTML-escaped, so "<i>" and "&"
    // appear literally in both.
    EXPECT_EQ(card.pathLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(card.pathLabel()->toolTip().contains(QStringLiteral("&lt;i&gt;Ilse &amp; Jo")));
    EXPECT_FALSE(hasSearchButtons(card));
    button(card, QStringLiteral("Anderes Profil …"))->click();
    EXPECT_EQ(m_calls, QStringList{"other profile"});
}

TEST_F(FolderCardTest, AFolderInsideASubfolderIsWarnedAboutAndFixed)
{
    const QString root = path(QStringLiteral("home/Library/Mobile Documents/com~apple~CloudDocs/Talvo-Ilse"));
    const QString inner = root + QStringLiteral("/TelefonAustausch/Ilse");
    QDir().mkpath(inner);
    // Here the path is set before the card is built, so the warning must come from the card's
    // first read.
    m_folders->setFolderPath(inner);
    FolderCard card(m_folders.get(), m_search.get(), actions());
    ASSERT_NE(card.subfolderWarning(), nullptr);
    QPushButton *useRoot = button(card, QStringLiteral("„Talvo-Ilse“ verwenden"));
    ASSERT_NE(useRoot, nullptr);
    // This button passes NewFolder::offered, which the fixture records as "choose, may create".
    button(card, QStringLiteral("Anderen Ordner wählen …"))->click();
    EXPECT_EQ(m_calls, QStringList{"choose, may create"});
    // Using the root writes it back to the manager, and the card drops its warning in response.
    useRoot->click();
    EXPECT_EQ(m_folders->folderPath(), root);
    EXPECT_EQ(card.subfolderWarning(), nullptr);
}

TEST_F(FolderCardTest, TheCardShowsTheFolderAsTheLastScanFoundIt)
{
    HalvoraTest::SharedFolderFixture folder(path(QStringLiteral("Talvo")));
    const HalvoraTest::Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    // A device file plus a package make the folder look shared on the next scan.
    folder.addDeviceFile(ilse);
    folder.addPackage(ilse, QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC));
    // An empty downloads location keeps the scan to the folder under test.
    m_folders->setDownloadsLocation([] { return QString(); });
    m_folders->setFolderPath(folder.root());
    m_folders->refresh();
    // Waits until the manager's background scan has finished before the card reads it.
    ASSERT_TRUE(HalvoraTest::settleStatistics(*m_folders));
    FolderCard card(m_folders.get(), m_search.get(), actions());
    const auto shownAsShared = [&card] { return !card.pathFace().text.endsWith(QStringLiteral("  (nicht geteilt)")); };
    EXPECT_TRUE(shownAsShared());
    EXPECT_FALSE(card.searchPanel()->current().isEmpty);

    // The phone's folders gone: the card keeps to the scan, which it never redoes itself.
    ASSERT_TRUE(QDir(folder.root()).rename(QStringLiteral("TelefonAustausch"), QStringLiteral("alt1")));
    ASSERT_TRUE(QDir(folder.root()).rename(QStringLiteral("ModellTraining"), QStringLiteral("alt2")));
    // The card's own refresh only rereads the manager's last scan, so renaming the phone's folders
    // changes nothing yet.
    card.refresh();
    EXPECT_TRUE(shownAsShared());
    EXPECT_FALSE(card.searchPanel()->current().isEmpty);

    // A new scan by the manager is what turns the card to "not shared" and the panel's folder to
    // empty.
    m_folders->refresh();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*m_folders));
    EXPECT_FALSE(shownAsShared());
    EXPECT_TRUE(card.searchPanel()->current().isEmpty);
}
