/*
 * Drives the real main window end to end. The fixture builds it over a temporary folder with fixed
 * run hooks, and each test waits for the start-up work. It then checks which page, footer and
 * buttons ContentView shows as the setup, the settings, the folder scan and the pipeline state
 * change. One test runs a whole training through the start button. Others write pipeline state
 * straight through PipelineRunnerProbe to reach the error, result and running screens. Geometry
 * tests keep the window and its key buttons on a small screen and inside the scroll area's visible
 * part.
 */
#include "app/ContentView.h"

#include "app/AppWindow.h"
#include "app/ExpertPage.h"
#include "mainwindow/TrainingSection.h"
#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "app/SimpleInputs.h"
#include "app/SimpleTrainingPage.h"
#include "simplemode/SimpleErrorView.h"
#include "simplemode/SimpleRunningView.h"
#include "widgets/LogView.h"
#include "environment/DataFolder.h"
#include "environment/DataFolderNames.h"
#include "environment/Requirement.h"
#include "mainwindow/ExpertHeader.h"
#include "platform/Dialogs.h"
#include "records/TrainingHistory.h"

#include "SharedFolderFixture.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "WindowTest.h"
#include "PipelineRunnerProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QTest>

#include <gtest/gtest.h>

using namespace Halvora;
using HalvoraTest::SharedFolderFixture;
using HalvoraTest::waitUntil;

namespace {

// The real window over a temporary Mac folder: its requirement is found at once, the run
// uses the shipped scripts with the stand-in torch, on a 16 GiB machine.
class ContentViewTest : public HalvoraTest::WindowTest {
protected:
    void SetUp() override
    {
        const QString resources = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
        const QString packages = resources + QStringLiteral("/python/packages/");
        // Lists the torch, peft and whisperkit package folders beside the executable, separated by
        // colons; HF_HOME keeps the Hugging Face cache inside the test's temporary folder.
        qputenv("PYTHONPATH", (packages + QStringLiteral("torch:") + packages + QStringLiteral("peft:") + packages
                               + QStringLiteral("whisperkit"))
                                  .toUtf8());
        qputenv("HALVORA_STANDIN_DELAY", "0");
        qputenv("HF_HOME", path(QStringLiteral("huggingface")).toUtf8());

        m_installed = true;
        requirePython();
        // Both interpreter lookups resolve at once to a fixed path. Physical memory is reported as
        // 16 << 30 bytes, and keeping the machine awake returns a default KeepAwake.
        RunHooks hooks;
        const auto python = []() -> QCoro::Task<std::optional<QString>> {
            co_return QStringLiteral("/usr/bin/python3");
        };
        hooks.trainingPython = python;
        hooks.conversionPython = python;
        hooks.physicalMemory = [] { return quint64(16) << 30; };
        hooks.keepAwake = [](const QString &) { return KeepAwake(); };
        m_pipeline->setRunHooks(hooks);
        makeWindow(quietSurroundings());
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        for (const char *name : {"PYTHONPATH", "HALVORA_STANDIN_DELAY", "HF_HOME"})
            qunsetenv(name);
        // A run leaves its work folder and history in the process's data folder, which the
        // next test of the same process would take for an earlier model.
        QDir(dataFolderPath() + QLatin1Char('/') + DataFolderNames::work).removeRecursively();
        QFile::remove(TrainingHistory::historyFilePath());
    }

    // Ilse's Mac folder with one package, scanned.
    void ilseWithOnePackage()
    {
        SharedFolderFixture mac(path(QStringLiteral("Mac")));
        mac.addPhoneWithOnePackage({QStringLiteral("Ilse"), QStringLiteral("AB12")},
                                   QDateTime(QDate(2024, 5, 1), QTime(10, 15), Qt::UTC));
        // Choosing the folder must not be refused, and the statistics must settle before exactly
        // one collection is listed.
        ASSERT_FALSE(m_folders->chooseFolder(mac.root()).refused());
        ASSERT_TRUE(HalvoraTest::settleStatistics(*m_folders));
        ASSERT_EQ(m_folders->collections().size(), 1);
    }

