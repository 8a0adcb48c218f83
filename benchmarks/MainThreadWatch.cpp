/*
 * Measures how the main thread fares during a benchmark, from Linux /proc files for that thread. A
 * precise 5 ms Qt timer on the main thread records how late each tick comes. A sampler thread
 * started by start() reads the thread's state about every millisecond and adds up time asleep in
 * any system call other than an event-loop wait. stop() stops both, joins the sampler and takes
 * processor and run-delay totals from the scheduler figures.
 */
#include "MainThreadWatch.h"

#include <QEventLoop>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int tickMs = 5;

QString procFile(pid_t thread, const char *name)
{
    return QStringLiteral("/proc/self/task/%1/%2").arg(thread).arg(QString::fromLatin1(name));
}

// The whole of a small /proc file, read afresh.
QByteArray readProc(const QString &path)
{
    // Close-on-exec keeps a child started during a benchmark from inheriting the descriptor; a
    // missing file or failed read gives an empty array.
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[512];
    const ssize_t size = ::read(fd, buffer, sizeof buffer - 1);
    ::close(fd);
    return size > 0 ? QByteArray(buffer, int(size)) : QByteArray();
}

// Processor time and time spent runnable but waiting for a core, in milliseconds.
std::pair<double, double> schedulerFigures(pid_t thread)
{
    // schedstat begins with time on a core and time waiting in the run queue, both in nanoseconds;
    // 2500000 becomes 2.5 ms. An unreadable file gives zeros.
    const QList<QByteArray> fields = readProc(procFile(thread, "schedstat")).split(' ');
    if (fields.size() < 2)
        return {0, 0};
    return {fields[0].toDouble() / 1e6, fields[1].toDouble() / 1e6};
}

// The event loop waits for its next event in one of these; time there is idle, not blocked.
bool isEventWait(long call)
{
    switch (call) {
#ifdef SYS_poll
    case SYS_poll:
#endif
#ifdef SYS_epoll_wait
    case SYS_epoll_wait:
#endif
#ifdef SYS_select
    case SYS_select:
#endif
    case SYS_ppoll:
    case SYS_epoll_pwait:
    case SYS_pselect6:
        return true;
    default:
        return false;
    }
}

QString callName(long call)
{
    switch (call) {
    case SYS_fdatasync:
        return QStringLiteral("fdatasync");
    case SYS_fsync:
        return QStringLiteral("fsync");
    case SYS_futex:
        return QStringLiteral("futex");
    case SYS_read:
        return QStringLiteral("read");
    case SYS_write:
        return QStringLiteral("write");
    case SYS_openat:
        return QStringLiteral("openat");
    case SYS_close:
        return QStringLiteral("close");
    case SYS_renameat2:
        return QStringLiteral("renameat2");
#ifdef SYS_rename
    case SYS_rename:
        return QStringLiteral("rename");
#endif
    case SYS_getdents64:
        return QStringLiteral("getdents64");
    case SYS_unlinkat:
        return QStringLiteral("unlinkat");
#ifdef SYS_unlink
    case SYS_unlink:
        return QStringLiteral("unlink");
#endif
#ifdef SYS_rmdir
    case SYS_rmdir:
        return QStringLiteral("rmdir");
#endif
    case SYS_clone: // a child started: the parent waits until it has replaced itself
        return QStringLiteral("clone");
#ifdef SYS_clone3
    case SYS_clone3:
        return QStringLiteral("clone3");
#endif
    case SYS_wait4:
        return QStringLiteral("wait4");
    case SYS_waitid:
        return QStringLiteral("waitid");
    default:
        return QStringLiteral("call %1").arg(call);
    }
}

// The system call the thread sleeps in; none while it runs or is runnable.
std::optional<long> blockingCall(pid_t thread)
{
    const QByteArray stat = readProc(procFile(thread, "stat"));
    // The command name in parentheses may itself hold spaces or brackets, so the last ')' ends it
    // and the state letter sits two characters later.
    const int close = stat.lastIndexOf(')');
    if (close < 0 || close + 2 >= stat.size())
        return std::nullopt;
    const char state = stat.at(close + 2);
    // Only a sleeping (S) or disk-waiting (D) thread counts as blocked; a running or runnable one
    // reports no call.
    if (state != 'S' && state != 'D')
        return std::nullopt;
    const QByteArray call = readProc(procFile(thread, "syscall"));
    bool ok = false;
    // The syscall file starts with the call number; a running thread shows a word there and a
    // thread asleep outside a call shows -1, and both are rejected.
    const long number = call.left(call.indexOf(' ')).toLong(&ok);
    if (!ok || number < 0)
        return std::nullopt;
    return number;
}

