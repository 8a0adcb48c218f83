// Where the main window's views can lose their sources: the tabs, the info button and the
// stage strip against real managers.
#include "mainwindow/ExpertHeader.h"
#include "mainwindow/InfoButton.h"
#include "mainwindow/StageStrip.h"

#include "environment/NetworkMonitor.h"
#include "environment/SetupManager.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Settings.h"
#include "widgets/LinearProgress.h"
#include "widgets/Popover.h"

#include "ManagerUnderTest.h"
#include "TestSupport.h"
#include "PipelineRunnerProbe.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace Halvora;

namespace {

// Uses the id as both the first and second argument. Its check answers ready at once, so the test
// sets statuses directly.
Requirement *requirement(const QString &id)
{
    return new Requirement(id, id, QString(), {}, QString(), {{}, [] { return answerAtOnce(true); }, {}});
}

class MainWindowWiring : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        m_settings = std::make_unique<Settings>(path(QStringLiteral("folders.ini")));
        m_folders = std::make_unique<HalvoraTest::ManagerUnderTest>(*m_settings);
        // Two requirements make it possible to test one of them going missing on its own.
        m_setup = std::make_unique<SetupManager>(QList<Requirement *>{requirement(QStringLiteral("python")),
                                                                      requirement(QStringLiteral("ffmpeg"))});
        m_network = std::make_unique<NetworkMonitor>(NetworkMonitor::Backend::None);
        m_pipeline = std::make_unique<PipelineRunner>(*m_folders, *m_network);
    }
    // Sets every requirement at once, since the tabs advance only when all are ready.
    void setAllReady(bool ready)
    {
        for (Requirement *r : m_setup->requirements())
            r->setStatus(ready ? RequirementStatus::ready() : RequirementStatus::missing());
    }

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_folders;
    std::unique_ptr<SetupManager> m_setup;
    std::unique_ptr<NetworkMonitor> m_network;
    std::unique_ptr<PipelineRunner> m_pipeline;
};

} // namespace

TEST_F(MainWindowWiring, TheTabsFollowSetupAndFolder)
{
    // Requirements start not ready, so the tabs start at step 1.
    StepTabs tabs(m_setup.get(), m_folders.get());
    EXPECT_EQ(tabs.currentStep(), 1);
    setAllReady(true);
    EXPECT_EQ(tabs.currentStep(), 2);
    // No-folder mode counts as a folder choice, which moves the tabs to step 3 and marks tab 2
    // done.
    m_folders->setNoFolderMode(true);
    EXPECT_EQ(tabs.currentStep(), 3);
    EXPECT_EQ(tabs.items()[1]->face().phase, StepPhase::done);
    // A requirement that is found missing again sends the user back to the first tab.
    m_setup->requirements().first()->setStatus(RequirementStatus::missing());
    EXPECT_EQ(tabs.currentStep(), 1);
    EXPECT_EQ(tabs.items()[0]->face().phase, StepPhase::current);
    EXPECT_EQ(tabs.items()[0]->titleLabel()->font().weight(), QFont::DemiBold);
}

TEST_F(MainWindowWiring, NarrowRowsSqueezeTheSeparatorsNotTheTitles)
{
    StepTabs tabs(m_setup.get(), m_folders.get());
    // At the minimum width, each title must still get its full size-hint width, so any squeezing
    // falls on the separators.
    tabs.resize(tabs.minimumSizeHint().width(), 30);
    tabs.show();
    for (StepItem *item : tabs.items()) {
        QLabel *title = item->titleLabel();
        EXPECT_GE(title->width(), title->sizeHint().width()) << title->text().toStdString();
    }
}

