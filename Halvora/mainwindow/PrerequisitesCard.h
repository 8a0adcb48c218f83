#pragma once

#include "PrerequisitesContent.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QVBoxLayout;

namespace Halvora {

class DisclosureGroup;
class LogView;
class PulseEffect;
class Requirement;
class SetupManager;
class SpinningOrImage;

// One requirement: its status symbol (turning and pulsing while checked or installed),
// title, detail and status label. Follows the requirement's status.
class RequirementRow : public QWidget {
    Q_OBJECT
public:
    explicit RequirementRow(Requirement *requirement, QWidget *parent = nullptr);

    const StatusLook &look() const { return m_look; }
    SpinningOrImage *symbol() const { return m_symbol; }
    PulseEffect *pulse() const { return m_pulse; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    QPointer<Requirement> m_requirement;
    StatusLook m_look;
    SpinningOrImage *m_symbol;
    PulseEffect *m_pulse;
    QLabel *m_title;
    QLabel *m_detail;
    QLabel *m_status;
};

// One hardware finding: a green check or an orange triangle, title and detail.
class SystemCheckRow : public QWidget {
    Q_OBJECT
public:
    explicit SystemCheckRow(const SystemCheck &check, QWidget *parent = nullptr);
};

// The first card of the expert page: whether the toolchain and the Mac are ready, with
// the actions that check, install and reset, and the setup log below. Its pieces stand
// 12 points apart. It changes nothing itself: every action goes to the window.
class PrerequisitesCard : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(bool)> setShowRequirementDetails; // "Details", "Einklappen"
        std::function<void(bool)> setShowSetupLog;           // the "Protokoll" disclosure
        std::function<void()> askReset;                      // "Deinstallation"
        std::function<void()> recheck;                       // "Erneut prüfen"
        std::function<void()> startInstall;                  // "Fehlendes installieren"
        std::function<void()> openSoftwareUpdate;            // the update notice's button
    };

    PrerequisitesCard(SetupManager *setup, Actions actions, QWidget *parent = nullptr);

    // The window's state the card shows.
    void setShowRequirementDetails(bool on);
    void setShowSetupLog(bool on);
    void setSystemChecks(const QList<SystemCheck> &checks);

    PrerequisitesFace face() const { return m_face; }
    QList<RequirementRow *> rows() const;
    LogView *logView() const { return m_log; }
    DisclosureGroup *logGroup() const { return m_logGroup; }

    void refresh();

private:
    QWidget *buildSummary();
    QWidget *buildChecking();
    QWidget *buildRequirementList();
    QWidget *buildActionBar();
    QWidget *buildSystemList();
    void updateLog();

    QPointer<SetupManager> m_setup;
    Actions m_actions;
    bool m_showRequirementDetails = false;
    bool m_showSetupLog = true;
    QList<SystemCheck> m_systemChecks;
    PrerequisitesFace m_face = PrerequisitesFace::checking;
    QVBoxLayout *m_faces;
    DisclosureGroup *m_logGroup;
    LogView *m_log;
};

} // namespace Halvora
