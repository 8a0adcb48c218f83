#pragma once

#include <QString>

namespace Halvora {

// Which rows the result placement block shows, decided without any widget.

struct PlacementTexts {
    static const QString backupMade;     // "Sicherungskopie auf diesem Mac angelegt"
    static const QString phoneTakesOver; // "Die iPhone-App übernimmt es beim nächsten Abgleich automatisch."
    static const QString place;          // "Im Mac-Ordner ablegen"
    static const QString showInFinder;   // "Modell im Finder zeigen"
};

// "Im Ordner <folder name> abgelegt als <model name>"
QString placedInFolderText(const QString &folderName, const QString &modelName);

struct PlacementFacts {
    bool exported = false;          // the model lies in the Mac folder
    bool backupExists = false;
    bool hasUploadState = false;
    bool hasFinishedFolder = false;
    bool hasTargetFolder = false;   // the trained phones have a Mac folder
    bool hasSaveError = false;
};

// The third row: the upload, the note that the phone takes the model over, or the place
// button; none of them when nothing fits.
enum class PlacementStep { none, uploadStatus, phoneTakesOver, placeButton };

struct PlacementRows {
    bool placed = false;
    bool backup = false;
    PlacementStep step = PlacementStep::none;
    bool finderButton = false;
    bool saveElsewhereButton = false;
    bool saveError = false;

    friend bool operator==(const PlacementRows &, const PlacementRows &) = default;
};
PlacementRows placementRows(const PlacementFacts &facts);

} // namespace Halvora
