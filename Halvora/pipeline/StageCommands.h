#pragma once

#include "catalog/ModelSize.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The argument lists of the scripts and programs the training, comparison, conversion and
// practice stages start. Pure functions; the stages decide when each runs.
namespace Halvora::StageCommands {

// "--option value", or "--option=value" when the value begins with "-", so that a value
// taken from a folder name is never read as an option of its own.
QStringList option(const QString &name, const QString &value);

// The training: script, manifest, model folder, the base model of the size, then the
// size's own arguments (small: batch 1, accumulation 8, checkpointing, 8 epochs; turbo:
// LoRA, batch 1, accumulation 8, 3 epochs).
QStringList training(const QString &script, const QString &manifest, const QString &modelFolder, ModelSize size);

// Whether the LoRA package imports.
QStringList loraCheck();
// Installs the LoRA package. Away from macOS from the wheels shipped with the app, as the
// set-up installs the environments, so that it never reaches for the network.
QStringList loraInstall(const QString &wheelsFolder);

QStringList comparison(const QString &script, const QString &manifest, const QString &newModel,
                       const QString &oldModel, const QString &newName, const QString &oldName);

// The conversion for the phone, run in the work folder: the quantising script when there
// are bits, else the model generator of the conversion environment.
QStringList conversion(std::optional<int> bits, const QString &quantizingScript);

QStringList recordingCheck(const QString &script, const QString &manifest, const QString &modelFolder);

// What the children that run the speech model (training, comparison, recording check) find
// in their environment, so that it holds before torch is imported: idle OpenMP and
// OpenBLAS workers sleep instead of spinning, which on a busy machine took the cores the
// work itself needed.
QHash<QString, QString> speechModelEnvironment();

} // namespace Halvora::StageCommands
