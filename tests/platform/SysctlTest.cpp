/*
 * Checks Sysctl answers computed from a Linux source that pairs a uname machine name with a
 * product-name file. hw.optional.arm64 reads 1 only for aarch64 or arm64, and hw.model is the
 * trimmed file text. Any other name, a blank or missing file, or asking for the wrong value type
 * gives nullopt.
 */
#include "platform/Sysctl.h"

#include "TestSupport.h"

#include <sys/utsname.h>

using namespace Halvora;
using HalvoraTest::writeFile;

namespace {

class SysctlTest : public HalvoraTest::TempDirTest {
protected:
    // Without productName the file is never written, so the source points at a path that doesn't
    // exist.
    Sysctl::LinuxSource source(const QString &machine, const QByteArray *productName = nullptr)
    {
        const QString file = path(QStringLiteral("product_name"));
        if (productName)
            writeFile(file, *productName);
        return {machine, file};
    }
};

} // namespace

TEST_F(SysctlTest, Arm64ExistsOnlyOnArmMachines)
{
    struct Case {
        const char *machine;
        std::optional<qint32> expected;
    };
    const Case cases[] = {
        {"aarch64", 1}, {"arm64", 1}, {"x86_64", std::nullopt}, {"armv7l", std::nullopt}, {"", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.machine);
        // armv7l and an empty machine name are both treated as not arm64.
        EXPECT_EQ(Sysctl::int32Value(QStringLiteral("hw.optional.arm64"), source(QString::fromLatin1(c.machine))),
                  c.expected);
    }
}

TEST_F(SysctlTest, UnknownNamesDoNotExist)
{
    const auto arm = source(QStringLiteral("aarch64"));
    EXPECT_EQ(Sysctl::int32Value(QStringLiteral("hw.optional.x86_64"), arm), std::nullopt);
    EXPECT_EQ(Sysctl::int32Value(QStringLiteral("hw.model"), arm), std::nullopt);
    EXPECT_EQ(Sysctl::stringValue(QStringLiteral("hw.optional.arm64"), arm), std::nullopt);
}

TEST_F(SysctlTest, ModelIsTheTrimmedProductName)
{
    const QByteArray name = "ThinkStation P3\n";
    EXPECT_EQ(Sysctl::stringValue(QStringLiteral("hw.model"), source(QStringLiteral("x86_64"), &name)),
              QStringLiteral("ThinkStation P3"));
}

TEST_F(SysctlTest, MissingOrBlankProductNameGivesNoModel)
{
    EXPECT_EQ(Sysctl::stringValue(QStringLiteral("hw.model"), source(QStringLiteral("x86_64"))), std::nullopt);
    const QByteArray blank = " \n";
    EXPECT_EQ(Sysctl::stringValue(QStringLiteral("hw.model"), source(QStringLiteral("x86_64"), &blank)),
              std::nullopt);
}

// Compares against the real uname result, so the expectation holds on any architecture the tests
// run on.
TEST(Sysctl, ThisMachineAnswersFromItsArchitecture)
{
    struct utsname names {};
    ASSERT_EQ(::uname(&names), 0);
    const QString machine = QString::fromLatin1(names.machine);
    EXPECT_EQ(Sysctl::systemLinuxSource().machine, machine);
    const bool arm = machine == QLatin1String("aarch64") || machine == QLatin1String("arm64");
    EXPECT_EQ(Sysctl::int32Value(QStringLiteral("hw.optional.arm64")), arm ? std::optional<qint32>(1) : std::nullopt);
}

