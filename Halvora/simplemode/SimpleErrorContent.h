#pragma once

#include "catalog/ModelSize.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What the error screen says and offers after a failed run, as plain functions of what
// is known about the run, the phone's model and the network.
namespace Halvora::SimpleError {

enum class Case { conversion, offline, memory, other };

// What the screen's buttons do; the window carries them out.
enum class Action {
    none,
    convertAgain,  // convert the failed run's model again, for its own phones
    trainAgain,    // one new full run of the chosen size
    retryPlanned,  // the planned run again
    trainSmaller,  // a run of the smaller size
    leave,         // back to the start screen
};

struct Facts {
    QString errorMessage;
    bool canConvertAgain = false;
    std::optional<QString> lastModelName;
    std::optional<QString> networkError;
    // The size the failed run trained.
    ModelSize failedSize = ModelSize::base;
    bool isOnline = true;
    // The person's model the phone keeps using, and the folder it lies in.
    std::optional<QString> previousModel;
    QString folderName;
    std::function<std::optional<QString>(ModelSize)> reasonFor;
};

struct Content {
    Case kind = Case::other;
    QString subtitle;
    QString whatHappened;
    QString aboutModel;
    QString help;
    QString mainTitle;
    Action main = Action::none;
    // The size `trainSmaller` trains.
    std::optional<ModelSize> smallerSize;
    std::optional<QString> secondTitle;
    Action second = Action::none;
};

// Conversion first, then offline, then memory, then anything else.
Case errorCase(const Facts &facts);
// GB of Mac memory a training of the size needs.
int macMemoryNeedGB(ModelSize size);
// The largest size below the failed run's that needs less memory and that these phones
// and this Mac can train.
std::optional<ModelSize> smallerSize(ModelSize failedSize,
                                     const std::function<std::optional<QString>(ModelSize)> &reasonFor);

QString previousModelNote(const QString &modelName, const QString &folderName);
// What the phone keeps: the previous model's note, or that nothing changes.
QString baseModelNote(const std::optional<QString> &previousModel, const QString &folderName);
// The person's model with the highest version among the names, in their listed order.
std::optional<QString> previousModelName(const QStringList &modelNames, const QString &personName);

QString subtitle(const std::optional<QString> &lastModelName, ModelSize failedSize);
Content content(const Facts &facts);

} // namespace Halvora::SimpleError
