/*
 * Tests how SetupManager runs a check of all items (checkAll), an install pass (installMissing)
 * and a reset of its own environments (resetOwnEnvironments). It also tests how the manager keeps
 * its log and running flag, and how these operations wait for or refuse one another. SetupPassTest
 * builds six requirements with the table's ids, titles and dependencies. Each one is backed by a
 * FakeTool whose flags decide what its check and install report. Its checks and installs counters
 * show what actually ran. A Gate holds one check or install open, so a test can start another
 * operation while it is in progress.
 */
#include "environment/SetupManager.h"

#include "SetupTestSupport.h"

#include <QDir>
#include <QSignalSpy>

using namespace Halvora;
using HalvoraTest::await;
using SetupTest::FakeTool;
using SetupTest::Gate;
using SetupTest::makeRequirement;

namespace {

// Six scripted items with the table's titles and dependencies.
class SetupPassTest : public SetupTest::StandInTest {
protected:
    void SetUp() override
    {
        // The base setup must run before the requirements are built.
        StandInTest::SetUp();
        struct Row {
            const char *id;
            const char *title;
            const char *dependsOn;
        };
        const Row rows[] = {
            {"clt", "Xcode Command Line Tools", nullptr},
            {"brew", "Homebrew", "clt"},
            {"ffmpeg", "ffmpeg", "brew"},
            {"python311", "Python 3.11 (fürs Training)", "brew"},
            {"venv-training", "Trainings-Umgebung", "python311"},
            {"venv-coreml", "Umwandlungs-Umgebung", "clt"},
        };
        QList<Requirement *> requirements;
        for (const Row &row : rows) {
            auto tool = std::make_shared<FakeTool>();
            m_tools.insert(QString::fromLatin1(row.id), tool);
            // A null dependsOn becomes an empty dependency list.
            const QStringList dependsOn = row.dependsOn ? QStringList{QString::fromLatin1(row.dependsOn)} : QStringList();
            // Each tool is also kept in m_tools, so a test can change its behavior after the
            // manager holds it.
            requirements.append(makeRequirement(QString::fromLatin1(row.id), QString::fromUtf8(row.title), dependsOn, tool));
        }
        // The list order given here is the order the pass visits items.
        m_manager = std::make_unique<SetupManager>(requirements);
    }

    // Looks the tool up by id in m_tools.
    FakeTool &tool(const char *id) { return *m_tools.value(QString::fromLatin1(id)); }
    RequirementStatus status(const char *id) const
    {
        return m_manager->requirement(QString::fromLatin1(id))->status();
    }
    void setAllPresent()
    {
        for (const auto &tool : std::as_const(m_tools))
            tool->present = true;
    }
    int totalChecks() const
    {
        int sum = 0;
        for (const auto &tool : std::as_const(m_tools))
            sum += tool->checks;
        return sum;
    }
    int totalInstalls() const
    {
        int sum = 0;
        for (const auto &tool : std::as_const(m_tools))
            sum += tool->installs;
        return sum;
    }

    // Hash order is irrelevant here, because the tools are only summed or all set.
    QHash<QString, std::shared_ptr<FakeTool>> m_tools;
    std::unique_ptr<SetupManager> m_manager;
};

} // namespace

// An empty manager is not all ready, even after a check. It also logs nothing.
TEST(SetupManagerEmpty, IsNeverAllReady)
{
    SetupManager manager(QList<Requirement *>{});
    EXPECT_FALSE(manager.allReady());
    await(manager.checkAll());
    EXPECT_FALSE(manager.allReady());
    EXPECT_TRUE(manager.log().isEmpty());
}

// The default manager has the six table items, all unknown. It is not running, has an empty log
// and no pending macOS update.
TEST(SetupManagerDefaults, StartsIdleWithTheSixItemsUntested)
{
    SetupManager manager;
    EXPECT_EQ(manager.requirements().size(), 6);
    EXPECT_TRUE(manager.log().isEmpty());
    EXPECT_FALSE(manager.isRunning());
    EXPECT_EQ(manager.pendingMacOSUpdate(), std::nullopt);
    EXPECT_FALSE(manager.allReady());
    for (const Requirement *requirement : manager.requirements())
        EXPECT_EQ(requirement->status(), RequirementStatus::unknown());
}

