/*
 * Checks the device catalog: the size of its two lookup tables, the display name and chip found
 * for a device identifier, the generation number read from an identifier, and the strict decimal
 * parser.
 */
#include "catalog/PhoneModels.h"

#include "TestSupport.h"

using namespace Halvora;

TEST(PhoneModels, TablesHaveEveryEntry)
{
    // The exact counts make any entry lost from or added to either table fail here.
    EXPECT_EQ(deviceNameTable().size(), 39);
    EXPECT_EQ(chipByDeviceIdentifier().size(), 43);
    EXPECT_EQ(deviceNameTable().value(QStringLiteral("iPad8,11")),
              QStringLiteral("iPad Pro 12,9\u2033 (4. Generation)"));
}

TEST(PhoneModels, NamesAndChips)
{
    struct Case {
        const char *identifier;
        const char *name;
        const char *chip; // nullptr: none
    };
    // An identifier the table lacks falls back to its family name, and one with no known family
    // prefix, a lower-case one among them, falls back to "Gerät". The chip is absent for such
    // identifiers and for some listed ones, such as iPad13,12.
    const Case cases[] = {
        {"iPhone14,5", "iPhone 13", "A15"},
        {"iPad13,1", "iPad", "A14"},
        {"iPad13,8", "iPad", "M1"},
        {"iPad13,4", "iPad", "M1"},
        {"iPad13,11", "iPad", "M1"},
        {"iPad13,16", "iPad", "M1"},
        {"iPad13,17", "iPad", "M1"},
        {"iPad13,12", "iPad", nullptr},
        {"iPad13,18", "iPad", "A14"},
        {"iPhone18,1", "iPhone", nullptr},
        {"iPhone16,2", "iPhone 15 Pro Max", "A17 Pro"},
        {"iPhone17,5", "iPhone 16e", "A18"},
        {"iPad14,2", "iPad mini (6. Generation)", "A15"},
        {"iPad8,11", "iPad Pro 12,9\u2033 (4. Generation)", "A12Z"},
        {"iPod9,1", "Gerät", nullptr},
        {"", "Gerät", nullptr},
        {"iphone14,5", "Gerät", nullptr}, // prefixes are case-sensitive
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier);
        const QString identifier = QString::fromUtf8(c.identifier);
        EXPECT_EQ(deviceModelName(identifier), QString::fromUtf8(c.name));
        if (c.chip)
            EXPECT_EQ(deviceChipName(identifier), QString::fromUtf8(c.chip));
        else
            EXPECT_EQ(deviceChipName(identifier), std::nullopt);
    }
}

TEST(PhoneModels, DeviceGeneration)
{
    struct Case {
        const char *identifier;
        std::optional<qint64> generation;
    };
    // The generation is the number between the family prefix and the comma, except that the M1
    // identifiers, such as iPad13,8, report 14. A leading plus is accepted, as the parser allows
    // it. A missing comma or number, a blank, a non-digit, an overflowing number or an unknown
    // prefix gives none.
    const Case cases[] = {
        {"iPhone14,5", 14},
        {"iPhone13,2", 13},
        {"iPhone12,1", 12},
        {"iPad13,8", 14},
        {"iPad13,4", 14},
        {"iPad13,17", 14},
        {"iPad13,1", 13},
        {"iPad13,12", 13},
        {"iPad13,3", 13},
        {"iPad13,18", 13},
        {"iPad14,1", 14},
        {"iPad8,11", 8},
        {"iPhone+15,2", 15},
        {"iPod9,1", std::nullopt},
        {"iPhone", std::nullopt},
        {"iPhone14", std::nullopt},
        {"iPhone,1", std::nullopt},
        {"iPhoneX,1", std::nullopt},
        {"iPhone 14,5", std::nullopt},
        {"iPhone99999999999999999999,1", std::nullopt},
        {"Mac14,2", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(deviceGeneration(QString::fromUtf8(c.identifier)), c.generation);
    }
}

TEST(PhoneModels, ParseDecimalInteger)
{
    struct Case {
        const char16_t *text;
        std::optional<qint64> value;
    };
    // Only ASCII digits with an optional sign are read, over the full qint64 range. One past the
    // maximum, surrounding blanks, a decimal point, a lone sign and digits of other scripts give
    // none.
    const Case cases[] = {
        {u"0", 0},
        {u"007", 7},
        {u"+12", 12},
        {u"-3", -3},
        {u"9223372036854775807", Q_INT64_C(9223372036854775807)},
        {u"9223372036854775808", std::nullopt},
        {u"", std::nullopt},
        {u"+", std::nullopt},
        {u"-", std::nullopt},
        {u" 1", std::nullopt},
        {u"1 ", std::nullopt},
        {u"1.0", std::nullopt},
        {u"\u0663", std::nullopt}, // Arabic-Indic three
        {u"\uFF11", std::nullopt}, // fullwidth one
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(parseDecimalInteger(text), c.value);
    }
}
