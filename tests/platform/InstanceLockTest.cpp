/*
 * Tests InstanceLock::take on a data folder inside a temporary folder, with LockHolder holding the
 * lock from another process. The cases cover a second taker being refused, and release when the
 * holder is killed or the lock object ends. They also cover moves, child processes, links to the
 * folder, and places that are not folders.
 */
#include "platform/InstanceLock.h"

#include "FaultInjection.h"
#include "LockHolder.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Halvora;
using HalvoraTest::LockHolder;
using State = InstanceLock::State;

namespace {

class InstanceLockTest : public HalvoraTest::TempDirTest {
protected:
    // The data folder must exist before any lock is taken.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(folder())); }

    QString folder() const { return path(QStringLiteral("data")); }
};

} // namespace

TEST_F(InstanceLockTest, ASecondProcessIsKeptOutUntilTheFirstDies)
{
    auto first = std::make_unique<LockHolder>(folder());
    ASSERT_TRUE(first->held());
    // Asking twice shows that a refused take leaves nothing behind.
    EXPECT_EQ(InstanceLock::take(folder()).state(), State::heldByAnother);
    EXPECT_EQ(InstanceLock::take(folder()).state(), State::heldByAnother);

    // Killed outright, the first gives the lock up through the system alone.
    first->kill();
    // kill() ends the holder without any cleanup, so the system alone releases the lock.
    const InstanceLock next = InstanceLock::take(folder());
    EXPECT_EQ(next.state(), State::held);
    // LockHolder now fails to take the lock, because this process holds it.
    EXPECT_FALSE(LockHolder(folder()).held());
}

TEST_F(InstanceLockTest, TheLockEndsWithItsOwnerAndOutlivesAMove)
{
    std::optional<InstanceLock> lock = InstanceLock::take(folder());
    ASSERT_EQ(lock->state(), State::held);
    // The move carries the lock along, so resetting the emptied optional does not release it.
    InstanceLock moved = std::move(*lock);
    lock.reset();
    EXPECT_FALSE(LockHolder(folder()).held());

    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("other"))));
    // Assigning a new lock releases the one on the data folder.
    moved = InstanceLock::take(path(QStringLiteral("other")));
    EXPECT_TRUE(LockHolder(folder()).held());
}

TEST_F(InstanceLockTest, AChildProgramDoesNotKeepTheLock)
{
    std::optional<InstanceLock> lock = InstanceLock::take(folder());
    ASSERT_EQ(lock->state(), State::held);
    QProcess child;
    // The child starts while the lock is held; releasing the lock must not leave it with the
    // child.
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    lock.reset();

    EXPECT_EQ(InstanceLock::take(folder()).state(), State::held);
    child.kill();
    child.waitForFinished();
}

TEST_F(InstanceLockTest, EveryPathToTheFolderFindsTheSameLock)
{
    const QString link = path(QStringLiteral("link"));
    // The holder takes the lock through the link, and the test through the real path.
    ASSERT_TRUE(QFile::link(folder(), link));
    LockHolder first(link);
    ASSERT_TRUE(first.held());
    EXPECT_EQ(InstanceLock::take(folder()).state(), State::heldByAnother);
}

TEST_F(InstanceLockTest, APlaceWithoutAFolderKeepsNobodyOut)
{
    const QString missing = path(QStringLiteral("missing"));
    const QString file = path(QStringLiteral("file"));
    const QString pipe = path(QStringLiteral("pipe"));
    QFile(file).open(QIODevice::WriteOnly);
    ASSERT_TRUE(HalvoraTest::makePipe(pipe));
    for (const QString &place : {missing, file, pipe}) {
        SCOPED_TRACE(place.toStdString());
        State state = State::held;
        // endsInTime bounds the call so the pipe cannot block it. Every such place reports
        // unavailable.
        EXPECT_TRUE(HalvoraTest::endsInTime([&] { state = InstanceLock::take(place).state(); }, {pipe}));
        EXPECT_EQ(state, State::unavailable);
    }
    // take must not create a missing folder.
    EXPECT_FALSE(QFileInfo::exists(missing));
}
