#include "environment/MacOSUpdateProbe.h"
#include "environment/SetupManager.h"
#include "platform/MacLocation.h"

#include "SetupTestSupport.h"

#include <QSignalSpy>

using namespace Halvora;
using HalvoraTest::await;

namespace {

// The running version for most parse cases. An update must be 14.x and compare greater than
// 14.5.0.
const SystemVersion kSonoma145{14, 5, 0};

} // namespace

TEST(ParseMacOSUpdate, PicksTheNewestUpdateOfTheRunningMajorVersion)
{
    struct Case {
        const char *name;
        const char *text;
        SystemVersion running;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"other major never counts",
         "* Label: a\n\tTitle: macOS Alpha 14.6, Version: 14.6, Size: 1K\n\tTitle: macOS Beta 15.1, Version: 15.1\n",
         kSonoma145, QStringLiteral("macOS Alpha 14.6")},
        {"equal version", "Title: macOS Alpha 14.5, Version: 14.5", kSonoma145, std::nullopt},
        {"a fourth component is newer", "Title: macOS Alpha 14.5.0.1, Version: 14.5.0.1", kSonoma145,
         QStringLiteral("macOS Alpha 14.5.0.1")},
        {"older version", "Title: macOS Alpha 14.4, Version: 14.4.1", kSonoma145, std::nullopt},
        {"same version twice: the first wins",
         "Title: macOS First, Version: 14.6\nTitle: macOS Second, Version: 14.6", kSonoma145,
         QStringLiteral("macOS First")},
        {"a later newer line wins wherever it stands",
         "Title: macOS Mid, Version: 14.6\nTitle: macOS Top, Version: 14.7.1\nTitle: macOS Low, Version: 14.5.1",
         kSonoma145, QStringLiteral("macOS Top")},
        {"blanks around the title are trimmed", "Title: macOS Alpha 14.6 , Version: 14.6", kSonoma145,
         QStringLiteral("macOS Alpha 14.6")},
        {"tabs and no-break spaces are trimmed too", "Title: macOS\u00a0Alpha\t\u00a0, Version: 14.6", kSonoma145,
         QStringLiteral("macOS\u00a0Alpha")},
        // The pattern wants exactly one blank after "Title:"; with two there is no match.
        {"two blanks after the colon do not match", "Title:  macOS Alpha 14.6 , Version: 14.6", kSonoma145,
         std::nullopt},
        {"the title must begin with macOS", "Title: Tools 18, Version: 18.0", SystemVersion{18, 0, 0}, std::nullopt},
        {"carriage returns split lines",
         "Title: macOS A, Version: 14.6\rTitle: macOS B, Version: 14.8\r\nTitle: macOS C, Version: 14.7", kSonoma145,
         QStringLiteral("macOS B")},
        {"other line breaks split lines too",
         "x Title: macOS A, Version: 14.6\u2028Title: macOS B, Version: 14.9\u0085Title: macOS C, Version: 14.10\fz",
         kSonoma145, QStringLiteral("macOS C")},
        {"a version line split by a break does not match", "Title: macOS A, Version:\n 14.6", kSonoma145,
         std::nullopt},
        {"empty text", "", kSonoma145, std::nullopt},
        {"no update text", "Software Update Tool\n\nFinding available software\nNo new software available.\n",
         kSonoma145, std::nullopt},
        {"a too large component is dropped",
         "Title: macOS Huge, Version: 14.99999999999999999999.1", kSonoma145, std::nullopt},
        {"a dropped component shifts the rest", "Title: macOS Huge, Version: 14.99999999999999999999.6", kSonoma145,
         QStringLiteral("macOS Huge")},
        {"two-part version padded", "Title: macOS Point, Version: 14.6", SystemVersion{14, 5, 9},
         QStringLiteral("macOS Point")},
        {"newer patch of the same minor", "Title: macOS Patch, Version: 14.5.1", kSonoma145,
         QStringLiteral("macOS Patch")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> result = SetupManager::parseMacOSUpdate(QString::fromUtf8(c.text), c.running);
        EXPECT_EQ(result, c.expected);
    }
}

