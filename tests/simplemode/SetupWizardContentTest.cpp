/*
 * Tests the pure functions behind the setup wizard's prepare step and its step header: step marks,
 * install progress and step text, failure texts, the look of item and check rows, which block the
 * page shows, and how requirement statuses and titles become wizard items. Helpers build item
 * lists whose first n entries are done. Each test feeds plain values and compares the returned
 * structs or strings, so no widget is created.
 */
#include "simplemode/SetupWizardContent.h"

#include "TestSupport.h"

using namespace Halvora;
using namespace Halvora::SimpleSetup;

namespace {

Item item(const QString &title, ItemState state)
{
    return {title, std::move(state)};
}

// Titles are numbered from 1; items(3, 6) gives three done items followed by three still to do.
QList<Item> items(int done, int total)
{
    QList<Item> list;
    for (int i = 0; i < total; ++i)
        list.append(item(QStringLiteral("Teil %1").arg(i + 1), i < done ? ItemState::done() : ItemState::todo()));
    return list;
}

} // namespace

// A mark at index i, measured against the current step, is labelled i + 1. An earlier step sets
// the first flag, the current one has 0.9 and the fourth flag, and in these cases only steps after
// the current one set the last flag. All marks other than the current one have 0.4.
TEST(SetupWizardContent, StepHeaderChecksEarlierStepsAndStressesTheCurrentOne)
{
    struct Case {
        Step current;
        int index;
        StepMark expected;
    };
    const Case cases[] = {
        {Step::prepare, 0, {false, QStringLiteral("1"), 0.9, true, false}},
        {Step::prepare, 1, {false, QStringLiteral("2"), 0.4, false, true}},
        {Step::prepare, 2, {false, QStringLiteral("3"), 0.4, false, true}},
        {Step::folder, 0, {true, QStringLiteral("1"), 0.4, false, false}},
        {Step::folder, 1, {false, QStringLiteral("2"), 0.9, true, false}},
        {Step::done, 1, {true, QStringLiteral("2"), 0.4, false, false}},
        {Step::done, 2, {false, QStringLiteral("3"), 0.9, true, false}},
    };
    for (const Case &c : cases) {
        // Each case is labelled by the current step's index times ten plus the mark index.
        SCOPED_TRACE(stepIndex(c.current) * 10 + c.index);
        EXPECT_EQ(stepMark(c.index, c.current), c.expected);
    }
    EXPECT_EQ(WizardTexts::stepNames,
              (QStringList{QStringLiteral("Mac vorbereiten"), QStringLiteral("Ordner wählen"), QStringLiteral("Fertig")}));
    EXPECT_EQ(stepOfAssistant(0), Step::prepare);
    EXPECT_EQ(stepOfAssistant(1), Step::folder);
    EXPECT_EQ(stepOfAssistant(2), Step::done);
}

