/*
 * Holds the header's fixed texts and the widget-free rules for the step tabs. These rules cover
 * which step is current, what phase and look each tab has, and when the tab row is shown at all.
 */
#include "ExpertHeaderContent.h"

namespace Halvora {

const QString ExpertHeaderTexts::title = QStringLiteral("Sprachmodelltraining");
const QString ExpertHeaderTexts::subtitle = QStringLiteral(
    "Trainiert aus einem Export der Talvo-App ein eigenes Sprachmodell und bereitet es fürs iPhone auf.");

const std::array<StepTab, 3> &stepTabItems()
{
    // Built once on first use; the returned reference stays valid for the rest of the program.
    static const std::array<StepTab, 3> tabs{{
        {1, QStringLiteral("Voraussetzungen")},
        {2, QStringLiteral("Mac-Ordner")},
        {3, QStringLiteral("Modell trainieren")},
    }};
    return tabs;
}

int currentStep(bool allReady, bool folderChosen)
{
    if (!allReady)
        return 1;
    // For example, ready with no folder gives 2, and ready with a folder gives 3.
    return folderChosen ? 3 : 2;
}

StepPhase stepPhase(int number, int currentStep)
{
    // With current step 2, tab 1 is done, tab 2 is current and tab 3 is future.
    if (number < currentStep)
        return StepPhase::done;
    return number == currentStep ? StepPhase::current : StepPhase::future;
}

StepFace stepFace(int number, int currentStep)
{
    StepFace face;
    face.phase = stepPhase(number, currentStep);
    switch (face.phase) {
    case StepPhase::done:
        face.badge = StepFace::Badge::greenWithCheck;
        break;
    case StepPhase::current:
        face.badge = StepFace::Badge::accentWithNumber;
        face.badgeText = QString::number(number);
        face.titleSemibold = true;
        break;
    case StepPhase::future:
        face.badge = StepFace::Badge::outlinedNumber;
        face.badgeText = QString::number(number);
        face.titleSecondary = true;
        break;
    }
    return face;
}

bool showsStepTabs(const StepTabsInputs &inputs)
{
    if (inputs.assistantStep != 3 || inputs.previewGallery)
        return false;
    // Ready, folder chosen, collection selected and expert view off hide the row; turning the
    // expert view on shows it again.
    const bool simpleTrainingPage =
        inputs.allReady && inputs.folderChosen && inputs.collectionSelected && !inputs.advancedView;
    return !simpleTrainingPage;
}

} // namespace Halvora
