/*
 * Widget tests that drive the shared-folder views by clicking their buttons and then check what
 * changed in the manager, the dialogs and the shown labels. FolderNoticesWiring builds a manager
 * under test with a Downloads location, feeds it arrival notes, moves or new people, and builds a
 * FolderNoticesView that goes through ScriptedDialogs for folder picks and alerts. Each test finds
 * a button by its text with buttonNamed, clicks it, and calls settle before asserting so that
 * widgets replaced by a rebuild are really gone. FolderSearchWiring runs a FolderSearch over a
 * temporary tree laid out like a cloud drive and checks FolderSearchPanel, FolderSearchButtons and
 * AddProfileSheet against it.
 */
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/PersonFolders.h"
#include "sharedfolder/SharedFolderPaths.h"
#include "sharedfolder/views/AddProfileSheet.h"
#include "sharedfolder/views/FolderNoticesView.h"
#include "sharedfolder/views/FolderSearchButtons.h"
#include "sharedfolder/views/FolderSearchPanel.h"
#include "sharedfolder/views/NewPersonCard.h"

#include "platform/Dialogs.h"

#include "GatedLister.h"
#include "SharedFolderTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Halvora;

namespace {

// The visible button with this text, once.
QPushButton *buttonNamed(const QWidget &root, const QString &text)
{
    // Stays null when no shown button carries the text; a second match fails the test, and the
    // last one found is returned.
    QPushButton *match = nullptr;
    for (QPushButton *button : root.findChildren<QPushButton *>()) {
        // The accessible name is checked too, so a button can be found by that name even when its
        // visible text differs.
        if (button->text() != text && button->accessibleName() != text)
            continue;
        // isHidden rather than isVisible: buttons of a view that was never shown still count, and
        // only widgets hidden on their own are skipped.
        if (button->isHidden())
            continue;
        EXPECT_EQ(match, nullptr) << "two buttons " << text.toStdString();
        match = button;
    }
    return match;
}

// Exact text match on labels not hidden on their own; a label holding the text among other text
// does not count.
bool showsText(const QWidget &root, const QString &text)
{
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (!label->isHidden() && label->text() == text)
            return true;
    }
    return false;
}

void click(QPushButton *button)
{
    // A failed ASSERT here ends only this helper; gtest records the failure and the calling test
    // goes on.
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    // QAbstractButton::click emits clicked at once, so the button's handlers have run when this
    // returns.
    button->click();
}

// Lets rebuilt widgets go.
void settle()
{
    // Deletes the objects waiting on deleteLater; without it, widgets dropped by a rebuild stay
    // among the children and buttonNamed could see a button twice.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class FolderNoticesWiring : public HalvoraTest::SharedFolderTest {
protected:
    void SetUp() override
    {
        // Each test gets a fresh manager; the Downloads folder is made only when the manager asks
        // for it.
        m_folders = makeManager();
        m_folders->setDownloadsLocation([this] { return makeFolder(QStringLiteral("Downloads")); });
    }

    std::unique_ptr<FolderNoticesView> makeView(std::function<void()> onFollow = {})
    {
        auto view = std::make_unique<FolderNoticesView>(m_folders.get(), std::move(onFollow));
        // From here on, folder picks and alerts of the view come from and go to m_dialogs.
        view->setDialogs(&m_dialogs);
        return view;
    }

    // A Mac-Ordner that the phone of `person` writes to.
    QString macFolder(const QString &relative, const QString &person)
    {
        // Person subfolders under both TelefonAustausch and ModellTraining make the folder look
        // like a Mac-Ordner to the checks.
        makeFolder(relative + QStringLiteral("/TelefonAustausch/") + person);
        makeFolder(relative + QStringLiteral("/ModellTraining/") + person);
        return path(relative);
    }
    // A folder for sharing with family and friends: never a Mac-Ordner.
    QString sharingFolder(const QString &relative)
    {
        makeFolder(relative + QStringLiteral("/Fingerabdruecke"));
        return path(relative);
    }

    ArrivalNote elsewhereNote(const QString &folder)
    {
        // The id, the kind, the device code, the shown text and the folder that the note offers to
        // switch to.
        return {QStringLiteral("elsewhere-EF56"), ArrivalNote::Kind::elsewhere, QStringLiteral("EF56"),
                QStringLiteral("2 Exporte von Ilse liegen jetzt in einem anderen Ordner."), folder};
    }

    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_folders;
    ScriptedDialogs m_dialogs;
};

} // namespace

