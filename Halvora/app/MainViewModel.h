#pragma once

#include "catalog/ModelSize.h"
#include "environment/DataFolderManager.h"
#include "environment/SetupManager.h"
#include "environment/SystemCheck.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Settings.h"
#include "sharedfolder/FolderSearch.h"
#include "sharedfolder/SharedFolderManager.h"
#include "simplemode/SimpleModeRecords.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Halvora {

// What the main window's view remembers while the window is open: one per window, made
// when the window is built, on the main thread. The services it shows belong to the app
// object; the two folder searches belong to this. Every field notifies only when an
// assignment changes it. Only "ui.advancedView" and "ui.previewGallery" outlive it.
//
// Fields that go together change together: setting the export file clears the collection
// and back, the picker's purpose is set before it opens, the add-profile sheet gets a
// fresh search each time it opens, and a held-back install is stored before its alert
// shows. Fields that are set once (hasCheckedOnce, updateWarningAccepted, assistantDone)
// can't be cleared.
class ModelCopies;

class MainViewModel final : public QObject {
    Q_OBJECT
public:
    // What the one file picker of the view is open for.
    enum class PickerKind {
        sharedFolder,      // the shared Mac folder
        newPersonFolder,   // a folder for a new person
        mireldbImport,     // an export file to train from; any item may be picked
        exportDestination, // where a finished model is saved
    };
    Q_ENUM(PickerKind)
    // Only the export import picks files; the others pick folders.
    static bool picksFolders(PickerKind kind) { return kind != PickerKind::mireldbImport; }

    // A profile that was added but holds no phone data yet. Identified by its path.
    struct AddedProfile {
        QString name;
        QString path;

        const QString &id() const { return path; }
        friend bool operator==(const AddedProfile &, const AddedProfile &) = default;
    };

    // Why a chosen folder needs the user's confirmation. Identified by the case alone, so
    // an "empty" question about another folder is the same alert.
    struct FolderStep {
        enum class Kind { empty, notShared };

        Kind kind = Kind::notShared;
        QString path; // empty: the folder's readable path

        static FolderStep empty(const QString &readablePath) { return {Kind::empty, readablePath}; }
        static FolderStep notShared() { return {Kind::notShared, {}}; }
        QString id() const;
        friend bool operator==(const FolderStep &, const FolderStep &) = default;
    };

    using Action = std::function<void()>;
    using OptionalText = std::optional<QString>;
    using OptionalAddedProfile = std::optional<AddedProfile>;
    using OptionalFolderStep = std::optional<FolderStep>;
    using FolderSearchFactory = std::function<FolderSearch *(QObject *parent)>;

