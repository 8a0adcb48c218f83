#include "SetupTestSupport.h"

#include "platform/MacLocation.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <qcoro/qcorosignal.h>

namespace SetupTest {

using namespace Halvora;

// Wraps the text in single quotes and turns each embedded quote into close, escaped quote, reopen,
// so it's becomes 'it'\''s'.
QString shellQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void StandInTest::SetUp()
{
    // Every path below derives from the temporary directory, so the test stops here if it could
    // not be created.
    ASSERT_TRUE(m_dir.isValid());
    QDir().mkpath(root());
    // The recording line appends with >>, and the shell will not create a missing parent folder,
    // so calls/ must exist before any script runs.
    QDir().mkpath(path(QStringLiteral("calls")));
    setStandInPlatformRoot(root());
    // Points the data folder setting at the temporary data folder; TearDown removes the setting
    // again.
    QSettings().setValue(QStringLiteral("dataFolder.path"), dataFolder());
}

void StandInTest::TearDown()
{
    setStandInPlatformRoot({});
    QSettings().remove(QStringLiteral("dataFolder.path"));
}

QString StandInTest::root(const QString &macPath) const
{
    // cleanPath removes the doubled slash, so root("/usr/bin/x") gives <tmp>/root/usr/bin/x, and
    // an empty macPath gives the root itself without a trailing slash.
    return QDir::cleanPath(path(QStringLiteral("root")) + QLatin1Char('/') + macPath);
}

void StandInTest::script(const QString &macPath, const QString &body) const
{
    const QString file = root(macPath);
    HalvoraTest::writeFile(file, QStringLiteral("#!/bin/sh\n%1\n").arg(body).toUtf8());
    // Adds execute bits for owner, group and others on top of whatever permissions the written
    // file already has.
    QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
}

QString StandInTest::recording(const QString &name) const
{
    const QString file = shellQuoted(path(QStringLiteral("calls/") + name));
    // The produced line writes a --call-- marker and then each argument on its own line; the
    // target path is shell-quoted so spaces in the temporary path survive.
    return QStringLiteral("{ printf '%s\\n' '--call--'; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> ") + file;
}

QList<QStringList> StandInTest::calls(const QString &name) const
{
    QList<QStringList> runs;
    const QStringList lines = QString::fromUtf8(HalvoraTest::readFile(path(QStringLiteral("calls/") + name)))
                                  .split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Each marker opens a new run, and empty lines are skipped; "--call--\na\nb\n--call--\n"
        // gives [[a, b], []].
        if (line == QLatin1String("--call--"))
            runs.append(QStringList());
        else if (!runs.isEmpty() && !line.isEmpty())
            runs.last().append(line);
    }
    return runs;
}

void Gate::open()
{
    // The flag is set before emitting, so a later passed() returns at once instead of waiting for
    // a signal that never comes again.
    m_open = true;
    emit opened();
}

QCoro::Task<void> Gate::passed()
{
    if (!m_open)
        co_await qCoro(this, &Gate::opened);
}

namespace {

QCoro::Task<bool> fakeCheck(std::shared_ptr<FakeTool> tool)
{
    // Counted before the gate, so a test sees that a check started even while it is held.
    ++tool->checks;
    if (tool->checkGate)
        co_await tool->checkGate->passed();
    co_return tool->present;
}

QCoro::Task<bool> fakeInstall(std::shared_ptr<FakeTool> tool, ShellRunner::LineSink log)
{
    ++tool->installs;
    // Log lines go out before the gate, so they are visible while the install is held.
    for (const QString &line : tool->installLog)
        log(line);
    if (tool->installGate)
        co_await tool->installGate->passed();
    // Models an install that reports success but leaves the tool missing when installMakesPresent
    // is false.
    if (tool->installSucceeds && tool->installMakesPresent)
        tool->present = true;
    co_return tool->installSucceeds;
}

} // namespace

Requirement *makeRequirement(const QString &id, const QString &title, const QStringList &dependsOn,
                             std::shared_ptr<FakeTool> tool, bool withBrokenProbe)
{
    Requirement::Operations operations;
    // Each lambda holds the shared_ptr, so the test and the requirement read and change the same
    // counters and flags.
    operations.check = [tool] { return fakeCheck(tool); };
    operations.install = [tool](ShellRunner::LineSink log) { return fakeInstall(tool, std::move(log)); };
    // The probe is only set when asked for, and it reports brokenWhenAbsent.
    if (withBrokenProbe)
        operations.installedButBroken = [tool] { return tool->brokenWhenAbsent; };
    return new Requirement(id, title, QStringLiteral("Detail ") + title, dependsOn, QStringLiteral("Hinweis ") + title,
                           std::move(operations));
}

// Finishes at once whatever the duration, for code that takes a wait function.
QCoro::Task<void> noWait(std::chrono::milliseconds)
{
    co_return;
}

} // namespace SetupTest
