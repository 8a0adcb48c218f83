// The expert page's header, cards and panes in the states a run passes through.
#include "ScreenFixture.h"
#include "ScreenPages.h"
#include "ScreenRegistry.h"

#include "app/ContentView.h"
#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "simplemode/SimpleRunningView.h"

#include "ManagerUnderTest.h"
#include "environment/SetupManager.h"
#include "environment/SystemCheck.h"
#include "mainwindow/CardBackground.h"
#include "mainwindow/FolderCard.h"
#include "mainwindow/PrerequisitesCard.h"
#include "sharedfolder/Collections.h"
#include "sharedfolder/FolderSearch.h"
#include "mainwindow/ExpertHeader.h"
#include "mainwindow/InfoButton.h"
#include "mainwindow/StageStrip.h"
#include "mainwindow/TrainingCard.h"
#include "mainwindow/TrainingDataList.h"
#include "sharedfolder/PackageStatistics.h"
#include "pipeline/PipelineRunner.h"
#include "records/ModelFolders.h"
#include "widgets/BoxLayouts.h"
#include "widgets/LogView.h"
#include "widgets/Popover.h"
#include "widgets/TextStyle.h"
#include "PipelineRunnerProbe.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Halvora;

namespace Screenshots {

namespace {

// Each page builds its own header over the fixture's setup and shared folder.
QWidget *header(ScreenFixture &fixture)
{
    return new ExpertHeader(&fixture.setup(), &fixture.sharedFolder());
}

LogView *logPane(const QString &text)
{
    // The height is fixed, so the picture's size does not depend on how long the log is.
    auto *log = new LogView;
    log->setText(text);
    log->setFixedHeight(220);
    return log;
}

// The training section's part that exists: the strip in its card and the run log.
ScreenPage trainingPage(ScreenFixture &fixture, const QString &log)
{
    // The empty second member leaves nothing drawn over the picture.
    return {windowPage(header(fixture), {new StageStripCard(&fixture.pipeline()), logPane(log)}), {}};
}

// A card with only its title row: the title and the info button.
QWidget *titledCard(const QString &title, InfoButton *button)
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    // The same 18/14 margins as the folder page's card, so the cards line up across pictures.
    stack->setContentsMargins(18, 14, 18, 14);
    auto *row = rowLayout(6);
    row->addWidget(textLabel(title, TextStyle::headline, QFont::Normal, std::nullopt, TextFlow::line));
    row->addWidget(button);
    row->addStretch(1);
    stack->addLayout(row);
    return cardBackground(content);
}

// The three checks the cards show; `memoryFine` sets both the memory row's text and its pass flag,
// so the 8 GB text is shown as a failed check.
QList<SystemCheck> systemChecks(bool memoryFine)
{
    return {
        {QStringLiteral("apple-silicon"), QStringLiteral("Prozessor"), QStringLiteral("Apple Silicon (M2)"), true},
        {QStringLiteral("memory"), QStringLiteral("Arbeitsspeicher"),
         memoryFine ? QStringLiteral("16 GB – reicht für alle Modellgrößen")
                    : QStringLiteral("8 GB – für „Am genauesten (Turbo)“ sind mindestens 16 GB nötig"),
         memoryFine},
        {QStringLiteral("disk-space"), QStringLiteral("Freier Speicherplatz"), QStringLiteral("212 GB frei"), true},
    };
}

// The log shown in every setup screen, so their log panes match.
const QString setupLog = QStringLiteral(
    "Prüfe Voraussetzungen …\n"
    "Homebrew: Bereit\n"
    "ffmpeg fehlt – wird installiert …\n"
    "==> Downloading https://ghcr.io/v2/homebrew/core/ffmpeg/manifests/7.0\n"
    "==> Pouring ffmpeg--7.0.arm64_sonoma.bottle.tar.gz\n");

// The prerequisites card alone on the page, as the expert page starts.
ScreenPage prerequisitesPage(ScreenFixture &fixture, bool showDetails, bool memoryFine)
{
    // The card is built with its details flag and checks set before the page is assembled, so the
    // first paint already shows them.
    auto *card = new PrerequisitesCard(&fixture.setup(), {});
    card->setShowRequirementDetails(showDetails);
    card->setSystemChecks(systemChecks(memoryFine));
    return {windowPage(header(fixture), {card}), {}};
}

QString iCloudFolder(const QString &name)
{
    // The folder sits under the fixture's user home at the path iCloud Drive uses on macOS, so the
    // app treats it as an iCloud folder.
    const QString folder = ScreenFixture::userHome() + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs/") + name;
    // `mkpath` also creates the parents, and an existing folder is no error; the returned path is
    // the top folder, not this subfolder.
    QDir().mkpath(folder + QStringLiteral("/TelefonAustausch/Ilse"));
    return folder;
}

ScreenPage folderPage(ScreenFixture &fixture)
{
    // The search has no parent yet, because the card needs it before the page exists.
    auto *search = new FolderSearch(fixture.home(), nullptr);
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(18, 14, 18, 14);
    stack->addWidget(new FolderCard(&fixture.sharedFolder(), search, {}));
    QWidget *page = windowPage(header(fixture), {cardBackground(content)});
    // Reparented here, so the search is deleted along with the page.
    search->setParent(page);
    return {page, {}};
}

// Three people's collections, one with new packages whose counts are read, two with long
// names (one of them without any place to break), and three single exports, in an iCloud
// folder.
void fillTrainingData(ScreenFixture &fixture)
{
    HalvoraTest::ManagerUnderTest &folders = fixture.sharedFolder();
    const QString root = iCloudFolder(QStringLiteral("Talvo-Familie")) + QStringLiteral("/ModellTraining/");
    // The base date for every file; `daysLater` moves a file forward from it, or back when
    // negative.
    const QDateTime may(QDate(2024, 5, 3), QTime(14, 5));
    const auto file = [&](const QString &name, double megabytes, int daysLater) {
        // The display name is the file name up to its first dot, so "Jo-ModellTraining.mireldb"
        // becomes "Jo-ModellTraining".
        return MireldbFile{root + name, name.section(QLatin1Char('.'), 0, 0), megabytes, may.addDays(daysLater)};
    };
    Collection ilse;
    ilse.key = QStringLiteral("ilse");
    ilse.label = QStringLiteral("Ilse");
    ilse.personName = QStringLiteral("Ilse");
    ilse.packages = {file(QStringLiteral("Ilse-ModellTraining-20240503-140500.mireldx"), 48.21, 0),
                     file(QStringLiteral("Ilse-ModellTraining-20240611-091200.mireldx"), 12.34, 39),
                     file(QStringLiteral("Ilse-ModellTraining-20240702-201544.mireldx"), 3.9, 60)};
    // Only the first package's bare file name is marked imported, which fits the two new packages
    // counted below.
    ilse.importedFileNames = {ilse.packages[0].path.section(QLatin1Char('/'), -1)};
    ilse.sampleCount = 1051;
    ilse.newPackageCount = 2;
    ilse.deviceIDs = {QStringLiteral("AB12"), QStringLiteral("CD34")};
    Collection long_;
    long_.key = QStringLiteral("wilhelmine-augusta");
    long_.label = QStringLiteral("Wilhelmine-Augusta von Hohenzollern-Sigmaringen");
    long_.personName = long_.label;
    long_.packages = {file(QStringLiteral("Wilhelmine-Augusta-ModellTraining-20240420-081500.mireldx"), 120.5, -13)};
    long_.importedFileNames = {long_.packages[0].path.section(QLatin1Char('/'), -1)};
    long_.sampleCount = 320;
    const QString longName = ScreenFixture::longName();
    Collection unbroken;
    unbroken.key = longName.toLower();
    unbroken.label = longName;
    unbroken.personName = longName;
    // The file name begins with the unbroken name, so the package row has no place to wrap either.
    unbroken.packages = {file(longName + QStringLiteral("-ModellTraining-20240501-101500.mireldx"), 8.5, -2)};
    unbroken.sampleCount = 57;
    // No package is marked imported here, and one is counted as new.
    unbroken.newPackageCount = 1;
    const QList<MireldbFile> singles{file(QStringLiteral("Jo-ModellTraining.mireldb"), 12.34, 2),
                                     file(QStringLiteral("Bertold.mireldb"), 230.0, 5),
                                     file(longName + QStringLiteral(".mireldb"), 1.5, 6)};
    for (Collection *collection : {&ilse, &long_, &unbroken})
        collection->index = SharedFolder::indexPackages(*collection);
    folders.setCollections({ilse, long_, unbroken});
    folders.setSingleFiles(singles);
    // Every package and single export is also given as a plain file list, so every file lands in
    // the flat list.
    folders.setMireldbFiles(ilse.packages + long_.packages + unbroken.packages + singles);
    PackageStats stats;
    stats.sentences = 84;
    stats.words = 312;
    stats.testItems = 20;
    stats.deleted = 3;
    // The counts belong to Ilse's second package, one of the new ones, under the key the shared
    // folder derives from that file.
    folders.setPackageStatsEntry(SharedFolder::statsKey(ilse.packages[1]), stats);
    folders.setMovedNote(QStringLiteral("2 Exporte von Jo lagen in „Downloads“ und wurden in den Mac-Ordner verschoben."));
}

// The training card, for phones of which only some run turbo; with the data list when
// the fixture has training data.
ScreenPage trainingCardPage(ScreenFixture &fixture, bool running, bool withData = false)
{
    // One phone with 3.5 GB and the phone model listed both as a device and as the phone in use,
    // on a Mac with 8 GiB.
    const SizeInputs inputs{{{QStringLiteral("CD34"), 3.5, QStringLiteral("iPhone13,2")}},
                            3.5,
                            QStringLiteral("iPhone13,2"),
                            8};
    ModelSizeSection::Values values;
    values.chosen = ModelSize::small;
    // The recommendation and reasons come from the same inputs the app uses, so the card shows
    // what these devices would yield.
    values.recommendation = recommendedModelSize(inputs.phoneMemoryGB, inputs.phoneModel, inputs.macMemoryGiB);
    values.reasons = {sizeUnavailableReason(ModelSize::base, inputs), sizeUnavailableReason(ModelSize::small, inputs),
                      sizeUnavailableReason(ModelSize::turbo, inputs)};
    values.running = running;
    QWidget *dataList = nullptr;
    if (withData) {
        // The data is filled before the list is built, so "ilse" can be selected and a first
        // collection row exists to expand.
        fillTrainingData(fixture);
        auto *list = new TrainingDataList(&fixture.sharedFolder(), {});
        list->setSelection(QStringLiteral("ilse"), std::nullopt);
        list->setRunning(running);
        // Ilse's packages opened, as after a click on the chevron.
        list->collectionRows().first()->expandButton()->click();
        dataList = list;
    }
    // Without data the list stays null, and the card shows no data list.
    auto *card = new TrainingCard(dataList, {});
    card->sizeSection()->setValues(values);
    card->setModelName(QStringLiteral("Wilhelmine-Augusta-V12"));
    return {windowPage(header(fixture), {cardBackground(card)}), {}};
}


// --- The whole window's content ---

// The content view as the window shows it, in the expert view unless `simple`, over the
// fixture's services. Nothing of the start-up runs: the picture shows the state it is given.
ScreenPage windowContent(ScreenFixture &fixture, const std::function<void(MainViewModel &)> &arrange = {},
                         bool simple = false)
{
    // The view mode is written into settings before the model and view are built from them.
    fixture.settings().setAdvancedView(!simple);
    auto *host = new QWidget;
    // Every folder search the model asks for is rooted at this path under the fixture's home.
    const QString nowhere = fixture.home() + QStringLiteral("/nowhere");
    MainViewModel::Services services{fixture.setup(),        fixture.pipeline(), fixture.modelCopies(),
                                     fixture.sharedFolder(), fixture.dataFolder(), fixture.settings(),
                                     [nowhere](QObject *parent) { return new FolderSearch(nowhere, nullptr, parent); }};
    // The model and actions are children of `host`, so they are deleted with the page.
    auto *model = new MainViewModel(services, host);
    model->markCheckedOnce();
    model->setSystemChecks(systemChecks(true));
    MainViewActions::Surroundings surroundings;
    // 16 << 30 is 17,179,869,184 bytes, that is 16 GiB, the amount the actions see as the Mac's
    // memory.
    surroundings.physicalMemory = [] { return quint64(16) << 30; };
    surroundings.home = ScreenFixture::userHome();
    // The page follows a change at once, so the picture shows where it comes to stand.
    surroundings.scrollDelay = std::chrono::milliseconds(0);
    auto *actions = new MainViewActions(*model, surroundings, host);
    // The arrangement runs after the model and actions exist but before the content view is built,
    // so the view starts in the arranged state.
    if (arrange)
        arrange(*model);
    auto *layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ContentView(*model, *actions));
    return {host, {}};
}

