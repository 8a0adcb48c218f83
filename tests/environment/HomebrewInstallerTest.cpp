/*
 * Tests HomebrewInstaller::install against a local HTTP server and scripted system tools. Each
 * test checks the progress lines it reports, the tools it runs and whether the temporary folder is
 * left empty. LocalServer answers each request path with a scripted Response and records the paths
 * asked for. The fixture points the hooks' package source at that server and the temporary folder
 * inside the test root. spctl and osascript are scripts that log their arguments, and spctl also
 * copies the file it was handed, so tests can compare it with the download. The last two tests go
 * through SetupManager to see how an installer outcome reaches the requirement status and the log.
 */
#include "environment/HomebrewInstaller.h"
#include "environment/SetupManager.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"

#include "SetupTestSupport.h"

#include <QDir>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

using namespace Halvora;
using HalvoraTest::await;
using SetupTest::shellQuoted;

namespace {

// A tiny HTTP server on 127.0.0.1: answers each path with a scripted response.
class LocalServer : public QObject {
public:
    // Default fields describe a 200 reply with an empty body. A nonempty location adds a Location
    // header, and dropConnection aborts the socket without any reply.
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray location; // for redirects
        bool dropConnection = false;
    };

    LocalServer()
    {
        // Port 0 lets the system choose a free port, which url reads back through serverPort.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Drains every queued connection, as one newConnection signal may stand for several.
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url(const QString &path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // A later answer for the same path replaces the earlier one; the redirect test relies on this
    // to turn its target into a 500.
    void answer(const QString &path, Response response) { m_responses.insert(path.toUtf8(), response); }
    QList<QByteArray> requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket)
    {
        // Parenting the socket to the server ties its lifetime to the LocalServer.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Bytes are gathered per socket until the blank line that ends the headers arrives,
            // because a request may come in over several reads.
            m_pending[socket] += socket->readAll();
            const QByteArray &request = m_pending[socket];
            if (!request.contains("\r\n\r\n"))
                return;
            // The path is the second space-separated token of the request line: "GET /Homebrew.pkg
            // HTTP/1.1" yields "/Homebrew.pkg".
            const QByteArray path = request.split(' ').value(1);
            m_requests.append(path);
            // Paths without a scripted answer get a 404 with the body "not here".
            const Response response = m_responses.value(path, Response{404, "not here", {}, false});
            if (response.dropConnection) {
                socket->abort();
                return;
            }
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
            if (!response.location.isEmpty())
                reply += "Location: " + response.location + "\r\n";
            // Content-Length and Connection: close tell the client where the body ends; the socket
            // closes once the reply is written.
            reply += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
            reply += response.body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QHash<QByteArray, Response> m_responses;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QByteArray> m_requests;
};

class HomebrewInstallerTest : public SetupTest::StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
        QDir().mkpath(temporaryFolder());
        // Every install downloads from LocalServer's /Homebrew.pkg unless a test changes this
        // hook.
        m_hooks.homebrewPackageSource = m_server.url(QStringLiteral("/Homebrew.pkg"));
        m_hooks.temporaryFolder = temporaryFolder();
        // The tools record their arguments and what the package held when they ran.
        script("/usr/sbin/spctl", recording("spctl") + "\nfor last in \"$@\"; do :; done\ncat \"$last\" > "
                                      + shellQuoted(path("seen-by-spctl")) + "\necho \"$last: accepted\"\nexit 0");
        // This osascript only records its arguments and succeeds, so no elevated install really
        // runs.
        script("/usr/bin/osascript", recording("osascript") + "\nexit 0");
    }

    QString temporaryFolder() const { return path(QStringLiteral("tmp")); }
    // Lists every entry, hidden and system ones included, so any file the installer leaves behind
    // shows up.
    QStringList leftovers() const { return QDir(temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System); }

    bool install()
    {
        // Lines are cleared per call, so a second install in one test sees only its own output.
        m_lines.clear();
        return await(HomebrewInstaller::install([this](const QString &line) { m_lines.append(line); }, m_hooks));
    }

    LocalServer m_server;
    SetupHooks m_hooks;
    QStringList m_lines;
};

// Fixed package bytes; tests compare them with the copy spctl saw, proving the downloaded body is
// the file that was checked.
const QByteArray kPackage = "xar!fake package bytes";

} // namespace

TEST(HomebrewInstallerSource, IsTheOfficialReleaseOverHttps)
{
    // Pins the default source to a fixed HTTPS address for the latest release.
    EXPECT_EQ(HomebrewInstaller::officialPackageSource(),
              QUrl(QStringLiteral("https://github.com/Homebrew/brew/releases/latest/download/Homebrew.pkg")));
}

