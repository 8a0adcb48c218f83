/*
 * Carries out what the main window's controls ask for and turns model flags into dialogs. It
 * gathers facts from MainViewModel, the setup, the shared-folder manager and the pipeline and
 * hands them to ContentRules to choose pages, footers and whether a start is allowed. It starts
 * runs, installs and folder choices, and follows pipeline and folder signals to propose names,
 * apply sizes, rescan and scroll. A dialog is raised by setting a model flag; its change signal
 * queues a present method for the next event-loop turn, which rechecks the flag, asks, then clears
 * it. Surroundings replace memory reading, dialogs, checks and runners where set.
 */
#include "MainViewActions.h"

#include "app/DesktopNotices.h"
#include "mainwindow/ExpertHeaderContent.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/PhysicalMemory.h"
#include "platform/SoftwareUpdate.h"
#include "records/ModelFolders.h"
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/SharedFolderPaths.h"

#include <qcoro/qcorosignal.h>

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <utility>

namespace Halvora {

namespace {

const QString stopMessage = QStringLiteral(
    "Der laufende Schritt wird beendet. Was bis dahin berechnet wurde, geht verloren; ein fertiges Modell "
    "entsteht nicht. Die Aufnahmen und die bisherigen Modelle bleiben unverändert.");

Confirmation stopQuestion()
{
    // The stop question both for the stop button and for closing the window during a run.
    Confirmation question;
    question.title = QStringLiteral("Training wirklich stoppen?");
    question.detail = stopMessage;
    question.confirmButton = QStringLiteral("Training stoppen");
    question.cancelButton = QStringLiteral("Weiter trainieren");
    question.destructive = true;
    return question;
}

// Whether this change of the pipeline ended the whole run, its queued sizes included.
bool endsTheRun(const PipelineRunner &pipeline, PipelineState::Fields fields)
{
    // A changed field alone is not enough: the run counts as ended only if runIsOn() is false
    // after the change.
    return (fields & (PipelineState::Field::isRunning | PipelineState::Field::queuedSizes)) && !pipeline.runIsOn();
}

std::optional<Collection> collectionOfPerson(const QList<Collection> &collections, const QString &person)
{
    // Matches the lower-cased name against the key or the person name ignoring case; the first
    // match wins, e.g. "Anna" matches key "anna" or name "ANNA".
    for (const Collection &collection : collections) {
        if (collection.key == person.toLower() || collection.personName.compare(person, Qt::CaseInsensitive) == 0)
            return collection;
    }
    return std::nullopt;
}

TrainingSource sourceOf(const Collection &collection)
{
    QStringList packages;
    // Package paths in the collection's own order.
    for (const MireldbFile &file : collection.packages)
        packages.append(file.path);
    return TrainingSource::collection(collection.key, packages);
}

} // namespace

MainViewActions::MainViewActions(MainViewModel &model, Surroundings surroundings, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_surroundings(std::move(surroundings))
    , m_dialogs(m_surroundings.dialogs ? m_surroundings.dialogs : &standardDialogs())
{
    // An empty home in the surroundings is replaced by the machine's home folder.
    if (m_surroundings.home.isEmpty())
        m_surroundings.home = SharedFolder::homeFolder();
    // The handlers take their baselines here, before any signal can arrive.
    connectChangeHandlers();
    connectPresentations();
}

MainViewActions::~MainViewActions() = default;

// --- Derived values ---

double MainViewActions::macMemoryGiB() const
{
    const quint64 bytes = m_surroundings.physicalMemory ? m_surroundings.physicalMemory() : physicalMemory();
    // Bytes to GiB: 17179869184 bytes divided by 2^30 gives 16.0.
    return double(bytes) / double(quint64(1) << 30);
}

ContentRules::PageFacts MainViewActions::pageFacts() const
{
    ContentRules::PageFacts facts;
    facts.advancedView = m_model.advancedView();
    facts.previewGallery = m_model.previewGallery();
    facts.allReady = m_model.setup()->allReady();
    facts.folderChosen = m_model.sharedFolder()->isFolderChosen();
    facts.hasSelectedEntry = m_model.selectedCollectionEntry().has_value();
    facts.assistantActive = m_model.assistantActive();
    facts.assistantFolderConfirmed = m_model.assistantFolderConfirmed();
    facts.assistantDone = m_model.assistantDone();
    return facts;
}

ContentRules::RunFacts MainViewActions::runFacts() const
{
    const PipelineRunner &pipeline = *m_model.pipeline();
    ContentRules::RunFacts facts;
    facts.isRunning = pipeline.isRunning();
    facts.hasError = pipeline.errorMessage().has_value();
    facts.hasFinishedFolder = pipeline.finishedFolder().has_value();
    facts.hasFinishedModelName = pipeline.finishedModelName().has_value();
    facts.resultDismissed = m_model.resultDismissed();
    return facts;
}

int MainViewActions::assistantStep() const
{
    return ContentRules::assistantStep(pageFacts());
}

ContentRules::Page MainViewActions::mainPage() const
{
    return ContentRules::mainPage(pageFacts());
}

bool MainViewActions::showsStartFooter() const
{
    return ContentRules::showsStartFooter(pageFacts(), runFacts());
}

bool MainViewActions::showsStepTabs() const
{
    const ContentRules::PageFacts facts = pageFacts();
    StepTabsInputs inputs;
    inputs.assistantStep = ContentRules::assistantStep(facts);
    inputs.previewGallery = facts.previewGallery;
    inputs.allReady = facts.allReady;
    inputs.folderChosen = facts.folderChosen;
    inputs.collectionSelected = facts.hasSelectedEntry;
    inputs.advancedView = facts.advancedView;
    return Halvora::showsStepTabs(inputs);
}

QList<ModelSize> MainViewActions::sizePlan() const
{
    const std::optional<Collection> selected = m_model.selectedCollectionEntry();
    // Without a selected entry the plan is made for no devices.
    const QList<DeviceInfo> devices = selected ? m_model.sharedFolder()->sortedDeviceInfos(*selected) : QList<DeviceInfo>();
    return ContentRules::sizePlan(devices, macMemoryGiB());
}

bool MainViewActions::startAllowed() const
{
    ContentRules::StartFacts facts;
    facts.isRunning = m_model.pipeline()->isRunning();
    facts.hasExportFile = m_model.mireldbPath().has_value();
    facts.hasCollectionKey = m_model.selectedCollection().has_value();
    facts.modelName = m_model.modelName();
    facts.modelSize = m_model.modelSize();
    facts.macMemoryGiB = macMemoryGiB();
    return ContentRules::startAllowed(facts);
}

StageState MainViewActions::stageState(PipelineStage stage) const
{
    const PipelineRunner &pipeline = *m_model.pipeline();
    return Halvora::stageState(stage, pipeline.currentStage(), pipeline.finishedFolder().has_value());
}

QStringList MainViewActions::missingPrerequisites() const
{
    QList<ContentRules::RequirementLine> requirements;
    for (const Requirement *requirement : m_model.setup()->requirements())
        requirements.append({requirement->title(), requirement->status()});
    // The requirement titles and statuses are copied into plain lines for ContentRules.
    return ContentRules::missingPrerequisites(m_model.setup()->allReady(), requirements, m_model.systemChecks());
}

std::optional<QString> MainViewActions::dataProblem() const
{
    return ContentRules::dataProblem(m_model.mireldbPath().has_value(), m_model.selectedCollection().has_value(),
                                     m_model.modelName());
}

std::optional<QString> MainViewActions::phoneTargetNote() const
{
    const QStringList ids = m_model.currentDeviceIDs();
    ContentRules::TargetFacts facts;
    // A note is computed from whether the current devices have a folder and whether they are local
    // only.
    facts.hasTargetFolder = !m_model.sharedFolder()->foldersForDevices(ids).isEmpty();
    facts.localOnly = m_model.sharedFolder()->isLocalOnly(ids);
    facts.selected = m_model.selectedCollectionEntry();
    return ContentRules::phoneTargetNote(facts);
}

// --- Prerequisites ---

void MainViewActions::recheckPrerequisites()
{
    m_model.setup()->checkAll();
}

void MainViewActions::openSoftwareUpdate()
{
    if (m_surroundings.openSoftwareUpdate)
        m_surroundings.openSoftwareUpdate();
    else
        Halvora::openSoftwareUpdate();
}

// --- Support ---

QCoro::Task<void> MainViewActions::sendErrorReport()
{
    // The object can be deleted while a task waits, so every step after an await checks this
    // pointer.
    QPointer<MainViewActions> self(this);
    PipelineRunner *pipeline = m_model.pipeline();
    // A shared_ptr copy taken before the awaits keeps the desktop alive through them.
    const std::shared_ptr<Desktop> desktop = pipeline->desktop();
    const std::optional<ErrorReport::HandWork> work = co_await pipeline->sendErrorReport();
    if (!work || !self)
        co_return;
    // A reveal is considered only for the mail step with a copy; the short-circuit skips asking
    // the desktop otherwise.
    const bool copyCanBeShown =
        work->step == ErrorReport::HandWork::Step::writeMail && work->logCopy && co_await desktop->canRevealFiles();
    if (!self)
        co_return;
    const DesktopNotices::Notice notice = DesktopNotices::afterReport(*work, copyCanBeShown);
    if (!notice.offersReveal) {
        m_dialogs->alert(m_dialogParent, notice.text);
        co_return;
    }
    // Declining the question ends here without revealing.
    if (!m_dialogs->confirm(m_dialogParent, DesktopNotices::revealQuestion(notice.text)))
        co_return;
    // An alert follows only when the reveal failed and this object still exists.
    if (!co_await desktop->revealFile(*work->logCopy) && self)
        m_dialogs->alert(m_dialogParent, DesktopNotices::notShown(QStringLiteral("Die Kopie des Protokolls"), *work->logCopy));
}

QCoro::Task<void> MainViewActions::revealLogFile()
{
    QPointer<MainViewActions> self(this);
    // The path is read before awaiting, for the alert if the reveal fails.
    const std::optional<QString> log = m_model.pipeline()->logFilePath();
    if (!co_await m_model.pipeline()->revealLogFile() && self && log)
        m_dialogs->alert(m_dialogParent, DesktopNotices::notShown(QStringLiteral("Das Protokoll"), *log));
}

QCoro::Task<void> MainViewActions::revealModel(QString folder)
{
    QPointer<MainViewActions> self(this);
    if (!co_await m_model.pipeline()->desktop()->revealFile(folder) && self)
        m_dialogs->alert(m_dialogParent, DesktopNotices::notShown(QStringLiteral("Das Modell"), folder));
}

// --- Start-up and the handlers ---

QCoro::Task<void> MainViewActions::runStartupTasks()
{
    // Marked before any await, so a second showing during the checks does not start them again.
    if (m_model.hasCheckedOnce())
        co_return;
    m_model.markCheckedOnce();

    // Training data is prepared first, independent of the checks below.
    prepareTrainingData();

    // The three start together; their results are taken in this order, so the hardware
    // findings appear only once the requirement checks are done.
    SetupManager *setup = m_model.setup();
    // Each of the three tasks is replaced by the surroundings' one when set.
    QCoro::Task<void> requirements = m_surroundings.requirementChecks ? m_surroundings.requirementChecks()
                                                                      : setup->checkAll();
    QCoro::Task<QList<SystemCheck>> hardware = m_surroundings.systemChecks ? m_surroundings.systemChecks()
                                                                           : SystemCheck::run();
    QCoro::Task<void> update = m_surroundings.updateProbe ? m_surroundings.updateProbe()
                                                          : setup->checkForMacOSUpdate();
    QPointer<MainViewActions> self(this);
    co_await requirements;
    const QList<SystemCheck> checks = co_await hardware;
    // The findings reach the model only if this object survived the waits.
    if (self)
        m_model.setSystemChecks(checks);
    co_await update;
}

void MainViewActions::prepareTrainingData()
{
    // The preselection reads the people of the first scan, which may still be on the pool.
    // A connection rather than an await: a scan that never ends (the app quits first) then
    // leaves nothing suspended behind.
    SharedFolderManager &folders = *m_model.sharedFolder();
    // While a scan runs, preparation waits for its scanned signal, once.
    if (folders.isScanning()) {
        connect(&folders, &SharedFolderManager::scanned, this, &MainViewActions::prepareScannedTrainingData,
                Qt::SingleShotConnection);
        return;
    }
    prepareScannedTrainingData();
}

void MainViewActions::prepareScannedTrainingData()
{
    SharedFolderManager &folders = *m_model.sharedFolder();
    // Preselection comes first because the size, the folder tidying and the name proposal all read
    // the selection.
    m_model.preselectTrainingData(folders.collections(), folders.singleFiles());
    applyRecommendedSize();
    tidyModelFolders();
    if (m_surroundings.startDataFolder)
        m_surroundings.startDataFolder();
    else
        m_model.dataFolder()->start();
    suggestModelName();
}

void MainViewActions::applyRecommendedSize()
{
    const MainViewModel::SelectedPhones phones = m_model.selectedPhones();
    // Any new recommendation also turns on running both sizes.
    const ModelSizeRecommendation recommendation = recommendedModelSize(phones.memoryGB, phones.model, macMemoryGiB());
    m_model.setModelSize(recommendation.size);
    m_model.setRunBoth(true);
}

void MainViewActions::tidyModelFolders()
{
    const std::optional<QString> folder = m_model.sharedFolder()->folderPath();
    // Without a shared folder there is nothing to tidy.
    if (!folder)
        return;
    // A subfolder picked in place of the Mac folder is not ours to rearrange.
    if (SharedFolder::enclosingMacFolder(*folder))
        return;
    QStringList people;
    for (const Collection &collection : m_model.sharedFolder()->collections())
        people.append(collection.personName);
    // The folders are tidied against the names of all listed collections.
    ModelFolders::tidySharedFolder(*folder, people);
}

void MainViewActions::suggestModelName()
{
    proposeModelName(m_model.knownModelNames());
}

void MainViewActions::renewModelName(const QStringList &knownNames)
{
    // Renewed only while the user has kept the proposal, e.g. proposed name still set renews, a
    // name typed by hand stays.
    if (m_model.modelName() == m_proposedName)
        proposeModelName(knownNames);
}

void MainViewActions::proposeModelName(const QStringList &knownNames)
{
    QString base;
    // The selected person's name is the base, otherwise one derived from the export file; with
    // neither, the current name and the last proposal stay.
    if (const std::optional<Collection> selected = m_model.selectedCollectionEntry())
        base = selected->personName;
    else if (const std::optional<QString> file = m_model.mireldbPath())
        base = ContentRules::modelBaseFromExportFile(*file);
    else
        return;
    // Stored so renewModelName can tell whether the user has changed it.
    m_proposedName = ModelFolders::nextModelName(base, knownNames);
    m_model.setModelName(m_proposedName);
}

void MainViewActions::scrollToBottomSoon()
{
    // Listeners hear the request at once; the actual scroll follows after scrollDelay, giving the
    // page time to lay out.
    emit scrollRequested();
    QTimer::singleShot(m_surroundings.scrollDelay, this, &MainViewActions::scrollToBottom);
}

void MainViewActions::followDetails(bool opened)
{
    if (opened)
        scrollToBottomSoon();
}

void MainViewActions::checkSelectedPhone()
{
    // Once per statistics batch: one reading of the phones for both values.
    const MainViewModel::SelectedPhones phones = m_model.selectedPhones();
    // exchange stores the new reading and returns the old; only a real change applies the
    // recommendation, e.g. 6 to 8 GB does, repeated statistics for the same phone do not.
    if (std::exchange(m_phones, phones) != phones)
        applyRecommendedSize();
}

void MainViewActions::connectChangeHandlers()
{
    PipelineRunner *pipeline = m_model.pipeline();
    SharedFolderManager *folders = m_model.sharedFolder();
    // Baselines of collection keys, comparison name, review count and phones, so later signals
    // compare against the state at construction.
    m_collectionKeys.clear();
    for (const Collection &collection : folders->collections())
        m_collectionKeys.append(collection.key);
    m_comparisonName = pipeline->comparison() ? pipeline->comparison()->newName : QString();
    m_reviewCount = pipeline->reviewSentences().size();
    m_phones = m_model.selectedPhones();

    connect(pipeline, &PipelineRunner::changed, this, [this, pipeline, folders](PipelineState::Fields fields) {
        followPipeline(pipeline, folders, fields);
    });
    connect(folders, &SharedFolderManager::folderPathChanged, this, &MainViewActions::tidyModelFolders);
    // A new selection proposes a name and applies the recommended size.
    connect(&m_model, &MainViewModel::selectedCollectionChanged, this, [this] {
        suggestModelName();
        applyRecommendedSize();
    });
    // The phone's memory and model are read from the collection, its packages and its
    // device files.
    connect(&m_model, &MainViewModel::selectedCollectionEntryChanged, this, &MainViewActions::checkSelectedPhone);
    connect(folders, &SharedFolderManager::packageStatsChanged, this, &MainViewActions::checkSelectedPhone);
    connect(folders, &SharedFolderManager::deviceReportsChanged, this, &MainViewActions::checkSelectedPhone);
    connect(&m_model, &MainViewModel::mireldbPathChanged, this, &MainViewActions::suggestModelName);
    connect(folders, &SharedFolderManager::collectionsChanged, this, [this, folders] {
        QStringList keys;
        for (const Collection &collection : folders->collections())
            keys.append(collection.key);
        // A collections signal with the same keys in the same order changes nothing.
        if (keys == m_collectionKeys)
            return;
        m_collectionKeys = keys;
        suggestModelName();
    });
}

void MainViewActions::followPipeline(PipelineRunner *pipeline, SharedFolderManager *folders,
                                     PipelineState::Fields fields)
{
    using Field = PipelineState::Field;
    // What ends a run, fills the result or reports on it moves the page to its bottom.
    if (fields & (Field::currentStage | Field::finishedFolder | Field::exportedToSharedFolder | Field::isRunning
                  | Field::errorMessage | Field::wasCancelled | Field::plateauHint | Field::practicePublished
                  | Field::saveError))
        scrollToBottomSoon();
    // A finished model takes its name, so the next run gets a new proposal.
    if (fields.testFlag(Field::finishedFolder) && pipeline->finishedFolder())
        suggestModelName();
    // A run imports packages, places models and writes the history: every screen reads them anew.
    if (fields.testFlag(Field::isRunning) && !pipeline->isRunning())
        folders->refresh();
    if (fields.testFlag(Field::comparison)) {
        const QString name = pipeline->comparison() ? pipeline->comparison()->newName : QString();
        // Scrolls only when the comparison's new name actually changed.
        if (name != m_comparisonName) {
            m_comparisonName = name;
            scrollToBottomSoon();
        }
    }
    if (fields.testFlag(Field::reviewSentences)) {
        const qsizetype count = pipeline->reviewSentences().size();
        // Scrolls only when the number of review sentences changed.
        if (count != m_reviewCount) {
            m_reviewCount = count;
            scrollToBottomSoon();
        }
    }
    // A close the user confirmed waits here until the whole run has ended.
    if (m_closeAfterRun && endsTheRun(*pipeline, fields))
        closeWindow();
}

// --- Training ---

std::optional<TrainingSource> MainViewActions::currentTrainingSource() const
{
    // A selected collection takes precedence over an export file.
    if (const std::optional<Collection> selected = m_model.selectedCollectionEntry())
        return sourceOf(*selected);
    if (const std::optional<QString> file = m_model.mireldbPath())
        return TrainingSource::file(*file);
    return std::nullopt;
}

void MainViewActions::refuseStart()
{
    QString why = dataProblem().value_or(QString());
    // With a collection key selected but no entry for it, the collection has vanished, so the
    // not-found text replaces dataProblem's text; an empty text gets it too.
    if (why.isEmpty() || m_model.selectedCollection())
        why = QStringLiteral("Die gewählte Sammlung ist im Mac-Ordner nicht mehr zu finden – bitte oben eine "
                             "Sammlung oder Datei auswählen.");
    m_dialogs->alert(m_dialogParent, AlertText{QStringLiteral("Training kann nicht starten"), why});
}

void MainViewActions::startTraining()
{
    const std::optional<TrainingSource> source = currentTrainingSource();
    if (!source) {
        refuseStart();
        return;
    }
    // The start is noted at once; the run itself begins on the next turn.
    m_model.noteTrainingStart();
    // The source is copied now; the name and size are read when the run begins.
    QTimer::singleShot(0, this, [this, source = *source] {
        // Name and size as they are when the run begins.
        m_model.pipeline()->run(source, m_model.modelName(), m_model.modelSize(), RunKind::full);
    });
}

void MainViewActions::startPlannedTraining()
{
    const std::optional<TrainingSource> source = currentTrainingSource();
    if (!source) {
        refuseStart();
        return;
    }
    m_model.noteTrainingStart();
    const QList<ModelSize> plan = sizePlan();
    // Both sizes run only with run-both on and at least two in the plan; e.g. plan [small, turbo]
    // runs both, plan [base] runs just the chosen size.
    const QList<ModelSize> sizes = m_model.runBoth() && plan.size() >= 2 ? plan : QList<ModelSize>{m_model.modelSize()};
    QTimer::singleShot(0, this, [this, source = *source, sizes] {
        if (m_surroundings.runQueuedSizes)
            m_surroundings.runQueuedSizes(source, m_model.modelName(), sizes);
        else
            m_model.pipeline()->runQueuedSizes(source, m_model.modelName(), sizes);
    });
}

TrainingSource MainViewActions::conversionSource(const QString &modelName) const
{
    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(modelName);
    // The version is split off the name; a name that does not split is used whole as the person.
    const QString person = split ? split->name : modelName;
    // The person's listed collection gives the packages for the conversion.
    if (const std::optional<Collection> own = collectionOfPerson(m_model.sharedFolder()->collections(), person))
        return sourceOf(*own);
    // Without a listed collection the model is converted for no phone in particular.
    return TrainingSource::collection(person.toLower(), {});
}

void MainViewActions::convertSavedModel(const QString &modelName, ModelSize size)
{
    m_model.noteTrainingStart();
    const TrainingSource source = conversionSource(modelName);
    QTimer::singleShot(0, this, [this, source, modelName, size] {
        // A convert-only run with the saved model's name and the requested size.
        m_model.pipeline()->run(source, modelName, size, RunKind::convertOnly);
    });
}

// --- Toolchain ---

void MainViewActions::startInstall(const std::function<void()> &preAction)
{
    // With a pending system update not yet accepted, the install is handed to the model to hold;
    // presentUpdateFirst runs it if the user chooses to install.
    if (m_model.setup()->pendingMacOSUpdate() && !m_model.updateWarningAccepted()) {
        m_model.holdBackInstall([this, preAction] { runInstall(preAction); });
        return;
    }
    runInstall(preAction);
}

void MainViewActions::runInstall(const std::function<void()> &preAction)
{
    // The optional pre-action runs before the missing parts are installed.
    if (preAction)
        preAction();
    m_model.setup()->installMissing();
}

// --- Folder choice ---

QString MainViewActions::iCloudDriveFolder() const
{
    // The iCloud Drive folder under the home folder.
    return m_surroundings.home + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs");
}

void MainViewActions::chooseMacFolder(NewFolder newFolder)
{
    FolderRequest request;
    request.message = QStringLiteral(
        "Wähle den Ordner, den das Telefon in der Talvo-App unter „Cloud-Abgleich“ als Mac-Ordner nutzt.");
    request.prompt = QStringLiteral("Profil öffnen");
    // Only an offered new folder lets the dialog create folders.
    request.canCreateFolders = newFolder == NewFolder::offered;
    const std::optional<QString> current = m_model.sharedFolder()->folderPath();
    // An existing current folder starts the dialog in its parent; otherwise the iCloud Drive
    // folder if present; otherwise the dialog's default.
    if (current && QFileInfo(*current).isDir())
        request.startFolder = QFileInfo(*current).absolutePath();
    else if (QFileInfo(iCloudDriveFolder()).isDir())
        request.startFolder = iCloudDriveFolder();
    const std::optional<QString> chosen = m_dialogs->chooseFolder(m_dialogParent, request);
    if (!chosen || chosen->isEmpty())
        return;
    // The empty-folder check is skipped for an offered new folder and when no folder is chosen
    // yet.
    const bool skipEmptyCheck = newFolder == NewFolder::offered || !m_model.sharedFolder()->folderPath();
    applyFolderChoice(*chosen, skipEmptyCheck ? EmptyFolderCheck::skip : EmptyFolderCheck::ask);
}

void MainViewActions::applyFolderChoice(const QString &folder, EmptyFolderCheck emptyCheck)
{
    // Checks run in order: wrong folder, sharing warning, empty folder (when asked), then whether
    // it looks like a Mac folder; each problem is handed to the model, which presents it.
    if (const std::optional<QString> hint = SharedFolder::wrongFolderHint(folder, m_surroundings.home)) {
        m_model.setFolderChoiceProblem(hint);
        return;
    }
    if (const std::optional<QString> warning = SharedFolder::sharingFolderWarning(folder)) {
        m_model.setFolderChoiceProblem(warning);
        return;
    }
    // The checks look at the Mac folder that encloses the choice, while the chosen folder itself
    // is adopted.
    const QString macFolder = SharedFolder::macFolderOf(folder);
    if (emptyCheck == EmptyFolderCheck::ask && !SharedFolder::hasPhoneData(macFolder)) {
        m_model.askAboutEmptyFolder(SharedFolder::readablePath(macFolder, m_surroundings.home));
        return;
    }
    if (SharedFolder::looksLikeMacFolder(macFolder)) {
        adoptFolder(folder);
        return;
    }
    // A folder that does not look like a Mac folder asks whether to use it unshared.
    m_model.askAboutUnsharedFolder(folder);
}

QCoro::Task<void> MainViewActions::adoptFolder(QString folder)
{
    SharedFolderManager &folders = *m_model.sharedFolder();
    // The previous folder, selection and collection count are kept to roll back.
    const std::optional<QString> previous = folders.folderPath();
    const std::optional<QString> previousSelection = m_model.selectedCollection();
    const qsizetype previousCount = folders.collections().size();

    const SharedFolderManager::FolderChange change = folders.chooseFolder(folder);
    if (change.refused()) {
        // A refused folder's reason goes to the model as the choice's problem.
        m_model.setFolderChoiceProblem(change.reason);
        co_return;
    }
    const QString macFolder = SharedFolder::macFolderOf(folder);
    // The collections below are the new folder's only once its scan is taken over.
    QPointer<MainViewActions> self(this);
    if (folders.isScanning())
        co_await qCoro(&folders, &SharedFolderManager::scanned);
    if (!self)
        co_return;

    // Rolls back when collections existed before, the new folder has none and it differs from the
    // old one: the old folder and selection come back and the profile is reported as added without
    // data.
    if (previousCount > 0 && folders.collections().isEmpty() && previous
        && !SharedFolder::isSameFile(*previous, macFolder)) {
        QStringList names;
        for (const KnownPerson &person : folders.knownPeople()) {
            if (SharedFolder::isSameFile(person.folder, macFolder))
                names.append(person.name);
        }
        folders.chooseFolder(*previous);
        if (previousSelection)
            m_model.selectCollection(previousSelection);
        // Names of known people whose folder is the new one joined with " und ", e.g. "Anna und
        // Ben"; with none, a generic profile name.
        m_model.setAddedWithoutData(MainViewModel::AddedProfile{
            names.isEmpty() ? QStringLiteral("Das Profil") : names.join(QStringLiteral(" und ")),
            SharedFolder::readablePath(macFolder, m_surroundings.home)});
        co_return;
    }
    // On success the picker closes and a collection of the new folder is selected.
    m_model.setShowPeoplePicker(false);
    selectCollectionForFolder(macFolder);
}

void MainViewActions::selectCollectionForFolder(const QString &folder)
{
    SharedFolderManager &folders = *m_model.sharedFolder();
    std::optional<QString> key;
    // Only the first known person whose folder matches is considered; the search stops after it
    // either way.
    for (const KnownPerson &person : folders.knownPeople()) {
        if (!SharedFolder::isSameFile(person.folder, folder))
            continue;
        const QString lower = person.name.toLower();
        for (const Collection &collection : folders.collections()) {
            // That person's lower-cased name must be a collection key to be chosen.
            if (collection.key == lower) {
                key = lower;
                break;
            }
        }
        break;
    }
    // Otherwise the first collection is selected, if any.
    if (!key && !folders.collections().isEmpty())
        key = folders.collections().first().key;
    if (key)
        m_model.selectCollection(key);
    // The folder counts as confirmed even when no collection could be selected.
    m_model.setAssistantFolderConfirmed(true);
}

void MainViewActions::followMovedFolder()
{
    SharedFolderManager &folders = *m_model.sharedFolder();
    const std::optional<MoveNote::Content> note = folders.moveNote();
    // Without a move note there is nothing to follow.
    if (!note)
        return;
    // A folder the note names is taken without asking only when it passes the checks a
    // folder chosen by hand must pass; otherwise the user picks it.
    if (const std::optional<QString> named = SharedFolder::folderForReadablePath(note->newPath, m_surroundings.home)) {
        if (!SharedFolder::wrongFolderHint(*named, m_surroundings.home) && !SharedFolder::sharingFolderWarning(*named)) {
            folders.followMove(*named);
            return;
        }
    }
    FolderRequest request;
    request.message = QStringLiteral("Wähle den neuen Ordner: ") + note->newPath;
    request.prompt = QStringLiteral("Dorthin folgen");
    request.startFolder = iCloudDriveFolder();
    // Following a move never creates folders.
    request.canCreateFolders = false;
    const std::optional<QString> chosen = m_dialogs->chooseFolder(m_dialogParent, request);
    if (!chosen || chosen->isEmpty())
        return;
    if (const std::optional<QString> hint = SharedFolder::wrongFolderHint(*chosen, m_surroundings.home)) {
        m_model.setFolderChoiceProblem(hint);
        return;
    }
    if (const std::optional<QString> warning = SharedFolder::sharingFolderWarning(*chosen)) {
        m_model.setFolderChoiceProblem(warning);
        return;
    }
    // The chosen folder passes the same checks before it is followed; a refusal becomes the
    // choice's problem.
    const SharedFolderManager::FolderChange change = folders.followMove(*chosen);
    if (change.refused())
        m_model.setFolderChoiceProblem(change.reason);
}

void MainViewActions::backToOtherProfile()
{
    const QList<KnownPerson> others = m_model.otherPeopleWithData();
    // Without other people with data nothing changes.
    if (others.isEmpty())
        return;
    // The first other person is selected and the assistant left; with more than one, the picker
    // opens so the user can change that choice.
    m_model.selectPerson(others.first().id());
    m_model.setAssistantActive(false);
    m_model.setAssistantFolderConfirmed(false);
    if (others.size() > 1)
        m_model.setShowPeoplePicker(true);
}

// --- The add-profile sheet ---

QStringList MainViewActions::addProfileKnownFolders() const
{
    QStringList known;
    for (const KnownPerson &person : m_model.sharedFolder()->knownPeople())
        known.append(person.folder);
    // The current shared folder is added after the known people's folders; duplicates stay.
    if (const std::optional<QString> folder = m_model.sharedFolder()->folderPath())
        known.append(*folder);
    return known;
}

void MainViewActions::useProfileFolder(const QString &folder)
{
    m_model.setShowAddProfile(false);
    // The sheet closes first; the choice runs after sheetDelay, so another dialog opens only once
    // the sheet has gone.
    QTimer::singleShot(m_surroundings.sheetDelay, this, [this, folder] { applyFolderChoice(folder, EmptyFolderCheck::ask); });
}

void MainViewActions::chooseProfileFolderMyself()
{
    m_model.setShowAddProfile(false);
    QTimer::singleShot(m_surroundings.sheetDelay, this, [this] { chooseMacFolder(NewFolder::notOffered); });
}

void MainViewActions::cancelAddProfile()
{
    m_model.setShowAddProfile(false);
}

void MainViewActions::useFoundFolder(const QString &folder)
{
    // The assistant is turned on before the found folder is checked.
    m_model.setAssistantActive(true);
    applyFolderChoice(folder, EmptyFolderCheck::ask);
}

// --- Dialogs ---

void MainViewActions::later(void (MainViewActions::*present)())
{
    // Queued, so the present method runs on the next turn after the signal handler returns; it
    // rechecks its flag because it may have been cleared meanwhile.
    QMetaObject::invokeMethod(this, present, Qt::QueuedConnection);
}

void MainViewActions::connectPresentations()
{
    // Only a flag turning true queues a dialog; clearing it queues nothing.
    connect(&m_model, &MainViewModel::showStopConfirmationChanged, this, [this] {
        if (m_model.showStopConfirmation())
            later(&MainViewActions::presentStopConfirmation);
    });
    connect(&m_model, &MainViewModel::showResetConfirmationChanged, this, [this] {
        if (m_model.showResetConfirmation())
            later(&MainViewActions::presentResetConfirmation);
    });
    connect(&m_model, &MainViewModel::showUpdateFirstChanged, this, [this] {
        if (m_model.showUpdateFirst())
            later(&MainViewActions::presentUpdateFirst);
    });
    connect(&m_model, &MainViewModel::addedWithoutDataChanged, this, [this] {
        if (m_model.addedWithoutData())
            later(&MainViewActions::presentAddedWithoutData);
    });
    connect(&m_model, &MainViewModel::pendingFolderStepChanged, this, [this] {
        if (m_model.pendingFolderStep())
            later(&MainViewActions::presentFolderStep);
    });
    connect(&m_model, &MainViewModel::folderChoiceProblemChanged, this, [this] {
        if (m_model.folderChoiceProblem())
            later(&MainViewActions::presentFolderProblem);
    });
    connect(&m_model, &MainViewModel::showPickerChanged, this, [this] {
        if (m_model.showPicker())
            later(&MainViewActions::presentPicker);
    });
}

MainViewActions::StopAnswer MainViewActions::askToStop()
{
    PipelineRunner *pipeline = m_model.pipeline();
    // Without a run nothing is asked.
    if (!pipeline->runIsOn()) {
        m_stopQuestion = false;
        return StopAnswer::runEnded;
    }
    // Marks the open question so mayCloseWindow does not queue another.
    m_stopQuestion = true;
    // The question is about the whole run with its queued sizes: it goes only when all of
    // it has ended while it was open.
    const Confirmation question = stopQuestion();
    bool ended = false;
    // While confirm() waits, a run end withdraws the question and sets ended; the handler refers
    // to the local flag, so it is disconnected before returning.
    const QMetaObject::Connection ending = connect(
        pipeline, &PipelineRunner::changed, this, [this, pipeline, question, &ended](PipelineState::Fields fields) {
            if (!endsTheRun(*pipeline, fields))
                return;
            ended = true;
            m_dialogs->withdraw(question);
        });
    const bool stop = m_dialogs->confirm(m_dialogParent, question);
    disconnect(ending);
    m_stopQuestion = false;
    // An ended run wins over whatever button was pressed.
    if (ended)
        return StopAnswer::runEnded;
    return stop ? StopAnswer::stop : StopAnswer::keepRunning;
}

void MainViewActions::presentStopConfirmation()
{
    if (!m_model.showStopConfirmation())
        return;
    const StopAnswer answer = askToStop();
    // The flag is cleared after asking; only a stop answer cancels the run.
    m_model.setShowStopConfirmation(false);
    if (answer == StopAnswer::stop)
        m_model.pipeline()->cancel();
}

bool MainViewActions::mayCloseWindow()
{
    // Without a run the window closes at once.
    if (!m_model.pipeline()->runIsOn())
        return true;
    // Asked on the next turn, outside the window's close: a close that comes while the
    // question is open or due, or while a confirmed close waits, changes nothing.
    if (!m_stopQuestion && !m_closeAfterRun) {
        m_stopQuestion = true;
        later(&MainViewActions::presentCloseQuestion);
    }
    // The close is refused now; closeWindow closes it later if the user agrees.
    return false;
}

void MainViewActions::presentCloseQuestion()
{
    PipelineRunner *pipeline = m_model.pipeline();
    const StopAnswer answer = askToStop();
    if (answer == StopAnswer::keepRunning)
        return;
    // A run that ended while the question was open just closes.
    if (answer == StopAnswer::stop)
        pipeline->cancel();
    // The stop ends the run's child processes first; the window closes after that. Once
    // the run has ended, the close the person asked for goes on at once.
    m_closeAfterRun = true;
    if (!pipeline->runIsOn())
        closeWindow();
}

void MainViewActions::closeWindow()
{
    // Cleared first so followPipeline does not close the window a second time.
    m_closeAfterRun = false;
    // Without a dialog parent there is no window to close.
    if (m_dialogParent)
        m_dialogParent->window()->close();
}

void MainViewActions::presentResetConfirmation()
{
    if (!m_model.showResetConfirmation())
        return;
    Confirmation question;
    question.title = QStringLiteral("Eigene Umgebungen zurücksetzen?");
    question.detail = QStringLiteral("Löscht die von dieser App selbst eingerichteten Python-Umgebungen (nicht schon "
                                     "vorhandene, von Hand eingerichtete). Müssen danach neu heruntergeladen werden "
                                     "(kann dauern).");
    question.confirmButton = QStringLiteral("Zurücksetzen");
    question.cancelButton = QStringLiteral("Abbrechen");
    question.destructive = true;
    const bool reset = m_dialogs->confirm(m_dialogParent, question);
    m_model.setShowResetConfirmation(false);
    // Resets only on confirmation; the flag is cleared either way.
    if (reset)
        m_model.setup()->resetOwnEnvironments();
}

void MainViewActions::presentUpdateFirst()
{
    if (!m_model.showUpdateFirst())
        return;
    Confirmation question;
    question.title = QStringLiteral("Zuerst macOS aktualisieren?");
    // Names the pending version, or a general phrase when none is known.
    question.detail = QStringLiteral("Für diesen Mac gibt es ein Update auf ")
        + m_model.setup()->pendingMacOSUpdate().value_or(QStringLiteral("eine neuere macOS-Version"))
        + QStringLiteral(". Ohne dieses Update kann es sein, dass Python 3.11 nicht startet. Am besten jetzt "
                         "aktualisieren, den Mac neu starten und danach hier weitermachen.");
    question.confirmButton = QStringLiteral("Trotzdem installieren");
    question.cancelButton = QStringLiteral("Softwareupdate öffnen");
    const bool install = m_dialogs->confirm(m_dialogParent, question);
    m_model.setShowUpdateFirst(false);
    // The held install is taken on either answer, so it never lingers; it runs only when the user
    // chooses to install.
    const MainViewModel::Action start = m_model.takePendingInstallStart();
    if (install) {
        m_model.acceptUpdateWarning();
        if (start)
            start();
        return;
    }
    // The cancel button opens the system's software update.
    openSoftwareUpdate();
}

void MainViewActions::presentAddedWithoutData()
{
    const std::optional<MainViewModel::AddedProfile> added = m_model.addedWithoutData();
    if (!added)
        return;
    m_dialogs->alert(m_dialogParent,
                     AlertText{QStringLiteral("„") + added->name + QStringLiteral("“ ist hinzugefügt"),
                               QStringLiteral("Im Ordner „") + added->path
                                   + QStringLiteral("“ sind noch keine Aufnahmen. Schick sie in der Talvo-App auf "
                                                    "dem iPhone an den Mac. Danach kannst du für ")
                                   + added->name + QStringLiteral(" trainieren.")});
    // Cleared after the alert, so a later addition can show again.
    m_model.setAddedWithoutData(std::nullopt);
}

void MainViewActions::presentFolderStep()
{
    const std::optional<MainViewModel::FolderStep> step = m_model.pendingFolderStep();
    if (!step)
        return;
    // Two kinds: a folder that is not shared asks whether to use it; otherwise no phone has
    // reported in the folder yet.
    if (step->kind == MainViewModel::FolderStep::Kind::notShared) {
        Confirmation question;
        question.title = QStringLiteral("Dieser Ordner ist nicht geteilt");
        question.detail = QStringLiteral("Dieser Ordner liegt nur auf diesem Mac. Das iPhone kann ihn nicht sehen. "
                                         "Trainingsdaten kommen dann per AirDrop, das Modell gibst du von Hand weiter.");
        question.confirmButton = QStringLiteral("Trotzdem verwenden");
        question.cancelButton = QStringLiteral("Anderen wählen …");
        const bool use = m_dialogs->confirm(m_dialogParent, question);
        m_model.setPendingFolderStep(std::nullopt);
        // The pending folder is taken on every path, so it does not carry over to the next step.
        const std::optional<QString> folder = m_model.takePendingFolder();
        if (use) {
            if (folder)
                adoptFolder(*folder);
            return;
        }
        // Choosing another folder is deferred to the next turn, after this dialog.
        QTimer::singleShot(0, this, [this] { chooseMacFolder(NewFolder::notOffered); });
        return;
    }

    const QString base = QStringLiteral("In „") + step->path
        + QStringLiteral("“ hat sich noch kein Telefon gemeldet. Wähle diesen Ordner zuerst auf dem Telefon als "
                         "Mac-Ordner. Sobald es dort abgeglichen hat, kannst du das Profil hier hinzufügen.");
    const QString title = QStringLiteral("Hier liegt noch kein Profil");
    std::optional<PhoneFolder> candidate;
    // The first found folder that is not a general place is offered instead.
    for (const PhoneFolder &found : m_model.folderSearch()->otherFolders(std::nullopt)) {
        if (!found.generalPlace) {
            candidate = found;
            break;
        }
    }
    // With no candidate, a plain alert explains the step and the pending state is cleared.
    if (!candidate) {
        m_dialogs->alert(m_dialogParent, AlertText{title, base});
        m_model.setPendingFolderStep(std::nullopt);
        m_model.takePendingFolder();
        return;
    }
    Confirmation question;
    question.title = title;
    question.detail = base + QStringLiteral("\n\nGefunden hat die App den Ordner von ")
        + candidate->names.join(QStringLiteral(" und ")) + QStringLiteral(": ") + candidate->readablePath
        + QLatin1Char('.');
    question.confirmButton = QStringLiteral("Diesen nehmen");
    question.cancelButton = QStringLiteral("OK");
    const bool take = m_dialogs->confirm(m_dialogParent, question);
    m_model.setPendingFolderStep(std::nullopt);
    m_model.takePendingFolder();
    // The offered folder goes through the full folder checks.
    if (take)
        applyFolderChoice(candidate->path, EmptyFolderCheck::ask);
}

void MainViewActions::presentFolderProblem()
{
    const std::optional<QString> problem = m_model.folderChoiceProblem();
    if (!problem)
        return;
    m_dialogs->alert(m_dialogParent, AlertText{QStringLiteral("Das ist nicht der Mac-Ordner"), *problem});
    // Cleared after the alert, so the same problem can be reported again later.
    m_model.setFolderChoiceProblem(std::nullopt);
}

void MainViewActions::presentPicker()
{
    if (!m_model.showPicker())
        return;
    const MainViewModel::PickerKind kind = m_model.pickerKind();
    std::optional<QString> chosen;
    // Folder pickers for the shared folder, a new person and the export destination; a file picker
    // otherwise. Only the export destination may create folders.
    if (MainViewModel::picksFolders(kind)) {
        FolderRequest request;
        request.canCreateFolders = kind == MainViewModel::PickerKind::exportDestination;
        // Folder pickers start in the shared folder, or the home folder without one.
        request.startFolder = m_model.sharedFolder()->folderPath().value_or(m_surroundings.home);
        chosen = m_dialogs->chooseFolder(m_dialogParent, request);
    } else {
        chosen = m_dialogs->chooseFile(m_dialogParent, m_surroundings.home);
    }
    // The flag is cleared before acting, also when the user cancels.
    m_model.setShowPicker(false);
    if (!chosen || chosen->isEmpty())
        return;
    switch (kind) {
    case MainViewModel::PickerKind::sharedFolder:
    case MainViewModel::PickerKind::newPersonFolder:
        applyFolderChoice(*chosen, EmptyFolderCheck::ask);
        return;
    case MainViewModel::PickerKind::mireldbImport:
        m_model.chooseExportFile(*chosen);
        return;
    case MainViewModel::PickerKind::exportDestination:
        exportFinishedModelTo(*chosen);
        return;
    }
}

QCoro::Task<void> MainViewActions::exportFinishedModelTo(QString folder)
{
    // The runner is watched too, as it can be deleted while the export waits.
    QPointer<PipelineRunner> pipeline = m_model.pipeline();
    QPointer<MainViewActions> self(this);
    const ModelPlacement::Outcome outcome = co_await pipeline->exportFinishedModel(folder);
    if (!pipeline)
        co_return;
    if (outcome.error) {
        // An error is shown in the pipeline's save outcome and ends the export.
        pipeline->showSaveOutcome(outcome.error);
        co_return;
    }
    // A placed folder is watched for its upload.
    if (!outcome.placedFolder.isEmpty())
        pipeline->watchUpload(outcome.placedFolder);
    pipeline->showSaveOutcome(std::nullopt);
    // The folder is revealed only while a finished model name exists and this object still exists.
    if (!pipeline->finishedModelName() || !self)
        co_return;
    // The injected revealer when set, otherwise the folder is opened through the desktop.
    if (m_surroundings.revealInFileManager)
        m_surroundings.revealInFileManager(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

} // namespace Halvora
