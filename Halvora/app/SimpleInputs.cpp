/*
 * Gathers what the simple mode's start, running, result and error screens are built from, reading
 * MainViewModel, its pipeline and the shared folder anew on each call. The callbacks placed in the
 * inputs capture the model by reference and write back through its setters, so the model must
 * outlive what these functions return. The size checks all go through sizeRules, and every folder
 * choice goes through targetFolder. That way the start screen, the error screen and the
 * previous-model lookup agree on which folder the phones use.
 */
#include "SimpleInputs.h"

#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "environment/NetworkMonitor.h"
#include "environment/DataFolder.h"
#include "records/LearningCurve.h"
#include "records/ModelFolders.h"
#include "records/TrainingHistory.h"

#include <QFileInfo>
#include "sharedfolder/SharedFolderManager.h"
#include "sharedfolder/SharedFolderPaths.h"
#include "sharedfolder/views/FolderNoticesContent.h"
#include "simplemode/StartScreenText.h"

namespace Halvora::SimpleInputs {

SimpleStart::SyncDevice syncDevice(const DeviceReport &report, const QDateTime &now)
{
    // Any model not starting with "iPad" counts as an iPhone.
    const bool isPad = report.model.startsWith(QStringLiteral("iPad"));
    const QString kind = isPad ? QStringLiteral("iPad") : QStringLiteral("iPhone");
    return {report.id,
            report.person + QStringLiteral(" (") + kind + QStringLiteral(") · zuletzt abgeglichen ") +
                lastSeenText(report.lastSeen, now),
            isPad};
}

std::optional<QString> targetFolder(const QStringList &foldersForDevices, const std::optional<QString> &macFolder)
{
    // The first of the phones' folders wins and any others are ignored; with none, the Mac folder
    // is used, which may itself be absent.
    if (!foldersForDevices.isEmpty())
        return foldersForDevices.first();
    return macFolder;
}

SizeInputs sizeRules(const MainViewModel &model, double macMemoryGiB)
{
    SizeInputs inputs;
    // Without a selected collection the device list keeps its default, but the phone memory and
    // model are still taken from selectedPhones.
    if (const std::optional<Collection> selected = model.selectedCollectionEntry())
        inputs.devices = model.sharedFolder()->sortedDeviceInfos(*selected);
    const MainViewModel::SelectedPhones phones = model.selectedPhones();
    inputs.phoneMemoryGB = phones.memoryGB;
    inputs.phoneModel = phones.model;
    inputs.macMemoryGiB = macMemoryGiB;
    return inputs;
}

std::optional<QString> sizeUnavailableReason(const MainViewModel &model, double macMemoryGiB, ModelSize size)
{
    return Halvora::sizeUnavailableReason(size, sizeRules(model, macMemoryGiB));
}

void replaceImpossibleSize(MainViewModel &model, double macMemoryGiB)
{
    // replacementSize gives nothing when the current size is still possible; the size is then left
    // alone and no change is signalled.
    if (const std::optional<ModelSize> replacement = replacementSize(model.modelSize(), sizeRules(model, macMemoryGiB)))
        model.setModelSize(*replacement);
}

SimpleStartInputs startInputs(MainViewModel &model, MainViewActions &actions)
{
    SharedFolderManager &folders = *model.sharedFolder();
    // The selected collection and the Mac memory are read once, so the person name, device rows,
    // sample count and size reasons all describe the same state.
    const std::optional<Collection> selected = model.selectedCollectionEntry();
    const double macMemory = actions.macMemoryGiB();
    const std::optional<QString> macFolder = folders.folderPath();

    SimpleStartInputs in;
    for (const Collection &collection : folders.collections())
        in.people.append({collection.key, collection.label, std::nullopt});
    for (const DeviceReport &report : folders.reportsWithoutCollection())
        in.waitingDeviceNames.append(report.person);
    in.selectedKey = model.selectedCollection();
    // This callback and the ones below hold the model by reference and route every write through
    // its setters.
    in.setSelectedKey = [&model](const QString &key) { model.selectCollection(key); };
    in.personName = selected ? selected->personName : QString();
    const MainViewModel::SelectedPhones phones = model.selectedPhones();
    in.phoneMemoryGB = phones.memoryGB;
    in.phoneModel = phones.model;
    if (selected) {
        for (const DeviceInfo &info : folders.sortedDeviceInfos(*selected))
            in.devices.append(SimpleStart::startScreenDevice(info, macMemory));
        in.unknownDevices = folders.devicesWithoutInfo(*selected);
    }
    in.plan = actions.sizePlan();
    in.runBoth = model.runBoth();
    in.setRunBoth = [&model](bool on) { model.setRunBoth(on); };
    in.freshSummary = model.freshDataSummary();
    // With no selected collection the sample count is 0.
    in.sampleCount = selected ? selected->sampleCount : 0;
    // The current model and the proposal after it come from one reading of the names.
    const QStringList knownNames = model.knownModelNames();
    // One reading of the names feeds both calls, so the renewed proposal and the current model
    // can't disagree if the folder changes between reads.
    actions.renewModelName(knownNames);
    in.currentModel = model.currentModelInfo(knownNames);
    in.folderName = SimpleArea::folderName(targetFolder(folders.foldersForDevices(model.currentDeviceIDs()), macFolder));
    // The path, readable path and shared flag are only filled when a Mac folder is set.
    if (macFolder) {
        in.folderPath = *macFolder;
        in.folderReadable = SharedFolder::readablePath(*macFolder);
        in.folderShared = folders.currentFolderLooksShared();
    }
    // All sync lines are measured against this one instant.
    const QDateTime now = GermanDates::systemNow();
    for (const DeviceReport &report : folders.currentFolderReports())
        in.syncDevices.append(syncDevice(report, now));
    in.size = model.modelSize();
    in.setSize = [&model](ModelSize size) { model.setModelSize(size); };
    in.macMemoryGiB = macMemory;
    // Each call rebuilds the size rules from the model's state at that moment, with the Mac memory
    // fixed at the value read above.
    in.reasonFor = [&model, macMemory](ModelSize size) { return sizeUnavailableReason(model, macMemory, size); };
    in.onChooseFolder = [&model] { openOtherProfile(model); };
    in.problems = actions.missingPrerequisites();
    in.note = actions.phoneTargetNote();
    in.modelName = model.modelName();
    return in;
}

void openOtherProfile(MainViewModel &model)
{
    // With zero or one known person there is nothing to choose from, so the add-profile sheet
    // opens instead of the people picker.
    if (model.sharedFolder()->knownPeople().size() < 2)
        model.openAddProfile();
    else
        model.setShowPeoplePicker(true);
}

bool removeKnownPerson(SharedFolderManager &folders, const QString &id)
{
    // The first person with a matching id is removed, and removeProfile's result is returned; no
    // match returns false without touching the folder.
    for (const KnownPerson &person : folders.knownPeople()) {
        if (person.id() == id)
            return folders.removeProfile(person);
    }
    return false;
}

SimpleArea::RouteFacts routeFacts(const MainViewModel &model)
{
    const PipelineRunner &pipeline = *model.pipeline();
    SimpleArea::RouteFacts facts;
    // Only the presence of each pipeline result is recorded here; which screen follows from these
    // flags is decided elsewhere.
    facts.hasError = pipeline.errorMessage().has_value();
    facts.hasFinishedFolder = pipeline.finishedFolder().has_value();
    facts.hasFinishedModelName = pipeline.finishedModelName().has_value();
    facts.resultDismissed = model.resultDismissed();
    facts.showPeoplePicker = model.showPeoplePicker();
    facts.knownPeople = model.sharedFolder()->knownPeople().size();
    return facts;
}

SimpleArea::SubtitleFacts subtitleFacts(const MainViewModel &model)
{
    const PipelineRunner &pipeline = *model.pipeline();
    SimpleArea::SubtitleFacts facts;
    facts.modelName = model.modelName();
    facts.trainedSize = pipeline.trainedSize();
    // The sample count keeps its default when no collection is selected.
    if (const std::optional<Collection> selected = model.selectedCollectionEntry())
        facts.sampleCount = selected->sampleCount;
    facts.queuedSizes = pipeline.queuedSizes();
    return facts;
}

std::optional<QString> previousModelName(const MainViewModel &model, const QString &personName)
{
    const SharedFolderManager &folders = *model.sharedFolder();
    // This uses the same folder rule as the start screen; with no folder at all, nothing is
    // scanned and there is no previous model.
    const std::optional<QString> folder = targetFolder(folders.foldersForDevices(model.currentDeviceIDs()), folders.folderPath());
    if (!folder)
        return std::nullopt;
    QStringList names;
    // Every model found in the folder is passed on; picking the one belonging to the person is
    // left to SimpleError.
    for (const ModelFolders::Model &found : ModelFolders::findModels(*folder))
        names.append(found.name);
    return SimpleError::previousModelName(names, personName);
}

SimpleError::Facts errorFacts(const MainViewModel &model, double macMemoryGiB)
{
    const PipelineRunner &pipeline = *model.pipeline();
    const SharedFolderManager &folders = *model.sharedFolder();
    const std::optional<Collection> selected = model.selectedCollectionEntry();
    SimpleError::Facts facts;
    // A missing error message becomes an empty string.
    facts.errorMessage = pipeline.errorMessage().value_or(QString());
    facts.canConvertAgain = pipeline.canConvertAgain();
    facts.lastModelName = pipeline.lastModelName();
    facts.networkError = pipeline.networkError();
    facts.failedSize = pipeline.trainedSize();
    facts.isOnline = pipeline.networkMonitor().isOnline();
    // With nothing selected the lookup gets an empty person name.
    facts.previousModel = previousModelName(model, selected ? selected->personName : QString());
    facts.folderName =
        SimpleArea::folderName(targetFolder(folders.foldersForDevices(model.currentDeviceIDs()), folders.folderPath()));
    facts.reasonFor = [&model, macMemoryGiB](ModelSize size) { return sizeUnavailableReason(model, macMemoryGiB, size); };
    return facts;
}

QString backupPath(const QString &dataFolder, const QString &modelName)
{
    // The person part taken from the model name is sanitized for use as a folder name, while the
    // model name is appended as it stands, e.g. "<data>/Sicherung/<sanitized person>/<model
    // name>".
    return dataFolder + QStringLiteral("/Sicherung/") + ModelFolders::sanitizedName(SimpleResult::personOf(modelName)) +
           QLatin1Char('/') + modelName;
}

SimpleResult::Sources resultSources(const MainViewModel &model, const QString &modelName)
{
    const PipelineRunner &pipeline = *model.pipeline();
    SimpleResult::Sources s;
    s.modelName = modelName;
    // The curve is looked up by the person part of the model name, and the history file is loaded
    // again on every call.
    s.lastThree = LearningCurve::lastThreeEntries(SimpleResult::personOf(modelName));
    s.history = TrainingHistory::load();
    s.trainedSize = pipeline.trainedSize();
    s.testWordsErrorRate = pipeline.testWordsErrorRate();
    s.testSentencesErrorRate = pipeline.testSentencesErrorRate();
    s.comparison = pipeline.comparison();
    s.summary = pipeline.lastRunSummary();
    s.plateauHint = pipeline.plateauHint();
    s.trainEndedEarly = pipeline.trainEndedEarly();
    s.exportedToSharedFolder = pipeline.exportedToSharedFolder();
    // Practice is offered when there are hard words or review sentences, even if only one of the
    // two lists is non-empty.
    s.hasPractice = !pipeline.hardWords().isEmpty() || !pipeline.reviewSentences().isEmpty();
    s.folderSizeMB = SimpleResult::folderSizeMB(pipeline.finishedFolder());
    // The backup is checked on disk at the current data folder each time, so a backup made or
    // deleted later shows on the next build.
    s.backupExists = QFileInfo::exists(backupPath(dataFolderPath(), modelName));
    s.folderName = SimpleArea::folderName(model.trainedModelFolder());
    return s;
}

SimpleRunningInputs runningInputs(MainViewModel &model)
{
    const PipelineRunner &pipeline = *model.pipeline();
    const std::optional<Collection> selected = model.selectedCollectionEntry();
    SimpleRunningInputs in;
    in.personName = selected ? selected->personName : QString();
    in.subtitle = SimpleArea::runningSubtitle(subtitleFacts(model));
    in.currentStage = pipeline.currentStage();
    in.progress = pipeline.trainProgress();
    in.remaining = pipeline.trainRemainingTime();
    in.endedEarly = pipeline.trainEndedEarly();
    in.epoch = pipeline.trainEpoch();
    // Only turbo trains a fixed number of epochs; the others may stop before the last.
    in.epochIsMaximum = pipeline.trainedSize() != ModelSize::turbo;
    in.isCancelling = pipeline.wasCancelled();
    in.onCancel = [&model] { model.setShowStopConfirmation(true); };
    return in;
}

} // namespace Halvora::SimpleInputs
