#include "ShellRunner.h"

#include "DataFolder.h"
#include "LineBuffer.h"
#include "platform/MacLocation.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QVariant>

#include <qcoro/qcorosignal.h>

#include <cerrno>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Halvora::ShellRunner {

namespace {

// Marks a child started as the leader of a group of its own.
constexpr char kOwnGroupProperty[] = "halvoraOwnProcessGroup";
// A pidfd of the running child. Qt reaps the child before it reads the last output and
// only then reports the end, so a line handler may still see the state "running" for a
// pid that is free again; the pidfd tells.
constexpr char kPidFdProperty[] = "halvoraPidFd";

// Holds the child's pidfd on the process for as long as the run lasts.
class PidFd {
public:
    explicit PidFd(QProcess *process)
        : m_process(process)
        , m_fd(int(::syscall(SYS_pidfd_open, pid_t(process->processId()), 0)))
    {
        if (m_fd >= 0)
            m_process->setProperty(kPidFdProperty, m_fd);
    }
    ~PidFd()
    {
        if (m_fd < 0)
            return;
        m_process->setProperty(kPidFdProperty, QVariant());
        ::close(m_fd);
    }
    PidFd(const PidFd &) = delete;
    PidFd &operator=(const PidFd &) = delete;

private:
    QProcess *m_process;
    int m_fd;
};

// False once the child is reaped; true while it runs or waits as a zombie.
bool notYetReaped(const QProcess *process)
{
    bool ok = false;
    const int fd = process->property(kPidFdProperty).toInt(&ok);
    if (!ok)
        return true; // no pidfd: the state alone decides
    siginfo_t info{};
    return ::waitid(P_PIDFD, id_t(fd), &info, WEXITED | WNOHANG | WNOWAIT) == 0;
}

// What the child wrote since the last read. Asking for exactly what is buffered hands over
// the buffer's own block when it is one, where readAll() would copy it.
QByteArray takeOutput(QProcess *process)
{
    return process->read(process->bytesAvailable());
}

void deliver(const QStringList &lines, const LineSink &onLine)
{
    if (!onLine)
        return;
    for (const QString &line : lines)
        onLine(line);
}

} // namespace

QProcessEnvironment composeEnvironment(const QProcessEnvironment &own,
                                       const QHash<QString, QString> &overrides)
{
    QProcessEnvironment environment = own;
    for (const QString &name : own.keys()) {
        if (name.startsWith(QLatin1String("MTL_")) || name.startsWith(QLatin1String("METAL_"))
            || name.startsWith(QLatin1String("DYLD_")))
            environment.remove(name);
    }

    const QString homebrew = macLocation(QStringLiteral("/opt/homebrew/bin")) + QLatin1Char(':')
        + macLocation(QStringLiteral("/opt/homebrew/sbin")) + QLatin1Char(':')
        + macLocation(QStringLiteral("/usr/local/bin")) + QLatin1Char(':');
    const QString inherited = own.contains(QStringLiteral("PATH"))
        ? own.value(QStringLiteral("PATH"))
        : QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin");
    environment.insert(QStringLiteral("PATH"), homebrew + inherited);

    const QHash<QString, QString> dataFolder = childProcessEnvironment();
    for (auto it = dataFolder.cbegin(); it != dataFolder.cend(); ++it)
        environment.insert(it.key(), it.value());
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

QCoro::Task<Result> run(Command command, LineSink onLine, ProcessCallback onProcess)
{
    auto process = std::make_unique<QProcess>();
    // A program name without a slash would be looked up along PATH.
    process->setProgram(QDir::current().absoluteFilePath(command.executable));
    process->setArguments(command.arguments);
    if (command.workingDirectory)
        process->setWorkingDirectory(*command.workingDirectory);
    process->setProcessEnvironment(
        composeEnvironment(QProcessEnvironment::systemEnvironment(), command.environment));
    process->setProcessChannelMode(QProcess::MergedChannels);
    if (command.ownProcessGroup) {
        process->setStandardInputFile(QProcess::nullDevice());
        process->setProperty(kOwnGroupProperty, true);
    } else {
        process->setInputChannelMode(QProcess::ForwardedInputChannel);
    }
    // Runs in the child between fork and exec: system calls only.
    process->setChildProcessModifier(
        [parent = ::getpid(), ownGroup = command.ownProcessGroup, lock = QFile::encodeName(command.lockFile)] {
            if (ownGroup)
                ::setpgid(0, 0);
            // Nothing else would end a child of an app that was killed.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent)
                ::_exit(128 + SIGTERM); // the app died before the line above
            if (!lock.isEmpty()) {
                // Without FD_CLOEXEC: the lock lives on in the program that exec starts.
                const int fd = ::open(lock.constData(), O_RDWR | O_CREAT, 0600);
                if (fd >= 0)
                    ::flock(fd, LOCK_EX | LOCK_NB);
            }
        });

    LineBuffer buffer;
    QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(),
                     [&buffer, &onLine, raw = process.get()] {
                         deliver(buffer.append(takeOutput(raw)), onLine);
                     });

    process->start(QIODevice::ReadOnly);
    // The exec result arrives through a pipe right after the fork, so this returns at once.
    if (!process->waitForStarted(-1)) {
        const QString line = QStringLiteral("⚠️ Konnte nicht gestartet werden: ") + command.executable
            + QStringLiteral(" – ") + process->errorString();
        deliver({line}, onLine);
        co_return Result{-1};
    }
    // Nothing reaps the child before the event loop runs again.
    const PidFd pidFd(process.get());
    if (onProcess)
        onProcess(process.get());

    if (process->state() != QProcess::NotRunning)
        co_await qCoro(process.get(), &QProcess::finished);

    QObject::disconnect(process.get(), &QProcess::readyReadStandardOutput, nullptr, nullptr);
    deliver(buffer.append(takeOutput(process.get())), onLine);
    if (const std::optional<QString> rest = buffer.flush())
        deliver({*rest}, onLine);

    // Qt reports the terminating signal as the exit code of a crashed child.
    co_return Result{process->exitCode()};
}

bool isLockHeld(const QString &lockFile)
{
    const int fd = ::open(QFile::encodeName(lockFile).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd); // also gives up a lock taken just now
    return held;
}

void signalGroup(qint64 group, int signal)
{
    // A group id stays taken while any member lives, so it names no stranger then; once
    // the group is empty the call finds nobody.
    if (group > 1)
        ::kill(-pid_t(group), signal);
}

void sendSignal(QProcess *process, int signal)
{
    if (!process || process->state() != QProcess::Running)
        return;
    const qint64 pid = process->processId();
    if (pid <= 0 || !notYetReaped(process))
        return;
    const bool wholeGroup = process->property(kOwnGroupProperty).toBool();
    ::kill(wholeGroup ? -pid_t(pid) : pid_t(pid), signal);
}

void stopGroup(QProcess *process, std::chrono::milliseconds killDelay)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    const qint64 group = process->processId();
    sendSignal(process, SIGTERM);
    // Not bound to the process: its helpers may outlive it.
    QTimer::singleShot(killDelay, [group] { signalGroup(group, SIGKILL); });
}

} // namespace Halvora::ShellRunner