TEST(SetupManagerLog, EveryEntryEndsWithALineFeed)
{
    SetupManager manager(QList<Requirement *>{});
    QSignalSpy spy(&manager, &SetupManager::logChanged);
    const quint64 start = manager.growingLog().start();
    // Each entry gets one line feed appended: "a" becomes "a\n", "\nb" becomes "\nb\n", and an
    // empty entry becomes "\n". Together that is "a\n\nb\n\n". All three calls emit logChanged,
    // including the empty one.
    manager.appendLog(QStringLiteral("a"));
    manager.appendLog(QStringLiteral("\nb"));
    manager.appendLog(QString());
    EXPECT_EQ(manager.log(), QStringLiteral("a\n\nb\n\n"));
    EXPECT_EQ(spy.count(), 3);
    // The log only grows, so a pane showing it only appends.
    EXPECT_EQ(manager.growingLog().start(), start);
}

// The sink taken from the manager stays callable after the manager is destroyed. Lines sent after
// that are dropped.
TEST(SetupManagerLog, TheSinkDropsLinesOnceTheManagerIsGone)
{
    auto manager = std::make_unique<SetupManager>(QList<Requirement *>{});
    const ShellRunner::LineSink sink = manager->logSink();
    sink(QStringLiteral("one"));
    EXPECT_EQ(manager->log(), QStringLiteral("one\n"));
    manager.reset();
    sink(QStringLiteral("two")); // must not crash
}

TEST(SetupManagerLog, AChildsLinesAreLoggedAsTheChildWroteThem)
{
    SetupManager manager(QList<Requirement *>{});
    // Indented, with trailing blanks, a blank line, and an unterminated rest of blanks only:
    // the blank line is the runner's to drop, the rest it delivers.
    ShellRunner::Command child{QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QStringLiteral("printf '  Collecting peft \\n \\n\\tfertig\\t\\n   '")}};
    // Traced: "  Collecting peft " keeps its blanks and " " is dropped. "\tfertig\t" keeps its
    // tabs, and the unterminated "   " arrives and gets a line feed from the log.
    await(ShellRunner::run(std::move(child), manager.logSink()));
    EXPECT_EQ(manager.log(), QStringLiteral("  Collecting peft \n\tfertig\t\n   \n"));
}

TEST_F(SetupPassTest, CheckAllTakesTheResultsInOrderWithoutLogging)
{
    tool("clt").present = true;
    tool("python311").brokenWhenAbsent = true; // no probe attached: stays missing
    QStringList order;
    for (Requirement *requirement : m_manager->requirements()) {
        // The requirement is the connection context, so the slot goes away with it. Each change
        // records id and kind.
        QObject::connect(requirement, &Requirement::statusChanged, requirement, [&order, requirement] {
            order.append(requirement->id() + QLatin1Char(':') + toString(requirement->status().kind()));
        });
    }
    await(m_manager->checkAll());
    // All six show checking before any result arrives, and the results then come in list order.
    EXPECT_EQ(order, (QStringList{"clt:checking", "brew:checking", "ffmpeg:checking", "python311:checking",
                                  "venv-training:checking", "venv-coreml:checking", "clt:ready", "brew:missing",
                                  "ffmpeg:missing", "python311:missing", "venv-training:missing",
                                  "venv-coreml:missing"}));
    EXPECT_TRUE(m_manager->log().isEmpty());
    EXPECT_FALSE(m_manager->isRunning());
}

// A slow first check holds back only the results after it, not the other checks.
TEST_F(SetupPassTest, CheckAllRunsTheChecksTogether)
{
    // python311 alone is absent.
    setAllPresent();
    tool("python311").present = false;
    Gate gate;
    // The gate keeps clt's check from finishing.
    tool("clt").checkGate = &gate;
    auto check = m_manager->checkAll();
    // All six checks started, even though clt's is held open.
    EXPECT_EQ(totalChecks(), 6);
    for (const Requirement *requirement : m_manager->requirements())
        EXPECT_EQ(requirement->status(), RequirementStatus::checking()) << requirement->id().toStdString();

    gate.open();
    await(std::move(check));
    // Opening the gate ran no further checks.
    EXPECT_EQ(totalChecks(), 6);
    EXPECT_EQ(status("clt"), RequirementStatus::ready());
    EXPECT_EQ(status("python311"), RequirementStatus::missing());
    // venv-coreml depends on clt but became ready on its own check. A check does not wait on its
    // dependencies.
    EXPECT_EQ(status("venv-coreml"), RequirementStatus::ready());
}