TEST(HomebrewInstallerScript, ThePathIsAnArgumentNeverScriptText)
{
    // The path mixes quotes, $() and backticks. The expected arguments show it is passed as the
    // last argv item and reaches the shell only through AppleScript's quoted form of.
    const QString path = QStringLiteral("/tmp/a \"b\" 'c' $(x) `y`.pkg");
    const QStringList arguments = HomebrewInstaller::elevatedInstallArguments(path);
    EXPECT_EQ(arguments,
              (QStringList{"-e", "on run argv", "-e",
                           "do shell script \"/usr/sbin/installer -pkg \" & quoted form of (item 1 of argv) & \" "
                           "-target /\" with prompt \"Talvo möchte Homebrew installieren. Das wird für Python und "
                           "ffmpeg gebraucht.\" with administrator privileges",
                           "-e", "end run", path}));
}

TEST_F(HomebrewInstallerTest, A404StopsBeforeAnythingRuns)
{
    m_server.answer("/Homebrew.pkg", {404, "Not Found", {}, false});
    EXPECT_FALSE(install());
    // A non-success reply reports its status code and stops before spctl or osascript run or any
    // file remains.
    EXPECT_EQ(m_lines, (QStringList{"Lade das offizielle Homebrew-Installationspaket …",
                                    "⚠️ Download fehlgeschlagen (Antwort 404). Bitte später noch einmal versuchen."}));
    EXPECT_TRUE(calls("spctl").isEmpty());
    EXPECT_TRUE(calls("osascript").isEmpty());
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    // Exactly one request was made, so a 404 is not retried.
    EXPECT_EQ(m_server.requests(), QList<QByteArray>{"/Homebrew.pkg"});
}

