#pragma once

#include "environment/RequirementStatus.h"
#include "environment/ShellRunner.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

namespace Halvora {

// A check or install whose answer is known without waiting.
QCoro::Task<bool> answerAtOnce(bool value);

// One toolchain item: how to test it and how to install it. Only the setup manager
// writes its status.
class Requirement final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(QStringList dependsOn READ dependsOn CONSTANT)
    Q_PROPERTY(QString failureHint READ failureHint CONSTANT)
    Q_PROPERTY(Halvora::RequirementStatus status READ status NOTIFY statusChanged)

public:
    struct Operations {
        // Consulted only after a failed check: true when the item is there but does not work.
        std::function<bool()> installedButBroken;
        std::function<QCoro::Task<bool>()> check;
        std::function<QCoro::Task<bool>(ShellRunner::LineSink log)> install;
    };

    Requirement(QString id, QString title, QString detail, QStringList dependsOn, QString failureHint,
                Operations operations, QObject *parent = nullptr);

    QString id() const { return m_id; }
    QString title() const { return m_title; }
    QString detail() const { return m_detail; }
    QStringList dependsOn() const { return m_dependsOn; }
    QString failureHint() const { return m_failureHint; }

    RequirementStatus status() const { return m_status; }
    // Stores the status; observers hear of it only when it differs from the current one.
    void setStatus(const RequirementStatus &status);

    bool hasInstalledButBroken() const { return bool(m_operations.installedButBroken); }
    bool installedButBroken() const;
    QCoro::Task<bool> check() const;
    QCoro::Task<bool> install(ShellRunner::LineSink log) const;

signals:
    void statusChanged();

private:
    const QString m_id;
    const QString m_title;
    const QString m_detail;
    const QStringList m_dependsOn;
    const QString m_failureHint;
    const Operations m_operations;
    RequirementStatus m_status;
};

} // namespace Halvora