    // The whole widget lies inside the visible part of the page.
    bool inViewport(const QWidget *widget) const
    {
        const QWidget *viewport = m_view->scrollArea()->viewport();
        // Maps the widget's top-left into viewport coordinates and needs its whole rectangle
        // inside, so a widget only partly scrolled into view counts as outside.
        return viewport->rect().contains(QRect(widget->mapTo(viewport, QPoint(0, 0)), widget->size()));
    }
};

} // namespace

TEST_F(ContentViewTest, TheStartButtonTrainsAndTheWindowShowsTheEnd)
{
    ilseWithOnePackage();
    m_settings->setAdvancedView(true);
    m_window->show();
    // The start-up task finds the requirement, selects Ilse and proposes her name.
    ASSERT_TRUE(waitUntil([this] { return m_setup->allReady() && !m_model->modelName().isEmpty(); }, 10000));
    // Lets the updates queued by the start-up work reach the widgets before they are checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_model->modelName(), QStringLiteral("Ilse-V1"));
    EXPECT_EQ(m_view->shownPage(), ContentRules::Page::expert);
    ASSERT_NE(m_view->expertPage(), nullptr);
    ASSERT_NE(m_view->expertPage()->body(), nullptr);
    EXPECT_TRUE(m_view->expertPage()->body()->isVisibleTo(m_window.get()));
    EXPECT_TRUE(m_view->expertHeader()->stepTabs()->isVisibleTo(m_window.get()));
    ASSERT_TRUE(m_view->runControls()->isVisibleTo(m_window.get()));
    ASSERT_TRUE(m_view->startButton()->isEnabled());
    EXPECT_FALSE(m_view->stopButton()->isVisibleTo(m_window.get()));

    QTest::mouseClick(m_view->startButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return m_pipeline->isRunning(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_view->stopButton()->isVisibleTo(m_window.get()));
    EXPECT_FALSE(m_view->startButton()->isEnabled());
    EXPECT_EQ(m_view->startButton()->text(), QStringLiteral("Training läuft …"));

    // A full run gets up to two minutes, and on failure the pipeline log is printed with the
    // assertion.
    ASSERT_TRUE(waitUntil([this] { return !m_pipeline->isRunning(); }, 120000)) << m_pipeline->log().toStdString();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pipeline->errorMessage(), std::nullopt) << m_pipeline->log().toStdString();
    EXPECT_FALSE(m_pipeline->wasCancelled());
    EXPECT_TRUE(m_pipeline->log().contains(QStringLiteral("— Sprachmodell wird trainiert —")));
    EXPECT_TRUE(QFileInfo::exists(m_pipeline->logFilePath().value_or(QString())));
    // A run that finished a model moves the name on to the next version.
    if (m_pipeline->finishedFolder()) {
        EXPECT_EQ(m_model->modelName(), QStringLiteral("Ilse-V2"));
    }
    EXPECT_FALSE(m_view->stopButton()->isVisibleTo(m_window.get()));
    EXPECT_EQ(m_view->startButton()->text(), QStringLiteral("Training starten"));
    // The training section kept the run's log in place of the start problems, and shows
    // the result of a finished model.
    TrainingSection *section = m_view->expertPage()->trainingSectionView();
    ASSERT_NE(section, nullptr);
    EXPECT_TRUE(section->blocks().log);
    EXPECT_FALSE(section->blocks().startProblems);
    // The result panel is visible exactly when the run left a finished folder.
    EXPECT_EQ(section->resultPanel()->isVisibleTo(m_window.get()), m_pipeline->finishedFolder().has_value());
}

