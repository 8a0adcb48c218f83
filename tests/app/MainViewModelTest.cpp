/*
 * Exercises MainViewModel, the window's observable state, over the services that the
 * WindowServicesTest fixture provides. makeModel wraps those services so that every folder search
 * the model builds is counted. ChangeLog connects to each signal in changeSignals and records
 * field names in firing order, so a test can check which fields one action touches and in what
 * order. PeopleTest then lays out three person folders, a library record, a waiting package, model
 * folders and a recorded training run on disk. The people list, back link, model lookup and
 * trained-model destination are then checked against those real files.
 */
#include "app/MainViewModel.h"

#include "environment/DataFolder.h"
#include "records/TrainingHistory.h"
#include "sharedfolder/Collections.h"
#include "sharedfolder/LibraryRecords.h"
#include "sharedfolder/PackageStatistics.h"
#include "sharedfolder/SharedFolderPaths.h"

#include "TestSupport.h"
#include "WindowTest.h"
#include "PipelineRunnerProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

using namespace Halvora;

namespace {

using Model = MainViewModel;

// The window's state over the test's services; counts the folder searches it makes.
class MainViewModelTest : public HalvoraTest::WindowServicesTest {
protected:
    // Replaces the search factory so each FolderSearch the model builds increments m_searchesMade,
    // whether for the folder card or the add-profile sheet. Each search is rooted at the fixture's
    // "home" path and parented to the object the model passes in. The model itself gets no parent
    // and is owned by the returned pointer.
    std::unique_ptr<Model> makeModel()
    {
        Model::Services counted = services();
        counted.makeFolderSearch = [this](QObject *parent) {
            ++m_searchesMade;
            return new FolderSearch(path(QStringLiteral("home")), nullptr, parent);
        };
        return std::make_unique<Model>(counted, nullptr);
    }

    // Same shape as the helper in the data test: the person name equals the key.
    Collection collection(const QString &key, const QStringList &devices = {}) const
    {
        Collection c;
        c.key = key;
        c.personName = key;
        c.deviceIDs = devices;
        return c;
    }

    // gtest builds a new fixture for every test, so the count starts at zero each time.
    int m_searchesMade = 0;
};

// Every field's change signal, by the field's name.
const std::pair<const char *, void (Model::*)()> changeSignals[] = {
    {"hasCheckedOnce", &Model::hasCheckedOnceChanged},
    {"systemChecks", &Model::systemChecksChanged},
    {"mireldbPath", &Model::mireldbPathChanged},
    {"selectedCollection", &Model::selectedCollectionChanged},
    {"modelName", &Model::modelNameChanged},
    {"modelSize", &Model::modelSizeChanged},
    {"runBoth", &Model::runBothChanged},
    {"showPicker", &Model::showPickerChanged},
    {"folderChoiceProblem", &Model::folderChoiceProblemChanged},
    {"showAddProfile", &Model::showAddProfileChanged},
    {"profileSearch", &Model::profileSearchChanged},
    {"addedWithoutData", &Model::addedWithoutDataChanged},
    {"pendingFolder", &Model::pendingFolderChanged},
    {"showPeoplePicker", &Model::showPeoplePickerChanged},
    {"pendingFolderStep", &Model::pendingFolderStepChanged},
    {"pickerKind", &Model::pickerKindChanged},
    {"showResetConfirmation", &Model::showResetConfirmationChanged},
    {"showUpdateFirst", &Model::showUpdateFirstChanged},
    {"updateWarningAccepted", &Model::updateWarningAcceptedChanged},
    {"pendingInstallStart", &Model::pendingInstallStartChanged},
    {"showRequirementDetails", &Model::showRequirementDetailsChanged},
    {"showSetupLog", &Model::showSetupLogChanged},
    {"showStopConfirmation", &Model::showStopConfirmationChanged},
    {"advancedView", &Model::advancedViewChanged},
    {"resultDismissed", &Model::resultDismissedChanged},
    {"assistantActive", &Model::assistantActiveChanged},
    {"assistantFolderConfirmed", &Model::assistantFolderConfirmedChanged},
    {"assistantDone", &Model::assistantDoneChanged},
    {"previewGallery", &Model::previewGalleryChanged},
};

// The names of the fields whose change signal fired, in firing order.
class ChangeLog {
public:
    // Each lambda captures this, so the log has to stay at one address while it is connected. The
    // destructor cuts every connection, so a model that outlives the log never calls into a
    // destroyed one.
    explicit ChangeLog(Model &model)
    {
        for (const auto &[name, signal] : changeSignals) {
            const QString field = QString::fromLatin1(name);
            m_connections.append(QObject::connect(&model, signal, [this, field] { m_changed.append(field); }));
        }
    }
    ~ChangeLog()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
    }
    const QStringList &changed() const { return m_changed; }

private:
    QList<QMetaObject::Connection> m_connections;
    QStringList m_changed;
};

} // namespace

