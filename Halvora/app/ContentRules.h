#pragma once

#include "catalog/ModelSize.h"
#include "environment/RequirementStatus.h"
#include "environment/SystemCheck.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The decisions of the main window's frame, as plain functions over the values they read:
// which page shows, which bars, what a start needs and what still stands in its way.
// MainViewModel gathers the inputs; the views only show the answers.
namespace Halvora::ContentRules {

// What the page choice reads.
struct PageFacts {
    bool advancedView = false;
    bool previewGallery = false;
    bool allReady = false;
    bool folderChosen = false;      // no-folder mode counts as chosen
    bool hasSelectedEntry = false;  // the selected key names a listed collection
    bool assistantActive = false;
    bool assistantFolderConfirmed = false;
    bool assistantDone = false;
};

// The guided flow's page: 0 prepare, 1 folder, 2 done (the setup wizard), 3 training.
int assistantStep(const PageFacts &facts);

enum class Page {
    gallery,        // the preview gallery
    setupPrepare,   // wizard step 0
    setupFolder,    // wizard step 1
    setupDone,      // wizard step 2
    simpleTraining, // the simple mode's training page
    expert,         // prerequisites card, and once ready the folder card and training section
};
Page mainPage(const PageFacts &facts);

// Setup ready, folder chosen, a collection selected and the simple view on.
bool isSimple(const PageFacts &facts);
// The expert page with its folder card and training section below the prerequisites.
bool expertShowsBody(const PageFacts &facts);
// The prerequisites card comes first on the expert page while it is not simple.
bool expertShowsPrerequisites(const PageFacts &facts);

enum class Footer { none, simpleStart, expert };

// What the start footer reads besides the page facts.
struct RunFacts {
    bool isRunning = false;
    bool hasError = false;
    bool hasFinishedFolder = false;
    bool hasFinishedModelName = false;
    bool resultDismissed = false;
};
bool showsStartFooter(const PageFacts &page, const RunFacts &run);
Footer footer(const PageFacts &page, const RunFacts &run);
// "Beide Modelle trainieren" when the plan has two sizes and both are wanted.
QString startFooterTitle(const QList<ModelSize> &plan, bool runBoth);
// The start button hides where the simple page offers the people picker.
bool startFooterShowsStart(bool showPeoplePicker, qsizetype knownPeople);

// The distinct sizes the phones of the selected collection call for; empty unless they
// call for two or more.
QList<ModelSize> sizePlan(const QList<DeviceInfo> &targetDevices, double macMemoryGiB);

// What a start needs: no run going, training data chosen (a stale key counts), a name,
// and the memory the size needs.
struct StartFacts {
    bool isRunning = false;
    bool hasExportFile = false;
    bool hasCollectionKey = false;
    QString modelName = {};
    ModelSize modelSize = ModelSize::base;
    double macMemoryGiB = 0;
};
bool startAllowed(const StartFacts &facts);

QString startButtonLabel(bool isRunning);

// One requirement as the start problems read it.
struct RequirementLine {
    QString title;
    RequirementStatus status;
};
// "Es fehlt noch: …" (or "still checking" while nothing is listed) while the setup is not
// ready, then every hardware finding that is not fine.
QStringList missingPrerequisites(bool allReady, const QList<RequirementLine> &requirements,
                                 const QList<SystemCheck> &systemChecks);

std::optional<QString> dataProblem(bool hasExportFile, bool hasCollectionKey, const QString &modelName);

// Where the finished model goes, or why it doesn't go there by itself.
struct TargetFacts {
    bool hasTargetFolder = false; // some folder is known for the chosen phones
    bool localOnly = false;       // every chosen phone keeps its data on this Mac
    std::optional<Collection> selected = std::nullopt;
};
std::optional<QString> phoneTargetNote(const TargetFacts &facts);

// The base of a model name proposed for an export file: the first piece of its name that
// has a letter and more than three characters, app words left out; "Modell" without one.
QString modelBaseFromExportFile(const QString &exportFile);

// The setup wizard's folder line: the readable path, marked when the phone can't see it.
std::optional<QString> setupFolderPath(const std::optional<QString> &readablePath, bool looksLikeMacFolder);

} // namespace Halvora::ContentRules
