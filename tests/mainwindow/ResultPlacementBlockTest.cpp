// The placement block against a real runner: placing runs off the main thread with a
// busy button, and what it reports lands in the block.
#include "mainwindow/ModelCopies.h"
#include "mainwindow/ResultPlacementBlock.h"
#include "mainwindow/UploadStatus.h"

#include "environment/NetworkMonitor.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Settings.h"

#include "ManagerUnderTest.h"
#include "TestSupport.h"
#include "PipelineRunnerProbe.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Halvora;

namespace {

// Builds a real settings file in the temporary folder, a folder manager on it, a network monitor
// with no backend and a pipeline runner on both, in that order, because each one takes the ones
// before it. The members are destroyed in reverse order, so m_copies goes first and the runner
// goes before the monitor and folders it was built on.
class ResultPlacement : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        m_settings = std::make_unique<Settings>(path(QStringLiteral("folders.ini")));
        m_folders = std::make_unique<HalvoraTest::ManagerUnderTest>(*m_settings);
        m_network = std::make_unique<NetworkMonitor>(NetworkMonitor::Backend::None);
        m_pipeline = std::make_unique<PipelineRunner>(*m_folders, *m_network);
    }

    // Returns the window actions the block calls. The trained-model folder answers with the given
    // target, where nullopt means there is no folder to place into. The other two actions count
    // the save-elsewhere calls and record each folder revealed.
    ResultPlacementBlock::Actions actions(std::optional<QString> target)
    {
        ResultPlacementBlock::Actions result;
        result.trainedModelFolder = [target] { return target; };
        result.saveElsewhere = [this] { ++m_saveElsewhereCalls; };
        result.revealInFileManager = [this](const QString &folder) { m_revealed.append(folder); };
        return result;
    }

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_folders;
    std::unique_ptr<NetworkMonitor> m_network;
    std::unique_ptr<PipelineRunner> m_pipeline;
    ModelCopies m_copies;
    int m_saveElsewhereCalls = 0;
    QStringList m_revealed;
};

} // namespace

TEST_F(ResultPlacement, PlacingKeepsTheWindowFreeAndShowsItsOutcome)
{
    // A model without its files: the placement fails, after copying checks on the pool.
    const QString model = path(QStringLiteral("work/Ilse-V4/model"));
    // Only config.json is written, so the required model files are missing and the placement is
    // meant to fail.
    HalvoraTest::writeFile(model + QStringLiteral("/config.json"), "{}");
    // The probe sets the runner's state fields directly, so the block sees a finished run without
    // any training.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedFolder, model);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedModelName, QStringLiteral("Ilse-V4"));
    const QString macFolder = path(QStringLiteral("Talvo-Ilse"));
    // A target folder is given, so the block offers the place button.
    ResultPlacementBlock block(m_pipeline.get(), &m_copies, m_network.get(), actions(macFolder));
    ASSERT_NE(block.placeButton(), nullptr);
    EXPECT_TRUE(block.finderButton());
    EXPECT_TRUE(block.saveElsewhereButton());

    ModelCopies *copies = &m_copies;
    block.placeButton()->click();
    // The click returns before the copy has ended: the button shows that it works.
    EXPECT_TRUE(copies->isBusy());
    ASSERT_NE(block.placeButton(), nullptr);
    EXPECT_FALSE(block.placeButton()->isEnabled());
    // A second press while it works starts nothing.
    EXPECT_FALSE(copies->start([]() -> QCoro::Task<> { co_return; }));

    // Waits up to ten seconds while processing events, so the result of the copy can reach the
    // block.
    ASSERT_TRUE(QTest::qWaitFor([copies] { return !copies->isBusy(); }, 10000));
    // The failure is kept by the runner and also shows in the block's rows.
    EXPECT_TRUE(m_pipeline->saveError().has_value());
    EXPECT_TRUE(block.rows().saveError);
    ASSERT_NE(block.placeButton(), nullptr);
    EXPECT_TRUE(block.placeButton()->isEnabled());
}

// Without a target there is no place button. The Finder button reveals the finished folder as set,
// and save-elsewhere calls its action once.
TEST_F(ResultPlacement, ButtonsCallTheWindowAndTheUploadStatusFollows)
{
    const QString model = path(QStringLiteral("work/Ilse-V4/model"));
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedFolder, model);
    ResultPlacementBlock block(m_pipeline.get(), &m_copies, m_network.get(), actions(std::nullopt));
    EXPECT_EQ(block.placeButton(), nullptr);
    block.finderButton()->click();
    block.saveElsewhereButton()->click();
    EXPECT_EQ(m_revealed, QStringList{model});
    EXPECT_EQ(m_saveElsewhereCalls, 1);

    // Once the model is exported, the step becomes phone-takes-over and stays so through every
    // upload state below.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::exportedToSharedFolder, true);
    EXPECT_EQ(block.rows().step, PlacementStep::phoneTakesOver);
    // A failed upload brings in the upload status with a recheck button.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::uploadState, ModelUploadState::failed(QStringLiteral("Netz weg")));
    ASSERT_NE(block.uploadStatus(), nullptr);
    EXPECT_TRUE(block.uploadStatus()->recheckButton());
    // With no backend, reachability is pushed into the monitor by hand. The first note of the
    // status face then turns to the offline text.
    m_network->applyReachability(QNetworkInformation::Reachability::Disconnected);
    EXPECT_EQ(block.uploadStatus()->face()->notes.first().text, UploadStatusTexts::offline);
    // Clearing the upload state removes the upload status widget.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::uploadState, std::nullopt);
    EXPECT_EQ(block.uploadStatus(), nullptr);
    EXPECT_EQ(block.rows().step, PlacementStep::phoneTakesOver);
}

// A model that no phone folder receives: the backup, the Finder and save-elsewhere
// buttons, and no line in place of the place button.
TEST_F(ResultPlacement, WithoutAMacFolderTheBlockShowsOnlyBackupAndButtons)
{
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedFolder, path(QStringLiteral("work/Ilse-V4/model")));
    ResultPlacementBlock block(m_pipeline.get(), &m_copies, m_network.get(), actions(std::nullopt));
    // The three input fields are set positionally.
    block.setInputs({QStringLiteral("–"), QStringLiteral("Ilse-V4"), true});
    EXPECT_EQ(block.rows().step, PlacementStep::none);
    EXPECT_EQ(block.placeButton(), nullptr);
    EXPECT_TRUE(block.finderButton());
    EXPECT_TRUE(block.saveElsewhereButton());
    QStringList texts;
    // Every label with non-empty text is collected. The only one expected is the backup line, so
    // no text stands in for the missing place button.
    for (const QLabel *label : block.findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    EXPECT_EQ(texts, QStringList{PlacementTexts::backupMade});
}