TEST_F(MainViewModelTest, StartsWithItsInitialValues)
{
    // Stored before construction, because the model reads the size only in its constructor.
    m_settings->setModelSize(QStringLiteral("small"));
    const auto model = makeModel();
    EXPECT_EQ(model->setup(), m_setup.get());
    EXPECT_EQ(model->pipeline(), m_pipeline.get());
    EXPECT_EQ(model->sharedFolder(), m_folders.get());
    EXPECT_EQ(model->dataFolder(), m_dataFolder.get());
    EXPECT_FALSE(model->hasCheckedOnce());
    EXPECT_TRUE(model->systemChecks().isEmpty());
    EXPECT_EQ(model->mireldbPath(), std::nullopt);
    EXPECT_EQ(model->selectedCollection(), std::nullopt);
    EXPECT_EQ(model->modelName(), QString());
    EXPECT_EQ(model->modelSize(), ModelSize::small);
    EXPECT_TRUE(model->runBoth());
    EXPECT_FALSE(model->showPicker());
    EXPECT_EQ(model->folderChoiceProblem(), std::nullopt);
    ASSERT_NE(model->folderSearch(), nullptr);
    EXPECT_TRUE(model->folderSearch()->phase().isIdle());
    EXPECT_FALSE(model->showAddProfile());
    ASSERT_NE(model->profileSearch(), nullptr);
    EXPECT_NE(model->profileSearch(), model->folderSearch());
    EXPECT_TRUE(model->profileSearch()->phase().isIdle());
    EXPECT_EQ(model->addedWithoutData(), std::nullopt);
    EXPECT_EQ(model->pendingFolder(), std::nullopt);
    EXPECT_TRUE(model->showPeoplePicker());
    EXPECT_EQ(model->pendingFolderStep(), std::nullopt);
    EXPECT_EQ(model->pickerKind(), Model::PickerKind::mireldbImport);
    EXPECT_FALSE(model->showResetConfirmation());
    EXPECT_FALSE(model->showUpdateFirst());
    EXPECT_FALSE(model->updateWarningAccepted());
    EXPECT_FALSE(model->hasPendingInstallStart());
    EXPECT_FALSE(model->showRequirementDetails());
    EXPECT_TRUE(model->showSetupLog());
    EXPECT_FALSE(model->showStopConfirmation());
    EXPECT_FALSE(model->advancedView());
    EXPECT_FALSE(model->resultDismissed());
    EXPECT_FALSE(model->assistantActive());
    EXPECT_FALSE(model->assistantFolderConfirmed());
    EXPECT_FALSE(model->assistantDone());
    EXPECT_FALSE(model->previewGallery());
    // Construction builds two searches, one for the folder card and one for the profile sheet, and
    // the two are distinct objects.
    EXPECT_EQ(m_searchesMade, 2);

    // The size is read once: a later change of the stored size leaves the view's alone.
    m_settings->setModelSize(QStringLiteral("turbo"));
    EXPECT_EQ(model->modelSize(), ModelSize::small);
    // A stored name that is not an exact known size, such as "Turbo" with a capital, makes a new
    // model fall back to base.
    m_settings->setModelSize(QStringLiteral("Turbo"));
    EXPECT_EQ(makeModel()->modelSize(), ModelSize::base);
}

TEST_F(MainViewModelTest, EveryObservedFieldHasItsChangeSignal)
{
    const auto model = makeModel();
    const QMetaObject *meta = model->metaObject();
    QStringList notifying;
    // Walks only the properties MainViewModel declares itself, starting at propertyOffset, and
    // keeps those with a NOTIFY signal. Comparing the sorted names with changeSignals makes a
    // newly observed property fail here until it is added to that table, which ChangeLog relies
    // on.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        if (meta->property(i).hasNotifySignal())
            notifying.append(QString::fromLatin1(meta->property(i).name()));
    }
    QStringList logged;
    for (const auto &[name, signal] : changeSignals)
        logged.append(QString::fromLatin1(name));
    // hasPendingInstallStart is the observed face of pendingInstallStart.
    logged.replace(logged.indexOf(QStringLiteral("pendingInstallStart")), QStringLiteral("hasPendingInstallStart"));
    notifying.sort();
    logged.sort();
    EXPECT_EQ(notifying, logged);
}