// installProgress reports done of total, but never a total of zero: no items give 0 of 1. The step
// text names the item being worked on, done + 1, capped at the total: 3 of 6 reads step 4, 6 of 6
// stays at 6, and an empty list reads 0 of 0.
TEST(SetupWizardContent, ProgressAndStepTextNeverRunPastTheItems)
{
    struct Case {
        int done;
        int total;
        Progress progress;
        const char *text;
    };
    const Case cases[] = {
        {0, 0, {0, 1}, "Schritt 0 von 0. Bitte den Mac nicht ausschalten."},
        {0, 6, {0, 6}, "Schritt 1 von 6. Bitte den Mac nicht ausschalten."},
        {3, 6, {3, 6}, "Schritt 4 von 6. Bitte den Mac nicht ausschalten."},
        {6, 6, {6, 6}, "Schritt 6 von 6. Bitte den Mac nicht ausschalten."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const QList<Item> list = items(c.done, c.total);
        EXPECT_EQ(doneCount(list), c.done);
        EXPECT_EQ(installProgress(list), c.progress);
        EXPECT_EQ(installStepText(list), QString::fromUtf8(c.text));
    }
}

// Only the first failed item is named, as title, colon and message. Any failure renames the
// install button to the retry title; with no failure, both texts are nullopt and the button keeps
// its install title.
TEST(SetupWizardContent, TheFirstFailureNamesItsItemAndRenamesTheButton)
{
    const QList<Item> twoFailed{item(QStringLiteral("Apple-Werkzeuge"), ItemState::done()),
                                item(QStringLiteral("Homebrew (Paketverwaltung)"), ItemState::failed(QStringLiteral("Kein Netz"))),
                                item(QStringLiteral("Python 3.11"), ItemState::failed(QStringLiteral("Abgebrochen")))};
    EXPECT_EQ(firstFailure(twoFailed), QStringLiteral("Homebrew (Paketverwaltung): Kein Netz"));
    EXPECT_EQ(failureLine(twoFailed),
              QStringLiteral("Das hat nicht geklappt (Homebrew (Paketverwaltung): Kein Netz). Versuch es noch einmal."));
    EXPECT_EQ(installButtonTitle(twoFailed), QStringLiteral("Noch einmal versuchen"));

    const QList<Item> fine = items(2, 6);
    EXPECT_EQ(firstFailure(fine), std::nullopt);
    EXPECT_EQ(failureLine(fine), std::nullopt);
    EXPECT_EQ(installButtonTitle(fine), QStringLiteral("Einrichten"));
}

// The message goes inside parentheses followed by a period, so one trailing period, with any
// blanks after it, is dropped to avoid a doubled sentence end. An ellipsis, whether one character
// or three dots, stays, and so does a closing parenthesis.
TEST(SetupWizardContent, TheFailureLineNeverEndsTwoSentencesInARow)
{
    struct Case {
        const char *message;
        const char *line;
    };
    const Case cases[] = {
        {"Python 3.11 ließ sich nicht installieren (brew beendet mit Code 1).",
         "Das hat nicht geklappt (Python 3.11: Python 3.11 ließ sich nicht installieren (brew beendet mit Code 1)). "
         "Versuch es noch einmal."},
        {"Kein Netz. ", "Das hat nicht geklappt (Python 3.11: Kein Netz). Versuch es noch einmal."},
        {"Kein Netz", "Das hat nicht geklappt (Python 3.11: Kein Netz). Versuch es noch einmal."},
        {"Wird geladen …", "Das hat nicht geklappt (Python 3.11: Wird geladen …). Versuch es noch einmal."},
        {"Abgebrochen...", "Das hat nicht geklappt (Python 3.11: Abgebrochen...). Versuch es noch einmal."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const QList<Item> failed{item(QStringLiteral("Python 3.11"), ItemState::failed(QString::fromUtf8(c.message)))};
        EXPECT_EQ(failureLine(failed), QString::fromUtf8(c.line));
    }
}

// Active rows say whether the item is being installed or checked, depending on installing. To-do
// rows are dimmed to 0.6, failed rows show their message, and only active rows set the fourth
// field. Passed checks are green and failed ones carry an orange warning, both noting their value.
TEST(SetupWizardContent, ItemRowsFollowTheirState)
{
    struct Case {
        ItemState state;
        bool installing;
        RowLook expected;
    };
    const Case cases[] = {
        {ItemState::done(), false, {QStringLiteral("checkmark.circle.fill"), Tone::green, 1, false, std::nullopt}},
        {ItemState::active(), true,
         {QStringLiteral("arrow.triangle.2.circlepath"), Tone::themeOrange, 1, true, QStringLiteral("Wird eingerichtet …")}},
        {ItemState::active(), false,
         {QStringLiteral("arrow.triangle.2.circlepath"), Tone::themeOrange, 1, true, QStringLiteral("Wird geprüft …")}},
        {ItemState::todo(), true, {QStringLiteral("circle"), Tone::secondary, 0.6, false, std::nullopt}},
        {ItemState::failed(QStringLiteral("Kein Netz")), false,
         {QStringLiteral("xmark.circle.fill"), Tone::red, 1, false, QStringLiteral("Kein Netz")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.symbol.toStdString() + (c.installing ? " installing" : ""));
        EXPECT_EQ(itemLook(c.state, c.installing), c.expected);
    }
    EXPECT_EQ(checkLook({QStringLiteral("Arbeitsspeicher"), QStringLiteral("16 GB"), true}),
              (RowLook{QStringLiteral("checkmark.circle.fill"), Tone::green, 1, false, QStringLiteral("16 GB")}));
    EXPECT_EQ(checkLook({QStringLiteral("Speicherplatz"), QStringLiteral("4 GB frei"), false}),
              (RowLook{QStringLiteral("exclamationmark.triangle.fill"), Tone::orange, 1, false, QStringLiteral("4 GB frei")}));
}

// Installing always shows progress, checking alone shows nothing, and otherwise the button shows.
// The title depends only on checking. The update notice needs a known update and no installation
// running, so it still shows while checking.
TEST(SetupWizardContent, ThePageFollowsCheckingAndInstalling)
{
    struct Case {
        bool checking;
        bool installing;
        bool update;
        InstallBlock block;
        const char *title;
        bool notice;
    };
    const Case cases[] = {
        {true, false, true, InstallBlock::nothing, "Der Mac wird geprüft", true},
        {false, true, true, InstallBlock::progress, "Dein Mac wird vorbereitet", false},
        {true, true, false, InstallBlock::progress, "Der Mac wird geprüft", false},
        {false, false, true, InstallBlock::button, "Dein Mac wird vorbereitet", true},
        {false, false, false, InstallBlock::button, "Dein Mac wird vorbereitet", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.checking) + std::to_string(c.installing) + std::to_string(c.update));
        Values values;
        values.isChecking = c.checking;
        values.isInstalling = c.installing;
        if (c.update)
            values.macOSUpdate = QStringLiteral("macOS Sonoma 14.6");
        EXPECT_EQ(installBlock(c.installing, c.checking), c.block);
        EXPECT_EQ(prepareTitle(c.checking), QString::fromUtf8(c.title));
        EXPECT_EQ(showsUpdateNotice(values), c.notice);
    }
    Values values;
    // Default Values have no checks, so the checks section stays hidden until one is added.
    EXPECT_FALSE(showsChecks(values));
    values.checks = {{QStringLiteral("Apple-Chip"), QStringLiteral("Apple Silicon"), true}};
    EXPECT_TRUE(showsChecks(values));
    EXPECT_EQ(detailsButtonTitle(false), QStringLiteral("Details"));
    EXPECT_EQ(detailsButtonTitle(true), QStringLiteral("Details verbergen"));
}

TEST(SetupWizardContent, RequirementsBecomeItems)
{
    struct Case {
        RequirementStatus status;
        ItemState state;
    };
    const Case cases[] = {
        {RequirementStatus::ready(), ItemState::done()},
        {RequirementStatus::checking(), ItemState::active()},
        {RequirementStatus::installing(), ItemState::active()},
        {RequirementStatus::unknown(), ItemState::todo()},
        {RequirementStatus::missing(), ItemState::todo()},
        // Waiting for another item is not a failure.
        {RequirementStatus::waiting(QStringLiteral("Homebrew")), ItemState::todo()},
        {RequirementStatus::failed(QStringLiteral("Kein Netz")), ItemState::failed(QStringLiteral("Kein Netz"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(toString(c.status.kind()).toStdString());
        EXPECT_EQ(itemState(c.status), c.state);
    }

    // Requirement names map to shorter wizard titles, and the last two pairs pass through
    // unchanged.
    const std::pair<const char *, const char *> titles[] = {
        {"Xcode Command Line Tools", "Apple-Werkzeuge"},
        {"Homebrew", "Homebrew (Paketverwaltung)"},
        {"ffmpeg", "ffmpeg (Audio umwandeln)"},
        {"Python 3.11 (fürs Training)", "Python 3.11"},
        {"Trainings-Umgebung", "Trainings-Umgebung"},
        {"Umwandlungs-Umgebung", "Umwandlungs-Umgebung"},
    };
    for (const auto &[title, shown] : titles) {
        SCOPED_TRACE(title);
        EXPECT_EQ(simpleRequirementTitle(QString::fromUtf8(title)), QString::fromUtf8(shown));
    }
}