TEST_F(FolderNoticesWiring, NothingToSayShowsNothing)
{
    QWidget page;
    // No follow action and an empty manager: the view must hide itself and build no buttons.
    auto *view = new FolderNoticesView(m_folders.get(), {}, &page);
    page.show();
    EXPECT_TRUE(view->isHidden());
    EXPECT_TRUE(view->findChildren<QPushButton *>().isEmpty());
}

TEST_F(FolderNoticesWiring, ARefusedSwitchKeepsTheNoteAndSaysWhy)
{
    const QString current = macFolder(QStringLiteral("Talvo-Mine"), QStringLiteral("Bertold"));
    // The current folder is chosen first, and the test waits up to 20000 ms until the manager
    // stops scanning before the note is set.
    ASSERT_FALSE(m_folders->chooseFolder(current).refused());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_folders->isScanning(); }, 20000));
    const QString family = sharingFolder(QStringLiteral("Familie"));
    const ArrivalNote note = elsewhereNote(family);
    m_folders->setArrivalNotes({note});
    auto view = makeView();

    // Switching to a sharing folder is refused: the folder stays, the note stays, and the refusal
    // is kept under the note's id.
    click(buttonNamed(*view, QStringLiteral("Dorthin wechseln")));
    settle();

    // Computed on its own here, so the test pins the view's text to the same check the switch
    // uses.
    const std::optional<QString> reason = SharedFolder::sharingFolderWarning(family);
    ASSERT_TRUE(reason);
    EXPECT_EQ(m_folders->folderPath(), current);
    EXPECT_EQ(m_folders->arrivalNotes(), QList<ArrivalNote>{note});
    EXPECT_EQ(view->switchRefusals().value(note.id), *reason);
    EXPECT_TRUE(showsText(*view, *reason));

    // The reason goes with its note.
    click(buttonNamed(*view, QStringLiteral("OK")));
    // Dismissing the note with OK must drop the note and its refusal together.
    settle();
    EXPECT_TRUE(m_folders->arrivalNotes().isEmpty());
    EXPECT_TRUE(view->switchRefusals().isEmpty());
}

TEST_F(FolderNoticesWiring, ATakenSwitchClosesTheNote)
{
    macFolder(QStringLiteral("Talvo-Mine"), QStringLiteral("Bertold"));
    // Unlike the refused case, the target is a Mac-Ordner of another person, so the switch goes
    // through.
    ASSERT_FALSE(m_folders->chooseFolder(path(QStringLiteral("Talvo-Mine"))).refused());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !m_folders->isScanning(); }, 20000));
    const QString other = macFolder(QStringLiteral("Talvo-Ilse"), QStringLiteral("Ilse"));
    m_folders->setArrivalNotes({elsewhereNote(other)});
    auto view = makeView();

    click(buttonNamed(*view, QStringLiteral("Dorthin wechseln")));
    settle();

    EXPECT_EQ(m_folders->folderPath(), other);
    EXPECT_TRUE(m_folders->arrivalNotes().isEmpty());
    // After the rebuild no switch button is left, since the note is gone.
    EXPECT_EQ(buttonNamed(*view, QStringLiteral("Dorthin wechseln")), nullptr);
}

