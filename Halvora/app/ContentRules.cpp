/*
 * Pure decision functions over plain facts, with no state of their own. assistantStep orders the
 * checks; mainPage builds on it, and the expert-page helpers, showsStartFooter and footer build on
 * mainPage or on the step. A change to the step order therefore moves all of them together. The
 * remaining functions decide whether a start is allowed, word the problems that block it, and
 * propose a model name base from an export file's name.
 */
#include "ContentRules.h"

#include "pipeline/PlacingByHand.h"
#include "platform/TextHelpers.h"

#include <QFileInfo>

#include <algorithm>

namespace Halvora::ContentRules {

int assistantStep(const PageFacts &facts)
{
    // The order is the rule: each check is reached only when all earlier ones passed. Example:
    // ready, folder chosen and an entry selected, but with the assistant active and the folder
    // unconfirmed, the result is 1. The same facts with the assistant inactive give 3.
    if (facts.advancedView)
        return 3;
    if (!facts.allReady)
        return 0;
    if (!facts.folderChosen)
        return 1;
    if (facts.assistantActive && !facts.assistantFolderConfirmed)
        return 1;
    if (!facts.hasSelectedEntry)
        return 1;
    if (facts.assistantActive && !facts.assistantDone)
        return 2;
    return 3;
}

bool isSimple(const PageFacts &facts)
{
    return facts.allReady && facts.folderChosen && facts.hasSelectedEntry && !facts.advancedView;
}

Page mainPage(const PageFacts &facts)
{
    // The gallery wins over every other fact, advanced view included.
    if (facts.previewGallery)
        return Page::gallery;
    switch (assistantStep(facts)) {
    case 0:
        return Page::setupPrepare;
    case 1:
        return Page::setupFolder;
    case 2:
        return Page::setupDone;
    default:
        // Step 3 without advanced view can only be reached with allReady, folderChosen and
        // hasSelectedEntry all true, so isSimple holds there, and expert means advanced view.
        return isSimple(facts) ? Page::simpleTraining : Page::expert;
    }
}

bool expertShowsPrerequisites(const PageFacts &facts)
{
    return mainPage(facts) == Page::expert;
}

bool expertShowsBody(const PageFacts &facts)
{
    // The prerequisites card shows on any expert page, but the body shows only once everything is
    // ready.
    return mainPage(facts) == Page::expert && facts.allReady;
}

bool showsStartFooter(const PageFacts &page, const RunFacts &run)
{
    // The first five conditions mean the simple training page. The last clause hides the footer
    // while a finished run with a folder and a model name is on show and not yet dismissed.
    return page.allReady && page.folderChosen && page.hasSelectedEntry && !page.advancedView
        && assistantStep(page) == 3 && !page.previewGallery && !run.isRunning && !run.hasError
        && (!run.hasFinishedFolder || run.resultDismissed || !run.hasFinishedModelName);
}

Footer footer(const PageFacts &page, const RunFacts &run)
{
    // In the gallery, showsStartFooter is false, so the result is none; the expert footer needs
    // advanced view and no gallery.
    if (!page.advancedView || page.previewGallery)
        return showsStartFooter(page, run) ? Footer::simpleStart : Footer::none;
    return Footer::expert;
}

QString startFooterTitle(const QList<ModelSize> &plan, bool runBoth)
{
    // A plan with a single size, or none, always gets "Training starten", whatever runBoth says.
    return plan.size() >= 2 && runBoth ? QStringLiteral("Beide Modelle trainieren") : QStringLiteral("Training starten");
}

bool startFooterShowsStart(bool showPeoplePicker, qsizetype knownPeople)
{
    // The start button hides only while the picker shows and at least two people are known; with 0
    // or 1 known person it stays.
    return !showPeoplePicker || knownPeople < 2;
}

QList<ModelSize> sizePlan(const QList<DeviceInfo> &targetDevices, double macMemoryGiB)
{
    QList<PhoneHardware> phones;
    phones.reserve(targetDevices.size());
    for (const DeviceInfo &device : targetDevices)
        phones.append(PhoneHardware{device.memoryGB, device.model});
    return deviceRecommendations(phones, macMemoryGiB);
}

bool startAllowed(const StartFacts &facts)
{
    // The checks run in this order: running, no data, blank name, memory. The same facts without a
    // run are worded for the user by dataProblem.
    if (facts.isRunning)
        return false;
    if (!facts.hasExportFile && !facts.hasCollectionKey)
        return false;
    if (Text::trimmedHorizontalSpace(facts.modelName).isEmpty())
        return false;
    // The memory need comes from the chosen size, so switching sizes can block or allow a start.
    return facts.macMemoryGiB >= requiredMacMemoryGiB(facts.modelSize);
}

QString startButtonLabel(bool isRunning)
{
    return isRunning ? QStringLiteral("Training läuft …") : QStringLiteral("Training starten");
}

QStringList missingPrerequisites(bool allReady, const QList<RequirementLine> &requirements,
                                 const QList<SystemCheck> &systemChecks)
{
    QStringList lines;
    // With setup not ready, exactly one summary line comes first. If no listed requirement is
    // unready, for example when the list is empty, that line says the checks are still running.
    if (!allReady) {
        QStringList missing;
        for (const RequirementLine &requirement : requirements) {
            if (!requirement.status.isReady())
                missing.append(requirement.title);
        }
        lines.append(missing.isEmpty() ? QStringLiteral("Die Voraussetzungen werden noch geprüft …")
                                       : QStringLiteral("Es fehlt noch: ") + missing.join(QStringLiteral(", "))
                                             + QLatin1Char('.'));
    }
    // Failed hardware checks are listed whether setup is ready or not.
    for (const SystemCheck &check : systemChecks) {
        if (!check.isOK)
            lines.append(check.title + QStringLiteral(": ") + check.detail);
    }
    return lines;
}

std::optional<QString> dataProblem(bool hasExportFile, bool hasCollectionKey, const QString &modelName)
{
    // These match startAllowed's data and name checks in the same order; a running job and missing
    // memory are not reported here.
    if (!hasExportFile && !hasCollectionKey)
        return QStringLiteral("Keine Trainingsdaten gewählt – bitte oben eine Sammlung oder Datei auswählen.");
    if (Text::trimmedHorizontalSpace(modelName).isEmpty())
        return QStringLiteral("Der Modellname fehlt – er ergibt sich aus dem Namen auf dem Telefon der gewählten "
                              "Sammlung.");
    return std::nullopt;
}

std::optional<QString> phoneTargetNote(const TargetFacts &facts)
{
    if (!facts.hasTargetFolder)
        return PlacingByHand::note(facts.localOnly);
    // This note needs a selected collection that has samples but no new packages; no selection
    // gives no note.
    if (facts.selected && facts.selected->newPackageCount == 0 && facts.selected->sampleCount > 0)
        return QStringLiteral("Seit dem letzten Training sind keine neuen Aufnahmen dazugekommen.");
    return std::nullopt;
}

namespace {

bool hasLetter(const QString &text)
{
    // Works on code points, so a character outside the basic plane counts once.
    const QList<uint> points = text.toUcs4();
    return std::any_of(points.cbegin(), points.cend(), [](uint c) { return QChar::isLetter(char32_t(c)); });
}

} // namespace

QString modelBaseFromExportFile(const QString &exportFile)
{
    static const QStringList appWords{QStringLiteral("Talvo"), QStringLiteral("MirelSpeech"), QStringLiteral("Export"),
                                      QStringLiteral("ModellTraining")};
    // completeBaseName drops only the last suffix; the split ignores empty pieces from doubled
    // dashes. App words match by exact, case-sensitive equality.
    const QString name = QFileInfo(exportFile).completeBaseName();
    const QStringList pieces = name.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (appWords.contains(piece))
            continue;
        // The length also counts code points. Example: "Talvo-Export-Ost-Werkstatt.json" skips
        // Talvo and Export, fails "Ost" with 3 characters, and returns "Werkstatt". "Talvo-1234"
        // has no piece with a letter and gives "Modell".
        if (hasLetter(piece) && piece.toUcs4().size() > 3)
            return piece;
    }
    return QStringLiteral("Modell");
}

std::optional<QString> setupFolderPath(const std::optional<QString> &readablePath, bool looksLikeMacFolder)
{
    if (!readablePath)
        return std::nullopt;
    // An unshared folder gets the mark appended after two spaces; a path that is absent stays
    // absent.
    return looksLikeMacFolder ? *readablePath : *readablePath + QStringLiteral("  (nicht geteilt)");
}

} // namespace Halvora::ContentRules