    // The app object's services the view shows. `makeFolderSearch` builds the searches
    // (a plain FolderSearch when empty), so tests can give them folders of their own.
    struct Services {
        SetupManager &setup;
        PipelineRunner &pipeline;
        // The copies of model folders the window starts, one at a time across its views.
        ModelCopies &modelCopies;
        SharedFolderManager &sharedFolder;
        DataFolderManager &dataFolder;
        Settings &settings;
        FolderSearchFactory makeFolderSearch = {};
    };

private:
    Q_PROPERTY(Halvora::SetupManager *setup READ setup CONSTANT)
    Q_PROPERTY(Halvora::PipelineRunner *pipeline READ pipeline CONSTANT)
    Q_PROPERTY(Halvora::SharedFolderManager *sharedFolder READ sharedFolder CONSTANT)
    Q_PROPERTY(Halvora::DataFolderManager *dataFolder READ dataFolder CONSTANT)
    Q_PROPERTY(bool hasCheckedOnce READ hasCheckedOnce NOTIFY hasCheckedOnceChanged)
    Q_PROPERTY(QList<Halvora::SystemCheck> systemChecks READ systemChecks WRITE setSystemChecks NOTIFY systemChecksChanged)
    Q_PROPERTY(OptionalText mireldbPath READ mireldbPath NOTIFY mireldbPathChanged)
    Q_PROPERTY(OptionalText selectedCollection READ selectedCollection NOTIFY selectedCollectionChanged)
    Q_PROPERTY(QString modelName READ modelName WRITE setModelName NOTIFY modelNameChanged)
    Q_PROPERTY(Halvora::ModelSize modelSize READ modelSize WRITE setModelSize NOTIFY modelSizeChanged)
    Q_PROPERTY(bool runBoth READ runBoth WRITE setRunBoth NOTIFY runBothChanged)
    Q_PROPERTY(bool showPicker READ showPicker WRITE setShowPicker NOTIFY showPickerChanged)
    Q_PROPERTY(OptionalText folderChoiceProblem READ folderChoiceProblem WRITE setFolderChoiceProblem NOTIFY folderChoiceProblemChanged)
    Q_PROPERTY(Halvora::FolderSearch *folderSearch READ folderSearch CONSTANT)
    Q_PROPERTY(bool showAddProfile READ showAddProfile WRITE setShowAddProfile NOTIFY showAddProfileChanged)
    Q_PROPERTY(Halvora::FolderSearch *profileSearch READ profileSearch NOTIFY profileSearchChanged)
    Q_PROPERTY(OptionalAddedProfile addedWithoutData READ addedWithoutData WRITE setAddedWithoutData NOTIFY addedWithoutDataChanged)
    Q_PROPERTY(OptionalText pendingFolder READ pendingFolder NOTIFY pendingFolderChanged)
    Q_PROPERTY(bool showPeoplePicker READ showPeoplePicker WRITE setShowPeoplePicker NOTIFY showPeoplePickerChanged)
    Q_PROPERTY(OptionalFolderStep pendingFolderStep READ pendingFolderStep WRITE setPendingFolderStep NOTIFY pendingFolderStepChanged)
    Q_PROPERTY(PickerKind pickerKind READ pickerKind NOTIFY pickerKindChanged)
    Q_PROPERTY(bool showResetConfirmation READ showResetConfirmation WRITE setShowResetConfirmation NOTIFY showResetConfirmationChanged)
    Q_PROPERTY(bool showUpdateFirst READ showUpdateFirst WRITE setShowUpdateFirst NOTIFY showUpdateFirstChanged)
    Q_PROPERTY(bool updateWarningAccepted READ updateWarningAccepted NOTIFY updateWarningAcceptedChanged)
    Q_PROPERTY(bool hasPendingInstallStart READ hasPendingInstallStart NOTIFY pendingInstallStartChanged)
    Q_PROPERTY(bool showRequirementDetails READ showRequirementDetails WRITE setShowRequirementDetails NOTIFY showRequirementDetailsChanged)
    Q_PROPERTY(bool showSetupLog READ showSetupLog WRITE setShowSetupLog NOTIFY showSetupLogChanged)
    Q_PROPERTY(bool showStopConfirmation READ showStopConfirmation WRITE setShowStopConfirmation NOTIFY showStopConfirmationChanged)
    Q_PROPERTY(bool advancedView READ advancedView WRITE setAdvancedView NOTIFY advancedViewChanged)
    Q_PROPERTY(bool resultDismissed READ resultDismissed NOTIFY resultDismissedChanged)
    Q_PROPERTY(bool assistantActive READ assistantActive WRITE setAssistantActive NOTIFY assistantActiveChanged)
    Q_PROPERTY(bool assistantFolderConfirmed READ assistantFolderConfirmed WRITE setAssistantFolderConfirmed NOTIFY assistantFolderConfirmedChanged)
    Q_PROPERTY(bool assistantDone READ assistantDone NOTIFY assistantDoneChanged)
    Q_PROPERTY(bool previewGallery READ previewGallery WRITE setPreviewGallery NOTIFY previewGalleryChanged)

public:
    // Reads the remembered model size once.
    explicit MainViewModel(const Services &services, QObject *parent = nullptr);
    ~MainViewModel() override;

    // --- The services ---
    SetupManager *setup() const { return &m_setup; }
    PipelineRunner *pipeline() const { return &m_pipeline; }
    ModelCopies *modelCopies() const { return &m_modelCopies; }
    SharedFolderManager *sharedFolder() const { return &m_sharedFolder; }
    DataFolderManager *dataFolder() const { return &m_dataFolder; }
    Settings &settings() const { return m_settings; }
    FolderSearch *folderSearch() const { return m_folderSearch; }
    FolderSearch *profileSearch() const { return m_profileSearch; }

    // --- Start-up ---
    bool hasCheckedOnce() const { return m_hasCheckedOnce; }
    void markCheckedOnce();
    const QList<SystemCheck> &systemChecks() const { return m_systemChecks; }
    void setSystemChecks(const QList<SystemCheck> &checks);

