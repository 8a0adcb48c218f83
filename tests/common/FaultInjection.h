#pragma once

// Ways to make a write fail half-way, for tests that show an old file survives it, and
// named pipes in place of files, for tests that show no reader waits on one.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "platform/FileServices.h"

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

// While it lives, no file of this process grows past `maxFileBytes`: a write beyond fails
// with EFBIG, as on a volume without room for it (the signal the kernel sends is ignored).
// For code that runs on threads of the process, where a forked child would not do.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t maxFileBytes)
        : m_savedSignal(::signal(SIGXFSZ, SIG_IGN))
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        const rlimit limit{maxFileBytes, m_saved.rlim_max};
        m_holds = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        ::signal(SIGXFSZ, m_savedSignal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool holds() const { return m_holds; }

private:
    rlimit m_saved{};
    sighandler_t m_savedSignal;
    bool m_holds = false;
};

// While it lives, every rename out of `folder` fails as one onto another file system does
// (EXDEV), so a move from there copies instead; other renames are made. Counts the renames
// tried from there, on any thread.
class AnotherFileSystem {
public:
    explicit AnotherFileSystem(const QString &folder)
    {
        s_prefix = QFile::encodeName(folder) + '/';
        s_tries = 0;
        Halvora::Files::setRenaming(&rename);
    }
    ~AnotherFileSystem() { Halvora::Files::setRenaming(nullptr); }
    AnotherFileSystem(const AnotherFileSystem &) = delete;
    AnotherFileSystem &operator=(const AnotherFileSystem &) = delete;

    static int tries() { return s_tries; }

private:
    static int rename(const char *from, const char *to)
    {
        if (QByteArray(from).startsWith(s_prefix)) {
            ++s_tries;
            errno = EXDEV;
            return -1;
        }
        return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
    }

    // Set before the hook is, and only while no rename runs.
    static inline QByteArray s_prefix;
    static inline std::atomic<int> s_tries{0};
};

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

// How long a call that a fault could keep from ever returning gets before it counts as hung:
// ample for a slow, busy machine, since only a call that waits for ever (on a pipe's other
// end, in an endless retry) takes longer.
inline constexpr std::chrono::seconds hangLimit{20};

// Runs `body` in a forked child and returns its exit code (-1 when it did not exit normally),
// or none when it has not ended within hangLimit: then it is killed, so the test fails
// instead of hanging.
inline std::optional<int> runWithTimeLimit(const std::function<int()> &body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0)
        ::_exit(body());
    const auto deadline = std::chrono::steady_clock::now() + hangLimit;
    int status = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// A small tmpfs mounted at `path` for the life of the object; mounted() is false where
// mounting is not permitted. A read-only one takes no write at all, not even from root.
// With `inodes`, it holds at most that many files and folders, its root among them.
class SmallTmpfs {
public:
    enum class Access { readWrite, readOnly };