// One person's collection chosen and the model named, on a Mac with data.
void choosePerson(ScreenFixture &fixture, MainViewModel &model, const QString &key, const QString &modelName)
{
    // The data and the folder path come before the selection, so the key names a collection the
    // folder already holds.
    fillTrainingData(fixture);
    fixture.sharedFolder().setFolderPath(iCloudFolder(QStringLiteral("Talvo-Familie")));
    model.selectCollection(key);
    model.setModelName(modelName);
    // The small size is chosen for every person, matching the training card page.
    model.setModelSize(ModelSize::small);
}

void chooseIlse(ScreenFixture &fixture, MainViewModel &model)
{
    choosePerson(fixture, model, QStringLiteral("ilse"), QStringLiteral("Ilse-V4"));
}

// The person whose name has no place to break.
void chooseLongName(ScreenFixture &fixture, MainViewModel &model)
{
    const QString name = ScreenFixture::longName();
    // The key is the lower-case name, as `fillTrainingData` stores it, and the model name is its
    // sanitized form with "-V1".
    choosePerson(fixture, model, name.toLower(), ModelFolders::sanitizedName(name) + QStringLiteral("-V1"));
}

// The simple page while Ilse's model (or the long name's) is converted for the phone;
// `details` opened by a click.
ScreenPage simpleRunning(ScreenFixture &fixture, bool details, bool longName = false)
{
    // Setup is ready, so the simple page goes past setup to the run.
    fixture.setSetupReady(true);
    ScreenPage page = windowContent(
        fixture,
        [&fixture, longName](MainViewModel &model) {
            if (longName)
                chooseLongName(fixture, model);
            else
                chooseIlse(fixture, model);
            PipelineRunner &pipeline = fixture.pipeline();
            // The probe writes the runner's state directly, so the page shows a conversion without
            // any process running.
            PipelineRunnerProbe::set(pipeline, &PipelineState::isRunning, true);
            PipelineRunnerProbe::set(pipeline, &PipelineState::currentStage, PipelineStage::convertToDevice);
            // A single log line, shown when the details are opened.
            pipeline.appendLog(QStringLiteral("Umwandlung fürs iPhone beginnt …"));
        },
        true);
    if (details) {
        // Runs once the page is on screen, so the click opens the details as a user's click would.
        page.afterShown = [](QWidget *shown) {
            shown->findChild<SimpleRunningView *>()->detailsButton()->click();
        };
    }
    return page;
}

