/*
 * Feeds byte chunks into a LineBuffer and checks which complete lines the appends return and what
 * flush hands back as the unfinished rest. Each table case starts from a fresh buffer, appends
 * every chunk in order and collects the lines from all appends. It then flushes twice: the first
 * flush gives the rest and the second must give nothing, so flushing also empties the buffer. A
 * second test checks that a long run without a break yields no line until the break arrives.
 */
#include "environment/LineBuffer.h"

#include "TestSupport.h"

using namespace Halvora;

namespace {

// One table row: the chunks as separate reads, the lines expected from all appends together, and
// the expected first flush result, nullopt where no rest should be left.
struct Case {
    const char *name;
    QList<QByteArray> chunks;
    QStringList lines;
    std::optional<QString> rest;
};

} // namespace

TEST(LineBuffer, CutsAtLineFeedAndCarriageReturn)
{
    const Case cases[] = {
        {"crlf ends one line", {"a\r\nb\n"}, {"a", "b"}, std::nullopt},
        {"progress updates", {"10%\r", "20%\r30%\r", "\n"}, {"10%", "20%", "30%"}, std::nullopt},
        {"last line without break", {"one\ntwo"}, {"one"}, QStringLiteral("two")},
        {"blank lines dropped, blank rest kept", {"  \n  "}, {}, QStringLiteral("  ")},
        {"tabs and no-break spaces are blank", {"\t \xC2\xA0\nx\n"}, {"x"}, std::nullopt},
        {"leading blanks kept", {"  indented \n"}, {"  indented "}, std::nullopt},
        {"invalid UTF-8 line dropped", {"before\n\xFF\xFEoops\nafter\n"}, {"before", "after"}, std::nullopt},
        {"overlong encoding is invalid", {"\xC0\xAF\nok\n"}, {"ok"}, std::nullopt},
        {"character split across reads", {"gr\xC3", "\xBC\xC3\x9F\n"}, {"grüß"}, std::nullopt},
        {"undecodable rest dropped", {"ok\n\xE2\x82"}, {"ok"}, std::nullopt},
        {"character split over three reads", {"\xE2", "\x82", "\xAC\n"}, {"€"}, std::nullopt},
        {"cut character before a break", {"a\xE2\x82", "\nb\n"}, {"b"}, std::nullopt},
        {"line invalid in its first read", {"\xFF", "still the same line", "\nok\n"}, {"ok"}, std::nullopt},
        {"line invalid in a later read", {"fine so far", "\xC3(", "\nok\r"}, {"ok"}, std::nullopt},
        {"leading byte-order mark dropped", {"\xEF\xBB", "\xBFx\n"}, {"x"}, std::nullopt},
        {"byte-order mark inside a line kept", {"a", "\xEF\xBB\xBF", "b\n"}, {"a\uFEFFb"}, std::nullopt},
        {"a rest of only a byte-order mark is none", {"ok\n\xEF\xBB", "\xBF"}, {"ok"}, std::nullopt},
        {"long line over reads, characters cut", {"\xC3", "\xBC", "x\xE2\x82", "\xAC\xF0\x9F", "\x98\x80", "!\n"},
         {"üx€😀!"}, std::nullopt},
        {"breaks of both kinds in one read", {"1\r2\n\n3\r\r4\n5"}, {"1", "2", "3", "4"}, QStringLiteral("5")},
        // A read of nothing comes as a null array, between reads and at the end alike.
        {"reads of nothing", {QByteArray(), "a\nb", QByteArray(), "c\n", QByteArray()}, {"a", "bc"}, std::nullopt},
        {"nothing at all", {}, {}, std::nullopt},
    };
    // The chunk boundaries are what most cases test. A character, a byte-order mark or an invalid
    // sequence is split across reads, so the buffer must carry undecoded bytes from one append
    // into the next and judge a line only once it is whole.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LineBuffer buffer;
        QStringList lines;
        for (const QByteArray &chunk : c.chunks)
            lines += buffer.append(chunk);
        EXPECT_EQ(lines, c.lines);
        // The second flush proves that flush also clears the buffer. In the "last line without
        // break" case the first flush gives "two" and the second gives nullopt.
        EXPECT_EQ(buffer.flush(), c.rest);
        EXPECT_EQ(buffer.flush(), std::nullopt);
    }
}

TEST(LineBuffer, KeepsOnlyTheUnfinishedLine)
{
    LineBuffer buffer;
    // 1 << 20 is 1048576 bytes of 'x' with no break anywhere, so this append must return no line.
    QByteArray flood(1 << 20, 'x');
    EXPECT_TRUE(buffer.append(flood).isEmpty());
    // The break finishes the whole 1048576-character line in one piece. "short" stays behind as
    // the rest that flush returns.
    const QStringList lines = buffer.append("\nshort");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.first().size(), flood.size());
    EXPECT_EQ(buffer.flush(), QStringLiteral("short"));
}