TEST_F(FolderNoticesWiring, AnotherPersonUnlinksThePhone)
{
    const QString folder = macFolder(QStringLiteral("Talvo-Ilse"), QStringLiteral("Ilse"));
    m_folders->setDeviceFolder(QStringLiteral("EF56"), folder);
    const ArrivalNote fromNewPhone{QStringLiteral("new-EF56"), ArrivalNote::Kind::newDevice, QStringLiteral("EF56"),
                                   QStringLiteral("Neues Gerät für Ilse"), folder};
    m_folders->setArrivalNotes({fromNewPhone});
    auto view = makeView();
    // A newDevice note offers no switch, only the question whether the phone is someone else's.
    EXPECT_EQ(buttonNamed(*view, QStringLiteral("Dorthin wechseln")), nullptr);

    click(buttonNamed(*view, QStringLiteral("Ist jemand anderes …")));
    settle();

    // The answer drops the phone's folder link, marks it as not the same person and closes the
    // note.
    EXPECT_FALSE(m_folders->deviceFolders().contains(QStringLiteral("EF56")));
    EXPECT_TRUE(m_folders->notSamePerson().contains(QStringLiteral("EF56")));
    EXPECT_TRUE(m_folders->arrivalNotes().isEmpty());
}

TEST_F(FolderNoticesWiring, MoveNoteCallsTheFollowAction)
{
    int follows = 0;
    // The counter shows the follow action runs once per click, directly, without a rebuild in
    // between.
    auto view = makeView([&] { ++follows; });
    const MoveNote::Content moved{{QStringLiteral("Ilse")}, QStringLiteral("iCloud Drive › Neu")};
    m_folders->setMoveNote(moved);
    // The shown text comes from MoveNote::noticeText, so its wording is owned there.
    EXPECT_TRUE(showsText(*view, MoveNote::noticeText(moved)));
    click(buttonNamed(*view, QStringLiteral("Dorthin folgen")));
    EXPECT_EQ(follows, 1);
}

TEST_F(FolderNoticesWiring, NewPersonPicksAFolderBelowAMacOrdner)
{
    const QString talvo = macFolder(QStringLiteral("Talvo-Jose"), QStringLiteral("Jose"));
    const NewPerson jose{QStringLiteral("EF56"), QStringLiteral("Jose"), 2};
    m_folders->setNewPeople({jose});
    auto view = makeView();
    ASSERT_EQ(view->personCards().size(), 1);
    NewPersonCard *card = view->personCards().first();
    const QString proposed = SharedFolder::proposedFolder(QStringLiteral("Jose"));
    // Before any pick the card offers proposedFolder for the name.
    EXPECT_EQ(card->effectiveFolder(), proposed);
    EXPECT_TRUE(showsText(*card, SharedFolder::readablePath(proposed)));

    m_dialogs.queueFolder(talvo + QStringLiteral("/TelefonAustausch/Jose"));
    click(buttonNamed(*card, QStringLiteral("Ändern …")));
    settle();

    ASSERT_EQ(m_dialogs.folderRequests().size(), 1);
    // The folder request carries the person's name and the proposed folder.
    EXPECT_EQ(m_dialogs.folderRequests().first(), newPersonFolderRequest(QStringLiteral("Jose"), proposed));
    EXPECT_TRUE(m_dialogs.alerts().isEmpty());
    EXPECT_EQ(card->chosen(), talvo);
    EXPECT_TRUE(showsText(*card, SharedFolder::readablePath(talvo)));

    // The pick survives the notices being rebuilt.
    m_folders->setArrivalNotes({elsewhereNote(talvo)});
    // Setting notes rebuilds the notices; the same card pointer afterwards shows cards are kept,
    // with their pick, not made anew.
    settle();
    ASSERT_EQ(view->personCards().size(), 1);
    EXPECT_EQ(view->personCards().first(), card);
    EXPECT_EQ(card->chosen(), talvo);
}

