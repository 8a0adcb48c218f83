/*
 * Drives the real window through the setup wizard, from installing the missing requirement to
 * handing over to training. The fixture registers one missing requirement, then builds the window
 * with quiet surroundings. Each test presses wizard buttons found by their visible text and polls
 * with waitUntil until the shown page changes. Answers to folder choosers and confirmations are
 * queued on the scripted dialogs before the click that asks for them. Counters on the fixture
 * record how often installs or software updates ran.
 */
#include "app/AppWindow.h"
#include "app/ContentView.h"
#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "platform/Dialogs.h"
#include "sharedfolder/views/FolderSearchButtons.h"
#include "simplemode/SimpleSetupView.h"

#include "FaultInjection.h"
#include "SharedFolderFixture.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "WindowTest.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Halvora;
using HalvoraTest::SharedFolderFixture;
using HalvoraTest::waitUntil;

namespace {

// The real window whose one requirement is missing until the wizard installs it.
class SetupWizardPageTest : public HalvoraTest::WindowTest {
protected:
    void SetUp() override
    {
        // The requirement is registered before the window is built, so the first check finds it
        // missing and the wizard opens on the preparation page.
        requirePython(QStringLiteral("Python 3.11 (fürs Training)"));
        makeWindow(quietSurroundings());
    }

    // The view has no setup view once training has taken over (see the check after "Zum
    // Training"), so wizardButton returns null rather than dereferencing it.
    SimpleSetupView *wizard() const { return m_view->setupView(); }

    QPushButton *wizardButton(const QString &text) const
    {
        return wizard() ? wizard()->button(text) : nullptr;
    }

    // Shows the window and waits until the first check found the requirement missing.
    void openOnThePreparationPage()
    {
        m_window->show();
        // The wait ends only once the wizard exists and offers the setup button; the page is
        // compared afterwards.
        ASSERT_TRUE(waitUntil([this] { return wizardButton(QStringLiteral("Einrichten")) != nullptr; }));
        EXPECT_EQ(m_view->shownPage(), ContentRules::Page::setupPrepare);
    }

    // Ilse's Mac folder with one package.
    QString ilsesFolder()
    {
        SharedFolderFixture mac(path(QStringLiteral("Mac")));
        // The package gets a fixed UTC time, so the folder contents do not depend on when the test
        // runs.
        mac.addPhoneWithOnePackage({QStringLiteral("Ilse"), QStringLiteral("AB12")},
                                   QDateTime(QDate(2024, 5, 1), QTime(10, 15), Qt::UTC));
        return mac.root();
    }
};

} // namespace

TEST_F(SetupWizardPageTest, TheWizardInstallsFindsThePersonAndHandsOverToTraining)
{
    openOnThePreparationPage();
    // Before installing there is exactly one item still to do and one check, and the assistant is
    // not yet active.
    const SimpleSetup::Values prepared = wizard()->values();
    ASSERT_EQ(prepared.items.size(), 1);
    EXPECT_EQ(prepared.items.first().title, QStringLiteral("Python 3.11"));
    EXPECT_EQ(prepared.items.first().state, SimpleSetup::ItemState::todo());
    EXPECT_EQ(prepared.checks.size(), 1);
    EXPECT_FALSE(m_model->assistantActive());

    // The click runs the install once, marks the assistant active and moves on to the folder page.
    wizardButton(QStringLiteral("Einrichten"))->click();
    ASSERT_TRUE(waitUntil([this] { return m_view->shownPage() == ContentRules::Page::setupFolder; }));
    EXPECT_EQ(m_installs, 1);
    EXPECT_TRUE(m_model->assistantActive());
    // The log of the installation is what "Details" shows.
    wizard()->setShowDetails(true);
    EXPECT_TRUE(qobject_cast<QPlainTextEdit *>(wizard()->logContent())->toPlainText().contains(
        QStringLiteral("Python wird installiert")));

    // No folder yet: the automatic search offers to choose one by hand.
    EXPECT_EQ(wizard()->values().folderPath, std::nullopt);
    auto *search = wizard()->findChild<FolderSearchButtons *>();
    ASSERT_NE(search, nullptr);
    // The folder answer is queued before the click because the button asks the dialogs for a
    // folder straight away.
    m_dialogs.queueFolder(ilsesFolder());
    search->chooseSelfButton()->click();
    // Adopting the folder takes its only person and confirms the folder page.
    ASSERT_TRUE(waitUntil([this] { return m_view->shownPage() == ContentRules::Page::setupDone; }));
    EXPECT_EQ(m_model->selectedCollection(), QStringLiteral("ilse"));
    // The person chosen here is not asked for again.
    EXPECT_FALSE(m_model->showPeoplePicker());
    // The recordings join the person's detail once the package statistics are in.
    ASSERT_TRUE(waitUntil([this] {
        const QList<SimpleSetup::Person> people = wizard()->values().people;
        return people.size() == 1 && people.first().detail.startsWith(QStringLiteral("1 Paket"));
    }));
    const SimpleSetup::Values found = wizard()->values();
    EXPECT_TRUE(found.folderPath.has_value());
    EXPECT_EQ(found.people.first().name, QStringLiteral("Ilse"));
    // A normal run offers no back label, unlike the device-file case further down.
    EXPECT_EQ(found.backLabel, std::nullopt);

    wizardButton(QStringLiteral("Zum Training"))->click();
    ASSERT_TRUE(waitUntil([this] { return m_view->shownPage() == ContentRules::Page::simpleTraining; }));
    // Handing over removes the setup view entirely and switches the footer to the simple start.
    EXPECT_EQ(m_view->setupView(), nullptr);
    EXPECT_EQ(m_view->shownFooter(), ContentRules::Footer::simpleStart);
}

