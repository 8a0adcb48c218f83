/*
 * Looks for a pending macOS update within the running major version. probe() runs the system's
 * update tool off the main thread, and parseMacOSUpdate takes from its listing the title of the
 * newest version that is newer than the running one. Versions are compared as lists of integers,
 * padded to three components.
 */
#include "MacOSUpdateProbe.h"

#include "platform/MacLocation.h"
#include "platform/TextHelpers.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QtConcurrent/qtconcurrenttask.h>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <vector>

namespace Halvora::MacOSUpdateProbe {

namespace {

using Version = std::vector<qint64>;

bool isNewer(const Version &a, const Version &b)
{
    // Lexicographic: the first differing component decides, a longer list wins a tie.
    return std::lexicographical_compare(b.begin(), b.end(), a.begin(), a.end());
}

Version components(const QString &dotted)
{
    Version version;
    for (const QString &piece : dotted.split(QLatin1Char('.'))) {
        bool ok = false;
        const qint64 value = piece.toLongLong(&ok, 10);
        if (ok)
            version.push_back(value);
    }
    // Padding makes "14.3" equal to "14.3.0" and guarantees that front() below has an element.
    while (version.size() < 3)
        version.push_back(0);
    return version;
}

} // namespace

QString runSync(const QString &executable, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(executable);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QIODevice::ReadOnly);
    // A tool that cannot start yields empty text, which the parser reads as no update.
    if (!process.waitForStarted(-1))
        return {};
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAll());
}

std::optional<QString> parseMacOSUpdate(const QString &text, const SystemVersion &running)
{
    static const QRegularExpression lineBreaks(
        QStringLiteral("\\r\\n|[\\n\\r\\x{000B}\\x{000C}\\x{0085}\\x{2028}\\x{2029}]"));
    static const QRegularExpression update(
        QStringLiteral("Title: (macOS[^,]*), Version: ([0-9]+(?:\\.[0-9]+)*)"));

    const Version current{running.major, running.minor, running.patch};
    std::optional<QString> title;
    Version chosen;
    for (const QString &line : text.split(lineBreaks)) {
        const QRegularExpressionMatch match = update.match(line);
        if (!match.hasMatch())
            continue;
        const Version version = components(match.captured(2));
        // Example: running 14.2.0, a listed "15.1" is skipped because its major version differs. A
        // listed "14.3" becomes [14,3,0], which is newer, so it is kept.
        if (version.front() != current.front() || !isNewer(version, current))
            continue;
        // A later line replaces the choice only when it is strictly newer; of equal versions, the
        // first listed title stays.
        if (title && !isNewer(version, chosen))
            continue;
        title = Text::trimmedHorizontalSpace(match.captured(1));
        chosen = version;
    }
    return title;
}

QCoro::Task<std::optional<QString>> probe()
{
    const QString tool = macLocation(QStringLiteral("/usr/sbin/softwareupdate"));
    // The tool can take a while; it runs off the main thread at low priority. The future is
    // named first: g++ 12 mishandles temporaries inside a co_await expression.
    QFuture<QString> listing = QtConcurrent::task([tool] { return runSync(tool, {QStringLiteral("--list")}); })
                                   .withPriority(-1)
                                   .spawn();
    const QString text = co_await listing;
    co_return parseMacOSUpdate(text, runningSystemVersion());
}

} // namespace Halvora::MacOSUpdateProbe
