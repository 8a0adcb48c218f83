#pragma once

#include "environment/Requirement.h"
#include "environment/SetupHooks.h"
#include "platform/GrowingText.h"
#include "platform/SystemVersion.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace Halvora {

// The one-time toolchain setup: tests the six requirements, installs the missing ones in
// dependency order and keeps a German setup log. Lives on the main thread.
//
// A requirement check and an install pass (or reset) never interleave: a pass waits for a
// running check before it reads any status, and a check asked for during a pass is not
// started, because the pass tests everything that is not ready itself.
class SetupManager final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString log READ log NOTIFY logChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(std::optional<QString> pendingMacOSUpdate READ pendingMacOSUpdate NOTIFY pendingMacOSUpdateChanged)
    Q_PROPERTY(bool allReady READ allReady NOTIFY allReadyChanged)

public:
    explicit SetupManager(QObject *parent = nullptr);
    explicit SetupManager(SetupHooks hooks, QObject *parent = nullptr);
    // A manager over other requirements (it takes them over); for tests of the passes.
    explicit SetupManager(QList<Requirement *> requirements, QObject *parent = nullptr);

    const QList<Requirement *> &requirements() const { return m_requirements; }
    Requirement *requirement(const QString &id) const;
    QString log() const { return m_log.text(); }
    // The log with its start; it only grows, so its start stays.
    const GrowingText &growingLog() const { return m_log; }
    bool isRunning() const { return m_isRunning; }
    std::optional<QString> pendingMacOSUpdate() const { return m_pendingMacOSUpdate; }

    // False for an empty list; otherwise true when every requirement is ready.
    bool allReady() const;

    // Appends `text` and one line feed to the log.
    void appendLog(const QString &text);
    // The sink handed to every install: it logs each line as the child wrote it, indent
    // and all, and drops them once the manager is gone.
    ShellRunner::LineSink logSink();

    // Tests every requirement once: all checks at the same time, the results taken in table order.
    QCoro::Task<void> checkAll();
    // One install pass over all requirements, ending with a summary in the log.
    QCoro::Task<void> installMissing();
    // Installs one requirement and tests it again.
    QCoro::Task<void> runInstall(Requirement *requirement);
    // Removes the app's two Python environments and tests everything again.
    QCoro::Task<void> resetOwnEnvironments();
    // Sets `pendingMacOSUpdate` from the software update tool.
    QCoro::Task<void> checkForMacOSUpdate();
    // The update the probe found; views and their pictures set it directly.
    void setPendingMacOSUpdate(const std::optional<QString> &title);

    static QCoro::Task<bool> installHomebrew(ShellRunner::LineSink log, SetupHooks hooks = {});
    static QCoro::Task<bool> checkPython311();
    static QCoro::Task<bool> ensureVenv(QString title, QString baseInterpreter, QString folder, QString interpreter,
                                        ShellRunner::LineSink log);
    static QString runSync(const QString &executable, const QStringList &arguments);
    static std::optional<QString> parseMacOSUpdate(const QString &text, const SystemVersion &running);

signals:
    void logChanged();
    void isRunningChanged();
    void pendingMacOSUpdateChanged();
    void allReadyChanged();
    // A check of all requirements has ended.
    void checksFinished();

private:
    void adopt(QList<Requirement *> requirements);
    void setRunning(bool running);
    void updateAllReady();
    QCoro::Task<void> test(Requirement *requirement);
    // Sets the status a finished check leads to.
    void takeCheckResult(Requirement *requirement, bool present);
    QCoro::Task<void> checkEach();
    QCoro::Task<void> untilChecksEnd();

    QList<Requirement *> m_requirements;
    GrowingText m_log;
    bool m_isRunning = false;
    bool m_isChecking = false;
    bool m_allReady = false;
    std::optional<QString> m_pendingMacOSUpdate;
};

} // namespace Halvora
