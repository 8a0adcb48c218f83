/*
 * Tests the pure functions that decide what the prerequisites card shows, with no widgets
 * involved. They cover whether the first check still counts as running, which face follows from
 * readiness, details and that check, the summary and progress texts, how each status looks in a
 * row, which action-bar flags are set, when the update notice shows, and whether installing must
 * ask for the update first. Most tests are tables of cases run in a loop, with SCOPED_TRACE naming
 * the case that failed.
 */
#include "mainwindow/PrerequisitesContent.h"

#include "TestSupport.h"

using namespace Halvora;

namespace {

using S = RequirementStatus;

} // namespace

TEST(PrerequisitesContent, TheFirstCheckShowsOnlyWhileNothingIsFoundMissing)
{
    // One row of the table: the details switch, whether a setup run is going on, the statuses in
    // order, and the expected answer.
    struct Case {
        const char *name;
        bool details;
        bool running;
        QList<S> statuses;
        bool checking;
    };
    // From these cases, the first check lasts only while details are closed, no setup runs, the
    // list is not empty, nothing is missing, installing, failed or waiting, and not everything is
    // ready yet. For example, "one missing ends it" is false even though a check is still running,
    // and an empty list is false.
    const Case cases[] = {
        {"window start", false, false, {S::unknown(), S::unknown()}, true},
        {"one being checked, rest ready", false, false, {S::ready(), S::checking(), S::unknown()}, true},
        {"one missing ends it", false, false, {S::missing(), S::checking()}, false},
        {"installing", false, false, {S::installing(), S::unknown()}, false},
        {"failed", false, false, {S::failed(QStringLiteral("x")), S::unknown()}, false},
        {"waiting", false, false, {S::waiting(QStringLiteral("Homebrew")), S::checking()}, false},
        {"all ready", false, false, {S::ready(), S::ready()}, false},
        {"details open", true, false, {S::checking()}, false},
        {"setup running", false, true, {S::checking()}, false},
        {"no requirements", false, false, {}, false},
    };
    // SCOPED_TRACE adds the case name to any failure inside this iteration, so a failing row can
    // be found without counting.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isCheckingPrerequisites(c.details, c.running, c.statuses), c.checking);
    }
}

// The face depends on three bools, and five of the eight combinations are listed. The listed rows
// give summary only when all are ready and details are closed, checking when the check runs, and
// full otherwise.
TEST(PrerequisitesContent, FaceByReadinessDetailsAndCheck)
{
    using F = PrerequisitesFace;
    struct Case {
        bool allReady;
        bool details;
        bool checking;
        F face;
    };
    // Both details rows with allReady true and false expect full. So opening the details always
    // wins over the summary.
    const Case cases[] = {
        {true, false, false, F::summary}, {true, true, false, F::full},  {false, false, true, F::checking},
        {false, false, false, F::full},   {false, true, false, F::full},
    };
    for (const Case &c : cases) {
        // The message joins the three bools without separators, so a failure reads like "001" for
        // allReady, details and checking.
        SCOPED_TRACE(testing::Message() << c.allReady << c.details << c.checking);
        EXPECT_EQ(prerequisitesFace(c.allReady, c.details, c.checking), c.face);
    }
}

// The summary reads "n von n bereit". The details hint is appended only when at least one system
// check is not OK, and an empty check list reads like an all-fine one.
TEST(PrerequisitesContent, SummaryAndCheckingLines)
{
    const SystemCheck fine{QStringLiteral("memory"), QStringLiteral("Arbeitsspeicher"), QStringLiteral("16 GB"), true};
    SystemCheck low = fine;
    low.isOK = false;
    EXPECT_EQ(prerequisitesSummaryText(6, {fine}), QStringLiteral("6 von 6 bereit"));
    EXPECT_EQ(prerequisitesSummaryText(6, {fine, low}), QStringLiteral("6 von 6 bereit · Hinweise unter „Details“"));
    EXPECT_EQ(prerequisitesSummaryText(6, {}), QStringLiteral("6 von 6 bereit"));
    // Only ready statuses count: of ready, missing, ready, ready, ready and checking, the count is
    // 4, which gives "4 von 6 bereit".
    EXPECT_EQ(readyOfTotalText(readyRequirementCount({S::ready(), S::missing(), S::ready(), S::ready(), S::ready(),
                                                      S::checking()}),
                               6),
              QStringLiteral("4 von 6 bereit"));

    // A requirement that is being checked is named ahead of an earlier one that has not been
    // checked: ffmpeg wins over Homebrew here. When none is being checked, the next list falls
    // back to the first unknown entry.
    const QList<RequirementFacts> checking{{QStringLiteral("Xcode"), S::ready()},
                                           {QStringLiteral("Homebrew"), S::unknown()},
                                           {QStringLiteral("ffmpeg"), S::checking()}};
    EXPECT_EQ(checkingDetailText(checking), QStringLiteral("ffmpeg wird geprüft …"));
    const QList<RequirementFacts> unknown{{QStringLiteral("Xcode"), S::ready()},
                                          {QStringLiteral("Homebrew"), S::unknown()}};
    EXPECT_EQ(checkingDetailText(unknown), QStringLiteral("Homebrew wird geprüft …"));
}

