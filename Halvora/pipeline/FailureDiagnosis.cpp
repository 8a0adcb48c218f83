/*
 * Looks for a log line that explains a failure as a network problem. newestLines walks the log
 * backwards from its end to collect the newest non-empty lines without splitting it all.
 * networkErrorLine tests each lower-cased line against networkPhrases, newest first, and shortens
 * the first hit with cutToGraphemes. Only when no line matches and the machine was offline does a
 * line naming Hugging Face yield a fixed message.
 */
#include "FailureDiagnosis.h"

#include "platform/TextHelpers.h"

#include <QList>
#include <QStringView>
#include <QTextBoundaryFinder>

namespace Halvora::FailureDiagnosis {

namespace {

// The last `count` non-empty lines, newest first, without splitting the whole log.
QList<QStringView> newestLines(QStringView log, int count)
{
    QList<QStringView> lines;
    qsizetype end = log.size();
    while (end > 0 && lines.size() < count) {
        // Searching from end - 1 finds the newline that ends the previous line; it is -1 when
        // there is none, and start then becomes 0.
        const qsizetype feed = log.lastIndexOf(QLatin1Char('\n'), end - 1);
        const qsizetype start = feed + 1;
        // Empty lines give start == end and are skipped without counting. Example: "a\n\nb\n"
        // yields "b" and then "a".
        if (start < end)
            lines.append(log.sliced(start, end - start));
        // end moves onto the newline, so the next slice stops before it.
        end = feed < 0 ? 0 : feed;
    }
    return lines;
}

bool mentionsNetworkProblem(const QString &lowered)
{
    // A plain substring test. The phrases are lower-case, so the caller lowers the line first.
    for (const QString &phrase : networkPhrases()) {
        if (lowered.contains(phrase))
            return true;
    }
    return false;
}

} // namespace

const QStringList &networkPhrases()
{
    static const QStringList phrases{
        QStringLiteral("connectionerror"),
        QStringLiteral("connecterror"),
        QStringLiteral("newconnectionerror"),
        QStringLiteral("max retries exceeded"),
        QStringLiteral("nodename nor servname"),
        QStringLiteral("name or service not known"),
        QStringLiteral("temporary failure in name resolution"),
        QStringLiteral("failed to resolve"),
        QStringLiteral("network is unreachable"),
        QStringLiteral("no route to host"),
        QStringLiteral("internet connection appears to be offline"),
        QStringLiteral("couldn't connect to"),
        QStringLiteral("could not connect to"),
        QStringLiteral("offline mode is enabled"),
        QStringLiteral("connection broken"),
        QStringLiteral("connection aborted"),
        QStringLiteral("connection reset"),
        QStringLiteral("read timed out"),
        QStringLiteral("connect timeout"),
        QStringLiteral("connecttimeout"),
        QStringLiteral("sslerror"),
        QStringLiteral("could not fetch url"),
        QStringLiteral("localentrynotfounderror"),
    };
    return phrases;
}

QString cutToGraphemes(const QString &line, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line);
    qsizetype position = 0;
    // Each step advances one grapheme cluster. Reaching the end within count means there is
    // nothing to cut: "ab" with count 2 comes back whole, while "abc" becomes "ab …".
    for (int i = 0; i < count; ++i) {
        position = finder.toNextBoundary();
        if (position < 0 || position >= line.size())
            return line;
    }
    return line.left(position) + QStringLiteral(" …");
}

std::optional<QString> networkErrorLine(const QString &log, bool offline)
{
    const QList<QStringView> window = newestLines(log, windowLines);
    for (const QStringView line : window) {
        if (mentionsNetworkProblem(line.toString().toLower()))
            return cutToGraphemes(Text::trimmedView(line, Text::isHorizontalSpace).toString(), maximumLineLength);
    }
    // This pass runs only after no line in the whole window matched a network phrase.
    if (offline) {
        for (const QStringView line : window) {
            const QString lowered = line.toString().toLower();
            if (lowered.contains(QLatin1StringView("huggingface"))
                || lowered.contains(QLatin1StringView("hugging face")))
                return QStringLiteral("Der Mac war offline.");
        }
    }
    return std::nullopt;
}

} // namespace Halvora::FailureDiagnosis
