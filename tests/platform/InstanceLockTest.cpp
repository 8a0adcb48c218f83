#include "platform/InstanceLock.h"

#include "LockHolder.h"
#include "TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

using namespace Halvora;
using HalvoraTest::LockHolder;
using State = InstanceLock::State;

namespace {

class InstanceLockTest : public HalvoraTest::TempDirTest {
protected:
    QString lockFile() const { return path(QStringLiteral(".app-laeuft")); }
};

} // namespace

TEST_F(InstanceLockTest, ASecondProcessIsKeptOutUntilTheFirstDies)
{
    auto first = std::make_unique<LockHolder>(lockFile());
    ASSERT_TRUE(first->held());
    EXPECT_EQ(InstanceLock::take(lockFile()).state(), State::heldByAnother);
    EXPECT_EQ(InstanceLock::take(lockFile()).state(), State::heldByAnother);

    // Killed outright, the first gives the lock up through the system alone.
    first->kill();
    const InstanceLock next = InstanceLock::take(lockFile());
    EXPECT_EQ(next.state(), State::held);
    EXPECT_FALSE(LockHolder(lockFile()).held());
}

TEST_F(InstanceLockTest, TheLockEndsWithItsOwnerAndOutlivesAMove)
{
    std::optional<InstanceLock> lock = InstanceLock::take(lockFile());
    ASSERT_EQ(lock->state(), State::held);
    InstanceLock moved = std::move(*lock);
    lock.reset();
    EXPECT_FALSE(LockHolder(lockFile()).held());

    moved = InstanceLock::take(path(QStringLiteral("other")));
    EXPECT_TRUE(LockHolder(lockFile()).held());
}

TEST_F(InstanceLockTest, AChildProgramDoesNotKeepTheLock)
{
    std::optional<InstanceLock> lock = InstanceLock::take(lockFile());
    ASSERT_EQ(lock->state(), State::held);
    QProcess child;
    child.start(QStringLiteral("/bin/sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    lock.reset();

    EXPECT_EQ(InstanceLock::take(lockFile()).state(), State::held);
    child.kill();
    child.waitForFinished();
}

TEST_F(InstanceLockTest, AFileThatCannotBeOpenedKeepsNobodyOut)
{
    ASSERT_TRUE(QFile::link(path(QStringLiteral("elsewhere")), lockFile()));
    for (const QString &file : {path(QStringLiteral("missing/.app-laeuft")), lockFile()}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(InstanceLock::take(file).state(), State::unavailable);
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("elsewhere"))));
}