// Each status maps to an icon name, a tone, a label and whether it pulses. Only checking and
// installing pulse, and failed and waiting put their argument into the label.
TEST(PrerequisitesContent, StatusRows)
{
    struct Case {
        S status;
        StatusLook look;
    };
    const Case cases[] = {
        {S::unknown(), {QStringLiteral("circle.dotted"), StatusTone::secondary, QStringLiteral("Noch nicht geprüft"), false}},
        {S::checking(),
         {QStringLiteral("arrow.triangle.2.circlepath"), StatusTone::secondary, QStringLiteral("Wird geprüft …"), true}},
        {S::missing(), {QStringLiteral("exclamationmark.circle"), StatusTone::orange, QStringLiteral("Fehlt noch"), false}},
        {S::installing(),
         {QStringLiteral("arrow.triangle.2.circlepath"), StatusTone::secondary, QStringLiteral("Wird installiert …"),
          true}},
        {S::ready(), {QStringLiteral("checkmark.circle.fill"), StatusTone::green, QStringLiteral("Bereit"), false}},
        {S::failed(QStringLiteral("kein Netz")),
         {QStringLiteral("xmark.circle.fill"), StatusTone::red, QStringLiteral("Fehler: kein Netz"), false}},
        {S::waiting(QStringLiteral("Homebrew")),
         {QStringLiteral("hourglass"), StatusTone::orange, QStringLiteral("Wartet auf Homebrew"), false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.look.label.toStdString());
        EXPECT_EQ(statusLook(c.status), c.look);
    }
}

// RequirementActions is compared as a whole, with its six flags in declaration order, for three
// combinations of readiness and a running setup.
TEST(PrerequisitesContent, ActionBarUpdateNoticeAndInstallStart)
{
    struct Case {
        bool allReady;
        bool running;
        RequirementActions actions;
    };
    const Case cases[] = {
        {false, false, {true, false, true, false, true, true}},
        {false, true, {false, true, false, false, true, false}},
        {true, false, {true, false, true, true, false, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.allReady << c.running);
        EXPECT_EQ(requirementActions(c.allReady, c.running), c.actions);
    }

    const std::optional<QString> update = QStringLiteral("macOS Sonoma 14.7");
    // The notice shows only when an update is pending and both flags are false. A missing update
    // never shows it.
    EXPECT_TRUE(showsUpdateNotice(update, false, false));
    EXPECT_FALSE(showsUpdateNotice(update, true, false));
    EXPECT_FALSE(showsUpdateNotice(update, false, true));
    EXPECT_FALSE(showsUpdateNotice(std::nullopt, false, false));

    // Only a pending update together with a false second argument leads to asking for the update
    // first. Every other combination starts the install at once.
    EXPECT_EQ(installStart(update, false), InstallStart::askUpdateFirst);
    EXPECT_EQ(installStart(update, true), InstallStart::now);
    EXPECT_EQ(installStart(std::nullopt, false), InstallStart::now);

    // The reset dialog is marked destructive, with its own title and confirm text.
    const Confirmation reset = resetConfirmation();
    EXPECT_EQ(reset.title, QStringLiteral("Eigene Umgebungen zurücksetzen?"));
    EXPECT_EQ(reset.confirmButton, QStringLiteral("Zurücksetzen"));
    EXPECT_TRUE(reset.destructive);
}
