/*
 * Tracks a launched program's end through a shared QPromise that outlives the QProcess: the
 * constructors either settle it at once or settle it from the process's finished signal, and
 * state() and taken() read the same future. Copies share one End, so each copy sees the same
 * outcome.
 */
#include "ProgramLaunch.h"

#include <QFuture>
#include <QProcess>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace Halvora {

// The program's end, kept apart from the process, which is gone soon after it.
struct ProgramLaunch::End {
    QPromise<bool> promise;

    End() { promise.start(); }
    void reached(bool well)
    {
        promise.addResult(well);
        promise.finish();
    }
};

ProgramLaunch::ProgramLaunch()
    : ProgramLaunch(false)
{
}

ProgramLaunch::ProgramLaunch(bool endedWell)
    : m_end(std::make_shared<End>())
{
    m_end->reached(endedWell);
}

ProgramLaunch::ProgramLaunch(QProcess *running)
    : m_end(std::make_shared<End>())
{
    QObject::connect(running, &QProcess::finished, running,
                     [end = m_end, running](int exitCode, QProcess::ExitStatus status) {
                         // Success needs both a normal exit and exit code 0; a crash reads as
                         // failed whatever its code.
                         end->reached(status == QProcess::NormalExit && exitCode == 0);
                         running->deleteLater();
                     });
}

ProgramLaunch::State ProgramLaunch::state() const
{
    const QFuture<bool> end = m_end->promise.future();
    if (!end.isFinished())
        return State::running;
    return end.result() ? State::endedWell : State::failed;
}

QCoro::Task<bool> ProgramLaunch::taken() const
{
    const QFuture<bool> end = m_end->promise.future();
    co_return co_await end;
}

} // namespace Halvora