TEST_F(ContentViewTest, BarsFollowThePage)
{
    m_window->show();
    ASSERT_TRUE(waitUntil([this] { return m_setup->allReady(); }, 10000));
    QCoreApplication::processEvents();
    // Ready, but no folder yet: the wizard's folder page, without a footer or tabs.
    EXPECT_EQ(m_view->shownPage(), ContentRules::Page::setupFolder);
    EXPECT_EQ(m_view->shownFooter(), ContentRules::Footer::none);
    EXPECT_FALSE(m_view->expertHeader()->stepTabs()->isVisibleTo(m_window.get()));

    // The expert view with the setup missing: only the way back to the simple view.
    m_setup->requirements().first()->setStatus(RequirementStatus::missing());
    m_settings->setAdvancedView(true);
    // Two rounds of event handling let the updates caused by the first round reach the page before
    // it is checked.
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->shownPage(), ContentRules::Page::expert);
    EXPECT_EQ(m_view->shownFooter(), ContentRules::Footer::expert);
    EXPECT_FALSE(m_view->runControls()->isVisibleTo(m_window.get()));
    EXPECT_TRUE(m_view->simpleViewLink()->isVisibleTo(m_window.get()));
    // Only the prerequisites: no folder card, no training.
    ASSERT_NE(m_view->expertPage(), nullptr);
    QWidget *body = m_view->expertPage()->body();
    // With only the prerequisites shown, the body may not exist at all, so a missing body counts
    // as hidden.
    EXPECT_TRUE(!body || !body->isVisibleTo(m_window.get()));

    QTest::mouseClick(m_view->simpleViewLink(), Qt::LeftButton);
    EXPECT_FALSE(m_settings->advancedView());

    // The gallery wins over everything and has neither footer nor tabs.
    m_settings->setAdvancedView(true);
    m_settings->setPreviewGallery(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->shownPage(), ContentRules::Page::gallery);
    EXPECT_EQ(m_view->shownFooter(), ContentRules::Footer::none);
    EXPECT_FALSE(m_view->expertHeader()->stepTabs()->isVisibleTo(m_window.get()));
}

TEST_F(ContentViewTest, TheSimpleStartFooterStartsThePlannedTraining)
{
    ilseWithOnePackage();
    m_window->show();
    ASSERT_TRUE(waitUntil([this] { return m_setup->allReady() && !m_model->modelName().isEmpty(); }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->shownPage(), ContentRules::Page::simpleTraining);
    EXPECT_EQ(m_view->shownFooter(), ContentRules::Footer::simpleStart);
    EXPECT_EQ(m_view->simpleStartButton()->text(), QStringLiteral("Training starten"));

    m_model->setModelName(QStringLiteral("   "));
    QCoreApplication::processEvents();
    // A name of only blanks disables the simple start button, as the start rules require.
    EXPECT_FALSE(m_view->simpleStartButton()->isEnabled());
}

TEST_F(ContentViewTest, OnALaptopsScreenTheWindowAndItsStartButtonStayOnIt)
{
    QScreen *laptop = nullptr;
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == QStringLiteral("Laptop"))
            laptop = screen;
    }
    // The test needs a screen named Laptop and stops at once without one.
    ASSERT_NE(laptop, nullptr);
    const QRect available = laptop->availableGeometry();
    // Sits 253 pixels right of the laptop's available top-left at the default size, the same x as
    // the panel case of the fitting test.
    const QRect thereAtTheDefaultSize(available.topLeft() + QPoint(253, 0), AppWindow::defaultSize);
    ilseWithOnePackage();
    // The window gets onto the laptop in two ways. It reopens from a frame stored there, or the
    // stored frame is cleared and the window opens normally, then is moved there and maximised.
    for (const bool reopened : {true, false}) {
        SCOPED_TRACE(reopened ? "reopened there" : "moved there from the desktop and maximised");
        // Destroys the previous window first, so each pass builds a fresh one from what the
        // settings hold.
        m_window.reset();
        if (reopened) {
            // Last closed there at the default size, as on the laptop alone.
            AppWindow there(*m_settings);
            there.setGeometry(thereAtTheDefaultSize);
            there.close();
        } else {
            m_settings->reset(Settings::Key::windowFrame);
        }
        makeWindow(quietSurroundings());
        m_window->show();
        if (!reopened) {
            m_window->setGeometry(thereAtTheDefaultSize);
            m_window->showMaximized();
        }
        ASSERT_TRUE(waitUntil([this] { return m_view->shownFooter() == ContentRules::Footer::simpleStart; }, 10000));
        QCoreApplication::processEvents();

        const QRect window = m_window->geometry();
        // The window must lie wholly in the available area, and the start button wholly inside
        // both the window and the screen; on failure the top and height are printed.
        EXPECT_TRUE(available.contains(window)) << window.y() << " + " << window.height();
        const QPushButton *start = m_view->simpleStartButton();
        const QRect button(start->mapToGlobal(QPoint(0, 0)), start->size());
        EXPECT_TRUE(window.contains(button)) << button.y() << " + " << button.height();
        EXPECT_TRUE(available.contains(button));
    }
}

