// The review sentences edit the runner's list in place: typing goes into the sentence of
// the row's id, and the row that is typed into stays with its focus and cursor.
#include "mainwindow/HardWordsList.h"

#include "environment/NetworkMonitor.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Settings.h"
#include "widgets/DisclosureGroup.h"

#include "ManagerUnderTest.h"
#include "TestSupport.h"
#include "PipelineRunnerProbe.h"
#include "WaitUntil.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace Halvora;

namespace {

class HardWordsListWiring : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        m_settings = std::make_unique<Settings>(path(QStringLiteral("folders.ini")));
        m_folders = std::make_unique<HalvoraTest::ManagerUnderTest>(*m_settings);
        m_network = std::make_unique<NetworkMonitor>(NetworkMonitor::Backend::None);
        m_pipeline = std::make_unique<PipelineRunner>(*m_folders, *m_network);
        PipelineRunnerProbe::set(*m_pipeline, &PipelineState::reviewSentences, {{m_first, QStringLiteral("Die Quittung liegt"), QStringLiteral("Quittung"), true},
                                        {m_second, QStringLiteral("Ein Satz ohne Wort."), QString(), true}});
    }

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_folders;
    std::unique_ptr<NetworkMonitor> m_network;
    std::unique_ptr<PipelineRunner> m_pipeline;
    const QUuid m_first = QUuid::createUuid();
    const QUuid m_second = QUuid::createUuid();
};

} // namespace

TEST_F(HardWordsListWiring, TypingEditsTheRunnersSentenceAndKeepsTheRow)
{
    HardWordsList list(m_pipeline.get(), [] { return std::nullopt; });
    list.show();
    list.reviewGroup()->setExpanded(true);
    QApplication::setActiveWindow(&list);
    ASSERT_EQ(list.rows().size(), 2);
    ReviewSentenceRow *row = list.rows().first();
    QLineEdit *field = row->field();
    field->setFocus();
    field->end(false);
    ASSERT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }, 2000));

    QTest::keyClicks(field, QStringLiteral(" bereit."));
    EXPECT_EQ(m_pipeline->reviewSentences().first().text, QStringLiteral("Die Quittung liegt bereit."));
    EXPECT_EQ(m_pipeline->reviewSentences().last().text, QStringLiteral("Ein Satz ohne Wort."));
    // The same row and field, still focused, the cursor where the typing left it.
    EXPECT_EQ(list.rows().first(), row);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->cursorPosition(), field->text().size());

    // Leaving a sentence out counts at once and turns its field off; the text stays.
    list.rows().last()->checkBox()->click();
    EXPECT_FALSE(m_pipeline->reviewSentences().last().include);
    EXPECT_FALSE(list.rows().last()->field()->isEnabled());
    EXPECT_EQ(list.reviewGroup()->header()->text(), QStringLiteral("1 neue Übungssätze (Satzsammlung) ansehen"));
    EXPECT_EQ(list.reviewGroup()->labelSymbol(), QStringLiteral("text.badge.checkmark"));
    list.rows().last()->checkBox()->click();
    EXPECT_EQ(m_pipeline->reviewSentences().last(),
              (ReviewSentence{m_second, QStringLiteral("Ein Satz ohne Wort."), QString(), true}));
    // Without a Mac folder for the phones nothing can be sent again.
    EXPECT_TRUE(list.resendButton()->isHidden());
}

TEST_F(HardWordsListWiring, ANewListMakesNewRowsAndEmptyListsHideTheBlock)
{
    HardWordsList list(m_pipeline.get(), [this] { return std::optional<QString>(path(QStringLiteral("Mac"))); });
    ReviewSentenceRow *before = list.rows().first();
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::reviewSentences, {{QUuid::createUuid(), QStringLiteral("Neu."), QString(), true}});
    ASSERT_EQ(list.rows().size(), 1);
    EXPECT_NE(list.rows().first(), before);
    EXPECT_FALSE(list.resendButton()->isHidden());
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::reviewSentences, {});
    EXPECT_TRUE(list.isHidden());
}

TEST_F(HardWordsListWiring, AResendThatFailsAndThenSucceedsClearsTheError)
{
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedModelName, QStringLiteral("Ilse-V4"));
    // A file where the Mac folder should be: the person's folder can't be made in it.
    HalvoraTest::writeFile(path(QStringLiteral("NoFolder")), "x");
    HalvoraTest::await(resendPracticeSentences(*m_pipeline, path(QStringLiteral("NoFolder"))));
    EXPECT_TRUE(m_pipeline->saveError().has_value());
    EXPECT_FALSE(m_pipeline->practicePublished());

    const QString mac = path(QStringLiteral("Mac"));
    QDir().mkpath(mac);
    HardWordsList list(m_pipeline.get(), [mac] { return std::optional<QString>(mac); });
    list.resendButton()->click();
    ASSERT_TRUE(HalvoraTest::waitUntil([this] { return m_pipeline->practicePublished(); }));
    EXPECT_FALSE(m_pipeline->saveError().has_value());
    EXPECT_TRUE(list.publishedLabel()->isVisibleTo(&list));
}