TEST_F(SetupPassTest, AllReadyPassTestsAndInstallsNothing)
{
    setAllPresent();
    await(m_manager->checkAll());
    ASSERT_TRUE(m_manager->allReady());
    const int checks = totalChecks();

    QSignalSpy running(m_manager.get(), &SetupManager::isRunningChanged);
    await(m_manager->installMissing());
    EXPECT_EQ(m_manager->log(), QStringLiteral("\nAlles bereit (6/6).\n"));
    // A pass does not retest items already ready, and installs nothing.
    EXPECT_EQ(totalChecks(), checks);
    EXPECT_EQ(totalInstalls(), 0);
    // isRunningChanged fires once at the start and once at the end.
    EXPECT_EQ(running.count(), 2);
    EXPECT_FALSE(m_manager->isRunning());
}

TEST_F(SetupPassTest, InstallsInOrderAndLaterItemsSeeEarlierOnesReady)
{
    tool("clt").present = true;
    tool("brew").installLog = {QStringLiteral("brew line")};
    QSignalSpy allReady(m_manager.get(), &SetupManager::allReadyChanged);
    await(m_manager->installMissing());
    // Each installed item's entry starts with a blank line and a header. Only brew adds an output
    // line under its header.
    EXPECT_EQ(m_manager->log(),
              QStringLiteral("\n— Homebrew —\nbrew line\n\n— ffmpeg —\n\n— Python 3.11 (fürs Training) —\n"
                             "\n— Trainings-Umgebung —\n\n— Umwandlungs-Umgebung —\n\nAlles bereit (6/6).\n"));
    EXPECT_TRUE(m_manager->allReady());
    EXPECT_EQ(allReady.count(), 1);
    // clt was already present, so it is neither installed nor given a header.
    EXPECT_EQ(tool("clt").installs, 0);
}

TEST_F(SetupPassTest, FailedFirstItemMakesTheRestWait)
{
    tool("clt").installSucceeds = false;
    await(m_manager->installMissing());

    // The failed root gets its hint, and every dependant waits on its own direct dependency's
    // title.
    EXPECT_EQ(status("clt"), RequirementStatus::failed("Hinweis Xcode Command Line Tools"));
    EXPECT_EQ(status("brew"), RequirementStatus::waiting("Xcode Command Line Tools"));
    EXPECT_EQ(status("ffmpeg"), RequirementStatus::waiting("Homebrew"));
    EXPECT_EQ(status("python311"), RequirementStatus::waiting("Homebrew"));
    EXPECT_EQ(status("venv-training"), RequirementStatus::waiting("Python 3.11 (fürs Training)"));
    EXPECT_EQ(status("venv-coreml"), RequirementStatus::waiting("Xcode Command Line Tools"));
    EXPECT_TRUE(m_manager->log().endsWith(
        QStringLiteral("\n0 von 6 bereit. Fehlgeschlagen: Xcode Command Line Tools. Wartet noch: Homebrew, ffmpeg, "
                       "Python 3.11 (fürs Training), Trainings-Umgebung, Umwandlungs-Umgebung.\nNächster Schritt – "
                       "Xcode Command Line Tools: Hinweis Xcode Command Line Tools\nDanach „Fehlendes installieren“ "
                       "erneut antippen.\n")))
        << m_manager->log().toStdString();
    // brew is logged as skipped, not attempted.
    EXPECT_TRUE(m_manager->log().startsWith(
        QStringLiteral("\n— Xcode Command Line Tools —\n„Xcode Command Line Tools“ konnte nicht eingerichtet werden – "
                       "mache mit dem nächsten Punkt weiter.\n\n— Homebrew —\nÜbersprungen – zuerst muss „Xcode "
                       "Command Line Tools“ eingerichtet sein.\n")));
}

