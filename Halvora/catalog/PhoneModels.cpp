/*
 * Turns device identifiers such as "iPhone14,5" into display names, chip names and a generation
 * number. Two static tables, each built on first use, map identifiers to names and to chips. The
 * lookups fall back to generic names or to none. `parseDecimalInteger` is the strict parser behind
 * both the generation and the M1 check. `isM1Tablet` singles out part of the "iPad13," range,
 * whose identifiers read like the A14 entries of the same range.
 */
#include "PhoneModels.h"

#include <QList>

#include <charconv>
#include <utility>

namespace Halvora {

namespace {

// Tablets with an M1 although their identifier reads like an A14 iPad.
bool isM1Tablet(QStringView identifier)
{
    // Example: "iPad13,8" leaves "8", which is in 4–11, so it is an M1. "iPad13,18" leaves 18 and
    // stays with the A14 entries. Any non-digit after the comma makes it false.
    static constexpr QStringView prefix = u"iPad13,";
    if (!identifier.startsWith(prefix))
        return false;
    const std::optional<qint64> n = parseDecimalInteger(identifier.mid(prefix.size()));
    return n && ((*n >= 4 && *n <= 11) || (*n >= 16 && *n <= 17));
}

} // namespace

// Accepts one optional sign followed by ASCII digits only. Empty text, a lone sign, spaces, other
// digits and values outside qint64 all give none. Example: "+7" gives 7, "-12" gives -12, and
// "1e3" gives none.
std::optional<qint64> parseDecimalInteger(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    QByteArray ascii;
    ascii.reserve(text.size());
    qsizetype start = 0;
    if (text.front() == u'+' || text.front() == u'-') {
        // A '+' is dropped rather than copied, because `from_chars` on integers does not accept a
        // leading plus.
        if (text.front() == u'-')
            ascii.append('-');
        start = 1;
    }
    if (start == text.size())
        return std::nullopt;
    for (qsizetype i = start; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ascii.append(char(c));
    }
    qint64 value = 0;
    const char *end = ascii.constData() + ascii.size();
    const auto result = std::from_chars(ascii.constData(), end, value);
    // A digit string too long for qint64 fails here with an out-of-range error.
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    return value;
}

const QHash<QString, QString> &deviceNameTable()
{
    // The table is built once, on first call, and shared by every caller afterwards.
    static const QHash<QString, QString> table = [] {
        const std::pair<const char16_t *, const char16_t *> entries[] = {
            {u"iPhone10,1", u"iPhone 8"},
            {u"iPhone10,4", u"iPhone 8"},
            {u"iPhone10,2", u"iPhone 8 Plus"},
            {u"iPhone10,5", u"iPhone 8 Plus"},
            {u"iPhone10,3", u"iPhone X"},
            {u"iPhone10,6", u"iPhone X"},
            {u"iPhone11,2", u"iPhone XS"},
            {u"iPhone11,4", u"iPhone XS Max"},
            {u"iPhone11,6", u"iPhone XS Max"},
            {u"iPhone11,8", u"iPhone XR"},
            {u"iPhone12,1", u"iPhone 11"},
            {u"iPhone12,3", u"iPhone 11 Pro"},
            {u"iPhone12,5", u"iPhone 11 Pro Max"},
            {u"iPhone12,8", u"iPhone SE (2. Generation)"},
            {u"iPhone13,1", u"iPhone 12 mini"},
            {u"iPhone13,2", u"iPhone 12"},
            {u"iPhone13,3", u"iPhone 12 Pro"},
            {u"iPhone13,4", u"iPhone 12 Pro Max"},
            {u"iPhone14,4", u"iPhone 13 mini"},
            {u"iPhone14,5", u"iPhone 13"},
            {u"iPhone14,2", u"iPhone 13 Pro"},
            {u"iPhone14,3", u"iPhone 13 Pro Max"},
            {u"iPhone14,6", u"iPhone SE (3. Generation)"},
            {u"iPhone14,7", u"iPhone 14"},
            {u"iPhone14,8", u"iPhone 14 Plus"},
            {u"iPhone15,2", u"iPhone 14 Pro"},
            {u"iPhone15,3", u"iPhone 14 Pro Max"},
            {u"iPhone15,4", u"iPhone 15"},
            {u"iPhone15,5", u"iPhone 15 Plus"},
            {u"iPhone16,1", u"iPhone 15 Pro"},
            {u"iPhone16,2", u"iPhone 15 Pro Max"},
            {u"iPhone17,3", u"iPhone 16"},
            {u"iPhone17,4", u"iPhone 16 Plus"},
            {u"iPhone17,1", u"iPhone 16 Pro"},
            {u"iPhone17,2", u"iPhone 16 Pro Max"},
            {u"iPhone17,5", u"iPhone 16e"},
            {u"iPad8,11", u"iPad Pro 12,9\u2033 (4. Generation)"},
            {u"iPad14,1", u"iPad mini (6. Generation)"},
            {u"iPad14,2", u"iPad mini (6. Generation)"},
        };
        QHash<QString, QString> hash;
        // `insert` replaces the value on a repeated key, so a later entry would win.
        for (const auto &[identifier, name] : entries)
            hash.insert(QString::fromUtf16(identifier), QString::fromUtf16(name));
        return hash;
    }();
    return table;
}

const QHash<QString, QString> &chipByDeviceIdentifier()
{
    static const QHash<QString, QString> table = [] {
        // Written as chip to identifiers and flattened below into identifier to chip.
        const std::pair<const char16_t *, QList<const char16_t *>> chips[] = {
            {u"A11", {u"iPhone10,1", u"iPhone10,4", u"iPhone10,2", u"iPhone10,5", u"iPhone10,3",
                      u"iPhone10,6"}},
            {u"A12", {u"iPhone11,2", u"iPhone11,4", u"iPhone11,6", u"iPhone11,8"}},
            {u"A13", {u"iPhone12,1", u"iPhone12,3", u"iPhone12,5", u"iPhone12,8"}},
            {u"A14", {u"iPhone13,1", u"iPhone13,2", u"iPhone13,3", u"iPhone13,4", u"iPad13,1",
                      u"iPad13,2", u"iPad13,18", u"iPad13,19"}},
            {u"A15", {u"iPhone14,4", u"iPhone14,5", u"iPhone14,2", u"iPhone14,3", u"iPhone14,6",
                      u"iPhone14,7", u"iPhone14,8", u"iPad14,1", u"iPad14,2"}},
            {u"A16", {u"iPhone15,2", u"iPhone15,3", u"iPhone15,4", u"iPhone15,5"}},
            {u"A17 Pro", {u"iPhone16,1", u"iPhone16,2"}},
            {u"A18", {u"iPhone17,3", u"iPhone17,4", u"iPhone17,5"}},
            {u"A18 Pro", {u"iPhone17,1", u"iPhone17,2"}},
            {u"A12Z", {u"iPad8,11"}},
        };
        QHash<QString, QString> hash;
        for (const auto &[chip, identifiers] : chips) {
            for (const char16_t *identifier : identifiers)
                hash.insert(QString::fromUtf16(identifier), QString::fromUtf16(chip));
        }
        return hash;
    }();
    return table;
}

QString deviceModelName(const QString &identifier)
{
    // An exact table match wins. Otherwise the prefix gives a generic name, for example
    // "iPhone18,1" gives "iPhone", and anything else gives "Gerät".
    const auto found = deviceNameTable().constFind(identifier);
    if (found != deviceNameTable().constEnd())
        return *found;
    if (identifier.startsWith(u"iPad"))
        return QStringLiteral("iPad");
    if (identifier.startsWith(u"iPhone"))
        return QStringLiteral("iPhone");
    return QStringLiteral("Gerät");
}

std::optional<QString> deviceChipName(const QString &identifier)
{
    // The M1 range is tested before the table, which holds no entry for those identifiers. An
    // identifier that is unknown and outside that range gives none.
    if (isM1Tablet(identifier))
        return QStringLiteral("M1");
    const auto found = chipByDeviceIdentifier().constFind(identifier);
    if (found != chipByDeviceIdentifier().constEnd())
        return *found;
    return std::nullopt;
}

std::optional<qint64> deviceGeneration(QStringView identifier)
{
    // The generation is the number between the "iPhone" or "iPad" prefix and the first comma.
    // Example: for "iPhone14,5" the prefix length is 6 and the comma sits at 8, so "14" is parsed.
    qsizetype prefixLength = 0;
    if (identifier.startsWith(u"iPhone"))
        prefixLength = 6;
    else if (identifier.startsWith(u"iPad"))
        prefixLength = 4;
    else
        return std::nullopt;

    const qsizetype comma = identifier.indexOf(u',');
    // A missing comma (index -1) gives none. A comma right after the prefix leaves empty text,
    // which the parser also rejects.
    if (comma < prefixLength)
        return std::nullopt;
    const std::optional<qint64> generation =
        parseDecimalInteger(identifier.mid(prefixLength, comma - prefixLength));
    if (!generation)
        return std::nullopt;
    // M1 tablets report 14, so the turbo check in `unsupportedReason`, which refuses 13 and below,
    // lets them through.
    if (isM1Tablet(identifier))
        return 14;
    return generation;
}

} // namespace Halvora
