// The training section follows a run through the runner's fields.
#include "mainwindow/TrainingSection.h"
#include "mainwindow/ModelCopies.h"

#include "environment/NetworkMonitor.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Settings.h"
#include "widgets/LogView.h"

#include "ManagerUnderTest.h"
#include "TestSupport.h"
#include "PipelineRunnerProbe.h"

#include <QDir>
#include <QPushButton>

using namespace Halvora;

namespace {

// Builds a real PipelineRunner over a manager with a settings file and a network monitor without a
// backend. The runner is declared after the objects it is built from, so it is destroyed before
// them.
class TrainingSectionWiring : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        m_settings = std::make_unique<Settings>(path(QStringLiteral("folders.ini")));
        m_folders = std::make_unique<HalvoraTest::ManagerUnderTest>(*m_settings);
        m_network = std::make_unique<NetworkMonitor>(NetworkMonitor::Backend::None);
        m_pipeline = std::make_unique<PipelineRunner>(*m_folders, *m_network);
    }
    // The start check always reports one missing tool; the error-report and reveal actions only
    // count their calls.
    TrainingSection::Actions actions()
    {
        TrainingSection::Actions result;
        result.startProblems = [] { return QStringList{QStringLiteral("Es fehlt noch: ffmpeg.")}; };
        result.sendErrorReport = [this] { ++m_reports; };
        result.revealLogFile = [this] { ++m_reveals; };
        return result;
    }

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_folders;
    std::unique_ptr<NetworkMonitor> m_network;
    std::unique_ptr<PipelineRunner> m_pipeline;
    ModelCopies m_copies;
    int m_reports = 0;
    int m_reveals = 0;
};

} // namespace

TEST_F(TrainingSectionWiring, FollowsARunThatIsStoppedAndOneThatFails)
{
    TrainingSection section(m_pipeline.get(), &m_copies, m_network.get(), {}, actions());
    // Before any run the start problems show and the log pane's container is hidden.
    EXPECT_TRUE(section.blocks().startProblems);
    EXPECT_EQ(section.startProblemTexts(), QStringList{QStringLiteral("Es fehlt noch: ffmpeg.")});
    EXPECT_TRUE(section.logView()->parentWidget()->isHidden());

    // The probe sets one PipelineState field on the runner. The checks that follow expect the
    // section to have changed already, without an event loop turn.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    EXPECT_TRUE(section.blocks().log);
    EXPECT_FALSE(section.logView()->parentWidget()->isHidden());
    m_pipeline->appendLog(QStringLiteral("Training Ilse-V4 gestartet"));
    EXPECT_TRUE(section.logView()->text().contains(QStringLiteral("Ilse-V4")));
    // While the run is still going a cancel shows no label; the label appears only once isRunning
    // turns false.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::wasCancelled, true);
    EXPECT_EQ(section.cancelledLabel(), nullptr);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, false);
    EXPECT_NE(section.cancelledLabel(), nullptr);
    // The log stays where the start problems were.
    EXPECT_FALSE(section.blocks().startProblems);

    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::wasCancelled, false);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::errorMessage, QStringLiteral("Training fehlgeschlagen"));
    // An error gives the report button at once. The reveal button needs a log file, which the
    // runner only gets from openLogFile below.
    ASSERT_NE(section.sendReportButton(), nullptr);
    EXPECT_EQ(section.revealLogButton(), nullptr);
    section.sendReportButton()->click();
    EXPECT_EQ(m_reports, 1);
    // The work folder is created first; openLogFile is then given that folder, the run name and a
    // fresh start.
    QDir().mkpath(path(QStringLiteral("work")));
    m_pipeline->openLogFile(path(QStringLiteral("work")), QStringLiteral("Ilse-V4"), RunLog::Start::fresh);
    ASSERT_NE(section.revealLogButton(), nullptr);
    section.revealLogButton()->click();
    EXPECT_EQ(m_reveals, 1);
    // The result panel stays hidden until a finished folder is set.
    EXPECT_TRUE(section.resultPanel()->isHidden());
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedFolder, path(QStringLiteral("work/Ilse-V4/model")));
    EXPECT_FALSE(section.resultPanel()->isHidden());
}

TEST_F(TrainingSectionWiring, TheLogPaneAppendsTheRunsLinesAndStartsOverWithTheNextRun)
{
    TrainingSection section(m_pipeline.get(), &m_copies, m_network.get(), {}, actions());
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    m_pipeline->appendLog(QStringLiteral("Lauf 1"));
    m_pipeline->appendLog(QStringLiteral("Zeile A"));
    // Lines of one run arrive as appends, each ended by a newline.
    EXPECT_EQ(section.logView()->lastChange(), LogChange::append);
    EXPECT_EQ(section.logView()->text(), QStringLiteral("Lauf 1\nZeile A\n"));

    // The next full run empties the log; its lines are as long as the last run's.
    m_pipeline->resetForRun({}, ModelSize::base, false);
    // resetForRun makes the view replace its text instead of appending, so only the new run's
    // lines remain.
    EXPECT_EQ(section.logView()->lastChange(), LogChange::replace);
    m_pipeline->appendLog(QStringLiteral("Lauf 2"));
    m_pipeline->appendLog(QStringLiteral("Zeile B"));
    EXPECT_EQ(section.logView()->text(), QStringLiteral("Lauf 2\nZeile B\n"));
}