TEST_F(ContentViewTest, TheSimplePageShowsTheScreenTheStateCallsFor)
{
    ilseWithOnePackage();
    m_window->show();
    ASSERT_TRUE(waitUntil([this] { return m_setup->allReady() && !m_model->modelName().isEmpty(); }, 10000));
    const auto settle = [] {
        QTest::qWait(0);
        QCoreApplication::processEvents();
    };
    settle();
    auto *page = qobject_cast<SimpleTrainingPage *>(m_view->page());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shownScreen(), SimpleArea::Screen::start);
    // QPointer turns null if the start screen widget is deleted, so the later comparison catches a
    // rebuilt screen instead of comparing a stale address.
    QPointer<QWidget> startScreen = page->mainArea()->screen();

    // A new size is stored; the start screen stays and follows.
    m_model->setModelSize(ModelSize::small);
    settle();
    // The size is stored in the settings by its lowercase name.
    EXPECT_EQ(m_settings->modelSize(), QStringLiteral("small"));
    EXPECT_EQ(page->mainArea()->screen(), startScreen.data());

    // A stopped run: the banner above the start screen.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::wasCancelled, true);
    settle();
    EXPECT_TRUE(page->mainArea()->showsBanner());
    EXPECT_EQ(page->shownScreen(), SimpleArea::Screen::start);

    // An error wins over a finished result; leaving the result shows the start again.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedFolder, path(QStringLiteral("work/Ilse-V1")));
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedModelName, QStringLiteral("Ilse-V1"));
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::errorMessage, QStringLiteral("Kaputt."));
    settle();
    EXPECT_EQ(page->shownScreen(), SimpleArea::Screen::error);
    EXPECT_EQ(m_view->shownFooter(), ContentRules::Footer::none);
    // Clearing only the error leaves the finished folder and name in place, so the result screen
    // shows.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::errorMessage, std::nullopt);
    settle();
    EXPECT_EQ(page->shownScreen(), SimpleArea::Screen::result);
    // Dismissing returns to the start screen and brings the start footer back, as the footer rules
    // require.
    m_model->dismissResult();
    settle();
    EXPECT_EQ(page->shownScreen(), SimpleArea::Screen::start);
    EXPECT_EQ(m_view->shownFooter(), ContentRules::Footer::simpleStart);
}

TEST_F(ContentViewTest, TheRunningScreensDetailsShowTheRunLogAndKeepTheirButtonInTheWindow)
{
    ilseWithOnePackage();
    // 700 by 760 is the content minimum on a large screen, the smallest the window allows, so the
    // opened details overflow the page.
    m_window->resize(700, 760);
    m_window->show();
    ASSERT_TRUE(waitUntil([this] { return m_setup->allReady() && !m_model->modelName().isEmpty(); }, 10000));
    // The probe marks the pipeline running without starting a run, which is enough to show the
    // running screen.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    QTest::qWait(0);
    QCoreApplication::processEvents();
    auto *page = qobject_cast<SimpleTrainingPage *>(m_view->page());
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->runningView(), nullptr);
    QPushButton *details = page->runningView()->detailsButton();
    details->click();
    QCoreApplication::processEvents();
    const LogView *log = page->runningView()->findChild<LogView *>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->isVisibleTo(m_window.get()));
    // The log's parent holds the fixed running-log height.
    EXPECT_EQ(log->parentWidget()->height(), SimpleTrainingPage::runningLogHeight);
    // The details button must end up wholly in the viewport within 3 seconds.
    EXPECT_TRUE(waitUntil([&] { return inViewport(details); }, 3000));
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, false);
}

