#pragma once

#include <QString>

namespace Halvora {

// A lock on a file that the system holds for this process alone and gives up when the
// process ends, however it ends: an flock on a descriptor kept open for the lock's life
// and not handed on to child programs.
class InstanceLock {
public:
    enum class State {
        held,          // this process holds it
        heldByAnother, // another process holds it
        unavailable,   // the file could not be opened; nobody is kept out
    };

    // Tries once to take the lock on `file`, which is made when missing.
    static InstanceLock take(const QString &file);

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
