/*
 * Decides everything the prerequisites card shows without touching a widget. It covers the fixed
 * German texts, which face to show, the summary and count texts, each status's symbol, tone and
 * label, which action-bar controls show, and whether to ask about a macOS update before
 * installing. Because each decision is a plain function of its inputs, it can be checked alone.
 */
#include "PrerequisitesContent.h"

#include <algorithm>

namespace Halvora {

using Kind = RequirementStatus::Kind;

const QString PrerequisitesTexts::readyTitle = QStringLiteral("Voraussetzungen erfüllt");
const QString PrerequisitesTexts::detailsButton = QStringLiteral("Details");
const QString PrerequisitesTexts::checkingTitle = QStringLiteral("Voraussetzungen werden geprüft");
const QString PrerequisitesTexts::listTitle = QStringLiteral("Voraussetzungen");
const QString PrerequisitesTexts::systemTitle = QStringLiteral("System");
const QString PrerequisitesTexts::resetButton = QStringLiteral("Deinstallation");
const QString PrerequisitesTexts::waitNote =
    QStringLiteral("Bitte warten, ggf. erscheint eine Bestätigung oder Passwort-Abfrage …");
const QString PrerequisitesTexts::recheckButton = QStringLiteral("Erneut prüfen");
const QString PrerequisitesTexts::collapseButton = QStringLiteral("Einklappen");
const QString PrerequisitesTexts::installButton = QStringLiteral("Fehlendes installieren");
const QString PrerequisitesTexts::logTitle = QStringLiteral("Protokoll");
const QString PrerequisitesTexts::resetTitle = QStringLiteral("Eigene Umgebungen zurücksetzen?");
const QString PrerequisitesTexts::resetConfirm = QStringLiteral("Zurücksetzen");
const QString PrerequisitesTexts::resetCancel = QStringLiteral("Abbrechen");
const QString PrerequisitesTexts::resetMessage = QStringLiteral(
    "Löscht die von dieser App selbst eingerichteten Python-Umgebungen (nicht schon vorhandene, von Hand "
    "eingerichtete). Müssen danach neu heruntergeladen werden (kann dauern).");

bool isCheckingPrerequisites(bool showRequirementDetails, bool setupRunning, const QList<RequirementStatus> &statuses)
{
    // An empty list is never "checking", so with no requirements the full face shows.
    if (showRequirementDetails || setupRunning || statuses.isEmpty())
        return false;
    bool open = false;
    // Ready items are neutral. Any missing, installing, failed or waiting item returns false at
    // once. For example, [ready, checking] gives true, [checking, missing] false and [ready,
    // ready] false.
    for (const RequirementStatus &status : statuses) {
        switch (status.kind()) {
        case Kind::unknown:
        case Kind::checking:
            open = true;
            break;
        case Kind::missing:
        case Kind::installing:
        case Kind::failed:
        case Kind::waiting:
            return false;
        case Kind::ready:
            break;
        }
    }
    return open;
}

PrerequisitesFace prerequisitesFace(bool allReady, bool showRequirementDetails, bool checking)
{
    // The summary wins over checking: all ready with details hidden gives the summary whatever
    // `checking` says.
    if (allReady && !showRequirementDetails)
        return PrerequisitesFace::summary;
    return checking ? PrerequisitesFace::checking : PrerequisitesFace::full;
}

int readyRequirementCount(const QList<RequirementStatus> &statuses)
{
    return int(std::count_if(statuses.cbegin(), statuses.cend(),
                             [](const RequirementStatus &status) { return status.isReady(); }));
}

QString prerequisitesSummaryText(int requirementCount, const QList<SystemCheck> &checks)
{
    // Used only once all is ready, so ready and total are the same count, e.g. 6 gives „6 von 6
    // bereit“.
    QString text = readyOfTotalText(requirementCount, requirementCount);
    if (std::any_of(checks.cbegin(), checks.cend(), [](const SystemCheck &check) { return !check.isOK; }))
        text += QStringLiteral(" · Hinweise unter „Details“");
    return text;
}

QString checkingDetailText(const QList<RequirementFacts> &requirements)
{
    // Two passes: first for an item being checked, then for an unknown one, so a checking item
    // later in the list wins over an earlier unknown one.
    for (Kind wanted : {Kind::checking, Kind::unknown}) {
        for (const RequirementFacts &requirement : requirements) {
            if (requirement.status.kind() == wanted)
                return requirement.title + QStringLiteral(" wird geprüft …");
        }
    }
    // Empty when nothing is checking or unknown.
    return {};
}

QString readyOfTotalText(int ready, int total)
{
    return QStringLiteral("%1 von %2 bereit").arg(ready).arg(total);
}

StatusLook statusLook(const RequirementStatus &status)
{
    const QString label = status.label();
    // Checking and installing share the circling arrows and are the only looks that pulse; the
    // label always comes from the status.
    switch (status.kind()) {
    case Kind::unknown:
        return {QStringLiteral("circle.dotted"), StatusTone::secondary, label, false};
    case Kind::checking:
        return {QStringLiteral("arrow.triangle.2.circlepath"), StatusTone::secondary, label, true};
    case Kind::missing:
        return {QStringLiteral("exclamationmark.circle"), StatusTone::orange, label, false};
    case Kind::installing:
        return {QStringLiteral("arrow.triangle.2.circlepath"), StatusTone::secondary, label, true};
    case Kind::ready:
        return {QStringLiteral("checkmark.circle.fill"), StatusTone::green, label, false};
    case Kind::failed:
        return {QStringLiteral("xmark.circle.fill"), StatusTone::red, label, false};
    case Kind::waiting:
        return {QStringLiteral("hourglass"), StatusTone::orange, label, false};
    }
    // Reached only for a kind outside the enum; gives an empty look.
    return {};
}

RequirementActions requirementActions(bool allReady, bool setupRunning)
{
    // Field order: resetEnabled, showsWaitNote, recheckEnabled, showsCollapse, showsInstall,
    // installEnabled. Running disables reset, recheck and install, and shows the wait note.
    return {!setupRunning, setupRunning, !setupRunning, allReady, !allReady, !setupRunning};
}

bool showsUpdateNotice(const std::optional<QString> &pendingUpdate, bool allReady, bool setupRunning)
{
    return pendingUpdate.has_value() && !allReady && !setupRunning;
}

Confirmation resetConfirmation()
{
    return {PrerequisitesTexts::resetTitle, PrerequisitesTexts::resetMessage, PrerequisitesTexts::resetConfirm,
            PrerequisitesTexts::resetCancel, true};
}

InstallStart installStart(const std::optional<QString> &pendingUpdate, bool updateWarningAccepted)
{
    // Asks first only while an update is pending that the user has not accepted; otherwise
    // installs now.
    return pendingUpdate && !updateWarningAccepted ? InstallStart::askUpdateFirst : InstallStart::now;
}

} // namespace Halvora
