// The prerequisites card against a real setup manager: the face follows the statuses,
// the buttons call the window's actions, and the log pane follows the log.
#include "mainwindow/MacOSUpdateNotice.h"
#include "mainwindow/PrerequisitesCard.h"

#include "environment/SetupManager.h"
#include "widgets/DisclosureGroup.h"
#include "widgets/LogView.h"
#include "widgets/PulseEffect.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace Halvora;

namespace {

Requirement *requirement(const QString &title)
{
    return new Requirement(title.toLower(), title, QStringLiteral("Erklärung zu ") + title, {}, QString(),
                           {{}, [] { return answerAtOnce(true); }, {}});
}

QPushButton *button(const QWidget &card, const QString &text)
{
    for (QPushButton *b : card.findChildren<QPushButton *>()) {
        if (b->text() == text && b->isVisibleTo(&card))
            return b;
    }
    return nullptr;
}

class PrerequisitesCardTest : public ::testing::Test {
protected:
    PrerequisitesCardTest()
        : m_setup(QList<Requirement *>{requirement(QStringLiteral("Homebrew")), requirement(QStringLiteral("ffmpeg")),
                                       requirement(QStringLiteral("Python"))})
    {
    }
    void setAll(const RequirementStatus &status)
    {
        for (Requirement *r : m_setup.requirements())
            r->setStatus(status);
    }
    PrerequisitesCard::Actions recordingActions()
    {
        return {[this](bool on) { m_calls << (on ? "details" : "collapse"); },
                [this](bool on) { m_calls << (on ? "log open" : "log closed"); },
                [this] { m_calls << "reset"; },
                [this] { m_calls << "recheck"; },
                [this] { m_calls << "install"; },
                [this] { m_calls << "update"; }};
    }

    SetupManager m_setup;
    QStringList m_calls;
};

} // namespace

TEST_F(PrerequisitesCardTest, TheFaceFollowsTheStatuses)
{
    PrerequisitesCard card(&m_setup, recordingActions());
    EXPECT_EQ(card.face(), PrerequisitesFace::checking);
    m_setup.requirements()[1]->setStatus(RequirementStatus::missing());
    EXPECT_EQ(card.face(), PrerequisitesFace::full);
    EXPECT_EQ(card.rows().size(), 3);
    setAll(RequirementStatus::ready());
    EXPECT_EQ(card.face(), PrerequisitesFace::summary);
    card.setShowRequirementDetails(true);
    EXPECT_EQ(card.face(), PrerequisitesFace::full);
    ASSERT_NE(button(card, QStringLiteral("Einklappen")), nullptr);
    EXPECT_EQ(button(card, QStringLiteral("Fehlendes installieren")), nullptr);
}

TEST_F(PrerequisitesCardTest, ButtonsCallTheWindowsActions)
{
    PrerequisitesCard card(&m_setup, recordingActions());
    m_setup.requirements()[0]->setStatus(RequirementStatus::missing());
    button(card, QStringLiteral("Deinstallation"))->click();
    button(card, QStringLiteral("Erneut prüfen"))->click();
    button(card, QStringLiteral("Fehlendes installieren"))->click();
    setAll(RequirementStatus::ready());
    button(card, QStringLiteral("Details"))->click();
    EXPECT_EQ(m_calls, (QStringList{"reset", "recheck", "install", "details"}));
}

TEST_F(PrerequisitesCardTest, TheUpdateNoticeStandsAboveTheListWhileSomethingIsMissing)
{
    PrerequisitesCard card(&m_setup, recordingActions());
    m_setup.setPendingMacOSUpdate(QStringLiteral("macOS Sonoma 14.7.1"));
    EXPECT_TRUE(card.findChildren<MacOSUpdateNotice *>().isEmpty()) << "not while the first check runs";
    m_setup.requirements()[0]->setStatus(RequirementStatus::missing());
    QList<MacOSUpdateNotice *> notices = card.findChildren<MacOSUpdateNotice *>();
    ASSERT_EQ(notices.size(), 1);
    // The notice's button reaches the window's action.
    notices.first()->openButton()->click();
    EXPECT_EQ(m_calls, QStringList{"update"});
    setAll(RequirementStatus::ready());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(card.findChildren<MacOSUpdateNotice *>().isEmpty());
}

TEST_F(PrerequisitesCardTest, TheLogDisclosureShowsOnlyWithALog)
{
    PrerequisitesCard card(&m_setup, recordingActions());
    card.show();
    EXPECT_TRUE(card.logGroup()->isHidden());
    m_setup.appendLog(QStringLiteral("Homebrew wird installiert …"));
    EXPECT_FALSE(card.logGroup()->isHidden());
    EXPECT_TRUE(card.logGroup()->isExpanded());
    EXPECT_EQ(card.logView()->text(), QStringLiteral("Homebrew wird installiert …\n"));
    card.logGroup()->header()->click();
    EXPECT_EQ(m_calls, QStringList{"log closed"});
}

TEST_F(PrerequisitesCardTest, RowsShowTheStatusAndPulseWhileChecking)
{
    PrerequisitesCard card(&m_setup, recordingActions());
    card.setShowRequirementDetails(true);
    m_setup.requirements()[0]->setStatus(RequirementStatus::checking());
    QCoreApplication::processEvents();
    const QList<RequirementRow *> rows = card.rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows[0]->look().pulses);
    EXPECT_TRUE(rows[0]->pulse()->isActive());
    m_setup.requirements()[2]->setStatus(RequirementStatus::failed(QStringLiteral("<b>kaputt</b>")));
    QCoreApplication::processEvents();
    const QList<RequirementRow *> after = card.rows();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[2]->look().label, QStringLiteral("Fehler: <b>kaputt</b>"));
    bool plain = false;
    for (QLabel *label : after[2]->findChildren<QLabel *>()) {
        if (label->text() == QStringLiteral("Fehler: <b>kaputt</b>"))
            plain = label->textFormat() == Qt::PlainText;
    }
    EXPECT_TRUE(plain);
}

TEST(MacOSUpdateNotice, NamesTheUpdateAndOpensTheSoftwareUpdate)
{
    int opened = 0;
    MacOSUpdateNotice notice(QStringLiteral("macOS Sonoma 14.7.1"), [&] { ++opened; });
    EXPECT_EQ(notice.messageLabel()->text(),
              QStringLiteral("Für diesen Mac gibt es ein Update auf macOS Sonoma 14.7.1. Bitte zuerst aktualisieren "
                             "und den Mac neu starten, dann klappt die Einrichtung zuverlässig."));
    EXPECT_EQ(notice.messageLabel()->textFormat(), Qt::PlainText);
    notice.openButton()->click();
    EXPECT_EQ(opened, 1);
}