TEST_F(ContentViewTest, TheSetupDetailsKeepTheirButtonInTheWindow)
{
    m_window->resize(700, 760);
    m_window->show();
    ASSERT_TRUE(waitUntil([this] { return m_setup->allReady(); }, 10000));
    // A Mac still to prepare, with its findings and a pending update: a page taller than the window.
    m_requirement->setStatus(RequirementStatus::missing());
    m_setup->setPendingMacOSUpdate(QStringLiteral("macOS Sonoma 14.7.1"));
    m_model->setSystemChecks({{QStringLiteral("chip"), QStringLiteral("Prozessor"), QStringLiteral("Apple Silicon"), true},
                              {QStringLiteral("memory"), QStringLiteral("Arbeitsspeicher"), QStringLiteral("16 GB"), true},
                              {QStringLiteral("disk"), QStringLiteral("Speicherplatz"), QStringLiteral("18 GB frei"), true}});
    QTest::qWait(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_view->shownPage(), ContentRules::Page::setupPrepare);
    ASSERT_NE(m_view->setupView(), nullptr);
    // Clicking Details relabels the button to Details verbergen and opens the log, making the page
    // longer still.
    m_view->setupView()->button(QStringLiteral("Details"))->click();
    QCoreApplication::processEvents();
    QPushButton *hide = m_view->setupView()->button(QStringLiteral("Details verbergen"));
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(m_view->setupView()->logContent()->isVisibleTo(m_window.get()));
    EXPECT_TRUE(waitUntil([&] { return inViewport(hide); }, 3000));
}

TEST_F(ContentViewTest, ErrorActionsCountFromTheFailedRunAndNeverActSilently)
{
    // A page built on its own from the fixture's model and actions, outside the window, so its
    // error inputs can be called directly.
    SimpleTrainingPage page(*m_model, *m_actions);
    m_model->setModelSize(ModelSize::base);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::trainedSize, ModelSize::turbo);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::lastModelName, QStringLiteral("Ilse-V4"));
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::errorMessage, QStringLiteral("Zu wenig Arbeitsspeicher für Turbo."));
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::networkError, std::nullopt);
    const SimpleErrorInputs inputs = page.errorInputs();
    // Subtitle and main action come from the failed run, Ilse-V4 at turbo, not from the model's
    // base size, so the offer after turbo failed is to train small.
    EXPECT_EQ(inputs.subtitle, QStringLiteral("Ilse-V4 · Turbo"));
    EXPECT_EQ(inputs.mainTitle, QStringLiteral("Small trainieren"));

    // No training data chosen: nothing starts, the user is told why, the error stays.
    inputs.onMain();
    // Exactly one alert explains the refusal, while the error, the chosen size and the idle
    // pipeline stay as they were.
    EXPECT_EQ(m_dialogs.alerts().size(), 1);
    EXPECT_EQ(m_pipeline->errorMessage(), QStringLiteral("Zu wenig Arbeitsspeicher für Turbo."));
    EXPECT_EQ(m_model->modelSize(), ModelSize::base);
    EXPECT_FALSE(m_pipeline->isRunning());

    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::networkError, QStringLiteral("offline"));
    // Going back clears both the error and the network error.
    page.errorInputs().onBack();
    EXPECT_EQ(m_pipeline->errorMessage(), std::nullopt);
    EXPECT_EQ(m_pipeline->networkError(), std::nullopt);
}

TEST_F(ContentViewTest, OtherProfileAndRemovalGoThroughTheKnownPeople)
{
    ilseWithOnePackage();
    const qsizetype known = m_folders->knownPeople().size();
    // An unknown entry is refused and leaves the known people as they were.
    EXPECT_FALSE(SimpleInputs::removeKnownPerson(*m_folders, QStringLiteral("niemand|/nirgends")));
    EXPECT_EQ(m_folders->knownPeople().size(), known);

    // With fewer than two people "Anderes Profil …" adds one instead of offering a choice.
    m_model->setShowPeoplePicker(false);
    SimpleInputs::openOtherProfile(*m_model);
    EXPECT_TRUE(m_model->showAddProfile());
    EXPECT_FALSE(m_model->showPeoplePicker());
}
