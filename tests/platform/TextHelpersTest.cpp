/*
 * Checks the Text trimming helpers. trimmedHorizontalSpace strips spaces, tabs and Unicode space
 * separators at both ends. trimmedWhitespace also strips line breaks, NEL and the line and
 * paragraph separators. trimmed takes any predicate, and isBlank accepts only horizontal space.
 */
#include "platform/TextHelpers.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(TextHelpers, TrimsHorizontalSpaceOrAllWhitespace)
{
    // The emoji case checks that a surrogate pair at the edge is kept whole. Zero-width space
    // survives both trims.
    const struct {
        const char *name;
        QString text;
        QString horizontal;
        QString whitespace;
    } cases[] = {
        {"tabs and no-break spaces", QStringLiteral("\t\u00a0 a b\u2003"), QStringLiteral("a b"), QStringLiteral("a b")},
        {"line breaks only go with all whitespace", QStringLiteral("\n a \r\n"), QStringLiteral("\n a \r\n"),
         QStringLiteral("a")},
        {"NEL and the Unicode separators", QStringLiteral("\u0085\u2028x\u2029\v\f"),
         QStringLiteral("\u0085\u2028x\u2029\v\f"), QStringLiteral("x")},
        {"zero-width space is no space", QStringLiteral("\u200bx"), QStringLiteral("\u200bx"), QStringLiteral("\u200bx")},
        {"an emoji at the edge stays", QStringLiteral(" 😀 "), QStringLiteral("😀"), QStringLiteral("😀")},
        {"only blanks", QStringLiteral(" \t "), QString(), QString()},
        {"empty", QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text::trimmedHorizontalSpace(c.text), c.horizontal);
        EXPECT_EQ(Text::trimmedWhitespace(c.text), c.whitespace);
    }
    EXPECT_EQ(Text::trimmed(QStringLiteral("--a-b--"), [](QChar c) { return c == QLatin1Char('-'); }),
              QStringLiteral("a-b"));
}

TEST(TextHelpers, BlankIsNothingButHorizontalSpace)
{
    EXPECT_TRUE(Text::isBlank(u""));
    EXPECT_TRUE(Text::isBlank(u" \t\u00a0\u3000"));
    EXPECT_FALSE(Text::isBlank(u" \n"));
    EXPECT_FALSE(Text::isBlank(u" x "));
}
