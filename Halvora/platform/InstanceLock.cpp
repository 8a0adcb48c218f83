#include "InstanceLock.h"

#include <QFile>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Halvora {

InstanceLock InstanceLock::take(const QString &folder)
{
    int fd = -1;
    do {
        // O_DIRECTORY refuses anything else before opening it, so a pipe there can't block.
        fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return {-1, State::unavailable};
    int taken = -1;
    do {
        taken = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (taken != 0 && errno == EINTR);
    if (taken == 0)
        return {fd, State::held};
    const State state = errno == EWOULDBLOCK ? State::heldByAnother : State::unavailable;
    ::close(fd);
    return {-1, state};
}

InstanceLock::InstanceLock(int fd, State state)
    : m_fd(fd)
    , m_state(state)
{
}

InstanceLock::InstanceLock(InstanceLock &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_state(other.m_state)
{
}

InstanceLock &InstanceLock::operator=(InstanceLock &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_state = other.m_state;
    }
    return *this;
}

InstanceLock::~InstanceLock()
{
    // Closing the only descriptor of the open file gives the lock up.
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace Halvora
