/*
 * Checks the German label of each RequirementStatus kind, that equality compares both the kind and
 * the text, and how a Requirement starts and signals changes. The Requirement tests drive its
 * asynchronous check and install results to completion with HalvoraTest::await. They watch
 * statusChanged with a QSignalSpy.
 */
#include "environment/Requirement.h"
#include "environment/RequirementStatus.h"

#include "SetupTestSupport.h"

#include <QSignalSpy>

using namespace Halvora;

// Pairs each status factory with its exact label. A failed status with empty text keeps the
// "Fehler: " prefix with its trailing blank. A waiting status puts the given title after "Wartet
// auf".
TEST(RequirementStatus, Labels)
{
    struct Case {
        RequirementStatus status;
        const char *label;
    };
    const Case cases[] = {
        {RequirementStatus::unknown(), "Noch nicht geprüft"},
        {RequirementStatus::checking(), "Wird geprüft …"},
        {RequirementStatus::missing(), "Fehlt noch"},
        {RequirementStatus::installing(), "Wird installiert …"},
        {RequirementStatus::ready(), "Bereit"},
        {RequirementStatus::failed(QStringLiteral("x")), "Fehler: x"},
        {RequirementStatus::failed(QString()), "Fehler: "},
        {RequirementStatus::waiting(QStringLiteral("Homebrew")), "Wartet auf Homebrew"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.status.label(), QString::fromUtf8(c.label));
    }
    // A default-constructed status has the same label as unknown().
    EXPECT_EQ(RequirementStatus().label(), QStringLiteral("Noch nicht geprüft"));
}

// The text counts as well as the kind. The comparison is case-sensitive, so "x" and "X" differ.
// The same text under failed and waiting also differs.
TEST(RequirementStatus, EqualityComparesCaseAndText)
{
    EXPECT_EQ(RequirementStatus::failed("x"), RequirementStatus::failed("x"));
    EXPECT_NE(RequirementStatus::failed("x"), RequirementStatus::failed("y"));
    EXPECT_NE(RequirementStatus::failed("x"), RequirementStatus::failed("X"));
    EXPECT_NE(RequirementStatus::failed("x"), RequirementStatus::waiting("x"));
    EXPECT_EQ(RequirementStatus::ready(), RequirementStatus::ready());
    EXPECT_NE(RequirementStatus::ready(), RequirementStatus::missing());
}

TEST(Requirement, StartsUnknownAndNotifiesOnlyOnChange)
{
    Requirement requirement(QStringLiteral("x"), QStringLiteral("X"), QString(), {}, QStringLiteral("hint"), {});
    EXPECT_EQ(requirement.status(), RequirementStatus::unknown());
    EXPECT_EQ(requirement.status().label(), QStringLiteral("Noch nicht geprüft"));

    // Only real changes emit. The repeated ready() adds nothing, which leaves 1. failed("a") adds
    // one and its repeat adds none. failed("b") differs only in text and still adds one, so the
    // count is 1 + 1 + 1 = 3.
    QSignalSpy spy(&requirement, &Requirement::statusChanged);
    requirement.setStatus(RequirementStatus::ready());
    requirement.setStatus(RequirementStatus::ready());
    EXPECT_EQ(spy.count(), 1);
    requirement.setStatus(RequirementStatus::failed("a"));
    requirement.setStatus(RequirementStatus::failed("a"));
    requirement.setStatus(RequirementStatus::failed("b"));
    EXPECT_EQ(spy.count(), 3);
}

TEST(Requirement, MissingOperationsAnswerFalse)
{
    // The same arguments as above, but with an empty hint. The brace-initialized arguments are
    // left empty, and every query and operation then answers false.
    Requirement requirement(QStringLiteral("x"), QStringLiteral("X"), QString(), {}, QString(), {});
    EXPECT_FALSE(requirement.hasInstalledButBroken());
    EXPECT_FALSE(requirement.installedButBroken());
    EXPECT_FALSE(HalvoraTest::await(requirement.check()));
    EXPECT_FALSE(HalvoraTest::await(requirement.install([](const QString &) {})));
}
