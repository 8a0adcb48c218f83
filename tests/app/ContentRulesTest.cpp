/*
 * Exercises the decision functions of ContentRules, which turn plain fact structs into what the
 * main area shows. They cover the wizard step and main page, the parts of the expert page, the
 * footer and its start button, the size plan, whether a start is allowed, the missing-prerequisite
 * lines, the notes on data and phone targets, a model-name base taken from an export file's name,
 * and the folder label. Every test is table-driven, and SCOPED_TRACE names the failing row. The
 * ready and readyWith helpers give a prepared page state and apply one change to a copy of it.
 */
#include "app/ContentRules.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Halvora;
using namespace Halvora::ContentRules;

namespace {

// Setup ready, folder chosen, a collection selected, nothing done in the wizard.
PageFacts ready()
{
    PageFacts facts;
    facts.allReady = true;
    facts.folderChosen = true;
    facts.hasSelectedEntry = true;
    return facts;
}

// Takes any callable that edits a PageFacts in place, so each row states only how it differs from
// the ready state.
template<typename Change>
PageFacts readyWith(Change change)
{
    PageFacts facts = ready();
    change(facts);
    return facts;
}

} // namespace

TEST(ContentRules, AssistantStepAndPageFollowTheRulesInOrder)
{
    struct Case {
        const char *name;
        PageFacts facts;
        int step;
        Page page;
    };
    // The rules apply in order: gallery, then expert view, then wizard. In the wizard, a setup
    // that isn't ready gives step 0, and a missing folder or entry gives step 1. Once the user has
    // acted there, only a confirmed folder reaches step 2 and only assistantDone reaches training;
    // a user who never acted goes straight to step 3. The step is worked out apart from the page,
    // so the gallery over empty facts still reports step 0.
    const Case cases[] = {
        {"expert view wins over a missing setup", PageFacts{.advancedView = true}, 3, Page::expert},
        {"fresh start: requirements unknown", PageFacts{}, 0, Page::setupPrepare},
        {"no folder yet", readyWith([](PageFacts &f) { f.folderChosen = false; }), 1, Page::setupFolder},
        {"acted in the wizard, folder not confirmed",
         readyWith([](PageFacts &f) { f.assistantActive = true; }), 1, Page::setupFolder},
        {"no collection listed under the key", readyWith([](PageFacts &f) { f.hasSelectedEntry = false; }), 1,
         Page::setupFolder},
        {"folder confirmed but no collection",
         readyWith([](PageFacts &f) {
             f.assistantActive = true;
             f.assistantFolderConfirmed = true;
             f.hasSelectedEntry = false;
         }),
         1, Page::setupFolder},
        {"folder confirmed, last page open",
         readyWith([](PageFacts &f) {
             f.assistantActive = true;
             f.assistantFolderConfirmed = true;
         }),
         2, Page::setupDone},
        {"wizard finished",
         readyWith([](PageFacts &f) {
             f.assistantActive = true;
             f.assistantFolderConfirmed = true;
             f.assistantDone = true;
         }),
         3, Page::simpleTraining},
        {"never acted in the wizard: straight to training", ready(), 3, Page::simpleTraining},
        {"expert view, everything set", readyWith([](PageFacts &f) { f.advancedView = true; }), 3, Page::expert},
        {"gallery over the expert view",
         readyWith([](PageFacts &f) {
             f.advancedView = true;
             f.previewGallery = true;
         }),
         3, Page::gallery},
        {"gallery over the wizard", PageFacts{.previewGallery = true}, 0, Page::gallery},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(assistantStep(c.facts), c.step);
        EXPECT_EQ(mainPage(c.facts), c.page);
    }
}

TEST(ContentRules, ExpertPageShowsOnlyThePrerequisitesUntilTheSetupIsReady)
{
    // Folder and entry are set but allReady is not, so only the prerequisites show. With allReady
    // the body appears too, and without advancedView the body stays hidden.
    const PageFacts missing{.advancedView = true, .folderChosen = true, .hasSelectedEntry = true};
    EXPECT_TRUE(expertShowsPrerequisites(missing));
    EXPECT_FALSE(expertShowsBody(missing));

    const PageFacts whole = readyWith([](PageFacts &f) { f.advancedView = true; });
    EXPECT_TRUE(expertShowsPrerequisites(whole));
    EXPECT_TRUE(expertShowsBody(whole));
    EXPECT_FALSE(expertShowsBody(ready())); // the simple page instead
}

