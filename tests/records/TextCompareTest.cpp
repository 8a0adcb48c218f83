/*
 * Checks the plain-text ordering helpers. plainTextLess must treat the composed and decomposed
 * spellings of a letter as one text, compare by code point rather than by UTF-16 unit, and put
 * upper case before lower case. sortPlainText must keep texts that compare equal in the order they
 * were given.
 */
#include "records/TextCompare.h"

#include <gtest/gtest.h>

using namespace Halvora;

namespace {

TEST(TextCompareTest, PlainTextOrderIsTheCodePointOrderOfTheComposedForms)
{
    const QString composedOe = QStringLiteral("\u00D6zlem");
    const QString decomposedOe = QStringLiteral("O\u0308zlem"); // as file names often carry it
    struct Case {
        const char *name;
        QString a;
        QString b;
        bool less;
    };
    // Most pairs appear in both directions, so a comparison that said true both ways would fail.
    // Equal texts must give false either way, as a strict ordering requires.
    const Case cases[] = {
        {"decomposed Ö after Paul", decomposedOe, QStringLiteral("Paul"), false},
        {"Paul before decomposed Ö", QStringLiteral("Paul"), decomposedOe, true},
        {"composed Ö after Paul", composedOe, QStringLiteral("Paul"), false},
        {"both forms are one text", decomposedOe, composedOe, false},
        {"the other way round too", composedOe, decomposedOe, false},
        {"upper case first", QStringLiteral("Zoe"), QStringLiteral("anna"), true},
        {"a prefix first", QStringLiteral("Ilse"), QStringLiteral("Ilse Mai"), true},
        {"equal is not less", QStringLiteral("Ilse"), QStringLiteral("Ilse"), false},
        // UTF-16 units would put U+FF5E after the emoji's surrogates.
        {"an emoji after the BMP", QStringLiteral("\U0001F600"), QStringLiteral("\uFF5E"), false},
        {"the BMP before an emoji", QStringLiteral("\uFF5E"), QStringLiteral("\U0001F600"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plainTextLess(c.a, c.b), c.less);
    }
}

TEST(TextCompareTest, SortingKeepsEqualTextsInTheirOrder)
{
    const QString decomposed = QStringLiteral("O\u0308zlem");
    const QString composed = QStringLiteral("\u00D6zlem");
    QStringList names{decomposed, QStringLiteral("Paul"), composed, QStringLiteral("Anna")};
    sortPlainText(names);
    // The two spellings compare equal, so the stable sort keeps them in their input order. Both
    // land after "Paul" because U+00D6 lies above every ASCII letter.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Anna"), QStringLiteral("Paul"), decomposed, composed}));
}

} // namespace
