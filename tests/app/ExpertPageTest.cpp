/*
 * Drives the expert page of one window through real clicks and checks what the model, the settings
 * and the folder manager hold afterwards. The fixture builds the model, the actions, a host widget
 * and the page lazily in page(), so each test arranges the requirement, the settings and the
 * folders first and only then asks for the page. TearDown destroys these objects again in a set
 * order. Dialogs are scripted: an answer is queued before the click that asks, and the recorded
 * confirmations and file pickers are checked afterwards. Helpers find a shown button by its text
 * and register person folders under a device code.
 */
#include "app/ExpertPage.h"

#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "environment/Requirement.h"
#include "mainwindow/FolderCard.h"
#include "mainwindow/PrerequisitesCard.h"
#include "mainwindow/TrainingCard.h"
#include "mainwindow/TrainingDataList.h"
#include "platform/Dialogs.h"
#include "simplemode/PeoplePickerView.h"
#include "simplemode/SimpleSurface.h"

#include "TestSupport.h"
#include "WaitUntil.h"
#include "WindowTest.h"
#include "PipelineRunnerProbe.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Halvora;
using HalvoraTest::waitUntil;

namespace {

// Drains the event queue a fixed five rounds, so posted work such as deferred dialogs, sheet
// closes and layout runs before the next assertion; it waits for no condition.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Returns the first descendant push button whose text matches exactly and that would be visible
// once the widget is shown, or null; a button that exists but is hidden never matches.
QPushButton *buttonIn(QWidget *widget, const QString &text)
{
    for (QPushButton *button : widget->findChildren<QPushButton *>()) {
        if (button->text() == text && button->isVisibleTo(widget))
            return button;
    }
    return nullptr;
}

// The expert page of one window over a temporary home: its one requirement can be
// installed, the Mac has `m_macGiB` of memory and every dialog is scripted.
class ExpertPageTest : public HalvoraTest::WindowServicesTest {
protected:
    void SetUp() override { requirePython(); }

    // The host goes first and takes the page with it as its Qt child, while the actions and model
    // the page holds references to still exist; freeing those first would leave the page pointing
    // at destroyed objects while it is torn down.
    void TearDown() override
    {
        delete m_host;
        m_actions.reset();
        m_model.reset();
    }

    // Makes the window's state and the page; call after arranging settings and folders.
    ExpertPage &page()
    {
        // Later calls return the same page, so a test may call page() repeatedly without
        // rebuilding anything.
        if (m_page)
            return *m_page;
        // The model is created only here, so the settings, requirement status and folders a test
        // arranged beforehand are already in place when it reads them.
        m_model = std::make_unique<MainViewModel>(services());
        MainViewActions::Surroundings s = quietSurroundings();
        // The lambda reads m_macGiB on each call and shifts it into bytes: 16 gives 16 << 30 =
        // 17179869184, and 8 gives 8589934592.
        s.physicalMemory = [this] { return quint64(m_macGiB) << 30; };
        // A zero scroll delay keeps scroll requests from waiting on a timer during the test.
        s.scrollDelay = std::chrono::milliseconds(0);
        m_actions = std::make_unique<MainViewActions>(*m_model, s);
        m_host = new QWidget;
        m_page = new ExpertPage(*m_model, *m_actions, m_host);
        // Dialogs the actions open get the shown host as their parent.
        m_actions->setDialogParent(m_host);
        m_host->resize(860, 1000);
        m_host->show();
        return *m_page;
    }

    // Only changes the requirement's status; the page reflects it after page() builds it or after
    // refresh(), as the first test shows.
    void setReady(bool ready)
    {
        m_requirement->setStatus(ready ? RequirementStatus::ready() : RequirementStatus::missing());
    }

    // A known person: a phone whose folder on this Mac exists.
    QString person(const QString &name, const QString &code)
    {
        // Creates the folder under the temporary home and records it for the device code with the
        // given display name, so the folder manager knows it as that phone's folder; the path is
        // returned for setFolderPath.
        const QString folder = path(name);
        QDir().mkpath(folder);
        m_folders->setDeviceFolder(code, folder);
        m_folders->setDeviceName(code, name);
        return folder;
    }

    // Builds a collection keyed by the lowercased name, so a name such as Bertold gives the key
    // bertold, with exactly one package whose path is formed from the name and need not exist on
    // disk.
    static Collection collection(const QString &person)
    {
        Collection c;
        c.key = person.toLower();
        c.label = person;
        c.personName = person;
        c.packages = {MireldbFile{QStringLiteral("/Mac/ModellTraining/") + person + QStringLiteral(".mireldx"), person, 1.5,
                                  std::nullopt}};
        return c;
    }

