#include "PipelineTestSupport.h"

#include "pipeline/ErrorReport.h"
#include "platform/Settings.h"

#include "FakeDesktop.h"
#include "PipelineRunnerProbe.h"
#include "SharedFolderFixture.h"
#include "StandInPrograms.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QUrlQuery>

using namespace Halvora;

namespace HalvoraTest {
namespace {

// The machine facts: app version and build, system name, machine model, and 16 GiB of memory,
// which the body prints as 16 just before kClosing.
const ErrorReport::MachineFacts kMachine{QStringLiteral("1.4"), QStringLiteral("77"), QStringLiteral("Debian GNU/Linux 12 (bookworm)"),
                                         QStringLiteral("ThinkPad X1"), quint64(16) << 30};
// The end shared by every body, from the memory unit onward.
const QString kClosing = QStringLiteral(
    " GB Arbeitsspeicher\n\nDas Protokoll hängt an dieser E-Mail. Darin können Ordnernamen und Personennamen vorkommen "
    "(der Benutzername im Pfad ist durch „~“ ersetzt). Aufnahmen und Dateien der Sammlung sind nicht dabei.");

TEST(ErrorReportText, SubjectAndBodySayWhatFailedOrAsk)
{
    // RunFacts hold the error message, the stage, the model name and the size, in that order. An
    // error message makes a failure report and no error message makes a question. A missing stage
    // prints as –, and so does a missing model in a question. Memory is rounded: 15.5 GiB, that is
    // 16642998272 bytes, prints as 16.
    const struct {
        const char *name;
        ErrorReport::RunFacts run;
        ErrorReport::MachineFacts machine;
        QString subject;
        QString body;
    } cases[] = {
        {"a failure", {QStringLiteral("Training fehlgeschlagen – siehe Log."), QStringLiteral("Sprachmodell wird trainiert"), std::nullopt, ModelSize::small},
         kMachine, QStringLiteral("Talvo Training: Fehlerbericht"),
         QStringLiteral("Hallo,\n\nbeim Training ist ein Fehler aufgetreten.\n\nFehler: Training fehlgeschlagen – siehe Log.\n"
                        "Schritt: Sprachmodell wird trainiert\nModellgröße: Noch genauer (small)\nApp-Version: 1.4 (77)\n"
                        "macOS: Debian GNU/Linux 12 (bookworm)\nMac: ThinkPad X1, 16") + kClosing},
        {"a failure without a stage", {QStringLiteral("Kaputt"), std::nullopt, QStringLiteral("Ilse-V2"), ModelSize::base},
         {QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("Debian"), QString(), quint64(15.5 * double(quint64(1) << 30))},
         QStringLiteral("Talvo Training: Fehlerbericht"),
         QStringLiteral("Hallo,\n\nbeim Training ist ein Fehler aufgetreten.\n\nFehler: Kaputt\nSchritt: –\nModellgröße: Klein (Base)\n"
                        "App-Version: ? (?)\nmacOS: Debian\nMac: , 16") + kClosing},
        {"a question", {std::nullopt, std::nullopt, QStringLiteral("Ilse-V2"), ModelSize::turbo}, kMachine,
         QStringLiteral("Talvo Training: Frage"),
         QStringLiteral("Hallo,\n\nich habe eine Frage zum Training von Ilse-V2.\n\nModellgröße: Am genauesten (Turbo)\n"
                        "App-Version: 1.4 (77)\nmacOS: Debian GNU/Linux 12 (bookworm)\nMac: ThinkPad X1, 16") + kClosing},
        {"a question without a model", {std::nullopt, std::nullopt, std::nullopt, ModelSize::base}, kMachine,
         QStringLiteral("Talvo Training: Frage"),
         QStringLiteral("Hallo,\n\nich habe eine Frage zum Training von –.\n\nModellgröße: Klein (Base)\n"
                        "App-Version: 1.4 (77)\nmacOS: Debian GNU/Linux 12 (bookworm)\nMac: ThinkPad X1, 16") + kClosing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ErrorReport::subject(c.run), c.subject);
        EXPECT_EQ(ErrorReport::body(c.run, c.machine), c.body);
    }
    // Without a model name, the base name ends in the size, here small.
    EXPECT_EQ(ErrorReport::copyBaseName({std::nullopt, std::nullopt, std::nullopt, ModelSize::small}), QStringLiteral("Talvo-Protokoll-small"));
    // Every occurrence of the home path becomes ~, not only the first.
    EXPECT_EQ(ErrorReport::withoutHome(QStringLiteral("/home/ilse/a /home/ilse/b"), QStringLiteral("/home/ilse")), QStringLiteral("~/a ~/b"));
}

TEST(ErrorReportText, TheMailtoLinkEncodesEveryReservedCharacter)
{
    const QString subject = QStringLiteral("Talvo Training: Frage");
    // A body holding each character that could break a query: &, =, +, #, %, ?, a space, a line
    // break and non-ASCII letters.
    const QString body = QStringLiteral("Fehler: A&B=C+D#E%F ?G\nÜ „x“");
    const QUrl url = ErrorReport::mailtoUrl(QStringLiteral("support@talvo.app"), subject, body);
    const QString encoded = url.toString(QUrl::FullyEncoded);
    EXPECT_TRUE(encoded.startsWith(QStringLiteral("mailto:support@talvo.app?subject="))) << encoded.toStdString();
    const QString query = encoded.section(QLatin1Char('?'), 1);
    // One & between the two items and one = in each item mean that none of the body's own & or =
    // was left raw.
    EXPECT_EQ(query.count(QLatin1Char('&')), 1);
    EXPECT_EQ(query.count(QLatin1Char('=')), 2);
    // Plus, hash and space must all be percent-encoded; a raw # would start the URL's fragment.
    for (const QChar c : {QLatin1Char('+'), QLatin1Char('#'), QLatin1Char(' ')})
        EXPECT_FALSE(query.contains(c)) << c.toLatin1();
    QStringList values;
    // Decoding each value gives back the subject and the body in order, so nothing was lost or
    // changed.
    for (const QString &item : query.split(QLatin1Char('&')))
        values.append(QUrl::fromPercentEncoding(item.section(QLatin1Char('='), 1).toUtf8()));
    EXPECT_EQ(values, (QStringList{subject, body}));

    // The body -B is passed as the value right after --body even though it starts with a dash, and
    // the address comes last.
    EXPECT_EQ(ErrorReport::mailProgramArguments(QStringLiteral("a@b"), QStringLiteral("S"), QStringLiteral("-B"), QStringLiteral("/p/x.txt")),
              (QStringList{"--utf8", "--subject", "S", "--body", "-B", "--attach", "/p/x.txt", "a@b"}));
}

class ErrorReportTest : public RunnerTest {
protected:
    ErrorReportTest()
    {
        // The fake desktop records mails, opened links and revealed files, which the tests read
        // back.
        m_runner->setDesktop(m_desktop);
        m_runner->setMachineFacts([] { return kMachine; });
        // The run is reset and its log opened fresh in the test's work folder, so the report has a
        // log to copy.
        m_runner->resetForRun({}, ModelSize::base, false);
        QDir().mkpath(path(QStringLiteral("work")));
        m_runner->openLogFile(path(QStringLiteral("work")), QStringLiteral("Ilse-V1"), RunLog::Start::fresh);
        // The home path appears twice here, once inside a longer path and once at the very end, so
        // both kinds of replacement are tested.
        m_runner->appendLog(QStringLiteral("Manifest: ") + QDir::homePath() + QStringLiteral("/Talvo/a.jsonl und ") + QDir::homePath());
        // The error message is set through the probe with the home path in it, so the body has to
        // hide it too.
        PipelineRunnerProbe::set(*m_runner, &PipelineState::errorMessage, QStringLiteral("Datei ") + QDir::homePath() + QStringLiteral("/x fehlt"));
    }
    std::shared_ptr<FakeDesktop> m_desktop = std::make_shared<FakeDesktop>();
};

TEST_F(ErrorReportTest, TheMailCarriesAPrivateCopyOfTheLogWithTheHomeFolderHidden)
{
    // By default the fake desktop has a mail program, so the report goes out as one mail.
    await(m_runner->sendErrorReport());

    ASSERT_EQ(m_desktop->mails.size(), 1);
    const QStringList mail = m_desktop->mails[0];
    // The address is the last argument, after all the options.
    EXPECT_EQ(mail.last(), QStringLiteral("support@talvo.app"));
    EXPECT_EQ(mail.value(mail.indexOf(QStringLiteral("--subject")) + 1), QStringLiteral("Talvo Training: Fehlerbericht"));
    const QString body = mail.value(mail.indexOf(QStringLiteral("--body")) + 1);
    EXPECT_TRUE(body.contains(QStringLiteral("Fehler: Datei ~/x fehlt\n"))) << body.toStdString();
    const QString copy = mail.value(mail.indexOf(QStringLiteral("--attach")) + 1);
    ASSERT_FALSE(copy.isEmpty());

    const QFileInfo file(copy);
    // The copy lies in the copies folder, and its name carries the copy prefix and the run's size.
    EXPECT_EQ(file.path(), ErrorReport::copiesFolder());
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("Talvo-Protokoll-base-")));
    // For the user alone: nothing for the group or others.
    EXPECT_TRUE(file.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
    // In Qt's permission flags the low byte holds the group and others bits, so 0 there means only
    // the owner has access; the folder is checked the same way.
    EXPECT_EQ(int(file.permissions() & 0x00FF), 0);
    EXPECT_EQ(int(QFileInfo(file.path()).permissions() & 0x00FF), 0);
    const QByteArray text = readFile(copy);
    // The trailing home path became a bare ~ before the line end.
    EXPECT_TRUE(text.contains("Manifest: ~/Talvo/a.jsonl und ~\n")) << text.toStdString();
    EXPECT_FALSE(text.contains(QDir::homePath().toUtf8()));
    // The run log itself is unchanged.
    EXPECT_TRUE(logFileBytes().contains(QDir::homePath().toUtf8()));
    EXPECT_TRUE(m_desktop->urls.isEmpty());
    EXPECT_TRUE(m_desktop->revealed.isEmpty());

    // A second report gets a fresh copy; the next start keeps both for the user to attach.
    await(m_runner->sendErrorReport());
    const QString second = m_desktop->mails[1].value(m_desktop->mails[1].indexOf(QStringLiteral("--attach")) + 1);
    // A second report writes a new file instead of reusing the first.
    EXPECT_NE(second, copy);
    // Constructing a runner is the start that removes old copies, and both fresh copies survive
    // it.
    PipelineRunner next(*m_folders, m_network);
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(QFileInfo::exists(second));
}

TEST_F(ErrorReportTest, AStartRemovesOnlyCopiesOlderThanThreeDays)
{
    using namespace std::chrono_literals;
    const QDateTime now(QDate(2026, 3, 10), QTime(9, 30), Qt::UTC);
    // Ages count back from now: a copy up to and including 72 h old stays, and one minute older it
    // is removed.
    const struct {
        const char *name;
        std::chrono::seconds age;
        bool kept;
    } cases[] = {
        {"Talvo-Protokoll-Ilse-V1-fresh.txt", 0s, true},
        {"Talvo-Protokoll-Ilse-V1-yesterday.txt", 24h, true},
        {"Talvo-Protokoll-Ilse-V1-nearly.txt", 72h - 1min, true},
        {"Talvo-Protokoll-Ilse-V1-just.txt", 72h, true},
        {"Talvo-Protokoll-Ilse-V1-over.txt", 72h + 1min, false},
        {"Talvo-Protokoll-base-week.txt", 24h * 7, false},
        // Dated ahead, as after a clock set back: not old.
        {"Talvo-Protokoll-small-ahead.txt", -24h, true},
        // Only the report's own copies.
        {"notizen.txt", 24h * 30, true},
    };
    const QString folder = path(QStringLiteral("Fehlerberichte"));
    for (const auto &c : cases)
        writeDatedFile(folder + QLatin1Char('/') + QString::fromLatin1(c.name), "Protokoll", now.addDuration(-c.age));

    // Called with an explicit now, so the boundary cases are exact.
    ErrorReport::removeOldCopies(folder, now);
    for (const auto &c : cases)
        EXPECT_EQ(QFileInfo::exists(folder + QLatin1Char('/') + QString::fromLatin1(c.name)), c.kept) << c.name;

    // The runner's start does it in the data folder's own copies.
    const QString old = ErrorReport::copiesFolder() + QStringLiteral("/Talvo-Protokoll-base-old.txt");
    // A runner's start uses the real clock, so this file is dated just over three days before the
    // current time.
    writeDatedFile(old, "Protokoll", QDateTime::currentDateTimeUtc().addDuration(-(72h + 1min)));
    PipelineRunner next(*m_folders, m_network);
    EXPECT_FALSE(QFileInfo::exists(old));
}

TEST_F(ErrorReportTest, WithoutAMailProgramTheLinkOpensAndTheCopyIsShown)
{
    m_desktop->hasMailProgram = false;
    // A support address in the settings replaces the default one. It is removed right after
    // sending, so later tests see the default again.
    QSettings().setValue(Settings::name(Settings::Key::supportAddress), QStringLiteral("hilfe@example.org"));
    await(m_runner->sendErrorReport());
    QSettings().remove(Settings::name(Settings::Key::supportAddress));

    ASSERT_EQ(m_desktop->urls.size(), 1);
    const QUrl url = m_desktop->urls[0];
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // The address is the link's path, and the body in its query still has the home folder hidden.
    EXPECT_EQ(url.path(), QStringLiteral("hilfe@example.org"));
    EXPECT_TRUE(QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded).contains(QStringLiteral("Datei ~/x fehlt")));
    ASSERT_EQ(m_desktop->revealed.size(), 1);
    // The copy is revealed so it can be attached to the mail by hand.
    EXPECT_TRUE(m_desktop->revealed[0].startsWith(ErrorReport::copiesFolder() + QStringLiteral("/Talvo-Protokoll-base-")));
}