double monotonicMs()
{
    return double(std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now().time_since_epoch()).count()) / 1000.0;
}

} // namespace

MainThreadWatch::MainThreadWatch()
    : m_thread(pid_t(::syscall(SYS_gettid)))
{
    m_ticker.setTimerType(Qt::PreciseTimer);
    m_ticker.setInterval(tickMs);
    QObject::connect(&m_ticker, &QTimer::timeout, [this] {
        // Lateness beyond the interval: 25 ms since the previous tick makes 20 ms late, counted
        // over 16 but not over 50.
        const qint64 late = m_sinceTick.restart() - tickMs;
        const std::pair<double, double> now = schedulerFigures(m_thread);
        if (late > m_figures.longestStallMs) {
            m_figures.longestStallMs = late;
            m_figures.longestStallEndMs = m_sinceStart.elapsed();
            // Scheduler deltas since the previous tick, that is, across the stall itself.
            m_figures.longestStallProcessorMs = now.first - m_atTick.first;
            m_figures.longestStallRunDelayMs = now.second - m_atTick.second;
        }
        m_atTick = now;
        m_figures.stallsOver16Ms += late > 16 ? 1 : 0;
        m_figures.stallsOver50Ms += late > 50 ? 1 : 0;
    });
}

MainThreadWatch::~MainThreadWatch()
{
    stop();
}

void MainThreadWatch::start()
{
    m_figures = {};
    m_atTick = schedulerFigures(m_thread);
    std::tie(m_processorBefore, m_runDelayBefore) = m_atTick;
    m_sinceTick.start();
    m_sinceStart.start();
    m_ticker.start();
    m_sampling = true;
    m_sampler = std::thread([this] {
        double last = monotonicMs();
        while (m_sampling) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sample();
            const double now = monotonicMs();
            // The time since the previous sample counts as blocked when this sample found a call;
            // three samples 1.1 ms apart in fsync add about 3.3 ms.
            if (m_blockedCall >= 0) {
                m_figures.blockedMs += now - last;
                m_figures.blockedBySystemCall[callName(m_blockedCall)] += now - last;
                m_figures.longestBlockedMs = std::max(m_figures.longestBlockedMs, now - m_blockedSince);
            }
            last = now;
        }
    });
}

void MainThreadWatch::stop()
{
    // Lets the destructor call stop() after an explicit stop or without any start.
    if (!m_sampling)
        return;
    // The ticker stops and the sampler is joined before the final figures are read, so no other
    // thread still writes them.
    m_ticker.stop();
    m_sampling = false;
    m_sampler.join();
    const auto [processor, runDelay] = schedulerFigures(m_thread);
    m_figures.processorMs = processor - m_processorBefore;
    m_figures.runDelayMs = runDelay - m_runDelayBefore;
}

void MainThreadWatch::sample()
{
    const std::optional<long> call = blockingCall(m_thread);
    if (!call || isEventWait(*call)) {
        m_blockedCall = -1;
        return;
    }
    // The start time resets only when the call changes, so longestBlockedMs covers one unbroken
    // stretch; an event wait in between sets the call back to -1 and begins a new stretch.
    if (*call != m_blockedCall)
        m_blockedSince = monotonicMs();
    m_blockedCall = *call;
}

QString MainThreadWatch::blockedSummary() const
{
    QStringList parts;
    // QMap iterates in key order, so calls appear sorted, each with one decimal, as in "fsync 80.1
    // ms, futex 2.0 ms".
    for (auto it = m_figures.blockedBySystemCall.cbegin(); it != m_figures.blockedBySystemCall.cend(); ++it)
        parts.append(QStringLiteral("%1 %2 ms").arg(it.key()).arg(it.value(), 0, 'f', 1));
    return parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral(", "));
}

bool runEventLoopUntil(const std::function<bool()> &done, int ms)
{
    QEventLoop loop;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.hasExpired(ms))
            loop.quit();
    });
    look.start(100);
    loop.exec();
    // Checked once more after the loop, so a condition met right at the timeout still counts as
    // done.
    return done();
}