    // Memory the physical-memory hook reports, in GiB; a test may change it before calling page().
    int m_macGiB = 16;
    std::unique_ptr<MainViewModel> m_model;
    std::unique_ptr<MainViewActions> m_actions;
    // Owned by the fixture through this raw pointer and deleted in TearDown.
    QWidget *m_host = nullptr;
    ExpertPage *m_page = nullptr;
};

} // namespace

TEST_F(ExpertPageTest, TheBodyFollowsTheSetup)
{
    // With the requirement missing, the page is built without a body.
    setReady(false);
    ExpertPage &expert = page();
    EXPECT_EQ(expert.body(), nullptr);
    EXPECT_EQ(expert.prerequisitesCard()->face(), PrerequisitesFace::full);

    setReady(true);
    // The status change alone does not reach the page; refresh() makes it read the new state and
    // create the body.
    expert.refresh();
    ASSERT_NE(expert.body(), nullptr);
    EXPECT_TRUE(expert.body()->isVisibleTo(m_host));
    EXPECT_EQ(expert.prerequisitesCard()->face(), PrerequisitesFace::summary);
    // A recheck that finds something missing hides the rest but keeps it for later.
    setReady(false);
    expert.refresh();
    EXPECT_FALSE(expert.body()->isVisibleTo(m_host));
}

TEST_F(ExpertPageTest, TheCardsStandTwelvePointsApart)
{
    setReady(true);
    ExpertPage &expert = page();
    // settle lets the layout assign real geometries before they are compared.
    settle();
    ASSERT_NE(expert.body(), nullptr);
    const QRect prerequisites = expert.prerequisitesCard()->geometry();
    // QRect::bottom() is top + height - 1, so the gap is the next top minus that bottom minus one:
    // a bottom of 199 and a top of 212 give 12.
    EXPECT_EQ(expert.body()->geometry().top() - prerequisites.bottom() - 1, ExpertPage::cardSpacing);
    EXPECT_EQ(ExpertPage::cardSpacing, 12);
}

TEST_F(ExpertPageTest, AnotherProfileWithTwoPeopleOpensThePickerOverThePage)
{
    setReady(true);
    const QString ilse = person(QStringLiteral("Ilse"), QStringLiteral("AB12"));
    person(QStringLiteral("Bertold"), QStringLiteral("CD34"));
    // The first person's folder is opened, so the page has a current folder when the other-profile
    // button is pressed.
    m_folders->setFolderPath(ilse);
    ExpertPage &expert = page();
    // The picker's flag starts set for the simple view; the page opens nothing by itself.
    EXPECT_EQ(expert.peoplePickerSheet(), nullptr);

    QPushButton *other = buttonIn(expert.folderCard(), QStringLiteral("Anderes Profil …"));
    ASSERT_NE(other, nullptr);
    // With two known people, the click opens the picker sheet instead of the add-profile sheet;
    // the next test covers one person.
    QTest::mouseClick(other, Qt::LeftButton);
    ASSERT_NE(expert.peoplePickerSheet(), nullptr);
    EXPECT_TRUE(expert.peoplePickerSheet()->isVisible());
    EXPECT_TRUE(m_model->showPeoplePicker());
    EXPECT_FALSE(m_model->showAddProfile());
    auto *picker = expert.peoplePickerSheet()->findChild<PeoplePickerView *>();
    ASSERT_NE(picker, nullptr);
    // One entry for each registered person.
    ASSERT_EQ(picker->entries().size(), 2);

    // Choosing Bertold opens his folder and closes the picker.
    ClickableSurface *bertold = nullptr;
    // The card is found through a child label that mentions the name, searching every clickable
    // surface in the sheet.
    for (ClickableSurface *card : expert.peoplePickerSheet()->findChildren<ClickableSurface *>()) {
        for (QLabel *label : card->findChildren<QLabel *>()) {
            if (label->text().contains(QStringLiteral("Bertold")))
                bertold = card;
        }
    }
    ASSERT_NE(bertold, nullptr);
    bertold->click();
    // settle lets the sheet close and be released before the page is asked for it again.
    settle();
    EXPECT_EQ(expert.peoplePickerSheet(), nullptr);
    EXPECT_FALSE(m_model->showPeoplePicker());
    EXPECT_EQ(m_folders->folderPath(), path(QStringLiteral("Bertold")));
    // The selection holds the lowercase collection key.
    EXPECT_EQ(m_model->selectedCollection(), QStringLiteral("bertold"));

    // Escape leaves the picker like a choice of nobody.
    QTest::mouseClick(buttonIn(expert.folderCard(), QStringLiteral("Anderes Profil …")), Qt::LeftButton);
    ASSERT_NE(expert.peoplePickerSheet(), nullptr);
    // reject() is the QDialog slot that Escape invokes, so this acts as pressing Escape.
    expert.peoplePickerSheet()->reject();
    settle();
    EXPECT_EQ(expert.peoplePickerSheet(), nullptr);
    EXPECT_FALSE(m_model->showPeoplePicker());
}

