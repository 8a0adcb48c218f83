#pragma once

#include <qcoro/qcorotask.h>

#include <memory>

class QProcess;

namespace Halvora {

// A desktop program started for a request that it may keep open for as long as the person
// works in its window, as a browser or a mail program does while a mail is written.
class ProgramLaunch {
public:
    enum class State {
        // Still running after the grace period: its window is taken to be up.
        running,
        endedWell,
        failed,
    };

    // No program at all: failed.
    ProgramLaunch();
    // A program that has ended.
    explicit ProgramLaunch(bool endedWell);
    // A program still running. Nothing but its own end deletes it, since deleting a running
    // QProcess would kill a program that stays open, also when the app quits first.
    explicit ProgramLaunch(QProcess *running);

    State state() const;
    // Whether its window has come up: it ended well, or it still runs.
    bool cameUp() const { return state() != State::failed; }
    // Waits for its end, however long it runs; true when it ended well.
    QCoro::Task<bool> taken() const;

private:
    struct End;
    std::shared_ptr<End> m_end;
};

} // namespace Halvora
