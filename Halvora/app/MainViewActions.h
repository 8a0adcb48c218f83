#pragma once

#include "app/ContentRules.h"
#include "app/MainViewModel.h"
#include "environment/SystemCheck.h"
#include "mainwindow/FolderCardContent.h"
#include "mainwindow/StageState.h"
#include "pipeline/TrainingSource.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>


namespace Halvora {

class Dialogs;

// What the main window does with its state: the start-up task, the handlers that keep
// name, size and folders in step, the training actions, the folder choice and the dialogs
// the state asks for. One per window, next to its MainViewModel; tests hand in fakes for
// everything that would touch the machine.
class MainViewActions final : public QObject {
    Q_OBJECT
public:
    // What the run of several sizes after another takes.
    using QueuedRun = std::function<QCoro::Task<void>(TrainingSource source, QString name, QList<ModelSize> sizes)>;

    // Every field left empty takes the machine's or the services' own.
    struct Surroundings {
        Dialogs *dialogs = nullptr;
        std::function<quint64()> physicalMemory;
        std::function<QCoro::Task<QList<SystemCheck>>()> systemChecks;
        std::function<QCoro::Task<void>()> requirementChecks;
        std::function<QCoro::Task<void>()> updateProbe;
        std::function<void()> startDataFolder;
        // Empty: the pipeline's own queued run.
        QueuedRun runQueuedSizes;
        std::function<void(const QString &folder)> revealInFileManager;
        std::function<void()> openSoftwareUpdate;
        // The user's home folder, for the iCloud Drive folder the panels start in.
        QString home;
        std::chrono::milliseconds scrollDelay{200};
        // How long a follow-up waits for a closing sheet.
        std::chrono::milliseconds sheetDelay{300};
    };

    MainViewActions(MainViewModel &model, Surroundings surroundings, QObject *parent = nullptr);
    ~MainViewActions() override;

    MainViewModel &model() const { return m_model; }
    Dialogs &dialogs() const { return *m_dialogs; }
    // The window the dialogs belong to.
    void setDialogParent(QWidget *parent) { m_dialogParent = parent; }

    // --- Derived values, read again on every call ---
    double macMemoryGiB() const;
    ContentRules::PageFacts pageFacts() const;
    ContentRules::RunFacts runFacts() const;
    int assistantStep() const;
    ContentRules::Page mainPage() const;
    bool showsStartFooter() const;
    QList<ModelSize> sizePlan() const;
    bool startAllowed() const;
    StageState stageState(PipelineStage stage) const;
    bool showsStepTabs() const;
    QStringList missingPrerequisites() const;
    std::optional<QString> dataProblem() const;
    std::optional<QString> phoneTargetNote() const;

    // --- Prerequisites ---
    void recheckPrerequisites();
    // The system's software update: the surroundings' own, else the platform's.
    void openSoftwareUpdate();

    // --- Folder card ---
    // A folder picked in the folder search: checked like a folder chosen by hand.
    void useFoundFolder(const QString &folder);

    // --- Support ---
    // The mail to support about the last run; when no program could take it, says to
    // whom to write and where the log copy lies, offering to show it where a file manager
    // can; when the copy could not be shown beside an opened mail, says where it lies.
    QCoro::Task<void> sendErrorReport();
    // The run's log and a finished model in the file manager; where they lie when none
    // showed them.
    QCoro::Task<void> revealLogFile();
    QCoro::Task<void> revealModel(QString folder);

    // --- Start-up and the handlers ---
    // Once per window: preselects data, size, tidies, starts the data folder, proposes a
    // name (once the first scan of the shared folder is in), and runs the three checks
    // together, taking their results in order.
    QCoro::Task<void> runStartupTasks();
    void applyRecommendedSize();
    void tidyModelFolders();
    // Proposes the next free name of the chosen data from the known names as they are now.
    void suggestModelName();
    // Proposes again from `knownNames` while the model name still is the last proposal,
    // so it moves past the models made since (a stopped run's too); a name typed by hand
    // stays.
    void renewModelName(const QStringList &knownNames);
    // Asks the page to scroll to its end a moment from now.
    void scrollToBottomSoon();
    // A screen's details open above the button that closes them and push it down: the
    // page follows to its end, so the button stays in the window. Closing needs nothing.
    void followDetails(bool opened);

