/*
 * Holds the main window's state: the chosen training data, the model name and size, the dialog and
 * sheet flags, and the pending folder and install steps. It also derives the values the screens
 * show from the shared folder, the pipeline and the settings. Every setter passes its field and
 * its change signal to assignIfChanged through assign. Derived values are computed again on each
 * call from the services and the MainViewData functions, and none are cached. The advanced-view
 * and preview-gallery flags live in Settings and reach listeners through its signals.
 */
#include "MainViewModel.h"

#include "MainViewData.h"
#include "platform/PropertyHelpers.h"
#include "records/ModelFolders.h"
#include "records/TrainingHistory.h"
#include "sharedfolder/ModelLookups.h"
#include "sharedfolder/SharedFolderPaths.h"

#include <algorithm>
#include <utility>

namespace Halvora {

QString MainViewModel::FolderStep::id() const
{
    // Any kind other than empty yields "notShared".
    return kind == Kind::empty ? QStringLiteral("empty") : QStringLiteral("notShared");
}

MainViewModel::MainViewModel(const Services &services, QObject *parent)
    : QObject(parent)
    , m_setup(services.setup)
    , m_pipeline(services.pipeline)
    , m_modelCopies(services.modelCopies)
    , m_sharedFolder(services.sharedFolder)
    , m_dataFolder(services.dataFolder)
    , m_settings(services.settings)
    , m_makeFolderSearch(services.makeFolderSearch)
    , m_modelSize(modelSizeFromString(services.settings.modelSize()).value_or(ModelSize::base))
{
    // Two separate searches are kept, one for the folder card and one for the add-profile sheet.
    // openAddProfile replaces only the second.
    m_folderSearch = makeFolderSearch();
    m_profileSearch = makeFolderSearch();
    // selectedCollectionEntry depends on both the selected key and the shared folder's collection
    // list, so a change to either signals it.
    connect(this, &MainViewModel::selectedCollectionChanged, this, &MainViewModel::selectedCollectionEntryChanged);
    connect(&m_sharedFolder, &SharedFolderManager::collectionsChanged, this,
            &MainViewModel::selectedCollectionEntryChanged);
    connect(&m_settings, &Settings::advancedViewChanged, this, &MainViewModel::advancedViewChanged);
    connect(&m_settings, &Settings::previewGalleryChanged, this, &MainViewModel::previewGalleryChanged);
}

MainViewModel::~MainViewModel() = default;

FolderSearch *MainViewModel::makeFolderSearch()
{
    // An injected factory takes precedence. Otherwise a plain FolderSearch is created with this
    // object as its Qt parent.
    return m_makeFolderSearch ? m_makeFolderSearch(this) : new FolderSearch(this);
}

template<typename T>
void MainViewModel::assign(T &field, const T &value, void (MainViewModel::*changed)())
{
    assignIfChanged(field, value, this, changed);
}

// --- Start-up ---

void MainViewModel::markCheckedOnce()
{
    assign(m_hasCheckedOnce, true, &MainViewModel::hasCheckedOnceChanged);
}

void MainViewModel::setSystemChecks(const QList<SystemCheck> &checks)
{
    assign(m_systemChecks, checks, &MainViewModel::systemChecksChanged);
}

// --- The training data ---

void MainViewModel::setMireldbPath(const OptionalText &path)
{
    assign(m_mireldbPath, path, &MainViewModel::mireldbPathChanged);
}

void MainViewModel::setSelectedCollection(const OptionalText &key)
{
    assign(m_selectedCollection, key, &MainViewModel::selectedCollectionChanged);
}

void MainViewModel::chooseExportFile(const QString &path)
{
    // Setting the file and then clearing the collection leaves exactly one source of training data
    // chosen. selectCollection does the mirror image.
    setMireldbPath(path);
    setSelectedCollection(std::nullopt);
}

void MainViewModel::selectCollection(const OptionalText &key)
{
    // An absent key is ignored, so the current selection stays rather than being cleared.
    if (!key)
        return;
    setSelectedCollection(key);
    setMireldbPath(std::nullopt);
}

void MainViewModel::preselectTrainingData(const QList<Collection> &collections, const QList<MireldbFile> &singleFiles)
{
    // Preselection only fills an empty choice, so a collection or file already picked is kept.
    // Collections are preferred over single files: with no collections and two files, the first
    // file's path is chosen.
    if (m_selectedCollection || m_mireldbPath)
        return;
    if (!collections.isEmpty())
        setSelectedCollection(collections.first().key);
    else if (!singleFiles.isEmpty())
        setMireldbPath(singleFiles.first().path);
}

std::optional<Collection> MainViewModel::selectedCollectionEntry() const
{
    return MainViewData::collectionWithKey(m_sharedFolder.collections(), m_selectedCollection);
}

// --- Name and size ---

void MainViewModel::setModelName(const QString &name)
{
    assign(m_modelName, name, &MainViewModel::modelNameChanged);
}

void MainViewModel::setModelSize(ModelSize size)
{
    assign(m_modelSize, size, &MainViewModel::modelSizeChanged);
}

void MainViewModel::setRunBoth(bool on)
{
    assign(m_runBoth, on, &MainViewModel::runBothChanged);
}

// --- The file picker ---

void MainViewModel::openPicker(PickerKind kind)
{
    assign(m_pickerKind, kind, &MainViewModel::pickerKindChanged);
    setShowPicker(true);
}

void MainViewModel::setShowPicker(bool on)
{
    assign(m_showPicker, on, &MainViewModel::showPickerChanged);
}

// --- Folder choice ---

void MainViewModel::setFolderChoiceProblem(const OptionalText &problem)
{
    assign(m_folderChoiceProblem, problem, &MainViewModel::folderChoiceProblemChanged);
}

void MainViewModel::setPendingFolder(const OptionalText &folder)
{
    assign(m_pendingFolder, folder, &MainViewModel::pendingFolderChanged);
}

void MainViewModel::askAboutEmptyFolder(const QString &readablePath)
{
    // The empty-folder question carries the readable path in its step and holds no pending folder.
    // The unshared-folder question keeps the folder, to be fetched later through
    // takePendingFolder.
    setPendingFolder(std::nullopt);
    setPendingFolderStep(FolderStep::empty(readablePath));
}

void MainViewModel::askAboutUnsharedFolder(const QString &folder)
{
    setPendingFolder(folder);
    setPendingFolderStep(FolderStep::notShared());
}

MainViewModel::OptionalText MainViewModel::takePendingFolder()
{
    // The folder is returned and the field is cleared, so a second call gives nothing.
    OptionalText folder = m_pendingFolder;
    setPendingFolder(std::nullopt);
    return folder;
}

void MainViewModel::setPendingFolderStep(const OptionalFolderStep &step)
{
    assign(m_pendingFolderStep, step, &MainViewModel::pendingFolderStepChanged);
}

// --- Profiles ---

void MainViewModel::openAddProfile()
{
    FolderSearch *old = m_profileSearch;
    m_profileSearch = makeFolderSearch();
    // profileSearchChanged is emitted before the old search is scheduled for deletion, so
    // listeners can move to the new search first.
    emit profileSearchChanged();
    // The sheet of the old search may still be closing.
    if (old)
        old->deleteLater();
    setShowAddProfile(true);
}

void MainViewModel::setShowAddProfile(bool on)
{
    assign(m_showAddProfile, on, &MainViewModel::showAddProfileChanged);
}

void MainViewModel::setAddedWithoutData(const OptionalAddedProfile &profile)
{
    assign(m_addedWithoutData, profile, &MainViewModel::addedWithoutDataChanged);
}

void MainViewModel::setShowPeoplePicker(bool on)
{
    assign(m_showPeoplePicker, on, &MainViewModel::showPeoplePickerChanged);
}

// --- Prerequisites ---

void MainViewModel::setShowResetConfirmation(bool on)
{
    assign(m_showResetConfirmation, on, &MainViewModel::showResetConfirmationChanged);
}

void MainViewModel::setShowRequirementDetails(bool on)
{
    assign(m_showRequirementDetails, on, &MainViewModel::showRequirementDetailsChanged);
}

void MainViewModel::setShowSetupLog(bool on)
{
    assign(m_showSetupLog, on, &MainViewModel::showSetupLogChanged);
}

void MainViewModel::setShowUpdateFirst(bool on)
{
    assign(m_showUpdateFirst, on, &MainViewModel::showUpdateFirstChanged);
}

void MainViewModel::acceptUpdateWarning()
{
    assign(m_updateWarningAccepted, true, &MainViewModel::updateWarningAcceptedChanged);
}

void MainViewModel::holdBackInstall(Action start)
{
    // A held action replaces any earlier one, and the update-first question is then requested.
    m_pendingInstallStart = std::move(start);
    emit pendingInstallStartChanged();
    setShowUpdateFirst(true);
}

MainViewModel::Action MainViewModel::takePendingInstallStart()
{
    // std::exchange leaves the slot empty. The change signal fires only when there was an action
    // to take, so taking from an empty slot is silent.
    Action start = std::exchange(m_pendingInstallStart, Action());
    if (start)
        emit pendingInstallStartChanged();
    return start;
}

// --- Runs ---

void MainViewModel::setShowStopConfirmation(bool on)
{
    assign(m_showStopConfirmation, on, &MainViewModel::showStopConfirmationChanged);
}

void MainViewModel::dismissResult()
{
    assign(m_resultDismissed, true, &MainViewModel::resultDismissedChanged);
}

void MainViewModel::noteTrainingStart()
{
    // Each training start clears the dismissal, so the next run's result is shown again.
    assign(m_resultDismissed, false, &MainViewModel::resultDismissedChanged);
}

// --- Pages ---

bool MainViewModel::advancedView() const
{
    return m_settings.advancedView();
}

void MainViewModel::setAdvancedView(bool on)
{
    m_settings.setAdvancedView(on); // signals through the settings
}

bool MainViewModel::previewGallery() const
{
    return m_settings.previewGallery();
}

void MainViewModel::setPreviewGallery(bool on)
{
    m_settings.setPreviewGallery(on);
}

void MainViewModel::setAssistantActive(bool on)
{
    assign(m_assistantActive, on, &MainViewModel::assistantActiveChanged);
}

void MainViewModel::setAssistantFolderConfirmed(bool on)
{
    assign(m_assistantFolderConfirmed, on, &MainViewModel::assistantFolderConfirmedChanged);
}

void MainViewModel::markAssistantDone()
{
    assign(m_assistantDone, true, &MainViewModel::assistantDoneChanged);
}

// --- Derived for the screens ---

MainViewModel::SelectedPhones MainViewModel::selectedPhones() const
{
    // With no selected collection, both phone values are empty. Memory comes from the smallest
    // device and the model from the oldest, which may be different devices.
    const std::optional<Collection> selected = selectedCollectionEntry();
    if (!selected)
        return {};
    const QList<DeviceInfo> infos = m_sharedFolder.deviceInfos(*selected);
    const std::optional<DeviceInfo> smallest = SharedFolderManager::smallestDevice(infos);
    return {smallest ? std::optional<double>(smallest->memoryGB) : std::nullopt,
            SharedFolderManager::oldestDeviceModel(infos)};
}

QStringList MainViewModel::currentDeviceIDs() const
{
    return MainViewData::currentDeviceIDs(selectedCollectionEntry(), m_mireldbPath);
}

MainViewModel::OptionalText MainViewModel::trainedModelFolder() const
{
    // Uses the first folder found for the devices the pipeline trained for. When no folder is
    // found, the result is empty.
    const QStringList folders = m_sharedFolder.foldersForDevices(m_pipeline.trainedDeviceIDs());
    return folders.isEmpty() ? std::nullopt : OptionalText(folders.first());
}

namespace {

bool isOpenFolder(const std::optional<QString> &openFolder, const KnownPerson &person)
{
    // When no folder is open, no person's folder counts as open.
    return openFolder && SharedFolder::isSameFile(*openFolder, person.folder);
}

} // namespace

QList<PeoplePicker::Entry> MainViewModel::peopleEntries() const
{
    QList<PeoplePicker::Entry> entries;
    // One entry is built for each known person, in the order knownPeople returns them.
    for (const KnownPerson &person : m_sharedFolder.knownPeople()) {
        MainViewData::PersonFacts facts{person,
                                        m_sharedFolder.importSummary(person),
                                        SharedFolder::latestModelName(person),
                                        SharedFolder::currentModelDate(person),
                                        SharedFolder::readablePath(person.folder),
                                        isOpenFolder(m_sharedFolder.folderPath(), person)};
        entries.append(MainViewData::peopleEntry(facts, m_selectedCollection));
    }
    return entries;
}

void MainViewModel::selectPerson(const QString &id)
{
    const QList<KnownPerson> people = m_sharedFolder.knownPeople();
    const auto person = std::find_if(people.cbegin(), people.cend(),
                                     [&id](const KnownPerson &p) { return p.id() == id; });
    // An unknown id changes nothing, and the picker stays open.
    if (person == people.cend())
        return;
    // The shared folder is switched only when the person's folder is not already open. The
    // collection is then selected by the lowercased name, the same key peopleEntry uses for
    // isCurrent, and the picker closes.
    if (!isOpenFolder(m_sharedFolder.folderPath(), *person))
        m_sharedFolder.chooseFolder(person->folder);
    selectCollection(person->name.toLower());
    setShowPeoplePicker(false);
}

QList<KnownPerson> MainViewModel::otherPeopleWithData() const
{
    QList<KnownPerson> others;
    for (const KnownPerson &person : m_sharedFolder.knownPeople()) {
        // The person of the open folder is left out. Other people count only when they have
        // imported recordings or new data waiting.
        if (isOpenFolder(m_sharedFolder.folderPath(), person))
            continue;
        if (MainViewData::hasData(m_sharedFolder.importSummary(person)))
            others.append(person);
    }
    return others;
}

MainViewModel::OptionalText MainViewModel::backToPeopleLabel() const
{
    return MainViewData::backToPeopleLabel(otherPeopleWithData());
}

MainViewModel::OptionalText MainViewModel::freshDataSummary() const
{
    const std::optional<Collection> selected = selectedCollectionEntry();
    // Package stats are only requested when a collection is selected.
    return MainViewData::freshDataSummary(selected, selected ? m_sharedFolder.newPackageStats(*selected) : std::nullopt);
}

MainViewModel::OptionalText MainViewModel::versionFolder() const
{
    const QStringList folders = m_sharedFolder.foldersForDevices(currentDeviceIDs());
    // When the current devices have no folder, this falls back to the shared folder's own path.
    // That path is empty when no shared folder is open either.
    return folders.isEmpty() ? m_sharedFolder.folderPath() : OptionalText(folders.first());
}

QStringList MainViewModel::knownModelNames() const
{
    return ModelFolders::knownModelNames(versionFolder());
}

std::optional<SimpleStart::CurrentModel> MainViewModel::currentModelInfo(const QStringList &knownNames) const
{
    const std::optional<Collection> selected = selectedCollectionEntry();
    if (!selected)
        return std::nullopt;
    // The training history is loaded from its store again on every call.
    return MainViewData::currentModel(selected->personName, knownNames, TrainingHistory::load());
}

std::optional<SimpleStart::CurrentModel> MainViewModel::currentModelInfo() const
{
    // The model names come from versionFolder, so they follow the currently chosen devices.
    return currentModelInfo(knownModelNames());
}

} // namespace Halvora