TEST_F(SetupWizardPageTest, AWaitingMacOSUpdateIsAskedAboutBeforeInstalling)
{
    // The pending update is set before the window opens, so the first check already reports it.
    m_setup->setPendingMacOSUpdate(QStringLiteral("macOS Sonoma 14.6"));
    openOnThePreparationPage();
    EXPECT_EQ(wizard()->values().macOSUpdate, QStringLiteral("macOS Sonoma 14.6"));

    // "Softwareupdate öffnen": nothing installs and the wizard stays unused.
    m_dialogs.queueConfirmation(false);
    wizardButton(QStringLiteral("Einrichten"))->click();
    ASSERT_TRUE(waitUntil([this] { return m_softwareUpdates == 1; }));
    // Exactly one confirmation has been asked so far, which shows the first click went through the
    // update question.
    ASSERT_EQ(m_dialogs.confirmations().size(), 1);
    EXPECT_EQ(m_dialogs.confirmations().first().title, QStringLiteral("Zuerst macOS aktualisieren?"));
    EXPECT_EQ(m_installs, 0);
    EXPECT_FALSE(m_model->assistantActive());
    EXPECT_FALSE(m_model->hasPendingInstallStart());

    // "Trotzdem installieren": the held-back start runs with its pre-action.
    m_dialogs.queueConfirmation(true);
    wizardButton(QStringLiteral("Einrichten"))->click();
    ASSERT_TRUE(waitUntil([this] { return m_view->shownPage() == ContentRules::Page::setupFolder; }));
    EXPECT_EQ(m_installs, 1);
    EXPECT_TRUE(m_model->assistantActive());
    // Accepting records that the update warning was accepted, alongside the single install.
    EXPECT_TRUE(m_model->updateWarningAccepted());
    // Once the setup is ready the update is no longer announced.
    EXPECT_EQ(wizard()->values().macOSUpdate, std::nullopt);
}

TEST_F(SetupWizardPageTest, WorkingWithoutAFolderWaitsForData)
{
    // With the requirement already installed, the window skips preparation and opens on the folder
    // page.
    m_installed = true;
    m_window->show();
    ASSERT_TRUE(waitUntil([this] { return m_view->shownPage() == ContentRules::Page::setupFolder; }));
    wizardButton(QStringLiteral("Ohne Mac-Ordner arbeiten (AirDrop)"))->click();
    ASSERT_TRUE(waitUntil([this] { return wizard() && wizard()->values().noFolderMode; }));
    EXPECT_TRUE(m_model->assistantActive());
    // The no-folder choice shows up both in the wizard's values and in the folder state.
    EXPECT_TRUE(m_folders->noFolderMode());
    ASSERT_NE(wizardButton(QStringLiteral("Neu suchen")), nullptr);
    // Without a folder there is no data, so "Weiter" stays disabled; "Neu suchen" leaves the
    // wizard on the folder page at once, with no waiting.
    EXPECT_FALSE(wizardButton(QStringLiteral("Weiter"))->isEnabled());
    wizardButton(QStringLiteral("Neu suchen"))->click();
    EXPECT_EQ(m_view->shownPage(), ContentRules::Page::setupFolder);
}

