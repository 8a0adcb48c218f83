/*
 * Tests KeepAwake, which ties an activity to an end callback or to an inhibitor process. The first
 * tests check that the end runs exactly once, whether it comes from end(), destruction or
 * replacement, and that begin returns a usable activity. The inhibitor tests run a shell script in
 * a temporary folder that records its arguments, runs its last argument, and marks when that has
 * ended.
 */
#include "platform/KeepAwake.h"

#include "TestSupport.h"

#include <QFile>
#include <QTest>

#include <utility>

namespace Halvora {
namespace {

TEST(KeepAwakeTest, AnActivityEndsOnceWhicheverWayItEnds)
{
    int ends = 0;
    {
        // The callback counts how often the activity ends.
        KeepAwake activity([&] { ++ends; });
        EXPECT_TRUE(activity.isActive());
        // The moved-from object is inactive and will not end again.
        KeepAwake moved = std::move(activity);
        EXPECT_FALSE(activity.isActive());
        moved.end();
        // A second end() does nothing.
        moved.end();
        EXPECT_FALSE(moved.isActive());
    }
    EXPECT_EQ(ends, 1);

    {
        KeepAwake held([&] { ++ends; });
        // The replaced activity ends at once; the new one ends with the scope and adds 10.
        held = KeepAwake([&] { ends += 10; }); // the replaced activity ends at once
        EXPECT_EQ(ends, 2);
    }
    // 1 + 1 + 10: each of the three activities ended once.
    EXPECT_EQ(ends, 12);
}

TEST(KeepAwakeTest, BeginNeverFails)
{
    KeepAwake activity = KeepAwake::begin(QStringLiteral("Talvo Sprachmodell wird trainiert"));
    activity.end();
}

using HalvoraTest::readFile;
using HalvoraTest::writeFile;

class KeepAwakeInhibitorTest : public HalvoraTest::TempDirTest {
protected:
    // A stand-in inhibitor: notes its arguments, runs its last one (the lock holder) and
    // notes when that has ended.
    QString fakeInhibitor()
    {
        const QString script = path(QStringLiteral("inhibit"));
        // $0.args gets one argument per line. The last argument is run as a command, and $0.ended
        // is written only after that command returns.
        writeFile(script, QByteArray("#!/bin/sh\n"
                                     "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n"
                                     "for last in \"$@\"; do :; done\n"
                                     "\"$last\"\n"
                                     "echo ended > \"$0.ended\"\n"));
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
};

TEST_F(KeepAwakeInhibitorTest, TheInhibitorHoldsItsLockUntilTheActivityEnds)
{
    const QString inhibitor = fakeInhibitor();
    KeepAwake activity = KeepAwake::beginWith(inhibitor, QStringLiteral("Talvo Sprachmodell wird trainiert"));
    ASSERT_TRUE(activity.isActive());
    QTRY_VERIFY(QFile::exists(inhibitor + QStringLiteral(".args")));
    const QList<QByteArray> args = readFile(inhibitor + QStringLiteral(".args")).split('\n');
    // At least five entries are needed for the indices checked below.
    ASSERT_GE(args.size(), 5);
    EXPECT_EQ(args[0], "--what=idle:sleep");
    EXPECT_EQ(args[2], QStringLiteral("--why=Talvo Sprachmodell wird trainiert").toUtf8());
    EXPECT_EQ(args[3], "--mode=block");

    // The pause gives the script time to finish if nothing held it, so a missing .ended file means
    // the lock command is still waiting.
    QTest::qWait(50);
    EXPECT_FALSE(QFile::exists(inhibitor + QStringLiteral(".ended")));
    activity.end();
    EXPECT_FALSE(activity.isActive());
    // end() lets the held command return, after which the script writes .ended.
    QTRY_VERIFY(QFile::exists(inhibitor + QStringLiteral(".ended")));
}

TEST_F(KeepAwakeInhibitorTest, WithoutAWorkingInhibitorTheActivityStillBeginsAndEnds)
{
    // An empty program name and a missing program both still give an activity that ends.
    for (const QString &inhibitor : {QString(), path(QStringLiteral("no-such-program"))}) {
        SCOPED_TRACE(inhibitor.toStdString());
        KeepAwake activity = KeepAwake::beginWith(inhibitor, QStringLiteral("x"));
        activity.end();
        EXPECT_FALSE(activity.isActive());
    }
    // Let a child that failed to start be cleaned up.
    QTest::qWait(10);
}

} // namespace
} // namespace Halvora