TEST_F(SetupPassTest, SummaryNamesFailuresAndWaitsInPassOrder)
{
    setAllPresent();
    tool("ffmpeg").present = false;
    tool("ffmpeg").installSucceeds = false;
    tool("python311").present = false;
    // Set to false, so the install runs but the check after it still fails.
    tool("python311").installMakesPresent = false; // installs, but its check still fails
    tool("venv-training").present = false;
    await(m_manager->installMissing());
    // clt, brew and venv-coreml make 3 of 6. Failures are named in pass order, and venv-training
    // waits behind python311. The next step quotes the first failure's hint, ffmpeg's.
    EXPECT_TRUE(m_manager->log().endsWith(
        QStringLiteral("\n3 von 6 bereit. Fehlgeschlagen: ffmpeg, Python 3.11 (fürs Training). Wartet noch: "
                       "Trainings-Umgebung.\nNächster Schritt – ffmpeg: Hinweis ffmpeg\nDanach „Fehlendes "
                       "installieren“ erneut antippen.\n")))
        << m_manager->log().toStdString();
    EXPECT_EQ(tool("python311").installs, 1);
    // An item waiting on a failed dependency is not installed.
    EXPECT_EQ(tool("venv-training").installs, 0);
}

TEST_F(SetupPassTest, OnlyWaitingItemsGiveASummaryWithoutNextStep)
{
    // An item can only wait on one that is not ready: a missing dependency outside the pass.
    auto missing = std::make_shared<FakeTool>();
    auto dependant = std::make_shared<FakeTool>();
    // "b" comes before "a" in the list. At b's turn, "a" is not yet ready, so b is skipped and
    // keeps waiting even though "a" comes after it.
    SetupManager manager(QList<Requirement *>{makeRequirement("b", "B", {"a"}, dependant),
                                              makeRequirement("a", "A", {}, missing)});
    missing->installSucceeds = false;
    await(manager.installMissing());
    EXPECT_EQ(manager.log(), QStringLiteral("\n— B —\nÜbersprungen – zuerst muss „A“ eingerichtet sein.\n"
                                            "\n— A —\n„A“ konnte nicht eingerichtet werden – mache mit dem nächsten "
                                            "Punkt weiter.\n\n0 von 2 bereit. Fehlgeschlagen: A. Wartet noch: B.\n"
                                            "Nächster Schritt – A: Hinweis A\nDanach „Fehlendes installieren“ erneut "
                                            "antippen.\n"));

    auto lone = std::make_shared<FakeTool>();
    auto absent = std::make_shared<FakeTool>();
    absent->present = true;
    // Here only the dependency "y" is present, yet "x" still waits because it comes first. With no
    // failure, the summary has no next-step line, but it keeps the line asking for another pass.
    SetupManager waitingOnly(QList<Requirement *>{makeRequirement("x", "X", {"y"}, lone),
                                                  makeRequirement("y", "Y", {}, absent)});
    await(waitingOnly.installMissing());
    EXPECT_TRUE(waitingOnly.log().endsWith(QStringLiteral(
        "\n1 von 2 bereit. Wartet noch: X.\nDanach „Fehlendes installieren“ erneut antippen.\n")))
        << waitingOnly.log().toStdString();
}

TEST_F(SetupPassTest, AnItemFixedByHandBecomesReadyWithoutAHeader)
{
    setAllPresent();
    tool("ffmpeg").present = false;
    tool("ffmpeg").installSucceeds = false;
    // The first pass leaves ffmpeg failed after one install attempt.
    await(m_manager->installMissing());
    ASSERT_TRUE(status("ffmpeg").isFailed());

    tool("ffmpeg").present = true; // the user installed it by hand
    const QString before = m_manager->log();
    // The second pass retests the failed item and finds it present. It becomes ready without a
    // header and without another install, so installs stays 1.
    await(m_manager->installMissing());
    EXPECT_EQ(status("ffmpeg"), RequirementStatus::ready());
    EXPECT_EQ(m_manager->log().mid(before.size()), QStringLiteral("\nAlles bereit (6/6).\n"));
    EXPECT_EQ(tool("ffmpeg").installs, 1);
}

