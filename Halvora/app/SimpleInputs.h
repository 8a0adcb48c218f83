#pragma once

#include "mainwindow/TrainingCardContent.h"
#include "sharedfolder/SharedFolderRecords.h"
#include "simplemode/SimpleErrorContent.h"
#include "simplemode/SimpleMainArea.h"
#include "simplemode/SimpleResultContent.h"
#include "simplemode/SimpleModeRecords.h"
#include "simplemode/SimpleRunningView.h"
#include "simplemode/SimpleStartView.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

class MainViewActions;
class MainViewModel;
class SharedFolderManager;

// What the simple mode's screens are handed, gathered from the window's state and its
// services each time a screen is built.
namespace SimpleInputs {

// "Ilse (iPhone) · zuletzt abgeglichen heute 09:05": only the two kinds, never the model.
SimpleStart::SyncDevice syncDevice(const DeviceReport &report, const QDateTime &now);

// The folder that receives the chosen phones' model: their own, else the Mac folder.
std::optional<QString> targetFolder(const QStringList &foldersForDevices, const std::optional<QString> &macFolder);

// The size rules' view of the selected phones on this Mac.
SizeInputs sizeRules(const MainViewModel &model, double macMemoryGiB);
std::optional<QString> sizeUnavailableReason(const MainViewModel &model, double macMemoryGiB, ModelSize size);
// Switches away from a size the chosen phones or this Mac can't train.
void replaceImpossibleSize(MainViewModel &model, double macMemoryGiB);

// The start screen's inputs; its writes go back into the window's state. An untouched
// name proposal is renewed from the same reading of the known names as the current model.
SimpleStartInputs startInputs(MainViewModel &model, MainViewActions &actions);

// "Anderes Profil …": the picker when there is a choice, else a new profile.
void openOtherProfile(MainViewModel &model);
// Forgets the known person with this id; an id no longer known does nothing.
bool removeKnownPerson(SharedFolderManager &folders, const QString &id);

SimpleArea::RouteFacts routeFacts(const MainViewModel &model);
SimpleArea::SubtitleFacts subtitleFacts(const MainViewModel &model);
// What the error screen is built from, as the run left it.
SimpleError::Facts errorFacts(const MainViewModel &model, double macMemoryGiB);
// The model the phone keeps using: the person's newest in the chosen phones' folder.
std::optional<QString> previousModelName(const MainViewModel &model, const QString &personName);

// What the result screen of `modelName` is built from: the run, the history file, the
// model folder's size and whether a backup copy exists. Read anew each time.
SimpleResult::Sources resultSources(const MainViewModel &model, const QString &modelName);
// "<data folder>/Sicherung/<person>/<model>"
QString backupPath(const QString &dataFolder, const QString &modelName);

// The running screen's inputs; its stop only asks first.
SimpleRunningInputs runningInputs(MainViewModel &model);

} // namespace SimpleInputs

} // namespace Halvora
