#include "KeepAwake.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>

#include <utility>

namespace Halvora {

KeepAwake KeepAwake::begin(const QString &reason)
{
#ifdef Q_OS_LINUX
    return beginWith(QStandardPaths::findExecutable(QStringLiteral("systemd-inhibit")), reason);
#else
    Q_UNUSED(reason);
    return KeepAwake();
#endif
}

KeepAwake KeepAwake::beginWith(const QString &inhibitor, const QString &reason)
{
    const QString holder = QStandardPaths::findExecutable(QStringLiteral("cat"));
    if (inhibitor.isEmpty() || holder.isEmpty())
        return KeepAwake();

    // The lock lives as long as the inhibitor's child, a "cat" that waits for the end of
    // its input. Closing our end of that pipe ends it, and so does our own end, even a
    // crash: the machine is never held awake by a run that is gone.
    // Owned by the application, so one still ending when the app quits is cleaned up too.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(inhibitor);
    process->setArguments({QStringLiteral("--what=idle:sleep"), QStringLiteral("--who=Halvora"),
                           QStringLiteral("--why=") + reason, QStringLiteral("--mode=block"), holder});
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            process->deleteLater();
    });
    process->start(QIODevice::WriteOnly);
    return KeepAwake([guarded = QPointer<QProcess>(process)] {
        if (guarded)
            guarded->closeWriteChannel();
    });
}

KeepAwake::KeepAwake(std::function<void()> release)
    : m_release(std::move(release))
{
}

KeepAwake::~KeepAwake()
{
    end();
}

KeepAwake::KeepAwake(KeepAwake &&other) noexcept
    : m_release(std::exchange(other.m_release, nullptr))
{
}

KeepAwake &KeepAwake::operator=(KeepAwake &&other) noexcept
{
    if (this != &other) {
        end();
        m_release = std::exchange(other.m_release, nullptr);
    }
    return *this;
}

void KeepAwake::end()
{
    if (auto release = std::exchange(m_release, nullptr))
        release();
}

} // namespace Halvora
