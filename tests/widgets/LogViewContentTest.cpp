/*
 * Checks how `logChange` sorts an update of the log pane into unchanged, append or replace,
 * through its two overloads. One overload compares the text already shown with the new text. The
 * other compares an optional shown place with the current one, each a pair of numbers. Each table
 * row is run under its own trace, so a failure names the row that broke.
 */
#include "widgets/LogViewContent.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(LogViewContent, AGrowingLogIsAppendedAndAnythingElseReplaced)
{
    // 200 'a's, a line break and "Ende" make a 205-character text, long enough that its ends and
    // its middle lie far apart.
    const QString longLog = QString(200, QLatin1Char('a')) + QStringLiteral("\nEnde");
    QString middle = longLog;
    // Same length as `longLog`, different only at index 100, so only a comparison that reaches the
    // middle can tell the two apart.
    middle[100] = QLatin1Char('b');
    struct Case {
        const char *name;
        QString shown;
        QString text;
        LogChange change;
    };
    // Append only when the new text is longer and begins with the whole shown text; an equal text
    // is unchanged; any other pair is a replace, even when the new text is longer, as in "Lauf 1"
    // to "Lauf 2 …", which differ at index 5.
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
        {"same length, other last character", QStringLiteral("50 %"), QStringLiteral("51 %"), LogChange::replace},
        {"a new run, longer", QStringLiteral("Lauf 1\n"), QStringLiteral("Lauf 2\nAufnahmen …\n"), LogChange::replace},
        {"long log grows", longLog, longLog + QStringLiteral("\nweiter"), LogChange::append},
        {"long log, same", longLog, longLog, LogChange::unchanged},
        {"long log, changed in the middle", longLog, middle, LogChange::replace},
        {"long log, changed in the middle while it grows", longLog, middle + QStringLiteral("\nweiter"),
         LogChange::replace},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logChange(c.shown, c.text), c.change);
    }
}

TEST(LogViewContent, AGrowingTextIsAppendedWithinOneStartAndReplacedAcrossStarts)
{
    struct Case {
        const char *name;
        std::optional<LogPlace> shown;
        LogPlace now;
        LogChange change;
    };
    // No shown place always means replace, even for {7, 0}; otherwise an equal first number with a
    // larger second appends, an equal pair is unchanged, and any other first number replaces, even
    // when both seconds are 0.
    const Case cases[] = {
        {"first text", std::nullopt, {7, 0}, LogChange::replace},
        {"after a text without a start", std::nullopt, {7, 40}, LogChange::replace},
        {"same start, longer", LogPlace{7, 40}, {7, 52}, LogChange::append},
        {"same start, first line", LogPlace{7, 0}, {7, 12}, LogChange::append},
        {"same start, same length", LogPlace{7, 40}, {7, 40}, LogChange::unchanged},
        {"same start, shorter", LogPlace{7, 40}, {7, 39}, LogChange::replace},
        {"new start, cleared", LogPlace{7, 40}, {8, 0}, LogChange::replace},
        {"new start, same length", LogPlace{7, 40}, {8, 40}, LogChange::replace},
        {"new start, longer", LogPlace{7, 40}, {9, 60}, LogChange::replace},
        {"both empty, new start", LogPlace{7, 0}, {8, 0}, LogChange::replace},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(logChange(c.shown, c.now), c.change);
    }
}