TEST(ContentRules, StartFooterAndFooterKind)
{
    struct Case {
        const char *name;
        PageFacts page;
        RunFacts run;
        bool startFooter;
        Footer footer;
    };
    const PageFacts expert = readyWith([](PageFacts &f) { f.advancedView = true; });
    // The simple start footer shows only on the simple training page with no run, error or result
    // on screen. A result counts only when both the finished folder and the model name are known,
    // and dismissing it brings the footer back. The expert footer shows even with the setup
    // missing, and the gallery takes every footer away.
    const Case cases[] = {
        {"simple training page", ready(), {}, true, Footer::simpleStart},
        {"wizard page", PageFacts{}, {}, false, Footer::none},
        {"stale key", readyWith([](PageFacts &f) { f.hasSelectedEntry = false; }), {}, false, Footer::none},
        {"running", ready(), RunFacts{.isRunning = true}, false, Footer::none},
        {"failed", ready(), RunFacts{.hasError = true}, false, Footer::none},
        {"result on screen", ready(), RunFacts{.hasFinishedFolder = true, .hasFinishedModelName = true}, false,
         Footer::none},
        {"result dismissed", ready(),
         RunFacts{.hasFinishedFolder = true, .hasFinishedModelName = true, .resultDismissed = true}, true,
         Footer::simpleStart},
        {"finished folder without a model name", ready(), RunFacts{.hasFinishedFolder = true}, true,
         Footer::simpleStart},
        {"expert view", expert, {}, false, Footer::expert},
        {"expert view with missing setup", PageFacts{.advancedView = true}, {}, false, Footer::expert},
        {"gallery in the expert view", readyWith([](PageFacts &f) {
             f.advancedView = true;
             f.previewGallery = true;
         }),
         {}, false, Footer::none},
        {"gallery in the simple view", readyWith([](PageFacts &f) { f.previewGallery = true; }), {}, false,
         Footer::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(showsStartFooter(c.page, c.run), c.startFooter);
        EXPECT_EQ(footer(c.page, c.run), c.footer);
    }
}

TEST(ContentRules, StartFooterTitleAndStartButton)
{
    const QList<ModelSize> two{ModelSize::base, ModelSize::small};
    // Only two sizes together with the flag give the combined title; one size or an empty list
    // falls back to the plain start title.
    EXPECT_EQ(startFooterTitle(two, true), QStringLiteral("Beide Modelle trainieren"));
    EXPECT_EQ(startFooterTitle(two, false), QStringLiteral("Training starten"));
    EXPECT_EQ(startFooterTitle({ModelSize::small}, true), QStringLiteral("Training starten"));
    EXPECT_EQ(startFooterTitle({}, true), QStringLiteral("Training starten"));

    // The start button shows when the flag is off, whatever the count, and with the flag on only
    // while the count is below 2.
    EXPECT_TRUE(startFooterShowsStart(false, 5));
    EXPECT_TRUE(startFooterShowsStart(true, 1));
    EXPECT_FALSE(startFooterShowsStart(true, 2));
}

TEST(ContentRules, SizePlanNeedsPhonesThatDiffer)
{
    const DeviceInfo small{QStringLiteral("AB12"), 4, QStringLiteral("iPhone13,4")};
    const DeviceInfo old{QStringLiteral("CD34"), 3, QStringLiteral("iPhone12,1")};
    struct Case {
        const char *name;
        QList<DeviceInfo> devices;
        double mac;
        QList<ModelSize> plan;
    };
    // A plan needs two phones whose entries differ; fewer phones or two equal entries give no
    // plan. The sizes come out base then small, whichever phone is listed first.
    const Case cases[] = {
        {"no phone", {}, 16, {}},
        {"one phone", {small}, 16, {}},
        {"two phones of one size", {small, small}, 16, {}},
        {"two phones that differ", {small, old}, 16, {ModelSize::base, ModelSize::small}},
        {"order of the sizes, not of the phones", {old, small}, 16, {ModelSize::base, ModelSize::small}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizePlan(c.devices, c.mac), c.plan);
    }
}

TEST(ContentRules, StartAllowed)
{
    // The baseline start has a collection key, a name and 16 GiB, with the model size left at its
    // default. Each row changes one or two fields of a copy.
    const StartFacts ok{.hasCollectionKey = true, .modelName = QStringLiteral("Ilse-V1"), .macMemoryGiB = 16};
    struct Case {
        const char *name;
        StartFacts facts;
        bool allowed;
    };
    auto with = [&ok](auto change) {
        StartFacts facts = ok;
        change(facts);
        return facts;
    };
    // Memory bounds by size, as the rows show: small starts at 15 GiB, and turbo refuses 15 but
    // takes 15.5. The default size takes exactly 7.5 but not 7, so that bound is inclusive. An
    // export file replaces a missing collection key, and a name of only blanks and tabs blocks the
    // start.
    const Case cases[] = {
        {"collection key", ok, true},
        {"export file only", with([](StartFacts &f) {
             f.hasCollectionKey = false;
             f.hasExportFile = true;
         }),
         true},
        {"no training data", with([](StartFacts &f) { f.hasCollectionKey = false; }), false},
        {"running", with([](StartFacts &f) { f.isRunning = true; }), false},
        {"name of blanks and tabs", with([](StartFacts &f) { f.modelName = QStringLiteral(" \t "); }), false},
        {"15 GiB trains small", with([](StartFacts &f) {
             f.modelSize = ModelSize::small;
             f.macMemoryGiB = 15;
         }),
         true},
        {"15 GiB doesn't train turbo", with([](StartFacts &f) {
             f.modelSize = ModelSize::turbo;
             f.macMemoryGiB = 15;
         }),
         false},
        {"15.5 GiB trains turbo", with([](StartFacts &f) {
             f.modelSize = ModelSize::turbo;
             f.macMemoryGiB = 15.5;
         }),
         true},
        {"exactly 7.5 GiB trains base", with([](StartFacts &f) { f.macMemoryGiB = 7.5; }), true},
        {"7 GiB trains nothing", with([](StartFacts &f) { f.macMemoryGiB = 7; }), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(startAllowed(c.facts), c.allowed);
    }
    EXPECT_EQ(startButtonLabel(true), QStringLiteral("Training läuft …"));
    EXPECT_EQ(startButtonLabel(false), QStringLiteral("Training starten"));
}

TEST(ContentRules, MissingPrerequisites)
{
    const SystemCheck memoryLow{QStringLiteral("memory"), QStringLiteral("Arbeitsspeicher"),
                                QStringLiteral("8 GB – zu wenig"), false};
    const SystemCheck diskFine{QStringLiteral("disk-space"), QStringLiteral("Speicherplatz"), QStringLiteral("ok"), true};
    const QList<RequirementLine> requirements{
        {QStringLiteral("Homebrew"), RequirementStatus::ready()},
        {QStringLiteral("Python 3.11"), RequirementStatus::checking()},
        {QStringLiteral("ffmpeg"), RequirementStatus::failed(QStringLiteral("kaputt"))},
    };
    struct Case {
        const char *name;
        bool allReady;
        QList<RequirementLine> requirements;
        QList<SystemCheck> checks;
        QStringList lines;
    };
    // Before setup is ready, an empty requirement list gives the still-checking line; otherwise
    // the names not yet ready are joined, leaving out the ready Homebrew. Once ready, requirements
    // are no longer listed and only failed system checks appear, as title and detail. Everything
    // fine gives an empty list.
    const Case cases[] = {
        {"nothing listed yet", false, {}, {}, {QStringLiteral("Die Voraussetzungen werden noch geprüft …")}},
        {"two not ready", false, requirements, {diskFine},
         {QStringLiteral("Es fehlt noch: Python 3.11, ffmpeg.")}},
        {"failed finding while ready", true, requirements, {memoryLow, diskFine},
         {QStringLiteral("Arbeitsspeicher: 8 GB – zu wenig")}},
        {"everything fine", true, requirements, {diskFine}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(missingPrerequisites(c.allReady, c.requirements, c.checks), c.lines);
    }
}

TEST(ContentRules, DataProblem)
{
    const QString noData = QStringLiteral("Keine Trainingsdaten gewählt – bitte oben eine Sammlung oder Datei auswählen.");
    const QString noName = QStringLiteral(
        "Der Modellname fehlt – er ergibt sich aus dem Namen auf dem Telefon der gewählten Sammlung.");
    struct Case {
        const char *name;
        bool file;
        bool collection;
        QString modelName;
        std::optional<QString> problem;
    };
    // Missing data outranks a missing name. A name of blanks counts as missing, but a name that is
    // only a line break counts as given.
    const Case cases[] = {
        {"nothing chosen", false, false, QStringLiteral("Ilse-V1"), noData},
        {"nothing chosen and no name", false, false, {}, noData},
        {"file and blank name", true, false, QStringLiteral("   "), noName},
        {"collection and name", false, true, QStringLiteral("Ilse-V1"), std::nullopt},
        {"export file without a collection", true, false, QStringLiteral("Ilse-V1"), std::nullopt},
        {"a line break is not trimmed", false, true, QStringLiteral("\n"), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dataProblem(c.file, c.collection, c.modelName), c.problem);
    }
}

TEST(ContentRules, PhoneTargetNote)
{
    // trained has samples and no new packages, fresh adds two new packages, and empty has the key
    // but no samples.
    Collection trained;
    trained.key = QStringLiteral("ilse");
    trained.sampleCount = 120;
    Collection fresh = trained;
    fresh.newPackageCount = 2;
    Collection empty;
    empty.key = QStringLiteral("ilse");

    const QString manual = QStringLiteral(
        "Für dieses Telefon ist kein Mac-Ordner festgelegt – das fertige Modell musst du von Hand ablegen.");
    const QString local = QStringLiteral(
        "Dieses Telefon ist auf „Nur auf diesem Mac“ gestellt – das fertige Modell musst du von Hand weitergeben.");
    const QString nothingNew = QStringLiteral("Seit dem letzten Training sind keine neuen Aufnahmen dazugekommen.");
    struct Case {
        const char *name;
        TargetFacts facts;
        std::optional<QString> note;
    };
    // localOnly gives the local note even without a target folder, and without a folder the manual
    // note shows even with nothing selected. With a folder, only a selected collection that has
    // samples and no new packages gets the nothing-new note. New packages, no recordings, or an
    // export file with nothing selected give no note.
    const Case cases[] = {
        {"no data chosen: no phone known", TargetFacts{}, manual},
        {"phones kept on this Mac", TargetFacts{.localOnly = true, .selected = trained}, local},
        {"all trained, no folder", TargetFacts{.selected = trained}, manual},
        {"all trained, folder known", TargetFacts{.hasTargetFolder = true, .selected = trained}, nothingNew},
        {"new packages", TargetFacts{.hasTargetFolder = true, .selected = fresh}, std::nullopt},
        {"no recordings", TargetFacts{.hasTargetFolder = true, .selected = empty}, std::nullopt},
        {"export file", TargetFacts{.hasTargetFolder = true}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(phoneTargetNote(c.facts), c.note);
    }
}

TEST(ContentRules, ModelBaseFromExportFile)
{
    struct Case {
        const char *file;
        const char *base;
    };
    // Only the last suffix is removed, so Frieda.tar keeps .tar. When no part of the name yields a
    // base, Modell is used, as for Ab1-2024 and Eva-12345. Letters beyond ASCII, as in Ödön, are
    // kept.
    const Case cases[] = {
        {"/d/Talvo-Bertold-Ab12-ModellTraining-20240501-101500.mireldb", "Bertold"},
        {"/d/Ab1-2024.mireldb", "Modell"},
        {"/d/talvo-Ab12.mireldb", "talvo"},
        {"/d/Export--MirelSpeech-Ödön-x.mireldb", "Ödön"},
        {"/d/Eva-12345.mireldb", "Modell"},
        {"/d/12345-Frieda.tar.mireldb", "Frieda.tar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(modelBaseFromExportFile(QString::fromUtf8(c.file)), QString::fromUtf8(c.base));
    }
}

TEST(ContentRules, SetupFolderPathMarksUnsharedFolders)
{
    // An unknown folder stays unknown. A shared folder's path is shown unchanged, and an unshared
    // one gets two spaces and the not-shared mark appended.
    EXPECT_EQ(setupFolderPath(std::nullopt, false), std::nullopt);
    EXPECT_EQ(setupFolderPath(QStringLiteral("iCloud Drive › Ilse"), true), QStringLiteral("iCloud Drive › Ilse"));
    EXPECT_EQ(setupFolderPath(QStringLiteral("~/Ilse"), false), QStringLiteral("~/Ilse  (nicht geteilt)"));
}
