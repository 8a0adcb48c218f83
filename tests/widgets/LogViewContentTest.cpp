#include "widgets/LogViewContent.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(LogViewContent, AGrowingLogIsAppendedAndAnythingElseReplaced)
{
    const QString longLog = QString(200, QLatin1Char('a')) + QStringLiteral("\nEnde");
    struct Case {
        const char *name;
        QString shown;
        QString text;
        LogChange change;
    };
    const Case cases[] = {
        {"empty to empty", {}, {}, LogChange::unchanged},
        {"first text", {}, QStringLiteral("Start"), LogChange::append},
        {"same text", QStringLiteral("Start\nZeile"), QStringLiteral("Start\nZeile"), LogChange::unchanged},
        {"a new line", QStringLiteral("Start\n"), QStringLiteral("Start\nZeile\n"), LogChange::append},
        {"more of the last line", QStringLiteral("Start\nZei"), QStringLiteral("Start\nZeile"), LogChange::append},
        {"shorter", QStringLiteral("Start\nZeile"), QStringLiteral("Start"), LogChange::replace},
        {"cleared", QStringLiteral("Start"), {}, LogChange::replace},
        {"changed at the start", QStringLiteral("Start\nZeile"), QStringLiteral("start\nZeile\nmehr"), LogChange::replace},
        {"changed at the end", QStringLiteral("Start\nZeile"), QStringLiteral("Start\nZeilE\nmehr"), LogChange::replace},
        {"a new run, longer", QStringLiteral("Lauf 1\n"), QStringLiteral("Lauf 2\nAufnahmen …\n"), LogChange::replace},
        {"long log grows", longLog, longLog + QStringLiteral("\nweiter"), LogChange::append},
        {"long log, other end", longLog, QStringLiteral("b") + longLog.mid(1) + QStringLiteral("\n"), LogChange::replace},
        {"long log, same", longLog, longLog, LogChange::unchanged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logChange(LogSample::of(c.shown), c.text), c.change);
    }
}

TEST(LogViewContent, TheSampleKeepsOnlyTheEnds)
{
    const QString log = QString(100, QLatin1Char('x')) + QString(100, QLatin1Char('y'));
    const LogSample sample = LogSample::of(log);
    EXPECT_EQ(sample.length, 200);
    EXPECT_EQ(sample.head, QString(LogSample::sampleLength, QLatin1Char('x')));
    EXPECT_EQ(sample.tail, QString(LogSample::sampleLength, QLatin1Char('y')));
    EXPECT_EQ(LogSample::of(QStringLiteral("kurz")), (LogSample{4, QStringLiteral("kurz"), QStringLiteral("kurz")}));
}
