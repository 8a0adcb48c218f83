#pragma once

#include "catalog/ModelSize.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace Halvora {

// The models of one person kept on this Mac: what the scan finds and what each row says
// and offers, without any widget.

struct SavedModelsTexts {
    static const QString title;   // "Modelle auf diesem Mac"
    static const QString place;   // "In den Ordner legen"
    static const QString convert; // "Umwandeln und ablegen"
};

// "Fertige Modelle von <person> liegen gesichert auf diesem Mac. …"
QString savedModelsIntro(const QString &personName);

struct SavedModel {
    QString name;   // "<Name>-V<n>"
    QString folder; // the backup copy, or the run's work folder itself
    bool ready = false;          // a complete phone model; never a work folder
    bool inSharedFolder = false; // the Mac folder holds a model of exactly this name
    // The size read from "<folder>/model/config.json" when the scan ran; what a
    // conversion is started with.
    std::optional<ModelSize> size;

    friend bool operator==(const SavedModel &, const SavedModel &) = default;
};

// A name that is one ordinary entry of a folder: not empty, not "." or "..", without a
// separator or a NUL. Only such names are joined to a folder's path.
bool isSinglePathComponent(const QString &name);

// The backups "<data>/Sicherung/<person folder>/<Name>-V<n>" and the trained work folders
// "<data>/work/<Name>-V<n>" of the person that hold "model/model.safetensors", the backup
// first when both have a name, sorted by version, highest first (stable). Reads the disk:
// call it off the main thread.
QList<SavedModel> scanSavedModels(const QString &dataFolder, const QString &personName,
                                  const QSet<QString> &phoneFolderNames);
// The model names the Mac folder holds; empty without a folder. Reads the disk.
QSet<QString> phoneFolderModelNames(const std::optional<QString> &macFolder);

// "liegt im Mac-Ordner", "nur auf diesem Mac, nicht im Mac-Ordner" or
// "trainiert, noch nicht fürs iPhone umgewandelt".
QString savedModelStatus(const SavedModel &model);

enum class SavedModelAction { none, place, convert };
// Without a folder for the chosen phones no row offers anything.
SavedModelAction savedModelAction(const SavedModel &model, bool hasTargetFolder);

} // namespace Halvora