// Which fields an action changes, in the order their observers hear of it.
TEST_F(MainViewModelTest, ActionsChangeTheirFieldsTogether)
{
    using Step = std::function<void(Model &)>;
    // Inputs for the preselection cases: two collections and one export file.
    const QList<Collection> collections{collection(QStringLiteral("ilse")), collection(QStringLiteral("bertold"))};
    const QList<MireldbFile> files{MireldbFile{QStringLiteral("/x/a.mireldb"), QStringLiteral("a"), 1, std::nullopt}};
    struct Case {
        const char *name;
        Step before;
        Step action;
        QStringList changed;
    };
    // The order is part of the contract. A file sets the path before it clears the collection, and
    // a collection does the reverse. A picker gets its kind before it opens, and a new search is
    // installed before the sheet shows. Clearing the selection or repeating it notifies nothing,
    // and preselection only fills an empty choice. Taking a held-back install hands it over once
    // and is empty afterwards. Asking about an empty folder drops a waiting unshared folder.
    // Repeating a set-once flag or setting an unchanged value stays silent.
    const Case cases[] = {
        {"export file over a collection", [](Model &m) { m.selectCollection(QStringLiteral("ilse")); },
         [](Model &m) { m.chooseExportFile(QStringLiteral("/x/a.mireldb")); }, {"mireldbPath", "selectedCollection"}},
        {"collection over an export file", [](Model &m) { m.chooseExportFile(QStringLiteral("/x/a.mireldb")); },
         [](Model &m) { m.selectCollection(QStringLiteral("ilse")); }, {"selectedCollection", "mireldbPath"}},
        {"no collection is ignored", [](Model &m) { m.chooseExportFile(QStringLiteral("/x/a.mireldb")); },
         [](Model &m) { m.selectCollection(std::nullopt); }, {}},
        {"same collection again", [](Model &m) { m.selectCollection(QStringLiteral("ilse")); },
         [](Model &m) { m.selectCollection(QStringLiteral("ilse")); }, {}},
        {"preselection takes the first collection", {},
         [&](Model &m) { m.preselectTrainingData(collections, files); }, {"selectedCollection"}},
        {"preselection takes the first file without collections", {},
         [&](Model &m) { m.preselectTrainingData({}, files); }, {"mireldbPath"}},
        {"preselection keeps a choice", [](Model &m) { m.chooseExportFile(QStringLiteral("/x/b.mireldb")); },
         [&](Model &m) { m.preselectTrainingData(collections, files); }, {}},
        {"picker: purpose first, then open", {},
         [](Model &m) { m.openPicker(Model::PickerKind::sharedFolder); }, {"pickerKind", "showPicker"}},
        {"picker closing", [](Model &m) { m.openPicker(Model::PickerKind::exportDestination); },
         [](Model &m) { m.setShowPicker(false); }, {"showPicker"}},
        {"add-profile sheet with a new search", {}, [](Model &m) { m.openAddProfile(); }, {"profileSearch", "showAddProfile"}},
        {"held-back install, then its alert", {}, [](Model &m) { m.holdBackInstall([] {}); },
         {"pendingInstallStart", "showUpdateFirst"}},
        {"an answer takes the held-back install", [](Model &m) { m.holdBackInstall([] {}); },
         [](Model &m) { EXPECT_TRUE(bool(m.takePendingInstallStart())); }, {"pendingInstallStart"}},
        {"nothing held back", {}, [](Model &m) { EXPECT_FALSE(bool(m.takePendingInstallStart())); }, {}},
        {"folder outside the cloud waits", {}, [](Model &m) { m.askAboutUnsharedFolder(QStringLiteral("/x/Talvo")); },
         {"pendingFolder", "pendingFolderStep"}},
        {"an empty folder doesn't", [](Model &m) { m.askAboutUnsharedFolder(QStringLiteral("/x/Talvo")); },
         [](Model &m) { m.askAboutEmptyFolder(QStringLiteral("Schreibtisch › Talvo")); }, {"pendingFolder", "pendingFolderStep"}},
        {"an answer takes the waiting folder", [](Model &m) { m.askAboutUnsharedFolder(QStringLiteral("/x/Talvo")); },
         [](Model &m) { EXPECT_EQ(m.takePendingFolder(), QStringLiteral("/x/Talvo")); }, {"pendingFolder"}},
        {"the alert closing", [](Model &m) { m.askAboutUnsharedFolder(QStringLiteral("/x/Talvo")); },
         [](Model &m) { m.setPendingFolderStep(std::nullopt); }, {"pendingFolderStep"}},
        {"result dismissed", {}, [](Model &m) { m.dismissResult(); }, {"resultDismissed"}},
        {"a training start shows the result again", [](Model &m) { m.dismissResult(); },
         [](Model &m) { m.noteTrainingStart(); }, {"resultDismissed"}},
        {"set-once flags stay set", [](Model &m) { m.markCheckedOnce(); m.acceptUpdateWarning(); m.markAssistantDone(); },
         [](Model &m) { m.markCheckedOnce(); m.acceptUpdateWarning(); m.markAssistantDone(); }, {}},
        {"view flags go through the settings", {},
         [](Model &m) { m.setAdvancedView(true); m.setPreviewGallery(true); m.setAdvancedView(true); },
         {"advancedView", "previewGallery"}},
        {"plain flags notify on change only", [](Model &m) { m.setShowSetupLog(false); },
         [](Model &m) { m.setShowSetupLog(false); m.setRunBoth(false); m.setRunBoth(false); }, {"runBoth"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both view flags live in the shared settings store rather than the model. Without the
        // reset, an earlier case's setAdvancedView(true) would leave the flag on and change which
        // signals this case fires.
        m_settings->reset(Settings::Key::advancedView);
        m_settings->reset(Settings::Key::previewGallery);
        const auto model = makeModel();
        if (c.before)
            c.before(*model);
        // Made after the setup step, so only the action's signals are logged.
        const ChangeLog log(*model);
        c.action(*model);
        EXPECT_EQ(log.changed(), c.changed);
    }
}

TEST_F(MainViewModelTest, TrainingDataIsAFileOrACollection)
{
    const auto model = makeModel();
    // Each choice clears the other, so at most one of mireldbPath and selectedCollection is set.
    model->selectCollection(QStringLiteral("ilse"));
    model->chooseExportFile(QStringLiteral("/x/a.mireldb"));
    EXPECT_EQ(model->mireldbPath(), QStringLiteral("/x/a.mireldb"));
    EXPECT_EQ(model->selectedCollection(), std::nullopt);
    model->selectCollection(QStringLiteral("bertold"));
    EXPECT_EQ(model->mireldbPath(), std::nullopt);
    EXPECT_EQ(model->selectedCollection(), QStringLiteral("bertold"));
}

TEST_F(MainViewModelTest, FolderStepsAreOneAlertPerKind)
{
    // An alert's id depends only on its kind, so two empty-folder steps with different paths count
    // as the same alert. An added profile is identified by its folder path.
    EXPECT_EQ(Model::FolderStep::empty(QStringLiteral("A")).id(), Model::FolderStep::empty(QStringLiteral("B")).id());
    EXPECT_EQ(Model::FolderStep::empty(QStringLiteral("A")).id(), QStringLiteral("empty"));
    EXPECT_EQ(Model::FolderStep::notShared().id(), QStringLiteral("notShared"));
    EXPECT_EQ((Model::AddedProfile{QStringLiteral("Ilse"), QStringLiteral("/x/Ilse")}).id(), QStringLiteral("/x/Ilse"));

    // Only the export-file import picks files; every other picker kind picks folders.
    EXPECT_FALSE(Model::picksFolders(Model::PickerKind::mireldbImport));
    EXPECT_TRUE(Model::picksFolders(Model::PickerKind::sharedFolder));
    EXPECT_TRUE(Model::picksFolders(Model::PickerKind::newPersonFolder));
    EXPECT_TRUE(Model::picksFolders(Model::PickerKind::exportDestination));
}

TEST_F(MainViewModelTest, ViewFlagsAreTheStoredOnes)
{
    // Written before construction, so the model starts with the stored value.
    m_settings->setAdvancedView(true);
    const auto model = makeModel();
    EXPECT_TRUE(model->advancedView());
    const ChangeLog log(*model);
    // The menu writes the store; the view hears of it at once.
    m_settings->setPreviewGallery(true);
    m_settings->setAdvancedView(false);
    EXPECT_EQ(log.changed(), (QStringList{QStringLiteral("previewGallery"), QStringLiteral("advancedView")}));
    EXPECT_TRUE(model->previewGallery());
    // The setter writes through to the settings store instead of keeping its own copy.
    model->setPreviewGallery(false);
    EXPECT_FALSE(m_settings->previewGallery());
}

TEST_F(MainViewModelTest, AddProfileSheetGetsAFreshSearchEachTime)
{
    const auto model = makeModel();
    FolderSearch *cardSearch = model->folderSearch();
    QPointer<FolderSearch> first = model->profileSearch();
    model->openAddProfile();
    model->setShowAddProfile(false);
    model->openAddProfile();
    // Two searches from construction plus one per openAddProfile; the card's search is never
    // replaced.
    EXPECT_EQ(m_searchesMade, 4);
    EXPECT_EQ(model->folderSearch(), cardSearch);
    EXPECT_NE(model->profileSearch(), first.data());
    EXPECT_TRUE(model->profileSearch()->phase().isIdle());
    // The replaced sheet search is released through deferred deletion, so it is gone only once
    // DeferredDelete events are processed, which is what turns the QPointer null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
}

TEST_F(MainViewModelTest, SelectedEntryFollowsTheCollectionsListed)
{
    const auto model = makeModel();
    m_folders->setCollections({collection(QStringLiteral("ilse"), {QStringLiteral("AB12")}), collection(QStringLiteral("bertold"))});
    model->selectCollection(QStringLiteral("ilse"));
    ASSERT_TRUE(model->selectedCollectionEntry());
    EXPECT_EQ(model->selectedCollectionEntry()->deviceIDs, QStringList{QStringLiteral("AB12")});
    EXPECT_EQ(model->currentDeviceIDs(), QStringList{QStringLiteral("AB12")});

    // After a rescan without that key the choice stays, but names nothing.
    QSignalSpy entryChanged(model.get(), &Model::selectedCollectionEntryChanged);
    // The selected key stays the same, yet the entry signal fires once because the listed
    // collections changed. Every value derived from the entry turns empty.
    m_folders->setCollections({collection(QStringLiteral("bertold"))});
    EXPECT_EQ(entryChanged.count(), 1);
    EXPECT_EQ(model->selectedCollection(), QStringLiteral("ilse"));
    EXPECT_FALSE(model->selectedCollectionEntry());
    EXPECT_EQ(model->selectedPhones().memoryGB, std::nullopt);
    EXPECT_EQ(model->selectedPhones().model, std::nullopt);
    EXPECT_EQ(model->freshDataSummary(), std::nullopt);
    EXPECT_EQ(model->currentModelInfo(), std::nullopt);
    EXPECT_TRUE(model->currentDeviceIDs().isEmpty());
}

TEST_F(MainViewModelTest, SelectedPhoneAndFreshDataComeFromThePackages)
{
    const auto model = makeModel();
    const auto file = [](const QString &code, int day) {
        const QString label = QStringLiteral("Talvo-Ilse-%1-ModellTraining-202405%2-120000").arg(code).arg(day, 2, 10, QLatin1Char('0'));
        return MireldbFile{QStringLiteral("/Mac/ModellTraining/Ilse/") + label + QStringLiteral(".mireldb"), label, 1,
                           QDateTime(QDate(2024, 5, day), QTime(12, 0), Qt::UTC)};
    };
    Collection ilse = collection(QStringLiteral("ilse"), {QStringLiteral("AB12"), QStringLiteral("CD34")});
    // The day-1 package is already imported by file name, leaving two new ones, which matches
    // newPackageCount.
    ilse.packages = {file(QStringLiteral("AB12"), 2), file(QStringLiteral("CD34"), 3), file(QStringLiteral("AB12"), 1)};
    ilse.importedFileNames = {QFileInfo(ilse.packages[2].path).fileName()};
    ilse.newPackageCount = 2;
    ilse.index = SharedFolder::indexPackages(ilse);
    m_folders->setCollections({ilse});
    // Stats are stored under SharedFolder::statsKey of each package, the key the model looks them
    // up by.
    m_folders->setPackageStatsEntry(SharedFolder::statsKey(ilse.packages[0]),
                                         PackageStats{1, 2, 0, 0, 6.0, QStringLiteral("iPhone15,2")});
    m_folders->setPackageStatsEntry(SharedFolder::statsKey(ilse.packages[1]),
                                         PackageStats{0, 1, 0, 0, 4.0, QStringLiteral("iPhone12,1")});
    m_folders->setPackageStatsEntry(SharedFolder::statsKey(ilse.packages[2]),
                                         PackageStats{9, 9, 0, 0, 6.0, QStringLiteral("iPhone15,2")});

    // The summary adds up only the new packages: 1+0 sentences and 2+1 words give "1 neuer Satz
    // und 3 neue Wörter", while the imported package's 9 and 9 are ignored. The smallest memory
    // reading, 4.0, is expected.
    model->selectCollection(QStringLiteral("ilse"));
    EXPECT_EQ(model->selectedPhones().memoryGB, 4.0);
    EXPECT_EQ(model->selectedPhones().model, QStringLiteral("iPhone12,1"));
    EXPECT_EQ(model->freshDataSummary(), QStringLiteral("1 neuer Satz und 3 neue Wörter"));
}

TEST_F(MainViewModelTest, SelectedPhonesAreTheSmallestMemoryAndTheOldestModelOfOneReading)
{
    const auto model = makeModel();
    // With nothing selected, neither memory nor model is known.
    EXPECT_EQ(model->selectedPhones(), Model::SelectedPhones{});
    const auto file = [](const QString &code) {
        const QString label = QStringLiteral("Talvo-Ilse-%1-ModellTraining-20240502-120000").arg(code);
        return MireldbFile{QStringLiteral("/Mac/ModellTraining/Ilse/") + label + QStringLiteral(".mireldb"), label, 1,
                           QDateTime(QDate(2024, 5, 2), QTime(12, 0), Qt::UTC)};
    };
    Collection ilse = collection(QStringLiteral("ilse"), {QStringLiteral("AB12"), QStringLiteral("CD34")});
    ilse.packages = {file(QStringLiteral("AB12")), file(QStringLiteral("CD34"))};
    ilse.index = SharedFolder::indexPackages(ilse);
    m_folders->setCollections({ilse});
    // The older phone has the more memory: the two values come from different phones.
    m_folders->setPackageStatsEntry(SharedFolder::statsKey(ilse.packages[0]),
                                    PackageStats{1, 1, 0, 0, 6.0, QStringLiteral("iPhone12,1")});
    m_folders->setPackageStatsEntry(SharedFolder::statsKey(ilse.packages[1]),
                                    PackageStats{1, 1, 0, 0, 4.0, QStringLiteral("iPhone15,2")});

    model->selectCollection(QStringLiteral("ilse"));
    // Memory is the minimum over the packages' readings, and the model is chosen on its own, so
    // the pair need not come from one phone.
    EXPECT_EQ(model->selectedPhones(), (Model::SelectedPhones{4.0, QStringLiteral("iPhone12,1")}));
    EXPECT_EQ(model->selectedPhones().memoryGB, 4.0);
    EXPECT_EQ(model->selectedPhones().model, QStringLiteral("iPhone12,1"));
}

namespace {

// Three people, each with a folder of their own: Ilse (recordings imported, a model),
// Bertold (a package waiting, no model) and Carla (nothing yet).
class PeopleTest : public MainViewModelTest {
protected:
    void SetUp() override
    {
        MainViewModelTest::SetUp();
        // Clears the data folder so library records and history from earlier tests cannot leak
        // into these.
        QDir(dataFolderPath()).removeRecursively();
        m_ilse = makeFolder(QStringLiteral("Ilse"));
        m_bertold = makeFolder(QStringLiteral("Bertold"));
        m_carla = makeFolder(QStringLiteral("Carla"));
        // Knowing each phone's folder and name is what lets the manager derive knownPeople, the
        // base of the summaries below.
        m_folders->setDeviceFolders({{QStringLiteral("AB12"), m_ilse},
                                          {QStringLiteral("CD34"), m_bertold},
                                          {QStringLiteral("EF56"), m_carla}});
        m_folders->setDeviceNames({{QStringLiteral("AB12"), QStringLiteral("Ilse")},
                                        {QStringLiteral("CD34"), QStringLiteral("Bertold")},
                                        {QStringLiteral("EF56"), QStringLiteral("Carla")}});
        // Three samples and nothing imported: Ilse shows 3 recordings and no new data.
        writeLibraryRecord(QStringLiteral("AB12"), 3);
        // One package file that has not been imported gives Bertold new data and no recordings.
        // Carla gets nothing.
        HalvoraTest::writeFile(m_bertold + QStringLiteral("/ModellTraining/Bertold/Talvo-Bertold-CD34-ModellTraining-20240501-120000.mireldb"),
                               "{}");
        // The persons' imports as a scan stores them.
        SharedFolderManager::ImportSummaries summaries;
        for (const KnownPerson &person : m_folders->knownPeople())
            summaries.insert(person.id(), SharedFolder::importSummary(person));
        m_folders->setImportSummaries(summaries);
        // Two model folders exist, but history records a run only for V3, with 120 recordings and
        // 14.5 minutes.
        makeFolder(QStringLiteral("Ilse/WhisperModelle/Ilse/Ilse-V2"));
        makeFolder(QStringLiteral("Ilse/WhisperModelle/Ilse/Ilse-V3"));
        TrainingHistory::FinishedRun run;
        run.model = QStringLiteral("Ilse-V3");
        run.recordings = 120;
        run.audioMinutes = 14.5;
        TrainingHistory::record(run, QDateTime(QDate(2024, 5, 4), QTime(9, 30), Qt::UTC));
    }

    QString makeFolder(const QString &relative) const
    {
        QDir().mkpath(path(relative));
        return path(relative);
    }

    // Fills the record with `samples` sample keys, each the code plus an index, and an empty
    // imported map.
    static void writeLibraryRecord(const QString &code, int samples)
    {
        QJsonObject sampleMap;
        for (int i = 0; i < samples; ++i)
            sampleMap.insert(code + QString::number(i), QJsonObject{});
        HalvoraTest::writeFile(SharedFolder::libraryRecordPath(code),
                               QJsonDocument(QJsonObject{{QStringLiteral("samples"), sampleMap},
                                                         {QStringLiteral("imported"), QJsonObject{}}})
                                   .toJson());
    }

    // Mirrors the people-entry id: the lower-cased name, a bar, then the folder path.
    QString id(const QString &name, const QString &folder) const { return name.toLower() + QLatin1Char('|') + folder; }

    QString m_ilse;
    QString m_bertold;
    QString m_carla;
};

} // namespace

TEST_F(PeopleTest, PeopleEntriesDescribeEveryKnownPerson)
{
    const auto model = makeModel();
    m_folders->setFolderPath(m_ilse);
    model->selectCollection(QStringLiteral("ilse"));

    // Entries are ordered by name: Bertold, Carla, Ilse. Ilse's detail names V3, the highest
    // folder, with the library record's 3 recordings, and her model date is the time of the
    // recorded run.
    const QList<PeoplePicker::Entry> entries = model->peopleEntries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].id, id(QStringLiteral("Bertold"), m_bertold));
    EXPECT_EQ(entries[0].detail, QStringLiteral("noch kein Modell · neue Trainingsdaten da"));
    EXPECT_TRUE(entries[0].hasNewData);
    EXPECT_FALSE(entries[0].isOpenFolder);
    EXPECT_EQ(entries[0].modelDate, std::nullopt);
    EXPECT_EQ(entries[0].path, SharedFolder::readablePath(m_bertold));

    EXPECT_EQ(entries[1].name, QStringLiteral("Carla"));
    EXPECT_EQ(entries[1].detail, QStringLiteral("noch kein Modell · nichts Neues"));

    EXPECT_EQ(entries[2].id, id(QStringLiteral("Ilse"), m_ilse));
    EXPECT_EQ(entries[2].detail, QStringLiteral("Ilse-V3 · 3 Aufnahmen · nichts Neues"));
    EXPECT_TRUE(entries[2].isOpenFolder);
    EXPECT_TRUE(entries[2].isCurrent);
    EXPECT_EQ(entries[2].modelDate, QDateTime(QDate(2024, 5, 4), QTime(9, 30), Qt::UTC));

    // Open folder, but another collection chosen.
    model->chooseExportFile(QStringLiteral("/x/a.mireldb"));
    EXPECT_TRUE(model->peopleEntries()[2].isOpenFolder);
    EXPECT_FALSE(model->peopleEntries()[2].isCurrent);
}