TEST_F(ExpertPageTest, AnotherProfileWithOnePersonOpensTheAddProfileSheet)
{
    setReady(true);
    m_folders->setFolderPath(person(QStringLiteral("Ilse"), QStringLiteral("AB12")));
    ExpertPage &expert = page();
    // The search object is kept so the test can show that the click makes a new one instead of
    // reusing it.
    FolderSearch *before = m_model->profileSearch();
    // With only one known person there is nobody to pick, so the add-profile sheet opens instead.
    QTest::mouseClick(buttonIn(expert.folderCard(), QStringLiteral("Anderes Profil …")), Qt::LeftButton);
    EXPECT_TRUE(m_model->showAddProfile());
    EXPECT_NE(m_model->profileSearch(), before);
    EXPECT_EQ(expert.peoplePickerSheet(), nullptr);
}

TEST_F(ExpertPageTest, SizesAreCheckedOnShowingAndOnNewDataAndStoredOnEveryChange)
{
    // Turbo remembered, on a Mac too small for it; the phone hasn't told its memory.
    m_settings->setModelSize(QStringLiteral("turbo"));
    // 8 GiB rules turbo out, so building the page drops the remembered turbo to small and writes
    // that back to the settings.
    m_macGiB = 8;
    setReady(true);
    m_folders->setNoFolderMode(true);
    const Collection bertold = collection(QStringLiteral("Bertold"));
    const Collection ilse = collection(QStringLiteral("Ilse"));
    m_folders->setCollections({bertold, ilse});
    m_folders->setMireldbFiles(bertold.packages + ilse.packages);
    // The size check runs while the page is built, so the corrected size is already stored when
    // the page returns.
    ExpertPage &expert = page();
    EXPECT_EQ(m_model->modelSize(), ModelSize::small);
    EXPECT_EQ(m_settings->modelSize(), QStringLiteral("small"));
    ModelSizeSection *sizes = expert.trainingCard()->sizeSection();
    EXPECT_FALSE(sizes->button(ModelSize::turbo)->isEnabled());
    EXPECT_FALSE(sizes->notPossibleLabel()->isHidden());

    // One click both changes the model and stores the choice in the settings.
    QTest::mouseClick(sizes->button(ModelSize::base), Qt::LeftButton);
    EXPECT_EQ(m_model->modelSize(), ModelSize::base);
    EXPECT_EQ(m_settings->modelSize(), QStringLiteral("base"));

    // A new collection trains every planned size again.
    m_model->setRunBoth(false);
    // The last row belongs to the second collection set; selecting it is a change of collection
    // and so turns runBoth back on.
    QTest::mouseClick(expert.trainingDataList()->collectionRows().last()->selectButton(), Qt::LeftButton);
    EXPECT_EQ(m_model->selectedCollection(), QStringLiteral("ilse"));
    EXPECT_TRUE(m_model->runBoth());

    // Handing the page the same state again rebuilds nothing.
    expert.refresh();
    settle();
    // Row pointers are compared, so equal lists mean the same widgets were kept and not rebuilt.
    const QList<CollectionRow *> rows = expert.trainingDataList()->collectionRows();
    expert.refresh();
    EXPECT_EQ(expert.trainingDataList()->collectionRows(), rows);

    // While a run goes on nothing on the card changes the data or the size.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    expert.refresh();
    settle();
    for (ModelSize size : {ModelSize::base, ModelSize::small, ModelSize::turbo})
        EXPECT_FALSE(sizes->button(size)->isEnabled());
    EXPECT_FALSE(expert.trainingDataList()->collectionRows().first()->selectButton()->isEnabled());
}