TEST_F(FolderNoticesWiring, NewPersonRefusesASharingFolder)
{
    const QString family = sharingFolder(QStringLiteral("Familie"));
    m_folders->setNewPeople({{QStringLiteral("EF56"), QStringLiteral("Jose"), 1}});
    auto view = makeView();
    NewPersonCard *card = view->personCards().value(0);
    ASSERT_NE(card, nullptr);

    m_dialogs.queueFolder(family);
    // Picking a sharing folder gives one alert whose detail is the same warning text, and the card
    // keeps no choice.
    click(buttonNamed(*card, QStringLiteral("Ändern …")));

    ASSERT_EQ(m_dialogs.alerts().size(), 1);
    EXPECT_EQ(m_dialogs.alerts().first().title, QStringLiteral("Das ist nicht der Mac-Ordner"));
    EXPECT_EQ(m_dialogs.alerts().first().detail, SharedFolder::sharingFolderWarning(family));
    EXPECT_FALSE(card->chosen());

    // A cancelled panel changes nothing either.
    click(buttonNamed(*card, QStringLiteral("Ändern …")));
    EXPECT_FALSE(card->chosen());
    EXPECT_EQ(m_dialogs.folderRequests().size(), 2);
}

TEST_F(FolderNoticesWiring, NewPersonInAFolderOfOthersMustPickAnother)
{
    const QString shared = macFolder(QStringLiteral("Talvo-Bertold"), QStringLiteral("Bertold"));
    // A .geraet file of Bertold in his TelefonAustausch folder makes the folder one that another
    // person already uses.
    HalvoraTest::writeFile(shared + QStringLiteral("/TelefonAustausch/Bertold/Talvo-Bertold-AB12.geraet"), "{}");
    m_folders->setNewPeople({{QStringLiteral("EF56"), QStringLiteral("Jose"), 1}});
    auto view = makeView();
    NewPersonCard *card = view->personCards().value(0);
    ASSERT_NE(card, nullptr);

    m_dialogs.queueFolder(shared);
    click(buttonNamed(*card, QStringLiteral("Ändern …")));
    settle();
    // The pick is kept but gets a warning, and Speichern is not offered.
    ASSERT_EQ(card->chosen(), shared);
    ASSERT_TRUE(card->content().warning) << "Bertold's phone items were not seen";
    EXPECT_TRUE(card->content().warning->startsWith(QStringLiteral("In diesem Ordner arbeitet schon Bertold.")));
    EXPECT_EQ(buttonNamed(*card, QStringLiteral("Speichern")), nullptr);

    // The main button opens the panel instead of saving.
    const QString own = makeFolder(QStringLiteral("Talvo-Jose"));
    m_dialogs.queueFolder(own);
    // With the warning shown, the main button asks for a folder again; the new pick is not saved
    // yet, and Speichern comes back.
    click(buttonNamed(*card, QStringLiteral("Anderen Ordner wählen …")));
    settle();
    EXPECT_EQ(card->chosen(), own);
    EXPECT_FALSE(m_folders->deviceFolders().contains(QStringLiteral("EF56")));
    EXPECT_NE(buttonNamed(*card, QStringLiteral("Speichern")), nullptr);
}

TEST_F(FolderNoticesWiring, SaveStoresTheProfile)
{
    const QString own = makeFolder(QStringLiteral("Talvo-Jose"));
    const NewPerson jose{QStringLiteral("EF56"), QStringLiteral("Jose"), 1};
    m_folders->setNewPeople({jose});
    auto view = makeView();
    NewPersonCard *card = view->personCards().value(0);
    ASSERT_NE(card, nullptr);
    m_dialogs.queueFolder(own);
    click(buttonNamed(*card, QStringLiteral("Ändern …")));
    settle();

    click(buttonNamed(*card, QStringLiteral("Speichern")));
    settle();

    // Saving stores both the folder and the name under the device code.
    EXPECT_EQ(m_folders->deviceFolders().value(QStringLiteral("EF56")), own);
    EXPECT_EQ(m_folders->deviceNames().value(QStringLiteral("EF56")), QStringLiteral("Jose"));
    // Without a Mac-Ordner the saved folder becomes it.
    EXPECT_EQ(m_folders->folderPath(), own);
    EXPECT_TRUE(m_dialogs.alerts().isEmpty());
}

// --- Folder search -------------------------------------------------------------------

