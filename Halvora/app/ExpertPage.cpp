/*
 * Builds and updates the expert view's page in two phases: the prerequisites card at once, and the
 * folder card, training card and training section the first time the setup reports all ready.
 * refresh() pushes the model's current values into the cards and shows or hides that body. Signals
 * from the model and the shared-folder manager drive two narrower followers, one for the size
 * section's reactions and one for the people-picker sheet. Card callbacks send view flags to
 * MainViewModel and work such as checks, installs, folder choices and conversions to
 * MainViewActions.
 */
#include "ExpertPage.h"

#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "app/SimpleInputs.h"
#include "catalog/ModelSize.h"
#include "mainwindow/CardBackground.h"
#include "mainwindow/FolderCard.h"
#include "mainwindow/PrerequisitesCard.h"
#include "mainwindow/SavedModelsList.h"
#include "mainwindow/TrainingSection.h"
#include "environment/DataFolder.h"
#include "pipeline/PipelineRunner.h"
#include "sharedfolder/SharedFolderManager.h"
#include "mainwindow/TrainingCard.h"
#include "mainwindow/TrainingDataList.h"
#include "simplemode/PeoplePickerView.h"
#include "theme/TalvoTheme.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

namespace Halvora {

namespace {

// Shows text from outside as it is, never as markup.
QLabel *plainLabel(const QString &text = {})
{
    auto *label = new QLabel(text);
    // Plain text, so names or paths containing markup characters are shown literally rather than
    // rendered.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ExpertPage::ExpertPage(MainViewModel &model, MainViewActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(actions)
    , m_stack(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("expertPage"));
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(cardSpacing);

    // Each callback captures this page; view flags go to the model, checks and installs to the
    // actions.
    PrerequisitesCard::Actions prerequisites;
    prerequisites.setShowRequirementDetails = [this](bool on) { m_model.setShowRequirementDetails(on); };
    prerequisites.setShowSetupLog = [this](bool on) { m_model.setShowSetupLog(on); };
    prerequisites.askReset = [this] { m_model.setShowResetConfirmation(true); };
    prerequisites.recheck = [this] { m_actions.recheckPrerequisites(); };
    prerequisites.startInstall = [this] { m_actions.startInstall(); };
    prerequisites.openSoftwareUpdate = [this] { m_actions.openSoftwareUpdate(); };
    m_prerequisites = new PrerequisitesCard(m_model.setup(), std::move(prerequisites));
    m_stack->addWidget(m_prerequisites);

    SharedFolderManager *folders = m_model.sharedFolder();
    // Any of these three model changes can alter the recommended or allowed size, so they share
    // one slot.
    for (auto changed : {&MainViewModel::modelSizeChanged, &MainViewModel::selectedCollectionChanged,
                         &MainViewModel::selectedCollectionEntryChanged})
        connect(&m_model, changed, this, &ExpertPage::followSizeInputs);
    connect(folders, &SharedFolderManager::packageStatsChanged, this, &ExpertPage::followSizeInputs);
    connect(folders, &SharedFolderManager::deviceReportsChanged, this, &ExpertPage::followSizeInputs);
    connect(&m_model, &MainViewModel::showPeoplePickerChanged, this, &ExpertPage::followPeoplePicker);
    // The picker's entries depend on device folders, device names, the folder path and import
    // summaries, so each of these rebuilds or closes the sheet.
    connect(folders, &SharedFolderManager::deviceFoldersChanged, this, &ExpertPage::followPeoplePicker);
    connect(folders, &SharedFolderManager::deviceNamesChanged, this, &ExpertPage::followPeoplePicker);
    connect(folders, &SharedFolderManager::folderPathChanged, this, &ExpertPage::followPeoplePicker);
    connect(folders, &SharedFolderManager::importSummariesChanged, this, &ExpertPage::followPeoplePicker);
    // The persons' models are read from the disk at each look; a scan says it changed.
    connect(folders, &SharedFolderManager::scanned, this, &ExpertPage::followPeoplePicker);
    // The first refresh fills the prerequisites card and, if the setup is already ready, builds
    // the body right away.
    refresh();
}

ExpertPage::~ExpertPage()
{
    // m_peopleSheet is a QPointer, so this deletes nothing once the sheet is already gone, for
    // example after followPeoplePicker's deleteLater ran.
    delete m_peopleSheet;
}

QLabel *ExpertPage::addLiveText(QVBoxLayout *into, std::function<QString()> text)
{
    // Registered with its text function; refresh() sets the text and hides the label while the
    // text is empty.
    QLabel *label = plainLabel();
    into->addWidget(label);
    m_liveTexts.append({label, std::move(text)});
    return label;
}

void ExpertPage::buildBody()
{
    // Built once; later refreshes only show or hide it, so the cards keep what the user opened.
    m_body = new QWidget;
    m_body->setObjectName(QStringLiteral("expertBody"));
    auto *stack = new QVBoxLayout(m_body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(cardSpacing);

    FolderCard::Actions folderActions;
    folderActions.chooseMacFolder = [this](NewFolder newFolder) { m_actions.chooseMacFolder(newFolder); };
    folderActions.openOtherProfile = [this] { openOtherProfile(); };
    folderActions.useFoundFolder = [this](const QString &folder) { m_actions.useFoundFolder(folder); };
    // Choosing from the panel turns the assistant on first, then opens the folder dialog with new
    // folders allowed.
    folderActions.chooseSelfFromPanel = [this] {
        m_model.setAssistantActive(true);
        m_actions.chooseMacFolder(NewFolder::offered);
    };
    auto *folderContent = new QWidget;
    auto *folderStack = new QVBoxLayout(folderContent);
    folderStack->setContentsMargins(18, 14, 18, 14);
    folderStack->setSpacing(10);
    m_folderCard = new FolderCard(m_model.sharedFolder(), m_model.folderSearch(), std::move(folderActions));
    folderStack->addWidget(m_folderCard);
    stack->addWidget(cardBackground(folderContent));

    // The training section: the card that decides what the next run makes, then the run.
    TrainingDataList::Actions dataActions;
    dataActions.selectCollection = [this](const QString &key) { m_model.selectCollection(key); };
    dataActions.chooseExportFile = [this](const QString &path) { m_model.chooseExportFile(path); };
    dataActions.openFilePicker = [this] { m_model.openPicker(MainViewModel::PickerKind::mireldbImport); };
    dataActions.followMovedFolder = [this] { m_actions.followMovedFolder(); };
    m_dataList = new TrainingDataList(m_model.sharedFolder(), std::move(dataActions));
    // The training card holds the data list; a size picked in it goes straight to the model.
    m_trainingCard = new TrainingCard(m_dataList, [this](ModelSize size) { m_model.setModelSize(size); });
    stack->addWidget(cardBackground(m_trainingCard));

    // The training section: the saved models, the run's progress, log and banners, and
    // its result.
    m_trainingSection = new QVBoxLayout;
    m_trainingSection->setSpacing(cardSpacing);
    TrainingSection::Parts parts;
    // Converting a saved model starts a convert-only run through the actions.
    m_savedModels = new SavedModelsList(
        m_model.pipeline(), m_model.modelCopies(), {[this](const QString &name, ModelSize size) { m_actions.convertSavedModel(name, size); }});
    parts.savedModels = m_savedModels;
    TrainingSection::Actions sectionActions;
    // Evaluated at each call, so the section sees the prerequisites and data problem as they are
    // at that moment.
    sectionActions.startProblems = [this] {
        return startProblems(m_actions.missingPrerequisites(), m_actions.dataProblem());
    };
    sectionActions.sendErrorReport = [this] { m_actions.sendErrorReport(); };
    sectionActions.revealLogFile = [this] { m_actions.revealLogFile(); };
    sectionActions.result.trainedModelFolder = [this] { return m_model.trainedModelFolder(); };
    sectionActions.result.saveElsewhere = [this] {
        m_model.openPicker(MainViewModel::PickerKind::exportDestination);
    };
    m_section = new TrainingSection(m_model.pipeline(), m_model.modelCopies(), &m_model.pipeline()->networkMonitor(),
                                    parts, sectionActions);
    m_trainingSection->addWidget(m_section);
    stack->addLayout(m_trainingSection);

    // Added after the prerequisites card, so the body always sits below it.
    m_stack->addWidget(m_body);
}

SavedModelsList::Inputs ExpertPage::savedModelsInputs() const
{
    SavedModelsList::Inputs inputs;
    inputs.dataFolder = dataFolderPath();
    // A person name is set only while a collection entry is selected.
    if (const std::optional<Collection> collection = m_model.selectedCollectionEntry())
        inputs.personName = collection->personName;
    const SharedFolderManager &folders = *m_model.sharedFolder();
    const QStringList phoneFolders = folders.foldersForDevices(m_model.currentDeviceIDs());
    // The first folder mapped to the current devices is the target; e.g. folders ["/A", "/B"] give
    // "/A".
    if (!phoneFolders.isEmpty())
        inputs.targetFolder = phoneFolders.first();
    // With no device folder the phone folder falls back to the shared folder's path, which may
    // itself be unset.
    inputs.phoneFolder = inputs.targetFolder ? inputs.targetFolder : folders.folderPath();
    return inputs;
}

void ExpertPage::refresh()
{
    m_prerequisites->setShowRequirementDetails(m_model.showRequirementDetails());
    m_prerequisites->setShowSetupLog(m_model.showSetupLog());
    m_prerequisites->setSystemChecks(m_model.systemChecks());

    const bool ready = m_model.setup()->allReady();
    // Computed before building, so the first build counts as appearing; later it is true only on
    // the refresh where a hidden body comes back.
    const bool appears = ready && (!m_body || m_body->isHidden());
    if (ready && !m_body)
        buildBody();
    // When the setup stops being ready the body is hidden, not destroyed.
    if (m_body)
        m_body->setVisible(ready);
    if (m_body && ready) {
        m_dataList->setSelection(m_model.selectedCollection(), m_model.mireldbPath());
        m_dataList->setRunning(m_model.pipeline()->isRunning());
        m_trainingCard->setModelName(m_model.modelName());
        // On appearing, the watch takes the current inputs as its baseline, its reactions are
        // ignored, and an impossible size is replaced once; from then on followSizeInputs reacts
        // only to changes.
        if (appears) {
            // The size section checks the size each time it shows; its reactions then
            // answer changes only.
            const MainViewModel::SelectedPhones phones = m_model.selectedPhones();
            m_sizeWatch.update({m_model.modelSize(), m_model.selectedCollection(), phones.memoryGB, phones.model});
            SimpleInputs::replaceImpossibleSize(m_model, m_actions.macMemoryGiB());
        }
        // Sizes, saved-model inputs and the section are refreshed on every refresh while the body
        // is shown.
        refreshSizes();
        m_savedModels->setInputs(savedModelsInputs());
        m_section->refresh();
    }
    // Live texts update whether or not the body exists.
    for (const auto &[label, text] : m_liveTexts) {
        const QString value = text();
        label->setText(value);
        label->setVisible(!value.isEmpty());
    }
}

void ExpertPage::refreshSizes()
{
    const SizeInputs inputs = SimpleInputs::sizeRules(m_model, m_actions.macMemoryGiB());
    ModelSizeSection::Values values;
    values.chosen = m_model.modelSize();
    // The recommendation comes from the phone's memory and model and the Mac's memory in GiB.
    values.recommendation = recommendedModelSize(inputs.phoneMemoryGB, inputs.phoneModel, inputs.macMemoryGiB);
    // One reason per size, in the order base, small, turbo.
    values.reasons = {sizeUnavailableReason(ModelSize::base, inputs), sizeUnavailableReason(ModelSize::small, inputs),
                      sizeUnavailableReason(ModelSize::turbo, inputs)};
    values.running = m_model.pipeline()->isRunning();
    m_trainingCard->sizeSection()->setValues(values);
}

void ExpertPage::followSizeInputs()
{
    // The reactions belong to the size section: only while it is on screen.
    if (!m_body || m_body->isHidden())
        return;
    const MainViewModel::SelectedPhones phones = m_model.selectedPhones();
    // The watch compares the new size, collection and phone with the last ones it saw and says
    // which of three reactions are due.
    const SizeSectionWatch::Reactions reactions =
        m_sizeWatch.update({m_model.modelSize(), m_model.selectedCollection(), phones.memoryGB, phones.model});
    // A changed size is stored in the settings.
    if (reactions.saveSize)
        saveCurrentModelSize(m_model.settings(), m_model.modelSize());
    if (reactions.replaceImpossibleSize)
        SimpleInputs::replaceImpossibleSize(m_model, m_actions.macMemoryGiB());
    if (reactions.setRunBoth)
        m_model.setRunBoth(true);
}

// --- The people picker over the page ---

void ExpertPage::openOtherProfile()
{
    // SimpleInputs decides whether the picker flag or the add-profile sheet is set; this page only
    // adds a sheet for the picker case.
    SimpleInputs::openOtherProfile(m_model);
    // The simple view shows its picker in its page; here it opens over the page.
    if (m_model.showPeoplePicker() && m_model.sharedFolder()->knownPeople().size() >= 2)
        openPeoplePicker();
}

void ExpertPage::openPeoplePicker()
{
    // Only one sheet exists at a time; a second call brings it forward.
    if (m_peopleSheet) {
        m_peopleSheet->raise();
        return;
    }
    // Parented to the page and modal; open() shows it without blocking this call.
    auto *sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("peoplePickerSheet"));
    sheet->setModal(true);
    sheet->setWindowTitle(QStringLiteral("Für wen trainieren?"));
    QPalette palette = sheet->palette();
    // The theme colour is resolved against this widget so the sheet matches the page.
    palette.setColor(QPalette::Window, Color::themeBackground.resolved(this));
    sheet->setPalette(palette);
    sheet->setAutoFillBackground(true);
    auto *stack = new QVBoxLayout(sheet);
    stack->setContentsMargins(24, 16, 24, 16);
    m_peoplePicker = new PeoplePickerView(
        m_model.peopleEntries(), [this](const QString &id) { m_model.selectPerson(id); },
        [this] {
            // The add-profile sheet takes the picker's place.
            m_model.setShowPeoplePicker(false);
            m_model.openAddProfile();
        },
        [this](const QString &id) { SimpleInputs::removeKnownPerson(*m_model.sharedFolder(), id); },
        m_actions.dialogs(), sheet);
    stack->addWidget(m_peoplePicker);
    // Width is the page width capped at 760, or 700 before the page has a width; e.g. 1000 gives
    // 760, 640 gives 640, 0 gives 700. Height is fixed at 560.
    sheet->resize(qMin(width() > 0 ? width() : 700, 760), 560);
    // Escape or closing leaves the picker like a choice of nobody.
    connect(sheet, &QDialog::rejected, this, [this] { m_model.setShowPeoplePicker(false); });
    m_peopleSheet = sheet;
    sheet->open();
}

void ExpertPage::followPeoplePicker()
{
    // Nothing to follow while no sheet is open.
    if (!m_peopleSheet)
        return;
    // Same condition as for opening: the flag is set and at least two people are known.
    const bool stays = m_model.showPeoplePicker() && m_model.sharedFolder()->knownPeople().size() >= 2;
    if (stays) {
        if (m_peoplePicker)
            m_peoplePicker->setEntries(m_model.peopleEntries());
        return;
    }
    QDialog *sheet = m_peopleSheet;
    // Cleared first so a nested call sees no sheet and a new one may open.
    m_peopleSheet = nullptr;
    // Disconnected so the rejected handler does not fire again while the sheet is discarded.
    sheet->disconnect(this);
    sheet->hide();
    // Deferred, since this can run inside a signal the sheet itself emitted (rejected, then the
    // model's flag change); deleting the sender there would destroy it mid-emission.
    sheet->deleteLater();
}

} // namespace Halvora