TEST_F(ExpertPageTest, TheInstallWaitsForTheAnswerToAPendingUpdate)
{
    setReady(false);
    // A pending system update makes the install ask first.
    m_setup->setPendingMacOSUpdate(QStringLiteral("macOS Sonoma 14.7.1"));
    ExpertPage &expert = page();
    QPushButton *install = buttonIn(expert.prerequisitesCard(), QStringLiteral("Fehlendes installieren"));
    ASSERT_NE(install, nullptr);

    // "Softwareupdate öffnen": nothing installs, the update opens.
    m_dialogs.queueConfirmation(false);
    // The click only raises the model's flag; the dialog opens when events are processed, hence
    // settle before reading the confirmations.
    QTest::mouseClick(install, Qt::LeftButton);
    EXPECT_TRUE(m_model->showUpdateFirst());
    settle();
    ASSERT_EQ(m_dialogs.confirmations().size(), 1);
    EXPECT_EQ(m_dialogs.confirmations()[0].title, QStringLiteral("Zuerst macOS aktualisieren?"));
    EXPECT_EQ(m_installs, 0);
    EXPECT_EQ(m_softwareUpdates, 1);
    // Declining drops the held-back install instead of keeping it queued.
    EXPECT_FALSE(m_model->hasPendingInstallStart());

    // "Trotzdem installieren": the held-back install runs, and later ones start at once.
    m_dialogs.queueConfirmation(true);
    QTest::mouseClick(buttonIn(expert.prerequisitesCard(), QStringLiteral("Fehlendes installieren")), Qt::LeftButton);
    settle();
    // The install runs asynchronously; waiting up to five seconds until it is counted and the
    // setup is idle keeps it from overlapping the later steps.
    ASSERT_TRUE(waitUntil([this] { return m_installs == 1 && !m_setup->isRunning(); }, 5000));
    EXPECT_TRUE(m_model->updateWarningAccepted());
    // A later install asks nothing.
    setReady(false);
    expert.refresh();
    settle();
    QTest::mouseClick(buttonIn(expert.prerequisitesCard(), QStringLiteral("Fehlendes installieren")), Qt::LeftButton);
    EXPECT_FALSE(m_model->showUpdateFirst());
    settle();
    // Still two confirmations in all, so the later click asked nothing.
    EXPECT_EQ(m_dialogs.confirmations().size(), 2);
}

TEST_F(ExpertPageTest, TheResetIsAskedThroughTheDialogsAndRunsOnlyWhenConfirmed)
{
    setReady(true);
    ExpertPage &expert = page();
    // Details switches the card to its full face, where the uninstall button is shown; refresh()
    // applies the flag.
    QTest::mouseClick(buttonIn(expert.prerequisitesCard(), QStringLiteral("Details")), Qt::LeftButton);
    EXPECT_TRUE(m_model->showRequirementDetails());
    expert.refresh();
    settle();
    ASSERT_EQ(expert.prerequisitesCard()->face(), PrerequisitesFace::full);

    const QString header = QStringLiteral("— Eigene Umgebungen zurücksetzen —");
    // Declined first: the question is recorded, the model's flag is cleared and no reset is
    // logged.
    m_dialogs.queueConfirmation(false);
    QTest::mouseClick(buttonIn(expert.prerequisitesCard(), QStringLiteral("Deinstallation")), Qt::LeftButton);
    settle();
    ASSERT_EQ(m_dialogs.confirmations().size(), 1);
    const Confirmation &question = m_dialogs.confirmations()[0];
    EXPECT_EQ(question.title, QStringLiteral("Eigene Umgebungen zurücksetzen?"));
    EXPECT_EQ(question.confirmButton, QStringLiteral("Zurücksetzen"));
    EXPECT_EQ(question.cancelButton, QStringLiteral("Abbrechen"));
    EXPECT_TRUE(question.destructive);
    EXPECT_FALSE(m_model->showResetConfirmation());
    // The header line in the setup log marks that a reset ran.
    EXPECT_FALSE(m_setup->log().contains(header));

    m_dialogs.queueConfirmation(true);
    QTest::mouseClick(buttonIn(expert.prerequisitesCard(), QStringLiteral("Deinstallation")), Qt::LeftButton);
    // The confirmed reset runs asynchronously, so the test waits up to five seconds for the header
    // and an idle setup.
    ASSERT_TRUE(waitUntil([&] { return m_setup->log().contains(header) && !m_setup->isRunning(); }, 5000));
}

TEST_F(ExpertPageTest, AnotherFileComesThroughThePickerAndReplacesTheCollection)
{
    setReady(true);
    m_folders->setNoFolderMode(true);
    const Collection ilse = collection(QStringLiteral("Ilse"));
    m_folders->setCollections({ilse});
    m_folders->setMireldbFiles(ilse.packages);
    ExpertPage &expert = page();
    // A collection is selected first, so the test shows the chosen file replacing it.
    m_model->selectCollection(QStringLiteral("ilse"));
    const QString file = path(QStringLiteral("Jo.mireldb"));
    // The scripted picker returns this path on its next use; the file is never created.
    m_dialogs.queueFile(file);
    QTest::mouseClick(buttonIn(expert.trainingDataList(), QStringLiteral("Andere Datei wählen …")), Qt::LeftButton);
    settle();
    EXPECT_EQ(m_dialogs.filePickersShown(), 1);
    EXPECT_EQ(m_model->mireldbPath(), file);
    EXPECT_EQ(m_model->selectedCollection(), std::nullopt);
    // The list shows the chosen file's label only after refresh().
    expert.refresh();
    ASSERT_NE(expert.trainingDataList()->chosenFileLabel(), nullptr);
    // Only the file name is shown, not the full path.
    EXPECT_EQ(expert.trainingDataList()->chosenFileLabel()->text(), QStringLiteral("Jo.mireldb"));
}