    // --- The training data: an export file or a collection, never both ---
    const OptionalText &mireldbPath() const { return m_mireldbPath; }
    const OptionalText &selectedCollection() const { return m_selectedCollection; }
    // The export import and the file rows of the training card.
    void chooseExportFile(const QString &path);
    // Every choice of a collection; none is ignored.
    void selectCollection(const OptionalText &key);
    // The start-up choice, only while nothing is chosen: the first collection, else the
    // first single export file.
    void preselectTrainingData(const QList<Collection> &collections, const QList<MireldbFile> &singleFiles);
    // The collection `selectedCollection` names, as the shared folder lists it now.
    // selectedCollectionEntryChanged() tells when it may have changed.
    std::optional<Collection> selectedCollectionEntry() const;

    // --- Name and size ---
    const QString &modelName() const { return m_modelName; }
    void setModelName(const QString &name);
    ModelSize modelSize() const { return m_modelSize; }
    void setModelSize(ModelSize size);
    bool runBoth() const { return m_runBoth; }
    void setRunBoth(bool on);

    // --- The file picker ---
    bool showPicker() const { return m_showPicker; }
    PickerKind pickerKind() const { return m_pickerKind; }
    // Sets what the picker is for, then opens it.
    void openPicker(PickerKind kind);
    // The picker on closing.
    void setShowPicker(bool on);

    // --- Folder choice ---
    const OptionalText &folderChoiceProblem() const { return m_folderChoiceProblem; }
    void setFolderChoiceProblem(const OptionalText &problem);
    const OptionalText &pendingFolder() const { return m_pendingFolder; }
    const OptionalFolderStep &pendingFolderStep() const { return m_pendingFolderStep; }
    // Asks about a folder no phone has written to yet; no folder waits for an answer.
    void askAboutEmptyFolder(const QString &readablePath);
    // Asks about a folder outside the cloud places; it waits for the answer.
    void askAboutUnsharedFolder(const QString &folder);
    // Every answer to the folder question takes the waiting folder.
    OptionalText takePendingFolder();
    // The question's alert on closing.
    void setPendingFolderStep(const OptionalFolderStep &step);

    // --- Profiles ---
    bool showAddProfile() const { return m_showAddProfile; }
    // Opens the add-profile sheet with a new, idle search.
    void openAddProfile();
    // The sheet's use, choose-yourself and cancel actions.
    void setShowAddProfile(bool on);
    const OptionalAddedProfile &addedWithoutData() const { return m_addedWithoutData; }
    void setAddedWithoutData(const OptionalAddedProfile &profile);
    bool showPeoplePicker() const { return m_showPeoplePicker; }
    void setShowPeoplePicker(bool on);

    // --- Prerequisites ---
    bool showResetConfirmation() const { return m_showResetConfirmation; }
    void setShowResetConfirmation(bool on);
    bool showRequirementDetails() const { return m_showRequirementDetails; }
    void setShowRequirementDetails(bool on);
    bool showSetupLog() const { return m_showSetupLog; }
    void setShowSetupLog(bool on);
    bool showUpdateFirst() const { return m_showUpdateFirst; }
    // The "update first" alert on closing.
    void setShowUpdateFirst(bool on);
    bool updateWarningAccepted() const { return m_updateWarningAccepted; }
    void acceptUpdateWarning();
    bool hasPendingInstallStart() const { return bool(m_pendingInstallStart); }
    // Keeps the install start back and asks whether to update macOS first.
    void holdBackInstall(Action start);
    // Either answer takes the held-back start (empty when there is none).
    Action takePendingInstallStart();

    // --- Runs ---
    bool showStopConfirmation() const { return m_showStopConfirmation; }
    void setShowStopConfirmation(bool on);
    bool resultDismissed() const { return m_resultDismissed; }
    // The back action of the simple result screen.
    void dismissResult();
    // Every training start shows its result again.
    void noteTrainingStart();

    // --- Pages ---
    bool advancedView() const;
    void setAdvancedView(bool on);
    bool previewGallery() const;
    void setPreviewGallery(bool on);
    bool assistantActive() const { return m_assistantActive; }
    void setAssistantActive(bool on);
    bool assistantFolderConfirmed() const { return m_assistantFolderConfirmed; }
    void setAssistantFolderConfirmed(bool on);
    bool assistantDone() const { return m_assistantDone; }
    void markAssistantDone();