void addWindowScreens(ScreenRegistry &registry)
{
    registry.add({QStringLiteral("window-expert-setup"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(false);
                      // A pending macOS update is set, so the setup view shows that notice next to
                      // the log.
                      fixture.setup().setPendingMacOSUpdate(QStringLiteral("macOS Sonoma 14.7.1"));
                      fixture.setup().appendLog(setupLog);
                      return windowContent(fixture);
                  }});
    registry.add({QStringLiteral("window-setup-details"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(false);
                      fixture.setup().setPendingMacOSUpdate(QStringLiteral("macOS Sonoma 14.7.1"));
                      fixture.setup().appendLog(setupLog);
                      // The third argument selects the simple view.
                      ScreenPage page = windowContent(fixture, {}, true);
                      // "Details" pressed, as the user opens the setup log.
                      page.afterShown = [](QWidget *shown) {
                          // The setup view's button is looked up by its label "Details".
                          shown->findChild<ContentView *>()->setupView()->button(QStringLiteral("Details"))->click();
                      };
                      return page;
                  }});
    registry.add({QStringLiteral("window-simple-start"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return windowContent(
                          fixture, [&fixture](MainViewModel &model) { chooseIlse(fixture, model); }, true);
                  }});
    registry.add({QStringLiteral("window-simple-running"), [](ScreenFixture &fixture) {
                      return simpleRunning(fixture, false);
                  }});
    registry.add({QStringLiteral("window-simple-running-details"), [](ScreenFixture &fixture) {
                      return simpleRunning(fixture, true);
                  }});
    registry.add({QStringLiteral("window-expert-ready"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      // The expert view, ready to train with Ilse's data chosen.
                      return windowContent(fixture, [&fixture](MainViewModel &model) { chooseIlse(fixture, model); });
                  }});
    registry.add({QStringLiteral("window-simple-start-longname"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return windowContent(
                          fixture, [&fixture](MainViewModel &model) { chooseLongName(fixture, model); }, true);
                  }});
    registry.add({QStringLiteral("window-simple-running-longname"), [](ScreenFixture &fixture) {
                      // The long name's run, with the details opened.
                      return simpleRunning(fixture, true, true);
                  }});
    registry.add({QStringLiteral("window-expert-ready-longname"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      ScreenPage page = windowContent(
                          fixture, [&fixture](MainViewModel &model) { chooseLongName(fixture, model); });
                      // The long name's packages opened, as after a click on its chevron.
                      page.afterShown = [](QWidget *shown) {
                          // The long name's collection is the last of the three handed to the
                          // folder, so the last row is the one expanded.
                          shown->findChild<TrainingDataList *>()->collectionRows().last()->expandButton()->click();
                      };
                      return page;
                  }});
    registry.add({QStringLiteral("window-expert-finished-longname"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return windowContent(fixture, [&fixture](MainViewModel &model) {
                          chooseLongName(fixture, model);
                          // Built the same way as in `chooseLongName`, so the finished folder and
                          // model name match the chosen model.
                          const QString modelName =
                              ModelFolders::sanitizedName(ScreenFixture::longName()) + QStringLiteral("-V1");
                          PipelineRunner &pipeline = fixture.pipeline();
                          // Progress at 1.0 together with a finished folder and name puts the page
                          // in its finished state.
                          PipelineRunnerProbe::set(pipeline, &PipelineState::trainProgress, 1.0);
                          PipelineRunnerProbe::set(pipeline, &PipelineState::finishedFolder,
                                                   fixture.home() + QStringLiteral("/work/") + modelName +
                                                       QStringLiteral("/coreml"));
                          PipelineRunnerProbe::set(pipeline, &PipelineState::finishedModelName, modelName);
                      });
                  }});
    registry.add({QStringLiteral("window-expert-running"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return windowContent(fixture, [&fixture](MainViewModel &model) {
                          chooseIlse(fixture, model);
                          PipelineRunner &pipeline = fixture.pipeline();
                          PipelineRunnerProbe::set(pipeline, &PipelineState::isRunning, true);
                          // A comparison is planned, and training is 42 % done with a remaining
                          // time shown.
                          PipelineRunnerProbe::set(pipeline, &PipelineState::comparePlanned, true);
                          PipelineRunnerProbe::set(pipeline, &PipelineState::currentStage, PipelineStage::train);
                          PipelineRunnerProbe::set(pipeline, &PipelineState::trainProgress, 0.42);
                          PipelineRunnerProbe::set(pipeline, &PipelineState::trainRemainingTime, QStringLiteral("1 Std. 5 Min."));
                          // Twelve sample lines fill the log of the running page.
                          pipeline.appendLog(ScreenFixture::sampleLog(12));
                      });
                  }});
    registry.add({QStringLiteral("window-expert-finished"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return windowContent(fixture, [&fixture](MainViewModel &model) {
                          chooseIlse(fixture, model);
                          PipelineRunner &pipeline = fixture.pipeline();
                          PipelineRunnerProbe::set(pipeline, &PipelineState::trainProgress, 1.0);
                          // The finished folder is the model's "coreml" folder under the fixture's
                          // work folder, matching the name "Ilse-V4".
                          PipelineRunnerProbe::set(pipeline, &PipelineState::finishedFolder, fixture.home() + QStringLiteral("/work/Ilse-V4/coreml"));
                          PipelineRunnerProbe::set(pipeline, &PipelineState::finishedModelName, QStringLiteral("Ilse-V4"));
                      });
                  }});
}

} // namespace