TEST_F(SetupPassTest, InstallThatSucceedsButDoesNotCheckFails)
{
    setAllPresent();
    tool("brew").present = false;
    tool("brew").installMakesPresent = false;
    // The install reports success but the tool stays absent, so the item fails with its hint.
    await(m_manager->installMissing());
    EXPECT_EQ(status("brew"), RequirementStatus::failed("Hinweis Homebrew"));
    EXPECT_EQ(tool("brew").checks, 2); // the pass's test and the one after the install
}

TEST_F(SetupPassTest, InstalledButBrokenShowsTheHintAfterACheck)
{
    auto tool = std::make_shared<FakeTool>();
    tool->brokenWhenAbsent = true;
    // The extra true argument gives this requirement the broken probe. brokenWhenAbsent then makes
    // an absent tool read as failed with its hint. Once cleared, the same absence reads as
    // missing.
    SetupManager manager(QList<Requirement *>{makeRequirement("p", "P", {}, tool, true)});
    await(manager.checkAll());
    EXPECT_EQ(manager.requirements().first()->status(), RequirementStatus::failed("Hinweis P"));
    tool->brokenWhenAbsent = false;
    await(manager.checkAll());
    EXPECT_EQ(manager.requirements().first()->status(), RequirementStatus::missing());
}

TEST_F(SetupPassTest, UnknownDependencyIsIgnored)
{
    auto tool = std::make_shared<FakeTool>();
    // "nirgends" names no item in the list. It neither blocks the install nor appears in the log.
    SetupManager manager(QList<Requirement *>{makeRequirement("a", "A", {"nirgends"}, tool)});
    await(manager.installMissing());
    EXPECT_EQ(tool->installs, 1);
    EXPECT_TRUE(manager.allReady());
    EXPECT_EQ(manager.log(), QStringLiteral("\n— A —\n\nAlles bereit (1/1).\n"));
}

TEST_F(SetupPassTest, ASecondPassWhileOneRunsLeavesNoTrace)
{
    Gate gate;
    // The first pass is held inside clt's install.
    tool("clt").installGate = &gate;
    auto first = m_manager->installMissing();
    ASSERT_TRUE(m_manager->isRunning());
    const QString logBefore = m_manager->log();
    const int checksBefore = totalChecks();

    // A second pass and a reset started during it return without logging or checking anything.
    await(m_manager->installMissing());
    await(m_manager->resetOwnEnvironments());
    EXPECT_EQ(m_manager->log(), logBefore);
    EXPECT_EQ(totalChecks(), checksBefore);

    gate.open();
    await(std::move(first));
    // The held pass then finishes normally and leaves every item ready.
    EXPECT_TRUE(m_manager->allReady());
    EXPECT_FALSE(m_manager->isRunning());
}

TEST_F(SetupPassTest, ResetWithoutEnvironmentsLogsBothLinesAndTestsEverything)
{
    setAllPresent();
    await(m_manager->resetOwnEnvironments());
    // Even with no environment folders present, the reset logs its header and the deletion line.
    // It then runs one check of all six items.
    EXPECT_EQ(m_manager->log(), QStringLiteral("\n— Eigene Umgebungen zurücksetzen —\nGelöscht. Prüfe erneut …\n"));
    EXPECT_EQ(totalChecks(), 6);
    EXPECT_TRUE(m_manager->allReady());
    EXPECT_FALSE(m_manager->isRunning());
}

TEST_F(SetupPassTest, ResetRemovesBothEnvironmentsAndNothingElse)
{
    // The two environment folders are removed. Other content under the data folder stays.
    HalvoraTest::writeFile(dataFolder() + "/venv-training/bin/python3", "x");
    HalvoraTest::writeFile(dataFolder() + "/venv-coreml/lib/site.py", "x");
    HalvoraTest::writeFile(dataFolder() + "/work/Anna-V1/model.bin", "x");
    await(m_manager->resetOwnEnvironments());
    EXPECT_FALSE(QDir(dataFolder() + "/venv-training").exists());
    EXPECT_FALSE(QDir(dataFolder() + "/venv-coreml").exists());
    EXPECT_TRUE(QFile::exists(dataFolder() + "/work/Anna-V1/model.bin"));
}