TEST_F(ErrorReportTest, WhatIsLeftToDoFollowsTheFirstProgramThatFailed)
{
    using Step = ErrorReport::HandWork::Step;
    // Each case sets what the fake desktop can do, then gives the step left over, if any, and how
    // many reveals are expected.
    const struct {
        const char *what;
        bool mailProgram;
        bool linkHandler;
        bool revealWorks;
        std::optional<Step> left;
        qsizetype revealed;
    } cases[] = {
        {"the mail program takes it", true, false, false, std::nullopt, 0},
        {"the link opens and the copy is shown", false, true, true, std::nullopt, 1},
        {"the link opens, the copy is not shown", false, true, false, Step::attachLogCopy, 1},
        // Nothing opened, so nothing is shown unasked.
        {"nothing takes it", false, false, true, Step::writeMail, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake desktop for each case, so its recorded calls start empty.
        m_desktop = std::make_shared<FakeDesktop>();
        m_desktop->hasMailProgram = c.mailProgram;
        m_desktop->hasLinkHandler = c.linkHandler;
        m_desktop->revealWorks = c.revealWorks;
        m_runner->setDesktop(m_desktop);

        const std::optional<ErrorReport::HandWork> left = await(m_runner->sendErrorReport());
        EXPECT_EQ(m_desktop->revealed.size(), c.revealed);
        ASSERT_EQ(left.has_value(), c.left.has_value());
        if (!left)
            continue;
        EXPECT_EQ(left->step, *c.left);
        // Any step left over carries the support address and a log copy that exists as a file.
        EXPECT_EQ(left->address, QStringLiteral("support@talvo.app"));
        ASSERT_TRUE(left->logCopy.has_value());
        EXPECT_TRUE(QFileInfo(*left->logCopy).isFile());
    }
}

TEST_F(ErrorReportTest, TheLogIsShownOnlyWhenItIsThere)
{
    // The constructor opened a log, so its path is known.
    ASSERT_TRUE(m_runner->logFilePath().has_value());
    EXPECT_TRUE(await(m_runner->revealLogFile()));
    ASSERT_EQ(m_desktop->revealed, QStringList{*m_runner->logFilePath()});
    m_desktop->revealWorks = false;
    // When revealing fails, the call reports false.
    EXPECT_FALSE(await(m_runner->revealLogFile()));
    QFile::remove(*m_runner->logFilePath());
    // With the file gone the call still reports true, and two reveals are recorded in all.
    EXPECT_TRUE(await(m_runner->revealLogFile()));
    EXPECT_EQ(m_desktop->revealed.size(), 2);
}

// The desktop's own programs, as xdg-utils leaves them on a machine without a mail program,
// browser or file manager: each starts and exits 3.
TEST_F(ErrorReportTest, TheExitStatusOfTheRealProgramsDecidesTheFallback)
{
    using Step = ErrorReport::HandWork::Step;
    const struct {
        const char *what;
        int mailProgram;
        int linkHandler;
        int fileManager;
        std::optional<Step> left;
        QStringList asked;
        bool slowMailProgram = false; // ends only after the grace period
    } cases[] = {
        {"a mail program", 0, 3, 3, std::nullopt, {"xdg-email"}},
        {"only a link handler and a file manager", 3, 0, 0, std::nullopt, {"xdg-email", "xdg-open mailto", "xdg-open folder"}},
        {"only a link handler", 3, 0, 3, Step::attachLogCopy, {"xdg-email", "xdg-open mailto", "xdg-open folder"}},
        {"no method available for anything", 3, 3, 3, Step::writeMail, {"xdg-email", "xdg-open mailto"}},
        {"a mail program found missing late", 3, 3, 3, Step::writeMail, {"xdg-email", "xdg-open mailto"}, true},
        {"a mail program shown late", 0, 3, 3, std::nullopt, {"xdg-email"}, true},
    };
    StandInPrograms programs;
    const QByteArray note = "\"" + programs.path(QStringLiteral("asked")).toUtf8() + "\"";
    auto desktop = std::make_shared<Desktop>();
    // Long enough that a busy machine never takes a link's program that ends for one still open.
    desktop->setGracePeriod(std::chrono::seconds(30));
    m_runner->setDesktop(desktop);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(programs.path(QStringLiteral("asked")));
        // The slow mail program sleeps half a second before it notes its call and exits.
        programs.add(QStringLiteral("xdg-email"), QByteArray(c.slowMailProgram ? "/bin/sleep 0.5\n" : "")
                                                       + "echo xdg-email >> " + note + "\nexit " + QByteArray::number(c.mailProgram));
        // xdg-open tells the link from the folder by its argument: anything starting with mailto:
        // is the link, everything else is the folder.
        programs.add(QStringLiteral("xdg-open"), "case \"$1\" in\n"
                                                  "mailto:*) echo xdg-open mailto >> " + note + "; exit " + QByteArray::number(c.linkHandler) + ";;\n"
                                                  "*) echo xdg-open folder >> " + note + "; exit " + QByteArray::number(c.fileManager) + ";;\n"
                                                  "esac");
        const std::optional<ErrorReport::HandWork> left = await(m_runner->sendErrorReport());
        EXPECT_EQ(left.has_value(), c.left.has_value());
        if (left && c.left) {
            EXPECT_EQ(left->step, *c.left);
        }
        EXPECT_EQ(QString::fromUtf8(readFile(programs.path(QStringLiteral("asked")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  c.asked);
    }
}

// xdg-open without a known desktop keeps the browser or the mail program in the foreground
// until the person closes it.
TEST_F(ErrorReportTest, TheLogCopyIsShownWhileTheLinksProgramIsStillOpen)
{
    using Step = ErrorReport::HandWork::Step;
    // The link's program stays open until the release file appears. A working file manager creates
    // that file, so showing the folder closes the mail.
    const struct {
        const char *what;
        int linkHandler; // its status when it is closed
        int fileManager;
        std::optional<Step> left;
        QStringList seen; // when the report has ended
    } cases[] = {
        // Said at once, while the mail is still written.
        {"no file manager", 0, 3, Step::attachLogCopy, {"folder"}},
        {"the mail is written and sent", 0, 0, std::nullopt, {"folder", "mail closed"}},
        {"the program fails after it came up", 3, 0, Step::writeMail, {"folder", "mail closed"}},
    };
    StandInPrograms programs;
    const QByteArray note = "\"" + programs.path(QStringLiteral("seen")).toUtf8() + "\"";
    const QString release = programs.path(QStringLiteral("release"));
    const QString mailProcess = programs.path(QStringLiteral("pid"));
    auto desktop = std::make_shared<Desktop>();
    // A short grace period, so a link program still running after 50 ms counts as opened and the
    // folder is shown while it stays open.
    desktop->setGracePeriod(std::chrono::milliseconds(50));
    m_runner->setDesktop(desktop);
    // No mail program in any case, so every report goes through the link.
    programs.add(QStringLiteral("xdg-email"), "exit 3");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(programs.path(QStringLiteral("seen")));
        QFile::remove(release);
        QFile::remove(mailProcess);
        // The mail stays open until the folder is shown or the test ends it, 10 s at most.
        programs.add(QStringLiteral("xdg-open"),
                     "case \"$1\" in\n"
                     "mailto:*) echo $$ > \"" + mailProcess.toUtf8() + "\"\n"
                     "  i=0; while [ ! -e \"" + release.toUtf8() + "\" ] && [ $i -lt 200 ]; do /bin/sleep 0.05; i=$((i+1)); done\n"
                     "  echo mail closed >> " + note + "; exit " + QByteArray::number(c.linkHandler) + ";;\n"
                     "*) echo folder >> " + note + "\n"
                     "  [ " + QByteArray::number(c.fileManager) + " -ne 0 ] || /bin/touch \"" + release.toUtf8() + "\"\n"
                     "  exit " + QByteArray::number(c.fileManager) + ";;\n"
                     "esac");
        const std::optional<ErrorReport::HandWork> left = await(m_runner->sendErrorReport());
        const auto seen = [&programs] {
            return QString::fromUtf8(readFile(programs.path(QStringLiteral("seen")))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        };
        // With no file manager, the report returns while the mail is still open and only folder
        // has been seen. With one, the folder releases the mail, so mail closed is seen before the
        // report ends.
        EXPECT_EQ(seen(), c.seen);
        EXPECT_EQ(left.has_value(), c.left.has_value());
        if (left && c.left) {
            EXPECT_EQ(left->step, *c.left);
        }
        // Closed and gone before the next case, so that it notes nothing there.
        writeFile(release, {});
        // Waits until the mail has noted its close and its process entry under /proc is gone.
        EXPECT_TRUE(waitUntil([&] {
            const QString process = QStringLiteral("/proc/") + QString::fromUtf8(readFile(mailProcess)).trimmed();
            return seen().contains(QStringLiteral("mail closed")) && !QFileInfo::exists(process);
        }));
    }
    // The last report waited for the program's end; its process is deleted on a later turn
    // of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace HalvoraTest
