/*
 * Holds one toolchain item's fixed texts and its optional operations. Each operation is wrapped so
 * that an unset one still gives a defined answer.
 */
#include "Requirement.h"

namespace Halvora {

// Completes without suspending, so that a fixed answer has the same Task<bool> form as a real
// check.
QCoro::Task<bool> answerAtOnce(bool value)
{
    co_return value;
}

Requirement::Requirement(QString id, QString title, QString detail, QStringList dependsOn, QString failureHint,
                         Operations operations, QObject *parent)
    : QObject(parent)
    , m_id(std::move(id))
    , m_title(std::move(title))
    , m_detail(std::move(detail))
    , m_dependsOn(std::move(dependsOn))
    , m_failureHint(std::move(failureHint))
    , m_operations(std::move(operations))
{
}

void Requirement::setStatus(const RequirementStatus &status)
{
    // Equal statuses, including equal texts, emit nothing.
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

bool Requirement::installedButBroken() const
{
    // An unset installedButBroken counts as not broken.
    return m_operations.installedButBroken && m_operations.installedButBroken();
}

QCoro::Task<bool> Requirement::check() const
{
    // Without a check function the item never counts as present.
    return m_operations.check ? m_operations.check() : answerAtOnce(false);
}

QCoro::Task<bool> Requirement::install(ShellRunner::LineSink log) const
{
    // Without an install function every install attempt fails.
    return m_operations.install ? m_operations.install(std::move(log)) : answerAtOnce(false);
}

} // namespace Halvora