// A pass must not read an item while a check is still busy with it, or it takes "checking"
// for "not ready" and makes the items after it wait.
TEST_F(SetupPassTest, APassWaitsForARunningCheck)
{
    setAllPresent();
    await(m_manager->checkAll());
    tool("venv-coreml").present = false;

    Gate gate;
    tool("clt").checkGate = &gate;
    // A second check is held in clt while venv-coreml is now absent.
    auto check = m_manager->checkAll();
    ASSERT_EQ(status("clt"), RequirementStatus::checking());

    // The pass counts as running at once but does nothing until the check ends.
    auto pass = m_manager->installMissing();
    EXPECT_TRUE(m_manager->isRunning());
    // That is 1 from the first checkAll and 1 from the held check.
    EXPECT_EQ(tool("clt").checks, 2); // only the running check's
    EXPECT_EQ(status("venv-coreml"), RequirementStatus::checking()); // the check's, untouched by the pass
    EXPECT_TRUE(m_manager->log().isEmpty());

    gate.open();
    await(std::move(check));
    await(std::move(pass));
    // Once the check finishes, the pass uses its results. clt is not retested, and venv-coreml,
    // found missing, is installed once.
    EXPECT_EQ(tool("clt").checks, 2);
    EXPECT_EQ(tool("venv-coreml").installs, 1);
    for (const Requirement *requirement : m_manager->requirements())
        EXPECT_EQ(requirement->status(), RequirementStatus::ready()) << requirement->id().toStdString();
    EXPECT_EQ(m_manager->log(), QStringLiteral("\n— Umwandlungs-Umgebung —\n\nAlles bereit (6/6).\n"));
}

// A check asked for during a pass would overwrite "installing" and show dependencies as
// "checking"; it is not started.
TEST_F(SetupPassTest, ACheckDuringAPassIsNotStarted)
{
    setAllPresent();
    // Only ffmpeg is absent, so the pass reaches its install and holds there on the gate.
    tool("ffmpeg").present = false;
    await(m_manager->checkAll());
    const int checksBefore = totalChecks();

    Gate gate;
    tool("ffmpeg").installGate = &gate;
    auto pass = m_manager->installMissing();
    ASSERT_EQ(status("ffmpeg"), RequirementStatus::installing());

    // checkAll returns without changing any status while the pass runs.
    await(m_manager->checkAll());
    EXPECT_EQ(status("ffmpeg"), RequirementStatus::installing());
    EXPECT_EQ(status("brew"), RequirementStatus::ready());
    EXPECT_EQ(totalChecks(), checksBefore + 1); // the pass's own test of ffmpeg

    gate.open();
    await(std::move(pass));
    EXPECT_TRUE(m_manager->allReady());
    EXPECT_TRUE(m_manager->log().endsWith(QStringLiteral("\nAlles bereit (6/6).\n")));
}

TEST_F(SetupPassTest, AResetWaitsForARunningCheck)
{
    setAllPresent();
    Gate gate;
    tool("venv-coreml").checkGate = &gate;
    auto check = m_manager->checkAll();
    HalvoraTest::writeFile(dataFolder() + "/venv-coreml/bin/python3", "x");
    // The reset waits for the held check. Until then nothing is logged and the file stays.
    auto reset = m_manager->resetOwnEnvironments();
    EXPECT_TRUE(m_manager->log().isEmpty());
    EXPECT_TRUE(QFile::exists(dataFolder() + "/venv-coreml/bin/python3"));

    gate.open();
    await(std::move(check));
    await(std::move(reset));
    EXPECT_FALSE(QFile::exists(dataFolder() + "/venv-coreml/bin/python3"));
    // That is the held check plus the reset's own check after deleting.
    EXPECT_EQ(tool("venv-coreml").checks, 2);
    EXPECT_EQ(m_manager->log(), QStringLiteral("\n— Eigene Umgebungen zurücksetzen —\nGelöscht. Prüfe erneut …\n"));
}

TEST_F(SetupPassTest, ConcurrentChecksShareOneRun)
{
    setAllPresent();
    Gate gate;
    tool("clt").checkGate = &gate;
    auto first = m_manager->checkAll();
    // The second checkAll joins the run already in progress. Six checks run in total, not twelve.
    auto second = m_manager->checkAll();
    gate.open();
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(totalChecks(), 6);
    EXPECT_TRUE(m_manager->allReady());
}