TEST_F(SetupWizardPageTest, WeiterTakesTheFirstPersonOfTheRememberedFolderWithoutAskingAgain)
{
    m_installed = true;
    // Folder and active assistant are set before the window opens, so the wizard starts on the
    // folder page with a remembered folder.
    m_folders->chooseFolder(ilsesFolder());
    m_model->setAssistantActive(true);
    m_window->show();
    ASSERT_TRUE(waitUntil([this] {
        return m_view->shownPage() == ContentRules::Page::setupFolder && wizardButton(QStringLiteral("Weiter"))
               && wizardButton(QStringLiteral("Weiter"))->isEnabled();
    }));
    // The people picker is still requested before "Weiter"; taking the first person then hides it.
    EXPECT_TRUE(m_model->showPeoplePicker());

    wizardButton(QStringLiteral("Weiter"))->click();
    ASSERT_TRUE(waitUntil([this] { return m_view->shownPage() == ContentRules::Page::setupDone; }));
    EXPECT_EQ(m_model->selectedCollection(), QStringLiteral("ilse"));
    EXPECT_FALSE(m_model->showPeoplePicker());
}

TEST_F(SetupWizardPageTest, APersonKnownOnlyByADeviceFileLeadsToTheFolderPageWithAWayBack)
{
    m_installed = true;
    const QString ilse = ilsesFolder();
    // Kaputt's phone left nothing but a device file that is no file at all.
    const QString kaputt = path(QStringLiteral("Kaputt"));
    // makePipe puts a pipe where the device file is looked for, so an entry exists but is no
    // regular file.
    ASSERT_TRUE(HalvoraTest::makePipe(kaputt + QStringLiteral("/TelefonAustausch/Kaputt/Talvo-Kaputt-CD34.geraet")));
    // Each device id maps to its own folder, which is how the second person becomes known without
    // any packages.
    m_folders->setDeviceFolders({{QStringLiteral("AB12"), ilse}, {QStringLiteral("CD34"), kaputt}});
    ASSERT_FALSE(m_folders->chooseFolder(ilse).refused());
    // The statistics must settle before the known people are read, or the list could still be
    // incomplete.
    ASSERT_TRUE(HalvoraTest::settleStatistics(*m_folders));
    const QList<KnownPerson> people = m_folders->knownPeople();
    ASSERT_EQ(people.size(), 2);
    ASSERT_EQ(people.first().name, QStringLiteral("Ilse"));
    m_window->show();
    // Installed and with data, the window goes straight to training.
    ASSERT_TRUE(waitUntil([this] { return m_view->shownPage() == ContentRules::Page::simpleTraining; }));

    // Picked in the people picker: no packages, so the folder page, which leads back to Ilse.
    m_model->selectPerson(people.last().id());
    ASSERT_TRUE(HalvoraTest::settleStatistics(*m_folders));
    EXPECT_EQ(m_folders->folderPath(), kaputt);
    ASSERT_TRUE(waitUntil([this] {
        return m_view->shownPage() == ContentRules::Page::setupFolder && wizard()->values().people.isEmpty()
               && wizardButton(QStringLiteral("Zurück zu Ilse"));
    }));
    EXPECT_FALSE(wizardButton(QStringLiteral("Weiter"))->isEnabled());

    // Going back restores both the earlier folder and the earlier selection.
    wizardButton(QStringLiteral("Zurück zu Ilse"))->click();
    ASSERT_TRUE(waitUntil([this] { return m_view->shownPage() == ContentRules::Page::simpleTraining; }));
    EXPECT_EQ(m_folders->folderPath(), ilse);
    EXPECT_EQ(m_model->selectedCollection(), QStringLiteral("ilse"));
}