namespace {

class FolderSearchWiring : public HalvoraTest::TempDirTest {
protected:
    QString iCloud(const QString &relative) const
    {
        // A path below the temporary folder shaped like the cloud drive's local folder, so the
        // search finds these folders there.
        return path(QStringLiteral("Library/Mobile Documents/com~apple~CloudDocs/") + relative);
    }
    QString phoneFolder(const QString &relative, const QString &person) const
    {
        // A TelefonAustausch subfolder for the person is what makes the search take the folder as
        // that person's.
        EXPECT_TRUE(QDir().mkpath(iCloud(relative) + QStringLiteral("/TelefonAustausch/") + person));
        return iCloud(relative);
    }
    void runSearch(FolderSearch &search, const QStringList &known = {})
    {
        // A failed ASSERT in this helper returns only from it; the test keeps going and fails
        // later.
        search.start(known);
        ASSERT_TRUE(QTest::qWaitFor([&] { return search.phase().isDone(); }, 10000));
    }
};

} // namespace

TEST_F(FolderSearchWiring, TakesThePickedFolderOfSeveral)
{
    const QString ilse = phoneFolder(QStringLiteral("Talvo-Ilse"), QStringLiteral("Ilse"));
    const QString jose = phoneFolder(QStringLiteral("Talvo-Jose"), QStringLiteral("Jose"));
    FolderSearch search(m_dir.path(), nullptr);
    QStringList used;
    // Only the use callback is given; it records every folder taken.
    FolderSearchPanel panel(&search, {}, FolderSearchPanel::UnsureLine::hidden, {},
                            [&](const QString &folder) { used.append(folder); }, {});
    runSearch(search);
    settle();
    ASSERT_EQ(panel.content().mode, FolderSearchPanelContent::Mode::results);

    // The first click takes the preselected result, which the last expectation shows to be Ilse's;
    // then Jose's entry is selected and taken.
    click(buttonNamed(panel, QStringLiteral("Diesen Ordner nehmen")));
    click(buttonNamed(panel, QStringLiteral("Jose – iCloud Drive › Talvo-Jose")));
    settle();
    EXPECT_EQ(panel.selection(), jose);
    click(buttonNamed(panel, QStringLiteral("Diesen Ordner nehmen")));
    EXPECT_EQ(used, (QStringList{ilse, jose}));
}