TEST(RunSync, ReturnsMergedOutputOrNothing)
{
    // The script writes to stdout, then to stderr, then a byte that is not valid UTF-8, and exits
    // with 9. runSync still returns all of the text, with stderr merged in order and the bad byte
    // shown as the replacement character, so a non-zero exit does not discard the output.
    QTemporaryDir dir;
    const QString tool = dir.filePath("tool");
    HalvoraTest::writeFile(tool, "#!/bin/sh\nprintf 'out\\n'; printf 'err\\n' >&2; printf 'bad \\377 byte'; exit 9\n");
    QFile::setPermissions(tool, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_EQ(SetupManager::runSync(tool, {}), QStringLiteral("out\nerr\nbad \ufffd byte"));
    // A program that does not exist gives an empty string rather than an error.
    EXPECT_EQ(SetupManager::runSync(dir.filePath("missing"), {}), QString());

    // The child inherits the test's environment variables, and "a b" reaches the script as one
    // argument, so the arguments are passed without shell word splitting.
    qputenv("HALVORA_PROBE_TEST", "inherited");
    HalvoraTest::writeFile(tool, "#!/bin/sh\necho \"$HALVORA_PROBE_TEST|$1|$2\"\n");
    EXPECT_EQ(SetupManager::runSync(tool, {"a b", "--list"}), QStringLiteral("inherited|a b|--list\n"));
    qunsetenv("HALVORA_PROBE_TEST");
}

namespace {

class UpdateProbeTest : public SetupTest::StandInTest {
protected:
    void systemVersion(const char *version) const
    {
        HalvoraTest::writeFile(root("/System/Library/CoreServices/SystemVersion.plist"),
                               QByteArray("<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>ProductVersion"
                                          "</key>\n\t<string>")
                                   + version + "</string>\n</dict>\n</plist>\n");
    }
};

} // namespace

TEST_F(UpdateProbeTest, SetsAndClearsThePendingUpdate)
{
    systemVersion("14.5");
    EXPECT_EQ(runningSystemVersion().major, 14);
    // recording() makes the script log its arguments for calls(). The script then prints a listing
    // that offers a single 14.6 update.
    script("/usr/sbin/softwareupdate", recording("softwareupdate") + "\nprintf 'Software Update Tool\\n\\n* Label: "
                                       "macOS Sonoma 14.6-23G80\\n\\tTitle: macOS Sonoma 14.6, Version: 14.6, Size: "
                                       "1K, Recommended: YES, Action: restart,\\n'");
    SetupManager manager(QList<Requirement *>{});
    QSignalSpy spy(&manager, &SetupManager::pendingMacOSUpdateChanged);
    await(manager.checkForMacOSUpdate());
    EXPECT_EQ(manager.pendingMacOSUpdate(), QStringLiteral("macOS Sonoma 14.6"));
    EXPECT_EQ(calls("softwareupdate"), QList<QStringList>{{"--list"}});
    await(manager.checkForMacOSUpdate());
    // The second check finds the same update and emits nothing more, so the spy still counts one.
    EXPECT_EQ(spy.count(), 1);

    // Once the system itself is 14.6, the same listing has nothing newer. The pending update
    // clears and the signal fires a second time.
    systemVersion("14.6");
    await(manager.checkForMacOSUpdate());
    EXPECT_EQ(manager.pendingMacOSUpdate(), std::nullopt);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(UpdateProbeTest, ToolsThatFailOrPrintOddThingsLeaveNoUpdate)
{
    systemVersion("14.5");
    struct Case {
        const char *name;
        const char *body;
    };
    // Each body stands for a tool that is absent, silent, prints random bytes and fails, is killed
    // by a signal, or prints only line breaks. None of them may leave a pending update behind.
    const Case cases[] = {
        {"missing", nullptr},
        {"prints nothing", "exit 0"},
        {"garbage", "head -c 5000 /dev/urandom; exit 1"},
        {"crashes", "kill -SEGV $$"},
        {"only breaks", "printf '\\r\\r\\n\\n\\f'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's script is removed first, so the "missing" case really has no tool.
        QFile::remove(root("/usr/sbin/softwareupdate"));
        if (c.body)
            script("/usr/sbin/softwareupdate", QString::fromLatin1(c.body));
        SetupManager manager(QList<Requirement *>{});
        await(manager.checkForMacOSUpdate());
        EXPECT_EQ(manager.pendingMacOSUpdate(), std::nullopt);
    }
}

TEST_F(UpdateProbeTest, WithoutADeclaredVersionTheSystemCountsAsZero)
{
    // This fixture writes no plist, so the version falls back to 0.0.0.
    const SystemVersion version = runningSystemVersion();
    EXPECT_EQ(version.major, 0);
    EXPECT_EQ(version.minor, 0);
    EXPECT_EQ(version.patch, 0);
}

TEST(UpdateProbeStandIn, TheShippedStandInReportsNoUpdate)
{
    setStandInPlatformRoot({});
    ASSERT_TRUE(QFile::exists(macLocation("/usr/sbin/softwareupdate")));
    const SystemVersion version = runningSystemVersion();
    EXPECT_EQ(version.major, 14);
    EXPECT_EQ(version.minor, 5);
    SetupManager manager(QList<Requirement *>{});
    await(manager.checkForMacOSUpdate());
    EXPECT_EQ(manager.pendingMacOSUpdate(), std::nullopt);
    EXPECT_TRUE(SetupManager::runSync(macLocation("/usr/sbin/softwareupdate"), {"--list"})
                    .contains(QStringLiteral("No new software available.")));
}