TEST_F(MainWindowWiring, TheInfoButtonOnlyOpensAndClosingClearsTheFlag)
{
    QWidget window;
    // Each of the 60 spaces becomes "Wort ", giving 60 words in 300 characters, long enough to
    // wrap over several lines.
    const QString longText = QString(60, QLatin1Char(' ')).replace(QLatin1Char(' '), QStringLiteral("Wort "));
    auto *button = new InfoButton(QStringLiteral("Mac-Ordner"),
                                  {InfoItem(QStringLiteral("folder.fill"), QStringLiteral("<b>kurz</b>")),
                                   InfoItem(QStringLiteral("icloud"), longText)},
                                  &window);
    window.show();
    QSignalSpy changed(button, &InfoButton::showInfoChanged);
    button->click();
    ASSERT_TRUE(button->showInfo());
    ASSERT_NE(button->popover(), nullptr);
    EXPECT_TRUE(button->popover()->isVisible());
    // A second click while it is open does not close it.
    button->click();
    EXPECT_TRUE(button->showInfo());
    EXPECT_EQ(changed.count(), 1);

    Popover *popover = button->popover();
    EXPECT_EQ(popover->width(), InfoButton::popoverWidth);
    const QList<QLabel *> labels = popover->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        // Labels with no text are skipped, since only text labels have a format and wrapping to
        // check.
        if (label->text().isEmpty())
            continue;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        // Every line of the long text fits: the popover grew for it.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << label->text().left(20).toStdString();
    }
    // Closing from the popover side also clears the flag and emits the second change.
    popover->close();
    EXPECT_FALSE(button->showInfo());
    EXPECT_EQ(changed.count(), 2);
    // Items are new ones each time they are made.
    EXPECT_NE(button->items()[0].id, button->items()[1].id);
}

TEST_F(MainWindowWiring, TheStripFollowsTheRunWithoutRestartingThePulse)
{
    StageStripCard card(m_pipeline.get());
    card.resize(700, 200);
    card.show();
    StageStrip *strip = card.strip();
    // Five stage icons before any run. Planning the comparison adds the sixth.
    EXPECT_EQ(strip->stageIcons().size(), 5);
    EXPECT_EQ(strip->titleLabel()->text(), QStringLiteral("Noch nicht gestartet"));

    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::comparePlanned, true);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::currentStage, PipelineStage::train);
    // New icons appear on the next turn of the event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(strip->stageIcons().size(), 6);
    // Index 1 is the training stage, whose tooltip names it.
    EXPECT_EQ(strip->stageIcons()[1]->toolTip().contains(QStringLiteral("Sprachmodell wird trainiert")), true);
    auto *dot = strip->stageIcons()[1]->findChild<PulsingDot *>();
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->isPulsing());
    EXPECT_TRUE(strip->progressBlock()->isHidden());
    // The height is taken while progress is hidden, to compare it once progress shows.
    const int height = card.sizeHint().height();

    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::trainProgress, 0.42);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::trainRemainingTime, QStringLiteral("12 Minuten"));
    // The same dot object after a progress update means the icons were not rebuilt, so the pulse
    // animation kept running.
    EXPECT_EQ(strip->stageIcons()[1]->findChild<PulsingDot *>(), dot);
    EXPECT_FALSE(strip->progressBlock()->isHidden());
    // A progress of 0.42 is shown as a whole percent, "42 %".
    EXPECT_EQ(strip->percentLabel()->text(), QStringLiteral("42 %"));
    EXPECT_EQ(strip->remainingLabel()->text(), QStringLiteral("· noch ca. 12 Minuten"));
    EXPECT_DOUBLE_EQ(strip->progressBar()->value(), 0.42);
    // The card keeps its height whether the progress shows or not.
    EXPECT_EQ(card.sizeHint().height(), height);

    // Clearing the stage and setting a finished folder together mark the run as done, which hides
    // the progress block.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::currentStage, std::nullopt);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedFolder, path(QStringLiteral("model")));
    EXPECT_EQ(strip->titleLabel()->text(), QStringLiteral("Alle Schritte erledigt"));
    EXPECT_TRUE(strip->progressBlock()->isHidden());
}

TEST(PulsingDot, PulsesOnlyWhileActive)
{
    // A dot made inactive shows no ring at all.
    PulsingDot dot(false);
    dot.show();
    EXPECT_FALSE(dot.isPulsing());
    EXPECT_DOUBLE_EQ(dot.ringOpacity(), 0);
    dot.setActive(true);
    EXPECT_TRUE(dot.isPulsing());
    // Activating starts the ring at opacity 0.7 and scale 0.4. Deactivating drops the opacity back
    // to 0.
    EXPECT_DOUBLE_EQ(dot.ringOpacity(), 0.7);
    EXPECT_DOUBLE_EQ(dot.ringScale(), 0.4);
    dot.setActive(false);
    EXPECT_FALSE(dot.isPulsing());
    EXPECT_DOUBLE_EQ(dot.ringOpacity(), 0);
}
