#pragma once

#include "environment/RequirementStatus.h"
#include "environment/SystemCheck.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QString>

#include <optional>

namespace Halvora {

// What the prerequisites card shows, decided without any widget.

struct PrerequisitesTexts {
    static const QString readyTitle;        // "Voraussetzungen erfüllt"
    static const QString detailsButton;     // "Details"
    static const QString checkingTitle;     // "Voraussetzungen werden geprüft"
    static const QString listTitle;         // "Voraussetzungen"
    static const QString systemTitle;       // "System"
    static const QString resetButton;       // "Deinstallation"
    static const QString waitNote;          // that a confirmation or password prompt may come
    static const QString recheckButton;     // "Erneut prüfen"
    static const QString collapseButton;    // "Einklappen"
    static const QString installButton;     // "Fehlendes installieren"
    static const QString logTitle;          // "Protokoll"
    static const QString resetTitle;        // "Eigene Umgebungen zurücksetzen?"
    static const QString resetConfirm;      // "Zurücksetzen"
    static const QString resetCancel;       // "Abbrechen"
    static const QString resetMessage;      // what the reset deletes
};

// Each requirement as the card reads it: its title and its status.
struct RequirementFacts {
    QString title;
    RequirementStatus status;
};

// The three faces of the card: one line when all is ready, a progress line during the
// first check, the full lists otherwise.
enum class PrerequisitesFace { summary, checking, full };

// The first check is running: nothing is missing, installing, failed or waiting, and at
// least one item is still unknown or being checked; never while the user asked for the
// details or an install or reset runs.
bool isCheckingPrerequisites(bool showRequirementDetails, bool setupRunning, const QList<RequirementStatus> &statuses);
PrerequisitesFace prerequisitesFace(bool allReady, bool showRequirementDetails, bool checking);

int readyRequirementCount(const QList<RequirementStatus> &statuses);
// "6 von 6 bereit", with " · Hinweise unter „Details“" when a hardware finding is not fine.
QString prerequisitesSummaryText(int requirementCount, const QList<SystemCheck> &checks);
// "<title> wird geprüft …" of the first item being checked, else of the first unknown one.
QString checkingDetailText(const QList<RequirementFacts> &requirements);
// "<ready> von <total> bereit"
QString readyOfTotalText(int ready, int total);

// How a requirement's status shows in its row.
enum class StatusTone { secondary, orange, green, red };
struct StatusLook {
    QString symbol;
    StatusTone tone = StatusTone::secondary;
    QString label;
    bool pulses = false; // checking or installing; the circling arrows also turn

    friend bool operator==(const StatusLook &, const StatusLook &) = default;
};
StatusLook statusLook(const RequirementStatus &status);

// The bar under the requirement list.
struct RequirementActions {
    bool resetEnabled = false;
    bool showsWaitNote = false;
    bool recheckEnabled = false;
    bool showsCollapse = false; // in place of the install button once all is ready
    bool showsInstall = false;
    bool installEnabled = false;

    friend bool operator==(const RequirementActions &, const RequirementActions &) = default;
};
RequirementActions requirementActions(bool allReady, bool setupRunning);

// The update notice stands above the list while an update is pending, something is
// missing and nothing is being installed.
bool showsUpdateNotice(const std::optional<QString> &pendingUpdate, bool allReady, bool setupRunning);

// The question "Deinstallation" asks.
Confirmation resetConfirmation();

// An install waits for the answer to "update macOS first?" while an update is pending and
// the user has not chosen to go on without it.
enum class InstallStart { askUpdateFirst, now };
InstallStart installStart(const std::optional<QString> &pendingUpdate, bool updateWarningAccepted);

} // namespace Halvora
