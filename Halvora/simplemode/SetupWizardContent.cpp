/*
 * Texts and pure decisions for the setup wizard's step bar and preparation page. Step numbers from
 * the assistant and requirement statuses from the installer are mapped onto the wizard's own Step
 * and ItemState. The item list then decides the progress, the step text, the failure line and the
 * button title, all from one list.
 */
#include "SetupWizardContent.h"

#include "platform/TextHelpers.h"

#include <algorithm>

namespace Halvora::SimpleSetup {

const QStringList WizardTexts::stepNames{QStringLiteral("Mac vorbereiten"), QStringLiteral("Ordner wählen"),
                                         QStringLiteral("Fertig")};
const QString WizardTexts::checkingTitle = QStringLiteral("Der Mac wird geprüft");
const QString WizardTexts::preparingTitle = QStringLiteral("Dein Mac wird vorbereitet");
const QString WizardTexts::prepareIntro = QStringLiteral(
    "Der Mac braucht ein paar Werkzeuge, damit er das Sprachmodell trainieren kann. Das passiert nur einmal und "
    "dauert einige Minuten. Du brauchst Internet und etwa 3 GB freien Platz. Dabei kann macOS nach einer "
    "Bestätigung oder nach deinem Passwort fragen.");
const QString WizardTexts::macSection = QStringLiteral("Dein Mac");
const QString WizardTexts::itemsSection = QStringLiteral("Was eingerichtet wird");
const QString WizardTexts::installButton = QStringLiteral("Einrichten");
const QString WizardTexts::retryButton = QStringLiteral("Noch einmal versuchen");
const QString WizardTexts::detailsButton = QStringLiteral("Details");
const QString WizardTexts::hideDetailsButton = QStringLiteral("Details verbergen");

int stepIndex(Step step)
{
    // The indices are the positions in WizardTexts::stepNames. The return after the switch only
    // catches values outside the enum.
    switch (step) {
    case Step::prepare:
        return 0;
    case Step::folder:
        return 1;
    case Step::done:
        return 2;
    }
    return 0;
}

Step stepOfAssistant(int assistantStep)
{
    // 1 and 2 map to the later steps. Every other number, 0, negatives and anything above 2,
    // starts at preparation.
    switch (assistantStep) {
    case 1:
        return Step::folder;
    case 2:
        return Step::done;
    default:
        return Step::prepare;
    }
}

StepMark stepMark(int index, Step current)
{
    // With the folder step current (index 1), index 0 is checked and dim, index 1 shows "2" at 0.9
    // opacity as the current step, and index 2 gets a secondary name.
    const int now = stepIndex(current);
    StepMark mark;
    mark.checked = index < now;
    mark.number = QString::number(index + 1);
    mark.circleOpacity = index == now ? 0.9 : 0.4;
    mark.current = index == now;
    mark.nameSecondary = index > now;
    return mark;
}

int doneCount(const QList<Item> &items)
{
    return int(std::count_if(items.cbegin(), items.cend(),
                             [](const Item &item) { return item.state.kind == ItemState::Kind::done; }));
}

// The first failed item in list order wins, written as "title: message"; later failures are not
// shown.
std::optional<QString> firstFailure(const QList<Item> &items)
{
    for (const Item &item : items) {
        if (item.state.kind == ItemState::Kind::failed)
            return item.title + QStringLiteral(": ") + item.state.message;
    }
    return std::nullopt;
}

QString prepareTitle(bool isChecking)
{
    return isChecking ? WizardTexts::checkingTitle : WizardTexts::preparingTitle;
}

bool showsUpdateNotice(const Values &values)
{
    // The update notice stays hidden while installing, even if an update is known.
    return values.macOSUpdate.has_value() && !values.isInstalling;
}

bool showsChecks(const Values &values)
{
    return !values.checks.isEmpty();
}

RowLook itemLook(const ItemState &state, bool isInstalling)
{
    switch (state.kind) {
    case ItemState::Kind::done:
        // Only an active item sets the fourth field. It also gets a status line that depends on
        // whether the wizard is installing or only checking.
        return {QStringLiteral("checkmark.circle.fill"), Tone::green, 1, false, std::nullopt};
    case ItemState::Kind::active:
        return {QStringLiteral("arrow.triangle.2.circlepath"), Tone::themeOrange, 1, true,
                isInstalling ? QStringLiteral("Wird eingerichtet …") : QStringLiteral("Wird geprüft …")};
    case ItemState::Kind::todo:
        return {QStringLiteral("circle"), Tone::secondary, 0.6, false, std::nullopt};
    case ItemState::Kind::failed:
        // A failed item shows its own message as the detail line.
        return {QStringLiteral("xmark.circle.fill"), Tone::red, 1, false, state.message};
    }
    return {};
}

RowLook checkLook(const CheckRow &check)
{
    // Passed and failed checks both show their detail; only the symbol and tone differ.
    if (check.ok)
        return {QStringLiteral("checkmark.circle.fill"), Tone::green, 1, false, check.detail};
    return {QStringLiteral("exclamationmark.triangle.fill"), Tone::orange, 1, false, check.detail};
}

InstallBlock installBlock(bool isInstalling, bool isChecking)
{
    // Installing wins over checking; the button appears only when neither is going on.
    if (isInstalling)
        return InstallBlock::progress;
    return isChecking ? InstallBlock::nothing : InstallBlock::button;
}

Progress installProgress(const QList<Item> &items)
{
    // The total is at least 1, so an empty list gives 0 of 1 and never a total of zero.
    return {doneCount(items), std::max(1, int(items.size()))};
}

QString installStepText(const QList<Item> &items)
{
    const int total = int(items.size());
    // The step being worked on is one past the done count, capped at the total. 3 of 6 done gives
    // "Schritt 4 von 6", and all 6 done gives 6, not 7.
    const int step = std::min(total, doneCount(items) + 1);
    return QStringLiteral("Schritt %1 von %2. Bitte den Mac nicht ausschalten.").arg(step).arg(total);
}

std::optional<QString> failureLine(const QList<Item> &items)
{
    const std::optional<QString> failure = firstFailure(items);
    if (!failure)
        return std::nullopt;
    // The bracket closes a sentence of its own: a message's full stop would make it two.
    QString inner = Text::trimmedWhitespace(*failure);
    // "Kein Netz." becomes "Kein Netz". A message ending in ".." keeps all its dots, so an
    // ellipsis is not cut.
    if (inner.endsWith(QLatin1Char('.')) && !inner.endsWith(QStringLiteral("..")))
        inner.chop(1);
    return QStringLiteral("Das hat nicht geklappt (") + inner + QStringLiteral("). Versuch es noch einmal.");
}

QString installButtonTitle(const QList<Item> &items)
{
    // Any failed item turns the button into the retry button.
    return firstFailure(items) ? WizardTexts::retryButton : WizardTexts::installButton;
}

QString detailsButtonTitle(bool showDetails)
{
    return showDetails ? WizardTexts::hideDetailsButton : WizardTexts::detailsButton;
}

ItemState itemState(const RequirementStatus &status)
{
    // Checking and installing both look active. Unknown, missing and waiting all look still to do.
    switch (status.kind()) {
    case RequirementStatus::Kind::ready:
        return ItemState::done();
    case RequirementStatus::Kind::checking:
    case RequirementStatus::Kind::installing:
        return ItemState::active();
    case RequirementStatus::Kind::unknown:
    case RequirementStatus::Kind::missing:
    case RequirementStatus::Kind::waiting:
        return ItemState::todo();
    case RequirementStatus::Kind::failed:
        return ItemState::failed(status.text());
    }
    return ItemState::todo();
}

QString simpleRequirementTitle(const QString &requirementTitle)
{
    // Only an exact title match gets the wizard's shorter wording. Any other title is returned
    // unchanged.
    static const QList<std::pair<QString, QString>> shortTitles{
        {QStringLiteral("Xcode Command Line Tools"), QStringLiteral("Apple-Werkzeuge")},
        {QStringLiteral("Homebrew"), QStringLiteral("Homebrew (Paketverwaltung)")},
        {QStringLiteral("ffmpeg"), QStringLiteral("ffmpeg (Audio umwandeln)")},
        {QStringLiteral("Python 3.11 (fürs Training)"), QStringLiteral("Python 3.11")},
    };
    for (const auto &[title, shown] : shortTitles) {
        if (title == requirementTitle)
            return shown;
    }
    return requirementTitle;
}

} // namespace Halvora::SimpleSetup