    SmallTmpfs(const QString &path, int kilobytes, Access access = Access::readWrite, int inodes = 0)
        : m_path(path)
    {
        QDir().mkpath(path);
        QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        if (inodes > 0)
            options += ",nr_inodes=" + QByteArray::number(inodes);
        const unsigned long flags = access == Access::readOnly ? MS_RDONLY : 0;
        m_mounted = ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", flags, options.constData()) == 0;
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

// Makes empty files in `folder` until its file system has no free inode left; the number made.
inline int useUpInodes(const QString &folder)
{
    int made = 0;
    for (;;) {
        const QByteArray file = QFile::encodeName(folder + QStringLiteral("/leer-") + QString::number(made));
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0)
            return made;
        ::close(fd);
        ++made;
    }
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

// Runs `work` on a thread of its own and waits at most hangLimit for it to end. Work that
// still waits then is stuck: `release` is called again and again until it goes on, so that a
// regression fails the test instead of hanging the suite. True when `work` ended in time.
inline bool endsInTime(const std::function<void()> &work, const std::function<void()> &release)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> ended = done->get_future();
    std::thread worker([work, done] {
        work();
        done->set_value();
    });
    const bool inTime = ended.wait_for(hangLimit) == std::future_status::ready;
    for (int round = 0; round < 100 && ended.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready; ++round)
        release();
    if (ended.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        worker.join();
    else
        worker.detach(); // stuck for good: the failed test says so, the suite goes on
    return inTime;
}

// Lets whoever waits to open the pipe at `path` for reading go on.
inline void openPipeOnce(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

// endsInTime for a reader that can only be stuck on one of `pipes`: each is opened for
// writing and closed again, which lets it go on.
inline bool endsInTime(const std::function<void()> &read, const QStringList &pipes)
{
    return endsInTime(read, [pipes] {
        for (const QString &pipe : pipes)
            openPipeOnce(pipe);
    });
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

// The Trash's note on the item it holds as `name`, empty when there is none.
inline QByteArray trashNote(const QString &name)
{
    QFile note(trashFolder() + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
    return note.open(QIODevice::ReadOnly) ? note.readAll() : QByteArray();
}

// The place the Trash's note on `name` says the item came from, decoded; empty without one.
inline QString trashedFrom(const QString &name)
{
    for (const QByteArray &line : trashNote(name).split('\n')) {
        if (line.startsWith("Path="))
            return QFile::decodeName(QByteArray::fromPercentEncoding(line.mid(5)));
    }
    return {};
}

// While it lives, no Trash note can be made: each try fails with `error`, as creating a file
// does on a disk without a free inode (ENOSPC), over its quota (EDQUOT) or failing (EIO).
class FailingTrashNotes {
public:
    explicit FailingTrashNotes(int error)
    {
        s_error = error;
        s_tries = 0;
        s_triedOnMainThread = false;
        Halvora::Files::setNoteCreation(&fail);
    }
    ~FailingTrashNotes() { Halvora::Files::setNoteCreation(nullptr); }
    FailingTrashNotes(const FailingTrashNotes &) = delete;
    FailingTrashNotes &operator=(const FailingTrashNotes &) = delete;

    static int tries() { return s_tries; }
    static bool triedOnMainThread() { return s_triedOnMainThread; }

private:
    static int fail(const char *)
    {
        ++s_tries;
        const QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() == app->thread())
            s_triedOnMainThread = true;
        errno = s_error;
        return -1;
    }

    static inline std::atomic<int> s_error{0};
    static inline std::atomic<int> s_tries{0};
    static inline std::atomic<bool> s_triedOnMainThread{false};
};

// The errors a note's creation meets on a full, over-quota or failing disk, for table tests.
inline constexpr int noteCreationErrors[] = {ENOSPC, EDQUOT, EIO};

// While it lives, the Trash takes nothing in: its "files" or "info" is a plain file, "info"
// is a folder that takes no new file, or the Trash itself is a file (then Qt alone would
// put the item into "./files" of the working folder). holds() is false where the kind
// can't be made here.
class BrokenTrash {
public:
    enum class Kind { filesIsAFile, trashIsAFile, infoIsAFile, infoNotWritable };

    explicit BrokenTrash(Kind kind = Kind::filesIsAFile)
    {
        m_savedTrash = trashFolder() + QStringLiteral("-gesichert");
        QDir().rename(trashFolder(), m_savedTrash);
        const QString info = trashFolder() + QStringLiteral("/info");
        switch (kind) {
        case Kind::trashIsAFile:
            writeFile(trashFolder(), "kein Ordner");
            break;
        case Kind::filesIsAFile:
            QDir().mkpath(trashFolder());
            writeFile(trashFolder() + QStringLiteral("/files"), "kein Ordner");
            break;
        case Kind::infoIsAFile:
            QDir().mkpath(trashFolder() + QStringLiteral("/files"));
            writeFile(info, "kein Ordner");
            break;
        case Kind::infoNotWritable:
            QDir().mkpath(trashFolder() + QStringLiteral("/files"));
            QDir().mkpath(info);
            // Root writes past permission bits, but not onto a read-only file system.
            if (::geteuid() == 0) {
                m_readOnlyInfo = std::make_unique<SmallTmpfs>(info, 64, SmallTmpfs::Access::readOnly);
                m_holds = m_readOnlyInfo->mounted();
                if (!m_holds)
                    m_reason = "no read-only tmpfs can be mounted here: " + m_readOnlyInfo->error().toStdString();
            } else {
                ::chmod(QFile::encodeName(info).constData(), 0500);
            }
            break;
        }
    }
    ~BrokenTrash()
    {
        m_readOnlyInfo.reset();
        ::chmod(QFile::encodeName(trashFolder() + QStringLiteral("/info")).constData(), 0700);
        if (QFileInfo(trashFolder()).isDir())
            QDir(trashFolder()).removeRecursively();
        else
            QFile::remove(trashFolder());
        QDir().rename(m_savedTrash, trashFolder());
    }
    BrokenTrash(const BrokenTrash &) = delete;
    BrokenTrash &operator=(const BrokenTrash &) = delete;

    bool holds() const { return m_holds; }
    // Why it does not hold.
    const std::string &reason() const { return m_reason; }

private:
    QString m_savedTrash;
    std::unique_ptr<SmallTmpfs> m_readOnlyInfo;
    bool m_holds = true;
    std::string m_reason;
};

// Every kind of broken Trash, for table tests, and the test name of each.
inline constexpr BrokenTrash::Kind allBrokenTrashKinds[] = {
    BrokenTrash::Kind::filesIsAFile, BrokenTrash::Kind::trashIsAFile, BrokenTrash::Kind::infoIsAFile,
    BrokenTrash::Kind::infoNotWritable};

inline const char *kindName(BrokenTrash::Kind kind)
{
    switch (kind) {
    case BrokenTrash::Kind::filesIsAFile:
        return "filesIsAFile";
    case BrokenTrash::Kind::trashIsAFile:
        return "trashIsAFile";
    case BrokenTrash::Kind::infoIsAFile:
        return "infoIsAFile";
    case BrokenTrash::Kind::infoNotWritable:
        return "infoNotWritable";
    }
    return "unknown";
}

inline void PrintTo(BrokenTrash::Kind kind, std::ostream *out)
{
    *out << kindName(kind);
}

inline std::string brokenTrashName(const ::testing::TestParamInfo<BrokenTrash::Kind> &info)
{
    return kindName(info.param);
}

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
