#pragma once

#include <QString>

namespace Halvora {

// A lock on a folder that the system holds for this process alone and gives up when the
// process ends, however it ends: an flock on the folder's own descriptor, kept open for the
// lock's life and not handed on to child programs. Nothing put into the folder can take
// the lock's place, and every path to the folder, links too, finds the same lock.
class InstanceLock {
public:
    enum class State {
        held,          // this process holds it
        heldByAnother, // another process holds it
        unavailable,   // no folder could be opened there; nobody is kept out
    };

    // Tries once to take the lock on the folder at `folder`.
    static InstanceLock take(const QString &folder);

    InstanceLock(InstanceLock &&other) noexcept;
    InstanceLock &operator=(InstanceLock &&other) noexcept;
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;
    // Gives the lock up.
    ~InstanceLock();

    State state() const { return m_state; }

private:
    InstanceLock(int fd, State state);

    int m_fd = -1;
    State m_state = State::unavailable;
};

} // namespace Halvora
