// The saved-models card against a real runner: the folders are read off the main thread,
// a placement runs on the pool with a busy button, and the rows follow the Mac folder.
#include "mainwindow/ModelCopies.h"
#include "mainwindow/SavedModelsList.h"

#include "environment/NetworkMonitor.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Settings.h"
#include "records/ModelFolders.h"

#include "ManagerUnderTest.h"
#include "TestSupport.h"
#include "PipelineRunnerProbe.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

using namespace Halvora;

namespace {

// Besides building the runner as the placement tests do, the setup writes one complete backup for
// a single person under data and creates an empty Mac folder to place into.
class SavedModelsCard : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        m_settings = std::make_unique<Settings>(path(QStringLiteral("folders.ini")));
        m_folders = std::make_unique<HalvoraTest::ManagerUnderTest>(*m_settings);
        m_network = std::make_unique<NetworkMonitor>(NetworkMonitor::Backend::None);
        m_pipeline = std::make_unique<PipelineRunner>(*m_folders, *m_network);
        for (const QString &file : ModelFolders::requiredFiles())
            HalvoraTest::writeFile(path(QStringLiteral("data/Sicherung/Ilse/Ilse-V3/") + file), "x");
        QDir().mkpath(path(QStringLiteral("Mac")));
    }
    // The positional order of Inputs is data folder, person name, Mac folder and target.
    SavedModelsList::Inputs inputs(std::optional<QString> target) const
    {
        return {path(QStringLiteral("data")), QStringLiteral("Ilse"), path(QStringLiteral("Mac")), target};
    }
    // Waits up to ten seconds while processing events, until the card's background scan has
    // reported back.
    static void waitForScan(const SavedModelsList &card)
    {
        ASSERT_TRUE(QTest::qWaitFor([&card] { return !card.isScanning(); }, 10000));
    }

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_folders;
    std::unique_ptr<NetworkMonitor> m_network;
    std::unique_ptr<PipelineRunner> m_pipeline;
    ModelCopies m_copies;
};

} // namespace

TEST_F(SavedModelsCard, PlacingABackupRunsOnThePoolAndTheRowFollows)
{
    // After setInputs the scan is running, and the card stays hidden until the listing is back.
    SavedModelsList card(m_pipeline.get(), &m_copies, {});
    card.setInputs(inputs(path(QStringLiteral("Mac"))));
    // The listing is read off the main thread: nothing shows before it is back.
    EXPECT_TRUE(card.isScanning());
    EXPECT_TRUE(card.isHidden());
    waitForScan(card);
    ASSERT_EQ(card.models().size(), 1);
    EXPECT_FALSE(card.isHidden());
    // rowButtons holds one entry per row, and the entry is null where the row has no button.
    QPushButton *place = card.rowButtons().first();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->text(), QStringLiteral("In den Ordner legen"));

    ModelCopies *copies = &m_copies;
    // Clicking places the backup on the pool. The copy is busy at once, and the row's button is
    // disabled while it runs.
    place->click();
    EXPECT_TRUE(copies->isBusy());
    ASSERT_NE(card.rowButtons().first(), nullptr);
    EXPECT_FALSE(card.rowButtons().first()->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([copies] { return !copies->isBusy(); }, 10000));
    // After the copy, the card scans again. Only after that does the row show the model as in the
    // shared folder, with its button gone.
    waitForScan(card);
    EXPECT_FALSE(m_pipeline->saveError().has_value());
    ASSERT_EQ(card.models().size(), 1);
    EXPECT_TRUE(card.models().first().inSharedFolder);
    EXPECT_EQ(card.rowButtons().first(), nullptr);
}

TEST_F(SavedModelsCard, NoButtonsWithoutATargetAndNoCardWhileRunning)
{
    SavedModelsList card(m_pipeline.get(), &m_copies, {});
    // Without a target the row still exists, but its button entry is null.
    card.setInputs(inputs(std::nullopt));
    waitForScan(card);
    ASSERT_EQ(card.rowButtons().size(), 1);
    EXPECT_EQ(card.rowButtons().first(), nullptr);

    // A running pipeline hides the card at once. When it stops, a new scan is waited for before
    // the card shows again.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    EXPECT_TRUE(card.isHidden());
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, false);
    waitForScan(card);
    EXPECT_FALSE(card.isHidden());
    // No collection chosen: no card.
    SavedModelsList::Inputs none = inputs(std::nullopt);
    // Clearing the person name hides the card.
    none.personName.reset();
    card.setInputs(none);
    EXPECT_TRUE(card.isHidden());
}
