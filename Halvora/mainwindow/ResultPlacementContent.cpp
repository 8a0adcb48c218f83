/*
 * Defines the placement block's German texts and maps placement facts to the rows the block shows,
 * without any widget.
 */
#include "ResultPlacementContent.h"

namespace Halvora {

const QString PlacementTexts::backupMade = QStringLiteral("Sicherungskopie auf diesem Mac angelegt");
const QString PlacementTexts::phoneTakesOver =
    QStringLiteral("Die iPhone-App übernimmt es beim nächsten Abgleich automatisch.");
const QString PlacementTexts::place = QStringLiteral("Im Mac-Ordner ablegen");
const QString PlacementTexts::showInFinder = QStringLiteral("Modell im Finder zeigen");

QString placedInFolderText(const QString &folderName, const QString &modelName)
{
    return QStringLiteral("Im Ordner %1 abgelegt als %2").arg(folderName, modelName);
}

PlacementRows placementRows(const PlacementFacts &facts)
{
    PlacementRows rows;
    rows.placed = facts.exported;
    rows.backup = facts.backupExists;
    // Precedence: an upload state first, then the phone note for an exported model, then the place
    // button when a target folder exists, otherwise none.
    if (facts.hasUploadState)
        rows.step = PlacementStep::uploadStatus;
    else if (facts.exported)
        rows.step = PlacementStep::phoneTakesOver;
    else if (facts.hasTargetFolder)
        rows.step = PlacementStep::placeButton;
    rows.finderButton = facts.hasFinishedFolder && !facts.exported;
    // The button is hidden only when the model is exported and the phones have a folder. For
    // example, an unexported model with a folder gets the place button and the save button.
    rows.saveElsewhereButton = !facts.hasTargetFolder || !facts.exported;
    rows.saveError = facts.hasSaveError;
    return rows;
}

} // namespace Halvora
