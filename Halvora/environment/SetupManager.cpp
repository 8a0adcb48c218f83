/*
 * Runs the toolchain setup over a table of requirements: it checks them, installs what is missing,
 * and writes each step to a log that only grows. Every requirement's statusChanged feeds
 * updateAllReady, so allReady follows every status change. A check run and an install pass or
 * reset are kept apart by two flags. m_isChecking makes later check requests wait on the running
 * one. m_isRunning makes checkAll return at once, and a pass sets it before it waits out any
 * running check. The static members pass calls straight through to the helpers they name, so tests
 * can reach them through this class.
 */
#include "SetupManager.h"

#include "environment/DataFolder.h"
#include "environment/HomebrewInstaller.h"
#include "environment/MacOSUpdateProbe.h"
#include "environment/OwnEnvironments.h"
#include "environment/RequirementTable.h"

#include <QDir>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <vector>

namespace Halvora {

SetupManager::SetupManager(QObject *parent)
    : SetupManager(SetupHooks{}, parent)
{
}

SetupManager::SetupManager(SetupHooks hooks, QObject *parent)
    : QObject(parent)
{
    // The table is parented to this manager, so the requirements live exactly as long as it does.
    adopt(RequirementTable::make(hooks, this));
}

SetupManager::SetupManager(QList<Requirement *> requirements, QObject *parent)
    : QObject(parent)
{
    // The manager takes ownership of the injected requirements, just as it does for the table in
    // the other constructor.
    for (Requirement *requirement : requirements)
        requirement->setParent(this);
    adopt(std::move(requirements));
}

void SetupManager::adopt(QList<Requirement *> requirements)
{
    // Every later lookup, check and pass walks this list in its stored order.
    m_requirements = std::move(requirements);
    for (Requirement *requirement : m_requirements)
        connect(requirement, &Requirement::statusChanged, this, &SetupManager::updateAllReady);
    // Only sets the starting value and emits no allReadyChanged, since nothing can be connected
    // yet during construction.
    m_allReady = allReady();
}

Requirement *SetupManager::requirement(const QString &id) const
{
    for (Requirement *requirement : m_requirements) {
        // The first match in table order wins; an unknown id gives nullptr, which installMissing
        // treats as no blocker.
        if (requirement->id() == id)
            return requirement;
    }
    return nullptr;
}

bool SetupManager::allReady() const
{
    // An empty table counts as not ready, so a manager with nothing to check never reports that
    // setup is finished.
    if (m_requirements.isEmpty())
        return false;
    return std::all_of(m_requirements.cbegin(), m_requirements.cend(),
                       [](const Requirement *requirement) { return requirement->status().isReady(); });
}

void SetupManager::updateAllReady()
{
    const bool ready = allReady();
    // Runs on every statusChanged, but emits only when the combined value really flips.
    if (ready == m_allReady)
        return;
    m_allReady = ready;
    emit allReadyChanged();
}

void SetupManager::appendLog(const QString &text)
{
    m_log.append(text);
    m_log.append(u"\n");
    emit logChanged();
}

ShellRunner::LineSink SetupManager::logSink()
{
    // The sink can outlive the manager inside a running child's line handler; the QPointer turns
    // lines that arrive after destruction into no-ops.
    return [manager = QPointer<SetupManager>(this)](const QString &line) {
        if (manager)
            manager->appendLog(line);
    };
}

void SetupManager::setRunning(bool running)
{
    if (running == m_isRunning)
        return;
    m_isRunning = running;
    emit isRunningChanged();
}

void SetupManager::setPendingMacOSUpdate(const std::optional<QString> &title)
{
    // Compares whole optionals, so nullopt against nullopt, or the same title twice, emits
    // nothing.
    if (title == m_pendingMacOSUpdate)
        return;
    m_pendingMacOSUpdate = title;
    emit pendingMacOSUpdateChanged();
}

QCoro::Task<void> SetupManager::test(Requirement *requirement)
{
    requirement->setStatus(RequirementStatus::checking());
    const bool present = co_await requirement->check();
    takeCheckResult(requirement, present);
}

void SetupManager::takeCheckResult(Requirement *requirement, bool present)
{
    // A failed check becomes "failed" with its hint only when the requirement has a broken-install
    // test and that test says yes; otherwise it becomes "missing".
    if (present)
        requirement->setStatus(RequirementStatus::ready());
    else if (requirement->hasInstalledButBroken() && requirement->installedButBroken())
        requirement->setStatus(RequirementStatus::failed(requirement->failureHint()));
    else
        requirement->setStatus(RequirementStatus::missing());
}

QCoro::Task<void> SetupManager::checkEach()
{
    // With nothing to check, m_isChecking is never set and checksFinished is not emitted; waiters
    // see the flag false and go on at once.
    if (m_requirements.isEmpty())
        co_return;
    // Set before the first status change, so a checkAll or pass that starts during the awaits
    // below waits for this run instead of starting its own.
    m_isChecking = true;
    // The checks don't depend on each other, so they run together; their results are
    // taken in table order, as if one had followed the other.
    std::vector<QCoro::Task<bool>> checks;
    checks.reserve(m_requirements.size());
    for (Requirement *requirement : m_requirements) {
        requirement->setStatus(RequirementStatus::checking());
        checks.push_back(requirement->check());
    }
    for (qsizetype i = 0; i < m_requirements.size(); ++i) {
        const bool present = co_await std::move(checks[size_t(i)]);
        takeCheckResult(m_requirements.at(i), present);
    }
    // Cleared before the signal, so the loop in untilChecksEnd sees false when it wakes and stops.
    m_isChecking = false;
    emit checksFinished();
}

QCoro::Task<void> SetupManager::untilChecksEnd()
{
    // The flag is read again after each signal, so a waiter stays only while a check is really
    // running.
    while (m_isChecking)
        co_await qCoro(this, &SetupManager::checksFinished);
}

QCoro::Task<void> SetupManager::checkAll()
{
    // A pass or reset tests what it needs itself; a check beside it would overwrite
    // "installing" and let the pass read "checking" as not ready.
    if (m_isRunning)
        co_return;
    // One check at a time; a second request shares the running one.
    if (m_isChecking) {
        co_await untilChecksEnd();
        co_return;
    }
    // Calls checkEach directly, since checkAll would stop here if a pass were running.
    co_await checkEach();
}

QCoro::Task<void> SetupManager::runInstall(Requirement *requirement)
{
    requirement->setStatus(RequirementStatus::installing());
    // Each line the child writes reaches the log live through logSink.
    const bool installed = co_await requirement->install(logSink());
    if (!installed) {
        requirement->setStatus(RequirementStatus::failed(requirement->failureHint()));
        co_return;
    }
    // A reported success is verified: an install that returns true but still fails its check ends
    // as "failed", not "ready".
    const bool present = co_await requirement->check();
    if (present)
        requirement->setStatus(RequirementStatus::ready());
    else
        requirement->setStatus(RequirementStatus::failed(requirement->failureHint()));
}

QCoro::Task<void> SetupManager::installMissing()
{
    if (m_isRunning)
        co_return;
    // Set before waiting, so checkAll calls made from now on return at once and cannot overwrite
    // the statuses the pass writes.
    setRunning(true);
    co_await untilChecksEnd();

    QList<Requirement *> failed;
    QStringList waiting;
    for (Requirement *requirement : m_requirements) {
        // Only requirements not yet ready are tested again; one found ready is skipped with no log
        // entry.
        if (!requirement->status().isReady())
            co_await test(requirement);
        if (requirement->status().isReady())
            continue;

        appendLog(QStringLiteral("\n— ") + requirement->title() + QStringLiteral(" —"));
        Requirement *blocker = nullptr;
        // The table lists dependencies above the items that need them. By this point a dependency
        // has already been handled in this pass, so one that is still not ready has failed or is
        // itself waiting.
        for (const QString &id : requirement->dependsOn()) {
            Requirement *dependency = this->requirement(id);
            // Ids that are not in the table are ignored rather than treated as blockers.
            if (dependency && !dependency->status().isReady()) {
                blocker = dependency;
                break;
            }
        }
        if (blocker) {
            requirement->setStatus(RequirementStatus::waiting(blocker->title()));
            waiting.append(requirement->title());
            appendLog(QStringLiteral("Übersprungen – zuerst muss „") + blocker->title()
                      + QStringLiteral("“ eingerichtet sein."));
            continue;
        }

        co_await runInstall(requirement);
        // A failure does not end the pass; later items that depend on this one become "waiting"
        // through the blocker search above.
        if (requirement->status().isFailed()) {
            failed.append(requirement);
            appendLog(QStringLiteral("„") + requirement->title()
                      + QStringLiteral("“ konnte nicht eingerichtet werden – mache mit dem nächsten Punkt weiter."));
        }
    }

    // Example: six items, four ready, X failed, Y waiting gives "4 von 6 bereit. Fehlgeschlagen:
    // X. Wartet noch: Y.", then a next step taken from X's hint.
    const auto ready = std::count_if(m_requirements.cbegin(), m_requirements.cend(),
                                     [](const Requirement *requirement) { return requirement->status().isReady(); });
    const QString counts = QString::number(ready);
    const QString total = QString::number(m_requirements.size());
    if (failed.isEmpty() && waiting.isEmpty()) {
        appendLog(QStringLiteral("\nAlles bereit (") + counts + QLatin1Char('/') + total + QStringLiteral(")."));
    } else {
        QString summary = QStringLiteral("\n") + counts + QStringLiteral(" von ") + total + QStringLiteral(" bereit.");
        if (!failed.isEmpty()) {
            QStringList titles;
            for (const Requirement *requirement : failed)
                titles.append(requirement->title());
            summary += QStringLiteral(" Fehlgeschlagen: ") + titles.join(QStringLiteral(", ")) + QLatin1Char('.');
        }
        if (!waiting.isEmpty())
            summary += QStringLiteral(" Wartet noch: ") + waiting.join(QStringLiteral(", ")) + QLatin1Char('.');
        if (!failed.isEmpty()) {
            // Only the first failure in table order gets a next-step hint, because that failure is
            // the one likely to block the most items after it.
            summary += QStringLiteral("\nNächster Schritt – ") + failed.first()->title() + QStringLiteral(": ")
                + failed.first()->failureHint();
        }
        summary += QStringLiteral("\nDanach „Fehlendes installieren“ erneut antippen.");
        appendLog(summary);
    }
    setRunning(false);
}

QCoro::Task<void> SetupManager::resetOwnEnvironments()
{
    if (m_isRunning)
        co_return;
    setRunning(true);
    co_await untilChecksEnd();

    appendLog(QStringLiteral("\n— Eigene Umgebungen zurücksetzen —"));
    // The two environment folders are removed under the data folder, and then checkEach runs
    // directly, because checkAll would return at once while m_isRunning is set.
    const QString data = dataFolderPath() + QLatin1Char('/');
    // QDir goes on past what it cannot delete, where Files::removeTree stops at the first failure.
    QDir(data + DataFolderNames::trainingEnvironment).removeRecursively();
    QDir(data + DataFolderNames::conversionEnvironment).removeRecursively();
    appendLog(QStringLiteral("Gelöscht. Prüfe erneut …"));
    co_await checkEach();
    setRunning(false);
}

QCoro::Task<void> SetupManager::checkForMacOSUpdate()
{
    const std::optional<QString> update = co_await MacOSUpdateProbe::probe();
    setPendingMacOSUpdate(update);
}

QCoro::Task<bool> SetupManager::installHomebrew(ShellRunner::LineSink log, SetupHooks hooks)
{
    return HomebrewInstaller::install(std::move(log), std::move(hooks));
}

QCoro::Task<bool> SetupManager::checkPython311()
{
    return RequirementTable::checkPython311();
}

QCoro::Task<bool> SetupManager::ensureVenv(QString title, QString baseInterpreter, QString folder,
                                           QString interpreter, ShellRunner::LineSink log)
{
    return OwnEnvironments::ensureVenv(std::move(title), std::move(baseInterpreter), std::move(folder),
                                       std::move(interpreter), std::move(log));
}

QString SetupManager::runSync(const QString &executable, const QStringList &arguments)
{
    return MacOSUpdateProbe::runSync(executable, arguments);
}

std::optional<QString> SetupManager::parseMacOSUpdate(const QString &text, const SystemVersion &running)
{
    return MacOSUpdateProbe::parseMacOSUpdate(text, running);
}

} // namespace Halvora