TEST_F(PeopleTest, BackLinkCountsOtherPeopleWithData)
{
    const auto model = makeModel();
    // Without an open folder only the data count: Bertold and Ilse, not Carla.
    EXPECT_EQ(model->otherPeopleWithData().size(), 2);
    EXPECT_EQ(model->backToPeopleLabel(), QStringLiteral("Zurück zur Profilliste"));

    // The path is normalised before it is compared, so Ilse's folder counts as open and she is
    // excluded.
    m_folders->setFolderPath(m_ilse + QStringLiteral("/../Ilse"));
    ASSERT_EQ(model->otherPeopleWithData().size(), 1);
    EXPECT_EQ(model->backToPeopleLabel(), QStringLiteral("Zurück zu Bertold"));

    // With Bertold's phone gone, the only other person is Carla, who has no data, so no link is
    // offered.
    m_folders->setDeviceFolders({{QStringLiteral("AB12"), m_ilse}, {QStringLiteral("EF56"), m_carla}});
    EXPECT_EQ(model->backToPeopleLabel(), std::nullopt);
}

TEST_F(PeopleTest, SelectingAPersonOpensTheirFolderAndCollection)
{
    const auto model = makeModel();
    m_folders->setFolderPath(m_ilse);
    model->chooseExportFile(QStringLiteral("/x/a.mireldb"));

    // Selecting switches the open folder, selects the collection named by the lower-cased name,
    // clears the export file and closes the picker.
    model->selectPerson(id(QStringLiteral("Bertold"), m_bertold));
    EXPECT_EQ(m_folders->folderPath(), m_bertold);
    EXPECT_EQ(model->selectedCollection(), QStringLiteral("bertold"));
    EXPECT_EQ(model->mireldbPath(), std::nullopt);
    EXPECT_FALSE(model->showPeoplePicker());

    // The open folder is not chosen again, so working without a folder stays on.
    m_folders->setNoFolderMode(true);
    model->setShowPeoplePicker(true);
    model->chooseExportFile(QStringLiteral("/x/a.mireldb"));
    model->selectPerson(id(QStringLiteral("Bertold"), m_bertold));
    EXPECT_TRUE(m_folders->noFolderMode());
    EXPECT_EQ(model->selectedCollection(), QStringLiteral("bertold"));
    EXPECT_EQ(model->mireldbPath(), std::nullopt);
    EXPECT_FALSE(model->showPeoplePicker());

    // Someone no longer known: nothing happens.
    model->setShowPeoplePicker(true);
    // The name does not match the person known for that folder, so nothing changes and the picker
    // stays open.
    model->selectPerson(id(QStringLiteral("Dora"), m_carla));
    EXPECT_EQ(model->selectedCollection(), QStringLiteral("bertold"));
    EXPECT_TRUE(model->showPeoplePicker());
}

