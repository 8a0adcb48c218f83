/*
 * Tests Desktop, which hands requests to the desktop helper programs xdg-email, xdg-open and
 * xdg-mime. StandInPrograms replaces them with shell scripts, and each test writes a script body
 * to control the exit status, timing or output. A request counts as taken only when the program
 * ends with 0. For openUrl, the grace period decides whether a program that is still running
 * counts as having come up; the returned ProgramLaunch can later be awaited for the real outcome.
 * canRevealFiles asks xdg-mime for a folder handler and also reflects a reveal that failed
 * earlier.
 */
#include "platform/Desktop.h"

#include "StandInPrograms.h"
#include "TestSupport.h"

#include <QFile>
#include <QTest>
#include <QTimer>

using namespace Halvora;
using namespace std::chrono_literals;

namespace HalvoraTest {
namespace {

class DesktopTest : public ::testing::Test {
protected:
    // Long enough that a busy machine never takes a program that ends for one still open.
    DesktopTest() { m_desktop.setGracePeriod(30s); }

    // Reads the arguments a script noted, one a line.
    QStringList notedArguments(const QString &note) const
    {
        // A missing note file gives an empty list. SkipEmptyParts drops the empty piece after the
        // trailing newline.
        QFile file(m_programs.path(note));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    StandInPrograms m_programs;
    Desktop m_desktop;
};

// Only an exit status of 0 counts. Other exit statuses, being killed by a signal and a program
// that is missing all give false.
TEST_F(DesktopTest, AProgramTakesARequestOnlyByEndingWell)
{
    const struct {
        const char *what;
        QByteArray body; // empty: the program is not there
        bool taken;
    } cases[] = {
        {"ends with 0", "exit 0", true},
        {"no method available", "exit 3", false},
        {"action failed", "exit 4", false},
        {"killed", "kill -9 $$", false},
        {"not there", "", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty body removes the program, so the launch itself fails.
        if (c.body.isEmpty())
            m_programs.remove(QStringLiteral("xdg-email"));
        else
            m_programs.add(QStringLiteral("xdg-email"), c.body);
        EXPECT_EQ(await(m_desktop.composeMail({QStringLiteral("a@b")})), c.taken);
    }
}

TEST_F(DesktopTest, AProgramIsNeitherCutOffNorTakenBeforeItsEnd)
{
    // A mail program open while the mail is written, and xdg-email on a busy machine that
    // takes seconds to find no method: both outlast the grace period.
    m_desktop.setGracePeriod(50ms);
    const struct {
        const char *what;
        QByteArray end;
        bool taken;
    } cases[] = {
        {"the mail was shown", "exit 0", true},
        {"no method available", "exit 3", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString ended = m_programs.path(QStringLiteral("ended"));
        QFile::remove(ended);
        // The script sleeps 0.5 s, far longer than the 50 ms grace period, touches the marker file
        // and only then exits. The marker being present after the await shows that composeMail
        // waited for the real end.
        m_programs.add(QStringLiteral("xdg-email"), "/bin/sleep 0.5\n/bin/touch \"" + ended.toUtf8() + "\"\n" + c.end);
        EXPECT_EQ(await(m_desktop.composeMail({QStringLiteral("a@b")})), c.taken);
        EXPECT_TRUE(QFile::exists(ended));
    }
}

// The timer fires every 20 ms while the program runs for 0.5 s. At least 5 ticks shows that
// awaiting the launch keeps the event loop turning instead of blocking it.
TEST_F(DesktopTest, TheEventLoopRunsWhileAProgramDecides)
{
    m_programs.add(QStringLiteral("xdg-open"), "/bin/sleep 0.5\nexit 3");
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    EXPECT_FALSE(await(m_desktop.openUrl(QUrl(QStringLiteral("mailto:a@b")))).cameUp());
    EXPECT_GE(ticks, 5);
}

TEST_F(DesktopTest, EachRequestReachesItsProgramWithItsArguments)
{
    // The script writes each argument it receives on its own line into the args note, so the exact
    // argument list can be compared.
    const QByteArray note = "printf '%s\\n' \"$@\" > \"" + m_programs.path(QStringLiteral("args")).toUtf8() + "\"";
    m_programs.add(QStringLiteral("xdg-email"), note);
    m_programs.add(QStringLiteral("xdg-open"), note);

    const QStringList mail{QStringLiteral("--subject"), QStringLiteral("Talvo Training: Frage"), QStringLiteral("a@b")};
    EXPECT_TRUE(await(m_desktop.composeMail(mail)));
    EXPECT_EQ(notedArguments(QStringLiteral("args")), mail);

    EXPECT_TRUE(await(m_desktop.openUrl(QUrl(QStringLiteral("mailto:a@b?subject=Frage%20eins")))).cameUp());
    EXPECT_EQ(notedArguments(QStringLiteral("args")), QStringList{QStringLiteral("mailto:a@b?subject=Frage%20eins")});

    // The file manager opens the folder that holds the file.
    EXPECT_TRUE(await(m_desktop.revealFile(QStringLiteral("/daten/Fehlerberichte/Talvo-Protokoll-base.txt"))));
    EXPECT_EQ(notedArguments(QStringLiteral("args")), QStringList{QStringLiteral("/daten/Fehlerberichte")});
}

// openUrl reports its first state without waiting for the end. With 50 ms of grace, a program that
// is still open counts as having come up, and taken() later gives the outcome of its real exit
// status.
TEST_F(DesktopTest, ALinksProgramIsUpOnceItEndedWellOrStillRunsAfterTheGracePeriod)
{
    const QString release = m_programs.path(QStringLiteral("release"));
    const QString closed = m_programs.path(QStringLiteral("closed"));
    // Open until the test lets it end, for 10 s at most.
    const QByteArray staysOpen = "i=0\nwhile [ ! -e \"" + release.toUtf8() + "\" ] && [ $i -lt 200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
        "/bin/touch \"" + closed.toUtf8() + "\"\n";
    using State = ProgramLaunch::State;
    const struct {
        const char *what;
        QByteArray body; // empty: the program is not there
        State first;
        bool taken;
        bool endedBeforeTheWait = false;
    } cases[] = {
        {"hands the link on", "exit 0", State::endedWell, true},
        {"no method available", "exit 3", State::failed, false},
        {"not there", "", State::failed, false},
        {"open while the mail is written", staysOpen + "exit 0", State::running, true},
        {"fails after its window came up", staysOpen + "exit 4", State::running, false},
        {"closed before anybody waits", staysOpen + "exit 0", State::running, true, true},
        {"failed before anybody waits", staysOpen + "exit 4", State::running, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(release);
        QFile::remove(closed);
        if (c.body.isEmpty())
            m_programs.remove(QStringLiteral("xdg-open"));
        else
            m_programs.add(QStringLiteral("xdg-open"), c.body);
        // A program that ends at once gets the fixture's long grace period, so a busy machine
        // never takes it for one still open.
        m_desktop.setGracePeriod(c.first == State::running ? 50ms : 30s);
        // The closed marker must still be missing at this point, which shows that openUrl returned
        // while the script was still open.
        const ProgramLaunch launch = await(m_desktop.openUrl(QUrl(QStringLiteral("mailto:a@b"))));
        EXPECT_EQ(launch.state(), c.first);
        EXPECT_EQ(launch.cameUp(), c.first != State::failed);
        EXPECT_FALSE(QFile::exists(closed));
        // Creating the release file lets a script that is still open finish.
        writeFile(release, {});
        // These cases wait until the launch has left running, so taken() is asked only after the
        // program has already ended.
        if (c.endedBeforeTheWait) {
            EXPECT_TRUE(QTest::qWaitFor([&launch] { return launch.state() != State::running; }, 10000));
        }
        EXPECT_EQ(await(launch.taken()), c.taken);
    }
}

TEST_F(DesktopTest, FilesCanBeShownWhereTheDesktopNamesAFileManagerForFolders)
{
    const struct {
        const char *what;
        bool opener;
        QByteArray query;
        bool canReveal;
    } cases[] = {
        {"a file manager registered", true, "echo org.example.Dateien.desktop", true},
        {"nothing registered", true, "exit 0", false},
        {"the query fails", true, "echo x.desktop\nexit 4", false},
        {"no opener", false, "echo org.example.Dateien.desktop", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.opener)
            m_programs.add(QStringLiteral("xdg-open"), "exit 0");
        else
            m_programs.remove(QStringLiteral("xdg-open"));
        m_programs.add(QStringLiteral("xdg-mime"),
                       "[ \"$*\" = 'query default inode/directory' ] || exit 1\n" + c.query);
        // A fresh Desktop for each case, so no answer or failed reveal from one case carries into
        // the next.
        Desktop desktop;
        desktop.setGracePeriod(30s);
        EXPECT_EQ(await(desktop.canRevealFiles()), c.canReveal);
    }
}

// After a successful reveal, files can still be revealed. A later reveal ending with 3 turns
// canRevealFiles to false, although xdg-mime still names a file manager.
TEST_F(DesktopTest, AFailedRevealIsNotOfferedAgain)
{
    m_programs.add(QStringLiteral("xdg-mime"), "echo org.example.Dateien.desktop");
    m_programs.add(QStringLiteral("xdg-open"), "exit 0");
    EXPECT_TRUE(await(m_desktop.revealFile(QStringLiteral("/tmp/a.txt"))));
    EXPECT_TRUE(await(m_desktop.canRevealFiles()));

    m_programs.add(QStringLiteral("xdg-open"), "exit 3");
    EXPECT_FALSE(await(m_desktop.revealFile(QStringLiteral("/tmp/a.txt"))));
    EXPECT_FALSE(await(m_desktop.canRevealFiles()));
}

} // namespace
} // namespace HalvoraTest
