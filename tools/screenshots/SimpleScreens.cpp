// The simple mode's guided screens. Each screen adds itself here as it is built.
#include "ScreenPages.h"
#include "ScreenRegistry.h"

#include "ScreenFixture.h"

#include "mainwindow/ResultPlacementBlock.h"
#include "pipeline/PipelineRunner.h"
#include "simplemode/PeoplePickerView.h"
#include "simplemode/SimpleErrorContent.h"
#include "simplemode/SimpleErrorView.h"
#include "simplemode/SimpleMainArea.h"
#include "simplemode/SimpleResultView.h"
#include "simplemode/SimpleRunningView.h"
#include "theme/SystemColors.h"
#include "widgets/LogView.h"
#include "simplemode/SimpleStartFooter.h"
#include "simplemode/SimpleStartView.h"
#include "theme/TalvoTheme.h"
#include "PipelineRunnerProbe.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Halvora;
using namespace Halvora::SimpleStart;


namespace Screenshots {

namespace {

// The window's bottom bar around the start footer.
class FooterBar : public QWidget {
public:
    // Wraps the given footer content in a margin layout. The layout parents the content to this
    // bar, which then owns it.
    explicit FooterBar(QWidget *content)
    {
        auto *stack = new QVBoxLayout(this);
        // Left and right margins of 28 match the column margins windowPage uses, so the footer
        // lines up with the page content above it.
        stack->setContentsMargins(28, 12, 28, 12);
        stack->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Paints the theme background behind the footer, since a plain QWidget would leave it
        // unfilled.
        QPainter(this).fillRect(rect(), Color::themeBackground.resolved(this));
    }
};

// Stacks a page above a footer bar with no gap. The page gets stretch 1, so it takes all spare
// height while the footer keeps its natural height at the bottom.
QWidget *withFooter(QWidget *page, QWidget *footer)
{
    auto *window = new QWidget;
    auto *stack = new QVBoxLayout(window);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(page, 1);
    stack->addWidget(new FooterBar(footer));
    return window;
}

// Builds one picker entry. The id is the lowercased name, then "|/", then the name, so Ilse
// becomes ilse|/Ilse. open sets both isOpenFolder and isCurrent, so only the entry passed with
// open=true is marked current.
PeoplePicker::Entry person(const QString &name, const QString &path, const QString &detail, bool newData,
                           std::optional<QDateTime> modelDate, bool open = false)
{
    PeoplePicker::Entry entry;
    entry.id = name.toLower() + QStringLiteral("|/") + name;
    entry.name = name;
    entry.path = path;
    entry.detail = detail;
    entry.hasNewData = newData;
    entry.isOpenFolder = open;
    entry.isCurrent = open;
    entry.modelDate = std::move(modelDate);
    return entry;
}

// Six fixed people, each covering a case: the open folder with new data, no model yet, a very long
// name and path, a non-ASCII name, a name written as literal markup, and the unbreakable longName.
// mid(0, count) takes the first count entries, so 1 gives Ilse alone and any count of six or more
// gives all six.
QList<PeoplePicker::Entry> people(int count)
{
    // Model date shared by the first entry only. The others carry their own date or none.
    const QDateTime may(QDate(2024, 5, 3), QTime(14, 5));
    QList<PeoplePicker::Entry> all{
        person(QStringLiteral("Ilse"), QStringLiteral("iCloud Drive › Talvo › Ilse"),
               QStringLiteral("Ilse-V3 · 1.234 Aufnahmen · neue Trainingsdaten da"), true, may, true),
        person(QStringLiteral("Bertold"), QStringLiteral("iCloud Drive › Talvo › Bertold"),
               QStringLiteral("noch kein Modell · nichts Neues"), false, std::nullopt),
        person(QStringLiteral("Maximiliane Alexandra von Hohenzollern-Sigmaringen"),
               QStringLiteral("iCloud Drive › Familie › Gemeinsame Ordner › Sprachtraining für die ganze Familie › "
                              "Maximiliane Alexandra von Hohenzollern-Sigmaringen › Talvo-Daten"),
               QStringLiteral("Maximiliane-Alexandra-von-Hohenzollern-Sigmaringen-V12 · 23.456 Aufnahmen · nichts Neues"),
               false, QDateTime(QDate(2025, 12, 24), QTime(9, 0))),
        person(QStringLiteral("Ömer"), QStringLiteral("Dropbox › Ömer"),
               QStringLiteral("Ömer-V1 · 87 Aufnahmen · neue Trainingsdaten da"), true,
               QDateTime(QDate(2025, 1, 2), QTime(8, 0))),
        person(QStringLiteral("<b>Zoë</b>"), QStringLiteral("Schreibtisch › Zoë"),
               QStringLiteral("noch kein Modell · 12 Aufnahmen · neue Trainingsdaten da"), true, std::nullopt),
        person(ScreenFixture::longName(), QStringLiteral("iCloud Drive › Talvo › ") + ScreenFixture::longName(),
               ScreenFixture::longName() + QStringLiteral("-V2 · 57 Aufnahmen · neue Trainingsdaten da"), true,
               QDateTime(QDate(2025, 3, 4), QTime(8, 0))),
    };
    return all.mid(0, count);
}

ScreenPage pickerPage(int count)
{
    // Every callback is a no-op, because the screenshot only draws the picker and never acts on a
    // choice.
    auto *picker = new PeoplePickerView(
        people(count), [](const QString &) {}, [] {}, [](const QString &) {}, standardDialogs());
    return {windowPage(nullptr, {picker}), {}};
}

Device phone(const QString &id, const QString &name, const QString &chip, double memory, ModelSize suggested)
{
    // Aggregate initialisation, so the argument order has to match the field order of Device.
    return {id, name, chip, memory, suggested};
}

// A shared folder with one phone that reported.
SimpleStartInputs baseInputs()
{
    // One person selected (ilse) with one known device, a shared folder and one sync row. The
    // other builders below copy this and override fields, so changing a value here changes every
    // start screen that does not reset it.
    SimpleStartInputs in;
    in.people = {{QStringLiteral("ilse"), QStringLiteral("Ilse"), std::nullopt}};
    in.selectedKey = QStringLiteral("ilse");
    in.personName = QStringLiteral("Ilse");
    in.phoneMemoryGB = 6;
    in.phoneModel = QStringLiteral("iPhone14,4");
    in.devices = {phone(QStringLiteral("A1B2"), QStringLiteral("iPhone 13 mini"), QStringLiteral("A15"), 5.5,
                        ModelSize::turbo)};
    in.folderName = QStringLiteral("Talvo");
    // folderPath is the raw file-system path; folderReadable is the breadcrumb form the screen
    // shows.
    in.folderPath = QStringLiteral("/Users/ilse/Library/Mobile Documents/com~apple~CloudDocs/Talvo");
    in.folderReadable = QStringLiteral("iCloud Drive › Talvo");
    in.folderShared = true;
    in.syncDevices = {{QStringLiteral("A1B2"), QStringLiteral("Ilse (iPhone) · zuletzt abgeglichen heute 09:05"), false}};
    in.macMemoryGiB = 15.99;
    in.size = ModelSize::turbo;
    // No model size is ever refused here. twoPhones overrides this to refuse turbo.
    in.reasonFor = [](ModelSize) -> std::optional<QString> { return std::nullopt; };
    in.sampleCount = 412;
    in.modelName = QStringLiteral("Ilse-V1");
    return in;
}

// A person not yet in the folder: no people, devices or sync rows, and no phone memory or model.
// The one waiting device name and the size small remain.
SimpleStartInputs newPerson()
{
    SimpleStartInputs in = baseInputs();
    in.people = {};
    in.devices = {};
    in.unknownDevices = {};
    in.phoneMemoryGB = std::nullopt;
    in.phoneModel = std::nullopt;
    in.syncDevices = {};
    in.waitingDeviceNames = {QStringLiteral("Bertold")};
    in.size = ModelSize::small;
    return in;
}

// Adds a second person, a current model with a score, a summary of new material, one unknown
// device, a disk-space problem and a note. The new model name moves on to V4.
SimpleStartInputs withModel()
{
    SimpleStartInputs in = baseInputs();
    in.people = {{QStringLiteral("ilse"), QStringLiteral("Ilse"), std::nullopt},
                 {QStringLiteral("bertold"), QStringLiteral("Bertold"), std::nullopt}};
    in.currentModel = CurrentModel{QStringLiteral("Ilse-V3"), 1234, 95.5};
    in.freshSummary = QStringLiteral("42 neue Sätze und 310 neue Wörter");
    in.modelName = QStringLiteral("Ilse-V4");
    in.unknownDevices = {QStringLiteral("C3D4")};
    in.problems = {QStringLiteral("Festplatte: Nur noch 8 GB frei – für das Training werden mindestens 20 GB "
                                  "gebraucht.")};
    in.note = QStringLiteral("Seit dem letzten Training sind neue Aufnahmen da.");
    return in;
}

// Two devices with smaller memory, and a two-size plan with runBoth set, which makes startPage
// title the footer "Beide Modelle trainieren". The iPad sync row is appended to the base's iPhone
// row, giving two rows. The folder is not shared.
SimpleStartInputs twoPhones()
{
    SimpleStartInputs in = baseInputs();
    in.phoneMemoryGB = 4;
    in.phoneModel = QStringLiteral("iPhone12,8");
    in.devices = {phone(QStringLiteral("A1B2"), QStringLiteral("iPhone 13 mini"), QStringLiteral("A15"), 4, ModelSize::small),
                  phone(QStringLiteral("E5F6"), QStringLiteral("iPad (9. Generation)"), QStringLiteral("A13"), 3,
                        ModelSize::base)};
    in.syncDevices.append({QStringLiteral("E5F6"), QStringLiteral("Ilse (iPad) · zuletzt abgeglichen gestern 21:40"), true});
    in.plan = {ModelSize::base, ModelSize::small};
    in.runBoth = true;
    in.size = ModelSize::small;
    in.folderShared = false;
    in.macMemoryGiB = 8;
    // Only turbo gets a reason, so only that size shows as unavailable on this 8 GB Mac.
    in.reasonFor = [](ModelSize size) -> std::optional<QString> {
        if (size == ModelSize::turbo)
            return QStringLiteral("Braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 8 GB.");
        return std::nullopt;
    };
    // This current model has no score, unlike the one in withModel.
    in.currentModel = CurrentModel{QStringLiteral("Ilse-V3"), 1234, std::nullopt};
    in.modelName = QStringLiteral("Ilse-V4");
    return in;
}

// Everything named after a person whose name has no place to break, with two such people
// in the folder and a phone named the same way.
SimpleStartInputs longNames()
{
    // Built on withModel, so the problem, note and unknown device stay. Every field that shows the
    // person, device, model or folder name is swapped for the 100-character name.
    const QString name = ScreenFixture::longName();
    SimpleStartInputs in = withModel();
    in.people = {{name.toLower(), name, std::nullopt}, {QStringLiteral("ilse"), QStringLiteral("Ilse"), std::nullopt}};
    in.selectedKey = name.toLower();
    in.personName = name;
    in.devices = {phone(QStringLiteral("A1B2"), name, QStringLiteral("A15"), 5.5, ModelSize::turbo)};
    in.syncDevices = {{QStringLiteral("A1B2"), name + QStringLiteral(" · zuletzt abgeglichen heute 09:05"), false}};
    in.waitingDeviceNames = {name};
    in.currentModel = CurrentModel{name + QStringLiteral("-V3"), 1234, 95.5};
    in.modelName = name + QStringLiteral("-V4");
    in.folderName = name;
    in.folderReadable = QStringLiteral("iCloud Drive › ") + name;
    return in;
}

ScreenPage startPage(SimpleStartInputs inputs)
{
    // The title is computed before inputs is moved into the view below, because the moved-from
    // inputs could no longer be read. A plan of two or more sizes with runBoth set gives the "both
    // models" title; anything else gives the plain start title.
    const QString title = inputs.plan.size() >= 2 && inputs.runBoth ? QStringLiteral("Beide Modelle trainieren")
                                                                     : QStringLiteral("Training starten");
    auto *view = new SimpleStartView(std::move(inputs));
    // Start is always allowed and shown here. The disabled footer screen builds its own footer
    // instead.
    auto *footer = new SimpleStartFooter(title, StartAllowed::yes, StartShown::yes, [] {});
    return {withFooter(windowPage(nullptr, {view}), footer), {}};
}

// --- Running screen ---

SimpleRunningInputs running(std::optional<PipelineStage> stage)
{
    // The same person and subtitle for every running screen. Passing std::nullopt as stage shows
    // the state before any stage has begun.
    SimpleRunningInputs in;
    in.personName = QStringLiteral("Max");
    in.subtitle = QStringLiteral("Max-V4 · Small · 1.051 Aufnahmen · danach Turbo");
    in.currentStage = stage;
    return in;
}

ScreenPage runningPage(SimpleRunningInputs inputs, bool details = false)
{
    auto *log = new LogView;
    // sampleLog(40) gives the four opening lines, 40 step lines all in epoch 1 (steps 25 to 1000)
    // and the closing line: 45 lines in total.
    log->setText(ScreenFixture::sampleLog(40));
    auto *view = new SimpleRunningView(std::move(inputs), log);
    // Toggled once, so the details start open when details is true.
    if (details)
        view->toggleDetails();
    return {windowPage(nullptr, {view}), {}};
}

// --- Result screen ---

// The placement block as the window gives it: placed in the phone's Mac folder, or not
// placed and the phone has no Mac folder.
QWidget *placementRows(ScreenFixture &fixture, bool placed)
{
    // Writes the finished folder, model name and export flag straight into the fixture's pipeline
    // state through the probe, so the block reads the same state a finished run would leave.
    PipelineRunner &pipeline = fixture.pipeline();
    PipelineRunnerProbe::set(pipeline, &PipelineState::finishedFolder, fixture.home() + QStringLiteral("/work/Ilse-V4/model"));
    PipelineRunnerProbe::set(pipeline, &PipelineState::finishedModelName, QStringLiteral("Ilse-V4"));
    PipelineRunnerProbe::set(pipeline, &PipelineState::exportedToSharedFolder, placed);
    ResultPlacementBlock::Actions actions;
    // When placed, the trained-model folder is Talvo under the fixture home; otherwise it is
    // nullopt, which stands for a phone with no Mac folder. The lambda captures target by value,
    // so it stays valid after this function returns.
    const std::optional<QString> target =
        placed ? std::optional<QString>(fixture.home() + QStringLiteral("/Talvo")) : std::nullopt;
    actions.trainedModelFolder = [target] { return target; };
    auto *block = new ResultPlacementBlock(&pipeline, &fixture.modelCopies(), &fixture.network(), actions);
    // The folder label is a dash when nothing was placed.
    block->setInputs({placed ? QStringLiteral("Talvo") : QStringLiteral("–"), QStringLiteral("Ilse-V4"), placed});
    return block;
}

// kind 0 is a first model with no comparison, kind 1 beats the previous model, and any other value
// falls to the worse case.
SimpleResult::Content resultContent(int kind)
{
    using namespace SimpleResult;
    Content c;
    c.modelName = QStringLiteral("Ilse-V4");
    c.subtitle = QStringLiteral("Trainiert mit 1.051 Aufnahmen (51 Minuten), Modell Turbo.");
    c.facts = {{QStringLiteral("Modell"), QStringLiteral("Turbo, auf 6 Bit verkleinert (612 MB auf dem iPhone)")},
               {QStringLiteral("Aufnahmen"), QStringLiteral("1.051, davon 40 nur zum Prüfen")},
               {QStringLiteral("Darin"), QStringLiteral("800 Sätze, 200 Wörter, 30 freies Sprechen, 21 Korrekturen")},
               {QStringLiteral("Sprache"), QStringLiteral("51 Minuten")},
               {QStringLiteral("Training"), QStringLiteral("etwa 1 Stunde 35 Minuten")}};
    c.steps = {QStringLiteral("Aufnahmen aufbereitet"), QStringLiteral("Sprachmodell trainiert"),
               QStringLiteral("Fürs iPhone umgewandelt")};
    c.practiceTitle = QStringLiteral("Übungssätze für Ilse");
    switch (kind) {
    case 0: // first model
        // No delta and no comparison name, because there is no earlier model to compare with.
        c.words = Metric{QStringLiteral("Einzelne Wörter"), 72.5, std::nullopt, std::nullopt};
        c.sentences = Metric{QStringLiteral("Ganze Sätze"), 81.2, std::nullopt, std::nullopt};
        break;
    case 1: // better than before
        c.words = Metric{QStringLiteral("Einzelne Wörter"), 88, 6, QStringLiteral("Ilse-V3")};
        c.sentences = Metric{QStringLiteral("Ganze Sätze"), 91, 0, QStringLiteral("Ilse-V3")};
        c.verdict = QStringLiteral("Ilse-V4 ist das beste Modell bisher.");
        c.bars = {{QStringLiteral("Ilse-V2"), 70, false, false}, {QStringLiteral("Ilse-V3"), 86, false, false},
                  {QStringLiteral("Ilse-V4"), 89.5, true, true}};
        // Inserted at index 2, so the steps read: prepared, trained, compared with Ilse-V3,
        // converted, then the two appended steps. longNameContent relies on this index.
        c.steps.insert(2, QStringLiteral("Mit Ilse-V3 verglichen"));
        c.steps.append(QStringLiteral("Im Ordner Talvo abgelegt"));
        c.steps.append(QStringLiteral("Sicherungskopie auf diesem Mac angelegt"));
        c.comparedTo = QStringLiteral("Ilse-V3");
        c.better = {{QStringLiteral("Zwiebelkuchen"), {}}, {QStringLiteral("Ich hätte gern noch einen Kaffee."), {}}};
        c.worse = {};
        c.hasPractice = true;
        break;
    default: // worse
        c.words = Metric{QStringLiteral("Einzelne Wörter"), 78, -7, QStringLiteral("Ilse-V3")};
        c.sentences = Metric{QStringLiteral("Ganze Sätze"), 90, 3, QStringLiteral("Ilse-V3")};
        c.verdict = QStringLiteral("Ilse-V3 bleibt insgesamt das beste Modell. Ilse-V4 erkennt ganze Sätze besser, "
                                   "einzelne Wörter schlechter.");
        c.hint = QStringLiteral("Die letzten Trainings haben kaum noch etwas gebracht. Mehr neue Aufnahmen helfen "
                                "mehr als ein weiteres Training.");
        // The first bar has a value of 0, to show a zero-length bar next to normal ones.
        c.bars = {{QStringLiteral("Maximiliane-V12"), 0, false, false}, {QStringLiteral("Ilse-V3"), 85.5, true, false},
                  {QStringLiteral("Ilse-V4"), 84, false, true}};
        c.comparedTo = QStringLiteral("Ilse-V3");
        c.better = {{QStringLiteral("Gießkanne"), {}}};
        // Each worse entry pairs the expected text with what was recognised. The long pair checks
        // wrapping inside the column.
        c.worse = {{QStringLiteral("Haus"), QStringLiteral("Maus")},
                   {QStringLiteral("Ein sehr langer Satz, der in der Spalte umbrechen muss, damit man es sieht."),
                    QStringLiteral("Ein sehr langer Satz der in der Spalte um brechen muss")}};
        break;
    }
    return c;
}

// The result of a model named after a person whose name has no place to break.
SimpleResult::Content longNameContent()
{
    const QString name = ScreenFixture::longName();
    // Starts from kind 1, so words and sentences both hold a value and can be dereferenced, and
    // the comparison step sits at index 2.
    SimpleResult::Content c = resultContent(1);
    c.modelName = name + QStringLiteral("-V4");
    c.practiceTitle = QStringLiteral("Übungssätze für ") + name;
    c.words->versus = name + QStringLiteral("-V3");
    c.sentences->versus = name + QStringLiteral("-V3");
    c.verdict = name + QStringLiteral("-V4 ist das beste Modell bisher.");
    c.bars = {{name + QStringLiteral("-V3"), 86, false, false}, {name + QStringLiteral("-V4"), 89.5, true, true}};
    // Overwrites the comparison step inserted at index 2 by resultContent(1), not the conversion
    // step.
    c.steps[2] = QStringLiteral("Mit ") + name + QStringLiteral("-V3 verglichen");
    c.comparedTo = name + QStringLiteral("-V3");
    return c;
}

ScreenPage resultPage(ScreenFixture &fixture, const SimpleResult::Content &content, bool placed, bool details = false)
{
    auto *practice = new QLabel(QStringLiteral("Der Zwiebelkuchen steht auf dem Tisch."));
    // The placement block and the practice label are handed to the view, which shows them inside
    // its own layout.
    auto *view = new SimpleResultView({content, [] {}, [] {}}, placementRows(fixture, placed), practice);
    if (details)
        view->leftButton()->click();
    return {windowPage(nullptr, {view}), {}};
}

// --- Error screen ---

// `person` names the models and the folder.
ScreenPage errorPage(SimpleError::Case kind, bool cancelled = false, const QString &person = QStringLiteral("Ilse"))
{
    using namespace SimpleError;
    Facts facts;
    facts.errorMessage = QStringLiteral("Das Training ist abgebrochen: Python meldet einen Fehler in Zeile 212.");
    facts.failedSize = ModelSize::turbo;
    facts.lastModelName = person + QStringLiteral("-V4");
    // The folder is Talvo only for Ilse; any other person's name doubles as the folder name.
    facts.folderName = person == QStringLiteral("Ilse") ? QStringLiteral("Talvo") : person;
    facts.previousModel = person + QStringLiteral("-V3");
    facts.reasonFor = [](ModelSize) -> std::optional<QString> { return std::nullopt; };
    switch (kind) {
    case Case::conversion:
        facts.canConvertAgain = true;
        break;
    case Case::offline:
        facts.networkError = QStringLiteral("Die Internetverbindung scheint offline zu sein.");
        facts.isOnline = false;
        // The offline case also drops the previous model, so the content is built without one.
        facts.previousModel = std::nullopt;
        break;
    case Case::memory:
        // The memory case only swaps the message; other facts stay as set above.
        facts.errorMessage = QStringLiteral("Zu wenig Arbeitsspeicher: Turbo braucht 16 GB, dieser Mac hat 8 GB.");
        break;
    case Case::other:
        break;
    }
    // The texts come from the real content builder, so the screen shows exactly what these facts
    // produce. Only the callbacks are no-ops.
    const Content content = SimpleError::content(facts);
    SimpleErrorInputs in{content.subtitle, content.whatHappened, content.aboutModel, content.help, content.mainTitle,
                         [] {}, content.secondTitle, [] {}, [] {}, [] {}};
    auto *area = new SimpleMainArea(nullptr);
    // Marks the area as cancelled before the error view is shown in it. Only the other-error
    // screen passes true.
    area->setCancelled(cancelled);
    area->showScreen(SimpleArea::Screen::error, new SimpleErrorView(in));
    return {windowPage(nullptr, {area}), {}};
}

} // namespace

void addSimpleScreens(ScreenRegistry &registry)
{
    using SimpleError::Case;
    // Running before any stage: the stage is nullopt and the details stay closed.
    registry.add({QStringLiteral("simple-running-before"), [](ScreenFixture &) { return runningPage(running(std::nullopt)); }});
    registry.add({QStringLiteral("simple-running-learning"), [](ScreenFixture &) {
                      // Mid-training: 42 percent done, epoch 3 of 8 and a time-remaining estimate.
                      SimpleRunningInputs in = running(PipelineStage::train);
                      in.progress = 0.42;
                      in.remaining = QStringLiteral("1 Stunde 12 Minuten");
                      in.epoch = TrainEpoch{3, 8};
                      return runningPage(in);
                  }});
    registry.add({QStringLiteral("simple-running-learning-waiting"), [](ScreenFixture &) {
                      // Training with no person name and no progress, with the details opened.
                      SimpleRunningInputs in = running(PipelineStage::train);
                      in.personName = QString();
                      return runningPage(in, true);
                  }});
    registry.add({QStringLiteral("simple-running-phone"), [](ScreenFixture &) {
                      // Converting for the phone after training ended early at epoch 6 of 8.
                      SimpleRunningInputs in = running(PipelineStage::convertToDevice);
                      in.epoch = TrainEpoch{6, 8};
                      in.endedEarly = true;
                      return runningPage(in);
                  }});
    registry.add({QStringLiteral("simple-running-finish-cancelling"), [](ScreenFixture &) {
                      SimpleRunningInputs in = running(PipelineStage::finish);
                      in.personName = QStringLiteral("Ilse");
                      in.isCancelling = true;
                      return runningPage(in, true);
                  }});
    registry.add({QStringLiteral("simple-running-longname"), [](ScreenFixture &) {
                      SimpleRunningInputs in = running(PipelineStage::train);
                      in.personName = ScreenFixture::longName();
                      in.subtitle = ScreenFixture::longName() + QStringLiteral("-V4 · Small · 1.051 Aufnahmen");
                      return runningPage(in, true);
                  }});
    // The second argument to resultPage is placed and the optional third opens the details. The
    // first and worse results are shown unplaced, the better ones placed.
    registry.add({QStringLiteral("simple-result-first"), [](ScreenFixture &f) { return resultPage(f, resultContent(0), false); }});
    registry.add({QStringLiteral("simple-result-better"), [](ScreenFixture &f) { return resultPage(f, resultContent(1), true); }});
    registry.add({QStringLiteral("simple-result-better-details"), [](ScreenFixture &f) { return resultPage(f, resultContent(1), true, true); }});
    registry.add({QStringLiteral("simple-result-worse"), [](ScreenFixture &f) { return resultPage(f, resultContent(2), false); }});
    registry.add({QStringLiteral("simple-result-worse-details"), [](ScreenFixture &f) { return resultPage(f, resultContent(2), false, true); }});
    registry.add({QStringLiteral("simple-result-longname"), [](ScreenFixture &f) {
                      return resultPage(f, longNameContent(), true, true);
                  }});
    // The conversion error with the unbreakable name, which resolves to that name as the folder
    // and in the model names.
    registry.add({QStringLiteral("simple-error-longname"), [](ScreenFixture &) {
                      return errorPage(Case::conversion, false, ScreenFixture::longName());
                  }});
    registry.add({QStringLiteral("simple-error-conversion"), [](ScreenFixture &) { return errorPage(Case::conversion); }});
    registry.add({QStringLiteral("simple-error-offline"), [](ScreenFixture &) { return errorPage(Case::offline); }});
    registry.add({QStringLiteral("simple-error-memory"), [](ScreenFixture &) { return errorPage(Case::memory); }});
    // The only error screen built with the cancelled state.
    registry.add({QStringLiteral("simple-error-other"), [](ScreenFixture &) { return errorPage(Case::other, true); }});
    // The picker with the first one, two and all six people from people().
    registry.add({QStringLiteral("simple-people-one"), [](ScreenFixture &) { return pickerPage(1); }});
    registry.add({QStringLiteral("simple-people-two"), [](ScreenFixture &) { return pickerPage(2); }});
    registry.add({QStringLiteral("simple-people-many"), [](ScreenFixture &) { return pickerPage(6); }});
    registry.add({QStringLiteral("simple-start-new-person"), [](ScreenFixture &) { return startPage(newPerson()); }});
    registry.add({QStringLiteral("simple-start-model"), [](ScreenFixture &) { return startPage(withModel()); }});
    registry.add({QStringLiteral("simple-start-two-phones"), [](ScreenFixture &) { return startPage(twoPhones()); }});
    registry.add({QStringLiteral("simple-start-longname"), [](ScreenFixture &) { return startPage(longNames()); }});
    registry.add({QStringLiteral("simple-start-footer-disabled"), [](ScreenFixture &) {
                      // runBoth is cleared on the two-phone inputs, while the footer here is built
                      // by hand with starting not allowed, so the disabled button is captured.
                      SimpleStartInputs in = twoPhones();
                      in.runBoth = false;
                      auto *view = new SimpleStartView(in);
                      auto *footer = new SimpleStartFooter(QStringLiteral("Training starten"), StartAllowed::no,
                                                           StartShown::yes, [] {});
                      return ScreenPage{withFooter(windowPage(nullptr, {view}), footer), {}};
                  }});
}

} // namespace Screenshots
