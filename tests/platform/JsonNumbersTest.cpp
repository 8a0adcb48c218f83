/*
 * Checks that Json::exactInteger accepts only JSON numbers whose value is an exact 64-bit integer.
 */
#include "platform/JsonNumbers.h"

#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Halvora;

TEST(JsonNumbers, ExactIntegersOnly)
{
    // 3.0 and 1e3 count because their values are whole. 9223372036854775808 is one past the qint64
    // maximum and fails, while its negative is the minimum and passes. Strings, booleans and null
    // give nothing.
    const struct {
        const char *json;
        std::optional<qint64> integer;
    } cases[] = {
        {"0", 0},
        {"-0", 0},
        {"42", 42},
        {"-7", -7},
        {"3.0", 3},
        {"1e3", 1000},
        {"9007199254740992", 9007199254740992},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt},
        {"1e300", std::nullopt},
        {"0.5", std::nullopt},
        {"\"3\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        // Each value is wrapped as member n of an object and read back from there.
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray("{\"n\": ") + c.json + "}");
        ASSERT_TRUE(document.isObject());
        EXPECT_EQ(Json::exactInteger(document.object().value(QStringLiteral("n"))), c.integer);
    }
}
