#pragma once

#include "pipeline/TrainingSource.h"
#include "platform/KeepAwake.h"

#include <QString>

#include <optional>

namespace Halvora {

// The model a new one is compared with: its work folder's name and its model folder.
struct Predecessor {
    QString name;
    QString modelFolder;

    friend bool operator==(const Predecessor &, const Predecessor &) = default;
};

// What one run fixes at its start and hands from stage to stage.
struct RunContext {
    TrainingSource source;
    bool convertOnly = false;
    // The sanitised model name; it names the work folder.
    QString modelName;
    // "<data folder>/work/<modelName>".
    QString workFolder;
    QString trainingPython;
    QString conversionPython;
    // Held until the run ends.
    KeepAwake activity;
    // Found after the training; the comparison runs only with one.
    std::optional<Predecessor> predecessor;
    // The phone model the conversion left: "coreml/model", or "coreml/model_<n>MB" when
    // it was quantised.
    QString convertedModelFolder;

    QString convertedFolder() const { return workFolder + QStringLiteral("/converted"); }
    QString manifestPath() const { return convertedFolder() + QStringLiteral("/manifest.jsonl"); }
    QString modelFolder() const { return workFolder + QStringLiteral("/model"); }
    QString coremlFolder() const { return workFolder + QStringLiteral("/coreml"); }
    // Present once a training has finished in this work folder.
    QString trainedModelMarker() const { return modelFolder() + QStringLiteral("/model.safetensors"); }
    // The file the run's children hold a lock on while they work, so that a later app can
    // tell a child of a killed one still writes here.
    QString childLockFile() const { return workFolder + QStringLiteral("/.kind-laeuft"); }
};

} // namespace Halvora
