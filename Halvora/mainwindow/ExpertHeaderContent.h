#pragma once

#include <QString>

#include <array>

namespace Halvora {

// What the expert page's header shows, decided without any widget.

struct ExpertHeaderTexts {
    static const QString title;    // "Sprachmodelltraining"
    static const QString subtitle; // what the app does, under the title
};

// The three tabs of the setup's progress.
struct StepTab {
    int number = 0;
    QString title;
};
const std::array<StepTab, 3> &stepTabItems();

// 1 until the toolchain is ready, 2 until a Mac folder is chosen (working without one
// counts as chosen), then 3 for good: the last tab is never shown as done.
int currentStep(bool allReady, bool folderChosen);

enum class StepPhase { done, current, future };
StepPhase stepPhase(int number, int currentStep);

// How one tab looks.
struct StepFace {
    enum class Badge { greenWithCheck, accentWithNumber, outlinedNumber };

    StepPhase phase = StepPhase::future;
    Badge badge = Badge::outlinedNumber;
    QString badgeText; // the number's digits; empty beside the check
    bool titleSemibold = false;
    bool titleSecondary = false;

    friend bool operator==(const StepFace &, const StepFace &) = default;
};
StepFace stepFace(int number, int currentStep);

// The tab row belongs to the full expert page only: at the last assistant step, outside
// the preview gallery, and not while the simple training page stands in for it (setup
// ready, folder chosen, a collection selected and the expert view off).
struct StepTabsInputs {
    int assistantStep = 0;
    bool previewGallery = false;
    bool allReady = false;
    bool folderChosen = false;
    bool collectionSelected = false;
    bool advancedView = false;
};
bool showsStepTabs(const StepTabsInputs &inputs);

} // namespace Halvora
