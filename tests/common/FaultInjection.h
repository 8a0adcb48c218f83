#pragma once

// Ways to make a write fail half-way, for tests that show an old file survives it, and
// named pipes in place of files, for tests that show no reader waits on one.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <thread>

#include "TestSupport.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace HalvoraTest {

// Runs `body` in a forked child whose files can't grow past `maxFileBytes`: a write beyond
// fails with EFBIG (the signal the kernel sends for it is ignored). Returns the child's exit
// code, or -1 when it did not exit normally.
inline int runWithFileSizeLimit(rlim_t maxFileBytes, const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{maxFileBytes, maxFileBytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(120);
        ::_exit(body());
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Starts `body` (which loops forever) in a forked child, lets it run for a random moment
// between `minMs` and `maxMs`, then kills it with SIGKILL. False when the child ended on its own.
inline bool killAtRandomMoment(std::mt19937 &random, int minMs, int maxMs, const std::function<void()> &body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        body();
        ::_exit(0);
    }
    std::uniform_int_distribution<int> delay(minMs, maxMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// A small tmpfs mounted at `path` for the life of the object; mounted() is false where
// mounting is not permitted.
class SmallTmpfs {
public:
    SmallTmpfs(const QString &path, int kilobytes)
        : m_path(path)
    {
        QDir().mkpath(path);
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
        if (!m_mounted)
            m_error = QString::fromLocal8Bit(::strerror(errno));
    }
    ~SmallTmpfs()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs &) = delete;
    SmallTmpfs &operator=(const SmallTmpfs &) = delete;

    bool mounted() const { return m_mounted; }
    const QString &error() const { return m_error; }

private:
    QString m_path;
    bool m_mounted = false;
    QString m_error;
};

// Writes `filler` until the file system holding it takes no byte more.
inline void fillUp(const QString &filler)
{
    const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    const QByteArray block(4096, 'x');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, "x", 1) > 0) {
    }
    ::close(fd);
}

inline bool sameFileSystem(const QString &a, const QString &b)
{
    struct stat first {};
    struct stat second {};
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 || ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev;
}

// A named pipe at `path`, with any missing parent folders; false when it can't be made.
inline bool makePipe(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

// Runs `read` on a thread of its own and waits at most `ms` for it to end. A reader that
// still waits then is stuck on one of `pipes`: each is opened for writing and closed again,
// which lets it go on, so that a regression fails the test instead of hanging the suite.
// True when `read` ended in time.
inline bool endsWithin(int ms, const std::function<void()> &read, const QStringList &pipes)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread reader([read, done] {
        read();
        done->set_value();
    });
    const bool inTime = ended.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
    for (int round = 0; round < 100 && ended.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready; ++round) {
        for (const QString &pipe : pipes) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        }
    }
    if (ended.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        reader.join();
    else
        reader.detach(); // stuck for good: the failed test says so, the suite goes on
    return inTime;
}

// Every entry of `folder`, hidden ones too, sorted.
inline QStringList entryNames(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The test process's own Trash (its HOME is temporary).
inline QString trashFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

// While it lives, the Trash takes nothing in: its "files" is a plain file, or the Trash
// itself is (then Qt alone would put the item into "./files" of the working folder).
class BrokenTrash {
public:
    enum class Kind { filesIsAFile, trashIsAFile };

    explicit BrokenTrash(Kind kind = Kind::filesIsAFile)
    {
        m_savedTrash = trashFolder() + QStringLiteral("-gesichert");
        QDir().rename(trashFolder(), m_savedTrash);
        if (kind == Kind::trashIsAFile) {
            writeFile(trashFolder(), "kein Ordner");
            return;
        }
        QDir().mkpath(trashFolder());
        writeFile(trashFolder() + QStringLiteral("/files"), "kein Ordner");
    }
    ~BrokenTrash()
    {
        if (QFileInfo(trashFolder()).isDir())
            QDir(trashFolder()).removeRecursively();
        else
            QFile::remove(trashFolder());
        QDir().rename(m_savedTrash, trashFolder());
    }
    BrokenTrash(const BrokenTrash &) = delete;
    BrokenTrash &operator=(const BrokenTrash &) = delete;

private:
    QString m_savedTrash;
};

// While it lives, the process works in `folder`.
class WorkingFolder {
public:
    explicit WorkingFolder(const QString &folder)
        : m_saved(QDir::currentPath())
    {
        QDir().mkpath(folder);
        QDir::setCurrent(folder);
    }
    ~WorkingFolder() { QDir::setCurrent(m_saved); }
    WorkingFolder(const WorkingFolder &) = delete;
    WorkingFolder &operator=(const WorkingFolder &) = delete;

private:
    QString m_saved;
};

} // namespace HalvoraTest