TEST_F(FolderSearchWiring, AnEmptyCurrentFolderFoundThroughALinkShowsNothing)
{
    const QString mine = phoneFolder(QStringLiteral("Talvo-Mine"), QStringLiteral("Ilse"));
    // The current folder is given by a symlink to Ilse's folder and marked empty.
    ASSERT_TRUE(QFile::link(mine, path(QStringLiteral("linked"))));
    FolderSearch search(m_dir.path(), nullptr);
    QWidget page;
    auto *panel = new FolderSearchPanel(&search, {.path = path(QStringLiteral("linked")), .isEmpty = true},
                                        FolderSearchPanel::UnsureLine::shown, {}, {}, {}, &page);
    page.show();
    EXPECT_EQ(panel->content().mode, FolderSearchPanelContent::Mode::unsureLine);
    EXPECT_TRUE(showsText(page, QStringLiteral("Nicht sicher, ob das der richtige Ordner ist?")));

    click(buttonNamed(page, QStringLiteral("Ordner automatisch suchen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return search.phase().isDone(); }, 10000));
    settle();
    // Once the search finds the link's target, the panel has nothing to say and hides, so the
    // found folder is matched to the current one through the link.
    EXPECT_EQ(panel->content().mode, FolderSearchPanelContent::Mode::nothing);
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(FolderSearchWiring, ButtonsStartTheSearchWithTheKnownFolders)
{
    const QString ilse = phoneFolder(QStringLiteral("Talvo-Ilse"), QStringLiteral("Ilse"));
    // Listing the parent of Ilse's folder blocks until the gate opens, so the search is sure to be
    // running at the checks below.
    const auto lister = std::make_shared<HalvoraTest::GatedLister>(QFileInfo(ilse).absolutePath());
    FolderSearch search(m_dir.path(), lister);
    int chooseSelf = 0;
    // Ilse's folder is already in the list, for both the buttons and the panel.
    FolderSearchButtons buttons(&search, [&] { ++chooseSelf; }, Qt::blue, {ilse});
    FolderSearchPanel panel(&search, {}, FolderSearchPanel::UnsureLine::hidden, {ilse}, {}, {});

    click(buttons.chooseSelfButton());
    EXPECT_EQ(chooseSelf, 1);
    click(buttons.searchButton());
    EXPECT_TRUE(search.phase().isSearching());
    // While searching, the search button is disabled and the panel shows the searching mode.
    EXPECT_FALSE(buttons.searchButton()->isEnabled());
    EXPECT_EQ(panel.content().mode, FolderSearchPanelContent::Mode::searching);
    lister->setOpen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search.phase().isDone(); }, 10000));
    settle();
    EXPECT_TRUE(buttons.searchButton()->isEnabled());
    ASSERT_EQ(panel.content().cards.size(), 1);
    // The search finds only Ilse's folder, which is already listed, so the panel shows one card
    // saying so.
    EXPECT_EQ(panel.content().cards.first().text,
              QStringLiteral("Es wurden nur Ordner gefunden, die schon in der Liste stehen: Ilse."));
}

TEST_F(FolderSearchWiring, BothButtonsTakeTheFontOfTheirPlace)
{
    FolderSearchButtons buttons(nullptr, {}, Qt::blue, {});
    buttons.show();
    QFont large = buttons.font();
    // For example a 13 pt font becomes 15 pt; both buttons must follow the font set on their
    // parent.
    large.setPointSizeF(large.pointSizeF() * 15 / 13);
    buttons.setFont(large);
    EXPECT_DOUBLE_EQ(buttons.searchButton()->font().pointSizeF(), large.pointSizeF());
    EXPECT_DOUBLE_EQ(buttons.chooseSelfButton()->font().pointSizeF(), large.pointSizeF());
}

TEST_F(FolderSearchWiring, AddProfileSheet)
{
    const QString ilse = phoneFolder(QStringLiteral("Talvo-Ilse"), QStringLiteral("Ilse"));
    FolderSearch search(m_dir.path(), nullptr);
    QStringList used;
    int chooseSelf = 0, cancels = 0;
    AddProfileSheet sheet(
        &search, {}, [&](const QString &folder) { used.append(folder); }, [&] { ++chooseSelf; }, [&] { ++cancels; });
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    EXPECT_TRUE(showsText(sheet, QStringLiteral("Profil hinzufügen")));
    EXPECT_TRUE(showsText(sheet, QStringLiteral("Soll der Ordner mit dem neuen Profil automatisch gefunden werden?")));
    // The sheet opens at a fixed width of 520 with the results panel hidden until a search runs.
    EXPECT_EQ(sheet.width(), 520);
    EXPECT_TRUE(sheet.panel()->isHidden());

    click(buttonNamed(sheet, QStringLiteral("Ordner selbst wählen …")));
    EXPECT_EQ(chooseSelf, 1);

    click(buttonNamed(sheet, QStringLiteral("Ordner automatisch suchen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return search.phase().isDone(); }, 10000));
    settle();
    EXPECT_FALSE(sheet.panel()->isHidden());
    EXPECT_TRUE(showsText(sheet, QStringLiteral("Gefunden: der Ordner von Ilse")));
    click(buttonNamed(sheet, QStringLiteral("Diesen Ordner nehmen")));
    EXPECT_EQ(used, QStringList{ilse});

    sheet.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&sheet));
    QTest::keyClick(sheet.windowHandle(), Qt::Key_Escape);
    // A shortcut presses the button visibly, so the click comes a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancels == 1; }, 2000));
    // A direct click counts at once, on top of the one from Escape.
    click(sheet.cancelButton());
    EXPECT_EQ(cancels, 2);
}