    // --- Training ---
    std::optional<TrainingSource> currentTrainingSource() const;
    // Each returns before its run begins; a run is stopped only through the pipeline.
    void startTraining();
    void startPlannedTraining();
    // Converts a model already trained, for the phones of its own person.
    void convertSavedModel(const QString &modelName, ModelSize size);
    // The source a conversion of `modelName` places for: its person's collection.
    TrainingSource conversionSource(const QString &modelName) const;

    // --- Toolchain ---
    // Installs what is missing. While a macOS update waits and its warning was not
    // accepted, the start (with its pre-action) is held back behind the update question;
    // otherwise the pre-action runs and the installation starts.
    void startInstall(const std::function<void()> &preAction = {});

    // --- Folder choice ---
    // Whether a chosen folder without phone data is questioned before it is used.
    enum class EmptyFolderCheck { ask, skip };
    void chooseMacFolder(NewFolder newFolder);
    void applyFolderChoice(const QString &folder, EmptyFolderCheck emptyCheck);
    // Waits for the scan of the new folder before it looks at its collections.
    QCoro::Task<void> adoptFolder(QString folder);
    void selectCollectionForFolder(const QString &folder);
    void followMovedFolder();
    void backToOtherProfile();

    // --- The add-profile sheet ---
    // The folders the sheet already knows: every known person's, then the Mac-Ordner.
    QStringList addProfileKnownFolders() const;
    // Closes the sheet; a moment later checks the folder it found.
    void useProfileFolder(const QString &folder);
    // Closes the sheet; a moment later opens the panel without the create button.
    void chooseProfileFolderMyself();
    void cancelAddProfile();

    // --- The dialogs the state asks for; each runs on the next turn after its field is set ---
    void presentStopConfirmation();
    // Whether the window may close now: only when no run is on, queued sizes included.
    // During a run it asks the stop question a moment later, once; the window closes after
    // "Training stoppen" once the stopped run has ended, or when the run ends while the
    // question is open, which takes the question away.
    bool mayCloseWindow();
    void presentResetConfirmation();
    void presentUpdateFirst();
    void presentAddedWithoutData();
    void presentFolderStep();
    void presentFolderProblem();
    void presentPicker();
    // Places the finished model into the folder the picker returned.
    QCoro::Task<void> exportFinishedModelTo(QString folder);

    // "<home>/Library/Mobile Documents/com~apple~CloudDocs"
    QString iCloudDriveFolder() const;

signals:
    // The page should scroll to its bottom anchor now (scrollDelay after the request).
    void scrollToBottom();
    // A request was made; tests count them.
    void scrollRequested();

private:
    // Steps 2 to 6 of the start-up, after the first scan of the shared folder.
    void prepareTrainingData();
    void prepareScannedTrainingData();
    void connectChangeHandlers();
    // What a change of the run moves: the scroll position, the suggested name, the rescan,
    // and a confirmed close once the run is over.
    void followPipeline(PipelineRunner *pipeline, SharedFolderManager *folders, PipelineState::Fields fields);
    void connectPresentations();
    void later(void (MainViewActions::*present)());
    enum class StopAnswer { keepRunning, stop, runEnded };
    // "Training wirklich stoppen?" about the current run and the sizes queued after it,
    // unasked when none is on. It is taken away only when all of that has ended.
    StopAnswer askToStop();
    // The stop question a close asked for, and the close after its answer.
    void presentCloseQuestion();
    // The close the person confirmed, now that no run is on.
    void closeWindow();
    // Says why nothing starts; keeps the state as it is.
    void refuseStart();
    // Runs the handler when the derived phone memory or model changed.
    void checkSelectedPhone();
    // The pre-action, then the installation as a task of its own.
    void runInstall(const std::function<void()> &preAction);
    void proposeModelName(const QStringList &knownNames);

    MainViewModel &m_model;
    Surroundings m_surroundings;
    Dialogs *m_dialogs;
    QPointer<QWidget> m_dialogParent;
    // Previous values of the watched values that have no signal of their own.
    QStringList m_collectionKeys;
    QString m_comparisonName;
    qsizetype m_reviewCount = 0;
    MainViewModel::SelectedPhones m_phones;
    // A stop question is open, or due for a close.
    bool m_stopQuestion = false;
    // The person agreed to close: the window goes once no run is on.
    bool m_closeAfterRun = false;
    // The name last proposed, to tell it from one typed by hand.
    QString m_proposedName;
};

} // namespace Halvora
