/*
 * Checks that ShellRunner::trimmedLines wraps a line sink so each line reaches it without leading
 * or trailing blanks, tabs or Unicode spaces, while blanks inside the line stay. A line that trims
 * to nothing is dropped, and wrapping an empty sink gives an empty sink.
 */
#include "environment/TrimmedLines.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace Halvora;

TEST(TrimmedLines, HandsOnEachLineWithoutItsSurroundingBlanks)
{
    const struct {
        const char *line;
        std::optional<QString> handed;
    } cases[] = {
        {"PROGRESS 1/4 ", QStringLiteral("PROGRESS 1/4")},
        {"  Downloading peft-0.22.0.tar.gz", QStringLiteral("Downloading peft-0.22.0.tar.gz")},
        {"\t EPOCH 2/8\t", QStringLiteral("EPOCH 2/8")},
        {"\xC2\xA0" "no-break\xE2\x80\x83", QStringLiteral("no-break")},
        {"inner  blanks stay", QStringLiteral("inner  blanks stay")},
        {"   ", std::nullopt}, // the runner's unterminated rest may be only blanks
        {"", std::nullopt},
    };
    QStringList handed;
    const ShellRunner::LineSink sink = ShellRunner::trimmedLines([&handed](const QString &line) { handed.append(line); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // Cleared per case so each case checks only what its own line handed on.
        handed.clear();
        sink(QString::fromUtf8(c.line));
        // A case with no expected text expects the sink not to be called at all, not to be called
        // with an empty string.
        EXPECT_EQ(handed, c.handed ? QStringList{*c.handed} : QStringList());
    }
}

TEST(TrimmedLines, AnEmptySinkStaysEmpty)
{
    // An empty function converts to false, so callers can still test the result for emptiness.
    EXPECT_FALSE(ShellRunner::trimmedLines({}));
}