TEST_F(PeopleTest, CurrentModelComesFromThePhonesFolderAndTheHistory)
{
    const auto model = makeModel();
    Collection ilse = collection(QStringLiteral("ilse"), {QStringLiteral("AB12")});
    ilse.personName = QStringLiteral("Ilse");
    m_folders->setCollections({ilse, collection(QStringLiteral("carla"), {QStringLiteral("EF56")})});

    // AB12 leads to Ilse's folder, where V3 is the highest model, and the history run supplies 120
    // recordings and 14.5 minutes.
    model->selectCollection(QStringLiteral("ilse"));
    EXPECT_EQ(model->currentModelInfo(), (SimpleStart::CurrentModel{QStringLiteral("Ilse-V3"), 120, 14.5}));

    // A phone without a folder on this Mac: the open folder is searched.
    m_folders->setCollections({collection(QStringLiteral("ilse"), {QStringLiteral("ZZ99")})});
    // No folder is open yet, so the unknown phone leads to no model.
    EXPECT_EQ(model->currentModelInfo(), std::nullopt);
    m_folders->setFolderPath(m_ilse);
    Collection moved = collection(QStringLiteral("ilse"), {QStringLiteral("ZZ99")});
    moved.personName = QStringLiteral("Ilse");
    m_folders->setCollections({moved});
    // The open folder is searched for the collection's person name.
    EXPECT_EQ(model->currentModelInfo()->name, QStringLiteral("Ilse-V3"));
}

