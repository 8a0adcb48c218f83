#pragma once

#include "SimpleSetup.h"
#include "environment/RequirementStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the setup wizard's frame and preparation page say and show, as plain functions of
// the wizard's values; and how the window turns its requirements into the wizard's items.
namespace Halvora::SimpleSetup {

struct WizardTexts {
    static const QStringList stepNames;      // "Mac vorbereiten", "Ordner wählen", "Fertig"
    static const QString checkingTitle;      // "Der Mac wird geprüft"
    static const QString preparingTitle;     // "Dein Mac wird vorbereitet"
    static const QString prepareIntro;       // what the setup needs and how long it takes
    static const QString macSection;         // "Dein Mac"
    static const QString itemsSection;       // "Was eingerichtet wird"
    static const QString installButton;      // "Einrichten"
    static const QString retryButton;        // "Noch einmal versuchen"
    static const QString detailsButton;      // "Details"
    static const QString hideDetailsButton;  // "Details verbergen"
};

// 0, 1, 2 for the wizard's pages; the page of a guided-flow step 0 to 2.
int stepIndex(Step step);
Step stepOfAssistant(int assistantStep);

// One entry of the step header: a green check before the current step, else its number
// in a circle that is stronger for the current step than for later ones.
struct StepMark {
    bool checked = false;
    QString number;              // "1", "2", "3"
    double circleOpacity = 0.4;  // of the secondary colour
    bool current = false;        // name in semibold
    bool nameSecondary = false;  // a later step's name

    friend bool operator==(const StepMark &, const StepMark &) = default;
};
StepMark stepMark(int index, Step current);

// Items in state done.
int doneCount(const QList<Item> &items);
// "<title>: <message>" of the first failed item.
std::optional<QString> firstFailure(const QList<Item> &items);

QString prepareTitle(bool isChecking);
// The update notice stands on the page only while nothing is being installed.
bool showsUpdateNotice(const Values &values);
// The section "Dein Mac" only once the hardware has reported.
bool showsChecks(const Values &values);

// How a status row looks.
enum class Tone { green, orange, red, themeOrange, secondary };
struct RowLook {
    QString symbol;
    Tone tone = Tone::secondary;
    double opacity = 1;
    bool spinning = false;
    std::optional<QString> detail;

    friend bool operator==(const RowLook &, const RowLook &) = default;
};
RowLook itemLook(const ItemState &state, bool isInstalling);
RowLook checkLook(const CheckRow &check);

// The block below the items: the progress while installing, nothing during the first
// check, else the install button (after a failure with its failure line).
enum class InstallBlock { progress, nothing, button };
InstallBlock installBlock(bool isInstalling, bool isChecking);
// The bar's value and total; the total is never below 1.
struct Progress {
    int value = 0;
    int total = 1;

    friend bool operator==(const Progress &, const Progress &) = default;
};
Progress installProgress(const QList<Item> &items);
// "Schritt <n> von <m>. Bitte den Mac nicht ausschalten.", n never beyond m.
QString installStepText(const QList<Item> &items);
// "Das hat nicht geklappt (<failure>). Versuch es noch einmal.", without the failure's own
// closing full stop.
std::optional<QString> failureLine(const QList<Item> &items);
QString installButtonTitle(const QList<Item> &items);
QString detailsButtonTitle(bool showDetails);

// The window's requirements as items: the status mapped, the title shortened.
ItemState itemState(const RequirementStatus &status);
QString simpleRequirementTitle(const QString &requirementTitle);

} // namespace Halvora::SimpleSetup
