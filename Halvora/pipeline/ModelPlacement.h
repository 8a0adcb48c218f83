#pragma once

#include "PipelineError.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QThreadPool;

// Puts a finished model folder where the phone picks it up:
// `<shared folder>/WhisperModelle/<person>/<model name>`.
namespace Halvora::ModelPlacement {

// Either the placed folder or the error; neither when there was nothing to place.
struct Outcome {
    QString placedFolder;
    std::optional<PipelineError> error;

    bool placed() const { return !error && !placedFolder.isEmpty(); }
};

// The texts of the two errors of our own.
QString incompleteModelText(const QStringList &missing);
QString insideMacFolderText(const QString &innerPath, const QString &macFolderName);

// Checks the model is complete and the target is a Mac-Ordner itself, copies the model
// to a hidden temporary folder beside the target, then swaps it in. An older model of the
// same name is set aside first, goes to the Trash only once the new one is in place, and
// is put back when anything fails, so the phone always finds one complete model there.
// Blocks: call it off the main thread.
Outcome place(const QString &modelFolder, const QString &modelName, const QString &sharedFolder);

// place() on a pool thread (the global one when `pool` is null), awaited.
QCoro::Task<Outcome> placeInBackground(QString modelFolder, QString modelName, QString sharedFolder,
                                       QThreadPool *pool = nullptr);

// "." + model name + ".wird-abgelegt" beside the target.
QString temporaryName(const QString &modelName);

} // namespace Halvora::ModelPlacement