TEST_F(PeopleTest, AModelFolderAddedOrRemovedOnDiskShowsAtTheNextCall)
{
    const auto model = makeModel();
    Collection ilse = collection(QStringLiteral("ilse"), {QStringLiteral("AB12")});
    ilse.personName = QStringLiteral("Ilse");
    m_folders->setCollections({ilse});
    model->selectCollection(QStringLiteral("ilse"));
    ASSERT_EQ(model->currentModelInfo(), (SimpleStart::CurrentModel{QStringLiteral("Ilse-V3"), 120, 14.5}));

    // Placed without any scan.
    makeFolder(QStringLiteral("Ilse/WhisperModelle/Ilse/Ilse-V4"));
    // Nothing is cached: each call reads the model folders again. V4 has no history entry, so its
    // counts are empty.
    EXPECT_EQ(model->currentModelInfo(), (SimpleStart::CurrentModel{QStringLiteral("Ilse-V4"), std::nullopt, std::nullopt}));
    EXPECT_EQ(model->peopleEntries()[2].detail, QStringLiteral("Ilse-V4 · 3 Aufnahmen · nichts Neues"));
    // Only its folder dates it.
    EXPECT_GT(model->peopleEntries()[2].modelDate.value_or(QDateTime()), QDateTime(QDate(2024, 5, 4), QTime(9, 30), Qt::UTC));

    QDir(path(QStringLiteral("Ilse/WhisperModelle/Ilse/Ilse-V4"))).removeRecursively();
    QDir(path(QStringLiteral("Ilse/WhisperModelle/Ilse/Ilse-V3"))).removeRecursively();
    // With V3 and V4 removed, V2 is the highest left, and it has no history counts either.
    EXPECT_EQ(model->currentModelInfo(), (SimpleStart::CurrentModel{QStringLiteral("Ilse-V2"), std::nullopt, std::nullopt}));
    EXPECT_EQ(model->peopleEntries()[2].detail, QStringLiteral("Ilse-V2 · 3 Aufnahmen · nichts Neues"));
}

TEST_F(PeopleTest, TrainedModelGoesToTheFirstFolderOfItsPhones)
{
    const auto model = makeModel();
    EXPECT_EQ(model->trainedModelFolder(), std::nullopt);
    // The IDs are tried in order: ZZ99 has no folder and is skipped, so CD34 yields Bertold's
    // folder before AB12 is reached.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::trainedDeviceIDs, {QStringLiteral("ZZ99"), QStringLiteral("CD34"), QStringLiteral("AB12")});
    EXPECT_EQ(model->trainedModelFolder(), m_bertold);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::trainedDeviceIDs, {QStringLiteral("ZZ99")});
    EXPECT_EQ(model->trainedModelFolder(), std::nullopt);
    // A phone kept on this Mac has no folder either.
    m_folders->setDeviceFolder(QStringLiteral("ZZ99"), SharedFolderManager::localOnly());
    EXPECT_EQ(model->trainedModelFolder(), std::nullopt);
}