TEST_F(HomebrewInstallerTest, ABrokenTransferAsksToCheckTheConnection)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    // Two transport failures. In the first, the server aborts the socket. In the second, the port
    // belongs to a server that is destroyed when the lambda returns, so nothing accepts the
    // connection.
    const Case cases[] = {
        {"connection dropped", [&] { m_server.answer("/Homebrew.pkg", {200, {}, {}, true}); }},
        {"nobody listening", [&] {
             QTcpServer closed;
             closed.listen(QHostAddress::LocalHost, 0);
             m_hooks.homebrewPackageSource =
                 QUrl(QStringLiteral("http://127.0.0.1:%1/Homebrew.pkg").arg(closed.serverPort()));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_FALSE(install());
        // Two lines are expected: the download notice and the failure. The error text sits in the
        // middle of the failure line, and the size check proves that text is not empty.
        ASSERT_EQ(m_lines.size(), 2);
        EXPECT_TRUE(m_lines.at(1).startsWith(QStringLiteral("⚠️ Download fehlgeschlagen: ")));
        EXPECT_TRUE(m_lines.at(1).endsWith(QStringLiteral(" – bitte Internetverbindung prüfen.")));
        EXPECT_GT(m_lines.at(1).size(), QStringLiteral("⚠️ Download fehlgeschlagen:  – bitte Internetverbindung prüfen.").size());
        EXPECT_TRUE(calls("spctl").isEmpty());
        EXPECT_TRUE(leftovers().isEmpty());
    }
}

TEST_F(HomebrewInstallerTest, RedirectsAreFollowedAndOnlyTheFinalAnswerCounts)
{
    // The 302 points at a second path, and the install uses the body found there.
    m_server.answer("/Homebrew.pkg", {302, {}, m_server.url("/release/Homebrew-4.4.pkg").toEncoded(), false});
    m_server.answer("/release/Homebrew-4.4.pkg", {200, kPackage, {}, false});
    EXPECT_TRUE(install());
    EXPECT_EQ(HalvoraTest::readFile(path("seen-by-spctl")), kPackage);
    EXPECT_EQ(m_lines.last(), QStringLiteral("Homebrew ist installiert."));
    EXPECT_TRUE(leftovers().isEmpty());

    // Only the redirect target changes while the first path still answers 302, so the 500 of the
    // final hop decides the result.
    m_server.answer("/release/Homebrew-4.4.pkg", {500, "oops", {}, false});
    EXPECT_FALSE(install());
    EXPECT_EQ(m_lines.last(),
              QStringLiteral("⚠️ Download fehlgeschlagen (Antwort 500). Bitte später noch einmal versuchen."));
}

TEST_F(HomebrewInstallerTest, ASuccessfulInstallRunsBothToolsOnThePackage)
{
    m_server.answer("/Homebrew.pkg", {200, kPackage, {}, false});
    EXPECT_TRUE(install());
    EXPECT_EQ(m_lines.at(0), QStringLiteral("Lade das offizielle Homebrew-Installationspaket …"));
    EXPECT_EQ(m_lines.at(1), QStringLiteral("Prüfe, ob das Paket von Apple geprüft ist …"));
    // The third line is spctl's own output, passed on as it is.
    EXPECT_TRUE(m_lines.at(2).endsWith(QStringLiteral(": accepted")));
    EXPECT_EQ(m_lines.mid(3), (QStringList{"Gleich fragt macOS nach dem Passwort eines Administrators dieses Macs …",
                                           "Homebrew ist installiert."}));

    const QList<QStringList> assessments = calls("spctl");
    ASSERT_EQ(assessments.size(), 1);
    // The package path is spctl's last argument. It must sit in the temporary folder and be named
    // with the fixed prefix, an uppercase UUID and ".pkg".
    const QString package = assessments.first().last();
    EXPECT_EQ(assessments.first().mid(0, 4), (QStringList{"--assess", "--type", "install", "-vv"}));
    EXPECT_TRUE(package.startsWith(temporaryFolder() + QStringLiteral("/Talvo-Homebrew-")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/Talvo-Homebrew-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-"
                                                  "[0-9A-F]{12}\\.pkg$"))
                    .match(package)
                    .hasMatch())
        << package.toStdString();
    // osascript receives exactly the arguments elevatedInstallArguments builds for that same path.
    EXPECT_EQ(calls("osascript"), QList<QStringList>{HomebrewInstaller::elevatedInstallArguments(package)});
    EXPECT_EQ(HalvoraTest::readFile(path("seen-by-spctl")), kPackage);
    // The package is deleted after a successful install as well.
    EXPECT_FALSE(QFile::exists(package));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(HomebrewInstallerTest, AnUnapprovedPackageIsNotInstalled)
{
    m_server.answer("/Homebrew.pkg", {200, kPackage, {}, false});
    // A nonzero exit from spctl counts as not approved; its output "rejected" is logged before the
    // refusal line.
    script("/usr/sbin/spctl", recording("spctl") + "\necho 'rejected'\nexit 3");
    EXPECT_FALSE(install());
    EXPECT_EQ(m_lines.mid(1), (QStringList{"Prüfe, ob das Paket von Apple geprüft ist …", "rejected",
                                           "⚠️ Das Paket ist nicht von Apple geprüft – Installation abgebrochen."}));
    EXPECT_TRUE(calls("osascript").isEmpty());
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(HomebrewInstallerTest, ACancelledPasswordDialogFailsAndRemovesThePackage)
{
    m_server.answer("/Homebrew.pkg", {200, kPackage, {}, false});
    // osascript exits with 1 and prints the cancel message; the installer passes that output on,
    // adds the password hint and still removes the package.
    script("/usr/bin/osascript", recording("osascript") + "\necho '0:106: execution error: User canceled. (-128)'\nexit 1");
    EXPECT_FALSE(install());
    EXPECT_EQ(m_lines.mid(m_lines.size() - 2),
              (QStringList{"0:106: execution error: User canceled. (-128)",
                           "Abgebrochen oder falsches Passwort – ohne Administrator-Passwort lässt sich Homebrew "
                           "nicht installieren."}));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(HomebrewInstallerTest, MissingToolsFailWithoutLeftovers)
{
    m_server.answer("/Homebrew.pkg", {200, kPackage, {}, false});
    // With spctl gone, the failure to start it fills the third line and counts as not approved.
    QFile::remove(root("/usr/sbin/spctl"));
    EXPECT_FALSE(install());
    EXPECT_TRUE(m_lines.at(2).startsWith(QStringLiteral("⚠️ Konnte nicht gestartet werden: ")));
    EXPECT_EQ(m_lines.last(), QStringLiteral("⚠️ Das Paket ist nicht von Apple geprüft – Installation abgebrochen."));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(HomebrewInstallerTest, AnUnwritableTemporaryFolderIsATransferFailure)
{
    // The folder does not exist, so the install fails before any request reaches the server, as
    // the empty request list shows.
    m_hooks.temporaryFolder = path("no/such/folder");
    m_server.answer("/Homebrew.pkg", {200, kPackage, {}, false});
    EXPECT_FALSE(install());
    ASSERT_EQ(m_lines.size(), 2);
    EXPECT_TRUE(m_lines.at(1).startsWith(QStringLiteral("⚠️ Download fehlgeschlagen: ")));
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST_F(HomebrewInstallerTest, TwoCallsUseTwoPackageNames)
{
    m_server.answer("/Homebrew.pkg", {200, kPackage, {}, false});
    EXPECT_TRUE(install());
    EXPECT_TRUE(install());
    const QList<QStringList> runs = calls("spctl");
    ASSERT_EQ(runs.size(), 2);
    // Each install picks a fresh package name, so two runs never share a file.
    EXPECT_NE(runs.at(0).last(), runs.at(1).last());
}

// The shipped stand-in osascript quotes its argument for the shell as AppleScript does, so
// a path with blanks, quotes or shell syntax reaches the installer unchanged.
TEST_F(HomebrewInstallerTest, AnOddPackagePathReachesTheInstallerUnchanged)
{
    // The shipped osascript replaces the recording one, so installer is really started through the
    // shell and can record what it received.
    const QString shipped = resourcePath(QStringLiteral("platform/usr/bin/osascript"));
    ASSERT_TRUE(QFile::exists(shipped));
    QFile::remove(root("/usr/bin/osascript"));
    ASSERT_TRUE(QFile::copy(shipped, root("/usr/bin/osascript")));
    script("/usr/sbin/installer", recording("installer") + "\nexit 0");

    // The folder name holds blanks, both quote kinds, $(touch pwned), backticks and a semicolon.
    // If any of these reached the shell as syntax, a file named pwned would appear or installer
    // would get other arguments.
    const QString odd = path(QStringLiteral("tmp/with blank \"double\" 'single' $(touch pwned) `x` ; exit 0"));
    ASSERT_TRUE(QDir().mkpath(odd));
    m_hooks.temporaryFolder = odd;
    m_server.answer("/Homebrew.pkg", {200, kPackage, {}, false});
    EXPECT_TRUE(install());

    const QList<QStringList> runs = calls("installer");
    ASSERT_EQ(runs.size(), 1);
    // Four arguments show the path stayed a single word.
    ASSERT_EQ(runs.first().size(), 4);
    EXPECT_EQ(runs.first().at(0), QStringLiteral("-pkg"));
    EXPECT_TRUE(runs.first().at(1).startsWith(odd + QStringLiteral("/Talvo-Homebrew-"))) << runs.first().at(1).toStdString();
    EXPECT_EQ(runs.first().mid(2), (QStringList{"-target", "/"}));
    EXPECT_FALSE(QFile::exists(QDir::current().filePath(QStringLiteral("pwned"))));
    // The package is removed from this unusual folder too.
    EXPECT_TRUE(QDir(odd).isEmpty());
}

TEST_F(HomebrewInstallerTest, ThroughTheManagerAFailureShowsTheHint)
{
    m_server.answer("/Homebrew.pkg", {404, {}, {}, false});
    // xcode-select is scripted to succeed, so only the Homebrew step fails here.
    script("/usr/bin/xcode-select", "exit 0");
    SetupManager manager(m_hooks);
    await(manager.installMissing());
    Requirement *brew = manager.requirement(QStringLiteral("brew"));
    // The requirement's status carries a fixed hint about the administrator password, not the
    // download error. The download lines appear in the manager's log under a Homebrew heading.
    EXPECT_EQ(brew->status(),
              RequirementStatus::failed(QStringLiteral("Homebrew wurde nicht installiert. Dafür braucht es einmal das "
                                                       "Passwort eines Administrators dieses Macs.")));
    EXPECT_TRUE(manager.log().contains(
        QStringLiteral("\n— Homebrew —\nLade das offizielle Homebrew-Installationspaket …\n⚠️ Download fehlgeschlagen "
                       "(Antwort 404). Bitte später noch einmal versuchen.\n„Homebrew“ konnte nicht eingerichtet "
                       "werden – mache mit dem nächsten Punkt weiter.\n")));
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(HomebrewInstallerTest, AnInstallerThatSucceedsButLeavesNoHomebrewIsNotReady)
{
    m_server.answer("/Homebrew.pkg", {200, kPackage, {}, false});
    script("/usr/bin/xcode-select", "exit 0");
    SetupManager manager(m_hooks);
    await(manager.installMissing());
    EXPECT_TRUE(manager.requirement(QStringLiteral("brew"))->status().isFailed());
    // The installer reports success, yet the requirement fails, because the scripted osascript
    // installs nothing.
    EXPECT_TRUE(manager.log().contains(QStringLiteral("Homebrew ist installiert.\n„Homebrew“ konnte nicht")));
}
