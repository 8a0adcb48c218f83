#pragma once

// Another process that holds an instance lock, for tests of what a second start finds.

#include <QFile>
#include <QString>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace HalvoraTest {

// A forked child that takes the lock on the folder at `folder` as another app would (an
// flock on the folder's own descriptor) and keeps it until it is killed; the constructor
// returns once the child has tried.
// held() tells whether it got the lock. The child makes only system calls: the threads of
// this process are gone in it, and a lock one of them held would never be released.
class LockHolder {
public:
    explicit LockHolder(const QString &folder)
    {
        const QByteArray name = QFile::encodeName(folder);
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
            (void)::write(ready[1], &held, 1);
            for (;;)
                ::pause();
        }
        ::close(ready[1]);
        char answer = 'n';
        while (m_child > 0 && ::read(ready[0], &answer, 1) < 0 && errno == EINTR) {
        }
        ::close(ready[0]);
        m_held = answer == 'y';
    }
    ~LockHolder() { kill(); }
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return m_held; }

    // Kills the child with SIGKILL, so nothing of its own releases the lock, and reaps it.
    void kill()
    {
        if (m_child <= 0)
            return;
        ::kill(m_child, SIGKILL);
        int status = 0;
        while (::waitpid(m_child, &status, 0) < 0 && errno == EINTR) {
        }
        m_child = -1;
    }

private:
    pid_t m_child = -1;
    bool m_held = false;
};

} // namespace HalvoraTest