    // --- Derived for the screens; each is read again on every call ---
    // What the size rules take from the selected collection's phones.
    struct SelectedPhones {
        // Memory of the smallest phone.
        std::optional<double> memoryGB;
        // Identifier of the oldest phone.
        OptionalText model;

        friend bool operator==(const SelectedPhones &, const SelectedPhones &) = default;
    };
    // Both from one reading of the phones.
    SelectedPhones selectedPhones() const;
    QStringList currentDeviceIDs() const;
    // The folder on this Mac that receives the last trained model.
    OptionalText trainedModelFolder() const;
    QList<PeoplePicker::Entry> peopleEntries() const;
    // Opens the person's folder (unless it is open), selects their collection and closes
    // the people picker. An id no longer known does nothing.
    void selectPerson(const QString &id);
    // Known people outside the open folder with recordings or new data.
    QList<KnownPerson> otherPeopleWithData() const;
    OptionalText backToPeopleLabel() const;
    OptionalText freshDataSummary() const;
    // Where the versions of the chosen data's models are counted: the first folder of its
    // phones, else the folder in use.
    OptionalText versionFolder() const;
    // ModelFolders::knownModelNames of versionFolder(), read now.
    QStringList knownModelNames() const;
    // The selected person's newest model among `knownNames`, with its history read now.
    std::optional<SimpleStart::CurrentModel> currentModelInfo(const QStringList &knownNames) const;
    std::optional<SimpleStart::CurrentModel> currentModelInfo() const;

signals:
    void hasCheckedOnceChanged();
    void systemChecksChanged();
    void mireldbPathChanged();
    void selectedCollectionChanged();
    // The choice or the listed collections changed.
    void selectedCollectionEntryChanged();
    void modelNameChanged();
    void modelSizeChanged();
    void runBothChanged();
    void showPickerChanged();
    void folderChoiceProblemChanged();
    void showAddProfileChanged();
    void profileSearchChanged();
    void addedWithoutDataChanged();
    void pendingFolderChanged();
    void showPeoplePickerChanged();
    void pendingFolderStepChanged();
    void pickerKindChanged();
    void showResetConfirmationChanged();
    void showUpdateFirstChanged();
    void updateWarningAcceptedChanged();
    void pendingInstallStartChanged();
    void showRequirementDetailsChanged();
    void showSetupLogChanged();
    void showStopConfirmationChanged();
    void advancedViewChanged();
    void resultDismissedChanged();
    void assistantActiveChanged();
    void assistantFolderConfirmedChanged();
    void assistantDoneChanged();
    void previewGalleryChanged();

private:
    template<typename T>
    void assign(T &field, const T &value, void (MainViewModel::*changed)());
    FolderSearch *makeFolderSearch();
    void setMireldbPath(const OptionalText &path);
    void setSelectedCollection(const OptionalText &key);
    void setPendingFolder(const OptionalText &folder);

    SetupManager &m_setup;
    PipelineRunner &m_pipeline;
    ModelCopies &m_modelCopies;
    SharedFolderManager &m_sharedFolder;
    DataFolderManager &m_dataFolder;
    Settings &m_settings;
    FolderSearchFactory m_makeFolderSearch;

    bool m_hasCheckedOnce = false;
    QList<SystemCheck> m_systemChecks;
    OptionalText m_mireldbPath;
    OptionalText m_selectedCollection;
    QString m_modelName;
    ModelSize m_modelSize = ModelSize::base;
    bool m_runBoth = true;
    bool m_showPicker = false;
    OptionalText m_folderChoiceProblem;
    FolderSearch *m_folderSearch = nullptr;
    bool m_showAddProfile = false;
    FolderSearch *m_profileSearch = nullptr;
    OptionalAddedProfile m_addedWithoutData;
    OptionalText m_pendingFolder;
    bool m_showPeoplePicker = true;
    OptionalFolderStep m_pendingFolderStep;
    PickerKind m_pickerKind = PickerKind::mireldbImport;
    bool m_showResetConfirmation = false;
    bool m_showUpdateFirst = false;
    bool m_updateWarningAccepted = false;
    Action m_pendingInstallStart;
    bool m_showRequirementDetails = false;
    bool m_showSetupLog = true;
    bool m_showStopConfirmation = false;
    bool m_resultDismissed = false;
    bool m_assistantActive = false;
    bool m_assistantFolderConfirmed = false;
    bool m_assistantDone = false;
};

} // namespace Halvora
