/*
 * Checks that appLocale replaces the C and POSIX locales with German (de_DE) and passes every
 * other locale through. It also checks that a count under the C locale is grouped with a dot, as
 * German writes it.
 */
#include "platform/AppLocale.h"

#include <gtest/gtest.h>

using namespace Halvora;

TEST(AppLocale, TheCAndPosixLocalesGiveWayToGerman)
{
    struct Case {
        const char *system;
        const char *expected;
    };
    const Case cases[] = {
        {"C", "de_DE"},
        {"POSIX", "de_DE"},
        {"en_US", "en_US"},
        {"de_AT", "de_AT"},
        {"fr_FR", "fr_FR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(appLocale(QLocale(QString::fromLatin1(c.system))).name(), QString::fromLatin1(c.expected));
    }
}

TEST(AppLocale, CountsUnderTheCLocaleAreGroupedTheGermanWay)
{
    EXPECT_EQ(appLocale(QLocale::c()).toString(1051), QStringLiteral("1.051"));
}