// The whole-window screens are registered first, then the single cards and panes.
void addExpertScreens(ScreenRegistry &registry)
{
    addWindowScreens(registry);
    registry.add({QStringLiteral("training-card"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      // No-folder mode lets the card be shown without any training data.
                      fixture.sharedFolder().setNoFolderMode(true);
                      return trainingCardPage(fixture, false);
                  }});
    registry.add({QStringLiteral("training-card-data"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return trainingCardPage(fixture, false, true);
                  }});
    registry.add({QStringLiteral("training-card-data-running"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return trainingCardPage(fixture, true, true);
                  }});
    registry.add({QStringLiteral("training-card-running"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      fixture.sharedFolder().setNoFolderMode(true);
                      return trainingCardPage(fixture, true);
                  }});
    registry.add({QStringLiteral("prerequisites-checking"), [](ScreenFixture &fixture) {
                      const QList<Requirement *> &requirements = fixture.setup().requirements();
                      // The first requirement is ready and the second still checking, while setup
                      // is left as it is.
                      requirements[0]->setStatus(RequirementStatus::ready());
                      requirements[1]->setStatus(RequirementStatus::checking());
                      return prerequisitesPage(fixture, false, true);
                  }});
    registry.add({QStringLiteral("prerequisites-summary"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return prerequisitesPage(fixture, false, false);
                  }});
    registry.add({QStringLiteral("prerequisites-full"), [](ScreenFixture &fixture) {
                      SetupManager &setup = fixture.setup();
                      const QList<Requirement *> &requirements = setup.requirements();
                      // Six statuses, one of each kind; the waiting one names the third
                      // requirement, which is the one marked missing.
                      const RequirementStatus statuses[] = {
                          RequirementStatus::ready(), RequirementStatus::ready(), RequirementStatus::missing(),
                          RequirementStatus::failed(QStringLiteral("Python 3.11 startet nicht – bitte macOS "
                                                                   "aktualisieren und erneut versuchen.")),
                          RequirementStatus::waiting(requirements[2]->title()), RequirementStatus::checking()};
                      // Only as many statuses are set as there are requirements, and never more
                      // than the six in the table.
                      for (qsizetype i = 0; i < requirements.size() && i < 6; ++i)
                          requirements[i]->setStatus(statuses[i]);
                      setup.setPendingMacOSUpdate(QStringLiteral("macOS Sonoma 14.7.1"));
                      setup.appendLog(setupLog);
                      return prerequisitesPage(fixture, false, false);
                  }});
    registry.add({QStringLiteral("prerequisites-details"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      fixture.setup().appendLog(setupLog);
                      return prerequisitesPage(fixture, true, true);
                  }});
    registry.add({QStringLiteral("folder-card-none"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return folderPage(fixture);
                  }});
    registry.add({QStringLiteral("folder-card-subfolder"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      const QString root = iCloudFolder(QStringLiteral("Talvo-Ilse"));
                      // A subfolder is chosen, and the correction note says which Mac folder is
                      // used instead.
                      fixture.sharedFolder().setFolderPath(root + QStringLiteral("/TelefonAustausch/Ilse"));
                      fixture.sharedFolder().setCorrectionNote(
                          QStringLiteral("Statt „TelefonAustausch“ wird der Mac-Ordner „Talvo-Ilse“ verwendet."));
                      return folderPage(fixture);
                  }});
    registry.add({QStringLiteral("folder-card-unshared"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      // The folder's name holds angle brackets and a long name, which the card
                      // must show as written.
                      const QString folder = ScreenFixture::userHome() + QStringLiteral("/Documents/Talvo <Wilhelmine-Augusta "
                                                                             "von Hohenzollern-Sigmaringen>");
                      // The folder is created so that the path exists.
                      QDir().mkpath(folder);
                      fixture.sharedFolder().setFolderPath(folder);
                      return folderPage(fixture);
                  }});
    registry.add({QStringLiteral("expert-setup"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(false);
                      // Setup not ready and an empty log pane.
                      return trainingPage(fixture, QString());
                  }});
    registry.add({QStringLiteral("expert-folder"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      return trainingPage(fixture, QString());
                  }});
    registry.add({QStringLiteral("expert-training"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      fixture.sharedFolder().setNoFolderMode(true);
                      PipelineRunner &pipeline = fixture.pipeline();
                      PipelineRunnerProbe::set(pipeline, &PipelineState::comparePlanned, true);
                      PipelineRunnerProbe::set(pipeline, &PipelineState::currentStage, PipelineStage::train);
                      PipelineRunnerProbe::set(pipeline, &PipelineState::trainProgress, 0.42);
                      PipelineRunnerProbe::set(pipeline, &PipelineState::trainRemainingTime, QStringLiteral("1 Std. 5 Min."));
                      // 120 lines, enough that the pane has to scroll to its end.
                      return trainingPage(fixture, ScreenFixture::sampleLog(120));
                  }});
    registry.add({QStringLiteral("expert-finished"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      fixture.sharedFolder().setNoFolderMode(true);
                      PipelineRunner &pipeline = fixture.pipeline();
                      PipelineRunnerProbe::set(pipeline, &PipelineState::trainProgress, 1.0);
                      PipelineRunnerProbe::set(pipeline, &PipelineState::finishedFolder, fixture.home() + QStringLiteral("/work/Ilse-V4/coreml"));
                      // The finished log ends with "Fertig.".
                      return trainingPage(fixture, ScreenFixture::sampleLog(30) + QStringLiteral("Fertig.\n"));
                  }});
    registry.add({QStringLiteral("expert-info-popover"), [](ScreenFixture &fixture) {
                      fixture.setSetupReady(true);
                      fixture.sharedFolder().setNoFolderMode(true);
                      auto *folderInfo = new InfoButton(QStringLiteral("Mac-Ordner"), folderCardInfoItems());
                      auto *trainingInfo = new InfoButton(QStringLiteral("Modell trainieren"), trainingCardInfoItems());
                      QWidget *page = windowPage(header(fixture), {titledCard(QStringLiteral("Mac-Ordner"), folderInfo),
                                                                   titledCard(QStringLiteral("Modell trainieren"),
                                                                              trainingInfo)});
                      // The popover is a window of its own: it is drawn onto the picture
                      // where it opens, below the training card's button.
                      auto overlay = [page, trainingInfo](QImage &picture) {
                          Popover *popover = trainingInfo->makePopover();
                          popover->fitSize();
                          const QPoint anchor = trainingInfo->mapTo(
                              page, QPoint(trainingInfo->width() / 2, trainingInfo->height()));
                          // The placement keeps the bubble inside the page's rectangle and gives
                          // the arrow's x, so the bubble is painted pointing at the button.
                          const Popover::Placement placement = Popover::place(anchor, popover->size(), page->rect());
                          const QImage bubble = popover->picture(placement.arrowX);
                          QPainter painter(&picture);
                          painter.drawImage(placement.topLeft, bubble);
                      };
                      return ScreenPage{page, overlay};
                  }});
}

} // namespace Screenshots
