/*
 * Tests the rules for model names: sanitising, the byte limits, splitting a name into person and
 * version, choosing the next version, and proposing the next model name from the names on disk.
 * The pure functions are checked against tables. ModelNamesOnDisk writes finished or unfinished
 * work folders into the data folder and model folders into a shared folder, which knownModelNames
 * and nextModelName then read. A proposal must never reuse a name already taken, even one that
 * doesn't split back to the same person.
 */
#include "records/ModelFolders.h"

#include "RecordsTestSupport.h"

#include <limits>

using namespace Halvora;
using namespace Halvora::ModelFolders;

TEST(ModelNames, Sanitise)
{
    struct Case {
        const char16_t *raw;
        const char16_t *expected;
    };
    const Case cases[] = {
        {u"  Ilse Mai ", u"Ilse-Mai"},
        {u"a - b", u"a-b"},
        {u"Zoë", u"Zoë"},
        {u"Ilse/Bertold", u"Ilse-Bertold"},
        {u"-Ilse_", u"Ilse_"},
        {u"***", u"Modell"},
        {u"", u"Modell"},
        {u"   ", u"Modell"},
        {u"Jürgen Groß", u"Jürgen-Groß"},
        {u"ß", u"ß"},
        {u"Zoe\u0308", u"Zoe\u0308"},           // a combining diaeresis stays as it is
        {u"\u0301Ilse", u"\u0301Ilse"},         // even a leading mark
        {u"½", u"½"},                           // No: a number
        {u"Anna½ Jahr", u"Anna½-Jahr"},
        {u"Ⅻ", u"Ⅻ"},                           // Nl
        {u"Ilse\u0663", u"Ilse\u0663"},         // Nd outside ASCII
        {u"👍Ilse", u"Ilse"},
        {u"Ilse 👨\u200D👩\u200D👧", u"Ilse"}, // every scalar of the emoji, ZWJ too
        {u"Ilse❤\uFE0F", u"Ilse-\uFE0F"},       // the variation selector is a mark
        {u"\tIlse\r\n", u"Ilse"},
        {u"\u00A0Ilse\u2003\u0085", u"Ilse"},
        {u"\u200BIlse", u"Ilse"},               // a zero-width space is no Z* blank: "-", trimmed
        {u"Ilse\nMai", u"Ilse-Mai"},
        {u"a--b---c", u"a-b-c"},
        {u"__", u"__"},
        {u"_-_", u"_-_"},
        {u"Il\xD800se", u"Il-se"},              // a lone surrogate is no letter
        {u"Ilse.V3", u"Ilse-V3"},
    };
    for (const Case &c : cases) {
        const QString raw = QString::fromUtf16(c.raw);
        SCOPED_TRACE(raw.toStdString());
        EXPECT_EQ(sanitizedName(raw), QString::fromUtf16(c.expected));
    }
}

TEST(ModelNames, LongNamesAreShortenedToLeaveRoomForOurSuffixesKeepingTheirVersion)
{
    const QString umlauts = QStringLiteral("Mu\u0308ller").repeated(60); // decomposed: 8 bytes each
    const struct {
        QString raw;
        QString tail;
    } cases[] = {
        {QString(300, QLatin1Char('L')), QStringLiteral("L")},
        {QString(300, QLatin1Char('L')) + QStringLiteral("-V12"), QStringLiteral("L-V12")},
        {umlauts, QStringLiteral("Mu\u0308llerM")}, // the accent stays with its letter
        {QString(214, QLatin1Char('L')) + QStringLiteral(" Mai"), QStringLiteral("L")},
        {QString(214, QLatin1Char('a')), QStringLiteral("a")},
        {QString(120, QChar(0x00C4)), QStringLiteral("\u00C4")},
        {QStringLiteral("a") + QString(150, QChar(0x0301)), QStringLiteral("Modell")}, // one character, too long
        {QStringLiteral("Ilse") + QString(300, QLatin1Char('_')) + QStringLiteral("-V1"), QStringLiteral("_")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        const QString name = ModelFolders::sanitizedName(c.raw);
        // Every result fits within maxNameBytes, and sanitising it again changes nothing.
        EXPECT_LE(name.toUtf8().size(), ModelFolders::maxNameBytes);
        EXPECT_TRUE(name.endsWith(c.tail)) << name.right(8).toStdString();
        EXPECT_EQ(ModelFolders::sanitizedName(name), name);
        // The proposal is built from the very same name, so the person's models are found
        // under it.
        const QString next = ModelFolders::nextModelName(c.raw, std::nullopt);
        // Appending "-V1" to the cut name still fits, so the cut leaves room for the version
        // suffix.
        EXPECT_EQ(next, name + QStringLiteral("-V1"));
        EXPECT_LE(next.toUtf8().size(), ModelFolders::maxNameBytes);
        // The run keeps it as it is, unless the name is a model name itself and has used
        // the room of the version already.
        if (name.toUtf8().size() <= ModelFolders::maxNamePartBytes) {
            EXPECT_EQ(ModelFolders::sanitizedName(next), next);
        }
    }
}

TEST(ModelNames, ReplaceDisallowedScalar)
{
    EXPECT_EQ(replaceDisallowedScalar(U'a'), U'a');
    EXPECT_EQ(replaceDisallowedScalar(U'_'), U'_');
    // "." and an emoji become "-". A letter outside the Basic Multilingual Plane, the mathematical
    // bold A, stays.
    EXPECT_EQ(replaceDisallowedScalar(U'.'), U'-');
    EXPECT_EQ(replaceDisallowedScalar(U'\U0001F600'), U'-');
    EXPECT_EQ(replaceDisallowedScalar(U'\U0001D400'), U'\U0001D400'); // mathematical bold A
}

TEST(ModelNames, Split)
{
    struct Case {
        const char16_t *text;
        std::optional<std::pair<const char16_t *, qint64>> expected;
    };
    // The version follows "V" or "v", after "-", "_", a space, a run of these, or nothing. Leading
    // zeros parse, so "V03" gives 3. Only the last version splits off, and a name part must be
    // left. The digits must parse into qint64 and end the text, though one final line break is
    // allowed.
    const Case cases[] = {
        {u"Ilse-V3", {{u"Ilse", 3}}},
        {u"Ilse_v12", {{u"Ilse", 12}}},
        {u"Ilse V2", {{u"Ilse", 2}}},
        {u"IlseV2", {{u"Ilse", 2}}},
        {u"Ilse--V03", {{u"Ilse", 3}}},
        {u"Ilse - _V1", {{u"Ilse", 1}}},
        {u"Ilse-Mai-V2", {{u"Ilse-Mai", 2}}},
        {u"Ilse-V2-V3", {{u"Ilse-V2", 3}}},
        {u"Ilse Mai-V2", {{u"Ilse Mai", 2}}},
        {u"ILSE-v0", {{u"ILSE", 0}}},
        {u"Zoë-V1", {{u"Zoë", 1}}},
        {u".Ilse-V7", {{u".Ilse", 7}}},
        {u"Ilse-V9223372036854775807", {{u"Ilse", std::numeric_limits<qint64>::max()}}},
        {u"Ilse-V3\n", {{u"Ilse", 3}}}, // "$" also matches before a final line break
        {u"V3", std::nullopt},
        {u"-V3", std::nullopt},
        {u"Ilse-V", std::nullopt},
        {u"Ilse-V3.json", std::nullopt},
        {u"Ilse-V3 ", std::nullopt},
        {u"Ilse-V9223372036854775808", std::nullopt},
        {u"Ilse-V\u0663", std::nullopt},  // a non-ASCII digit matches but doesn't parse
        {u"Ilse-V1\u0663", std::nullopt},
        {u"Il\nse-V3", std::nullopt},
        {u"Ilse-V3\n\n", std::nullopt},
        {u"", std::nullopt},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const std::optional<NameVersion> split = splitNameVersion(text);
        ASSERT_EQ(split.has_value(), c.expected.has_value());
        if (split) {
            EXPECT_EQ(split->name, QString::fromUtf16(c.expected->first));
            EXPECT_EQ(split->version, c.expected->second);
        }
    }
}

TEST(ModelNames, NextVersion)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    struct Case {
        const char *name;
        QList<qint64> versions;
        qint64 expected;
    };
    // The result is one above the highest, compared as numbers. When the highest is the qint64
    // maximum, it is the smallest positive version not yet used: {max, 1, 2, 4} gives 3.
    const Case cases[] = {
        {"none", {}, 1},
        {"one above the highest", {1, 3, 2}, 4},
        {"numbers, not text", {9, 10}, 11},
        {"zero", {0}, 1},
        {"one below the largest", {largest - 1}, largest},
        // The largest has no successor: the first free version is proposed instead.
        {"largest alone", {largest}, 1},
        {"largest with a gap", {largest, 1, 2, 4}, 3},
        {"largest twice", {largest, largest, 1}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextVersion(c.versions), c.expected);
    }
}

class ModelNamesOnDisk : public DataFolderTest {
protected:
    QString shared() const { return path(QStringLiteral("shared")); }

    void addWorkModel(const QString &name, bool finished = true)
    {
        // A finished work model has model/model.safetensors; an unfinished one only an empty model
        // folder.
        const QString folder = dataPath(QStringLiteral("work/") + name);
        if (finished)
            HalvoraTest::writeFile(folder + QStringLiteral("/model/model.safetensors"), "w");
        else
            QDir().mkpath(folder + QStringLiteral("/model"));
    }
    void addSharedModel(const QString &person, const QString &name)
    {
        // Shared models are placed in the current layout, WhisperModelle/<person>/<name>.
        QDir().mkpath(shared() + QStringLiteral("/WhisperModelle/") + person + QLatin1Char('/') + name);
    }
};

TEST_F(ModelNamesOnDisk, KnownNamesCountFinishedWorkFoldersAndSharedModels)
{
    addWorkModel(QStringLiteral("Ilse-V1"));
    addWorkModel(QStringLiteral(".Ilse-V7"));
    addWorkModel(QStringLiteral("Ilse-V5"), false); // an unfinished training
    addSharedModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V1"));

    // With no shared folder only the work folders count. The unfinished Ilse-V5 is left out, while
    // the hidden ".Ilse-V7" is kept.
    QStringList work = knownModelNames(std::nullopt);
    work.sort();
    EXPECT_EQ(work, (QStringList{QStringLiteral(".Ilse-V7"), QStringLiteral("Ilse-V1")}));
    // A name in both places is listed twice.
    EXPECT_EQ(knownModelNames(shared()).count(QStringLiteral("Ilse-V1")), 2);
}

TEST_F(ModelNamesOnDisk, ProposesTheNextName)
{
    // With nothing on disk the proposal is V1.
    EXPECT_EQ(nextModelName(QStringLiteral("Ilse"), shared()), QStringLiteral("Ilse-V1"));

    addSharedModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V1"));
    addSharedModel(QStringLiteral("Ilse"), QStringLiteral("ilse-v3"));
    addSharedModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V2-alt"));
    addWorkModel(QStringLiteral("Ilse-V5"), false);
    // "ilse-v3" counts despite its case. "Ilse-V2-alt" doesn't split and the unfinished V5 isn't
    // known, so the highest is 3 and the proposal is V4.
    EXPECT_EQ(nextModelName(QStringLiteral("Ilse"), shared()), QStringLiteral("Ilse-V4"));
    // The proposal keeps the person's spelling as it was passed in.
    EXPECT_EQ(nextModelName(QStringLiteral("ilse"), shared()), QStringLiteral("ilse-V4"));

    addSharedModel(QStringLiteral("Ilse Mai"), QStringLiteral("Ilse Mai-V2"));
    // "Ilse Mai-V2" splits to "Ilse Mai", which doesn't match the sanitised "Ilse-Mai", so V1 is
    // proposed.
    EXPECT_EQ(nextModelName(QStringLiteral("Ilse Mai"), shared()), QStringLiteral("Ilse-Mai-V1"));

    addWorkModel(QStringLiteral("Bertold-V9"));
    addWorkModel(QStringLiteral("Bertold-V10"));
    // 10 is above 9 as a number, so V11 follows.
    EXPECT_EQ(nextModelName(QStringLiteral("Bertold"), std::nullopt), QStringLiteral("Bertold-V11"));

    addWorkModel(QStringLiteral("Modell-V2"));
    // " *** " sanitises to "Modell", so the existing Modell-V2 leads to V3.
    EXPECT_EQ(nextModelName(QStringLiteral(" *** "), std::nullopt), QStringLiteral("Modell-V3"));

    // Without a shared folder only the work folders count.
    EXPECT_EQ(nextModelName(QStringLiteral("Ilse"), std::nullopt), QStringLiteral("Ilse-V1"));
}

TEST_F(ModelNamesOnDisk, LargestVersionProposesAFreeOne)
{
    addSharedModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V9223372036854775807"));
    addSharedModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V1"));
    // The largest version has no successor, and the first free version, 2, is proposed.
    EXPECT_EQ(nextModelName(QStringLiteral("Ilse"), shared()), QStringLiteral("Ilse-V2"));
}

// "Ilse_-V1" splits to "Ilse" and "___-V1" to nothing, yet both are names in use.
TEST_F(ModelNamesOnDisk, NamesThatDoNotSplitBackAreNeverProposedAgain)
{
    addWorkModel(QStringLiteral("Ilse_-V1"));
    // The taken "Ilse_-V1" is passed over.
    EXPECT_EQ(nextModelName(QStringLiteral("Ilse_"), shared()), QStringLiteral("Ilse_-V2"));
    addSharedModel(QStringLiteral("Ilse_"), QStringLiteral("ilse_-v2"));
    // "ilse_-v2" is taken too, ignoring case, so V3 is proposed.
    EXPECT_EQ(nextModelName(QStringLiteral("Ilse_"), shared()), QStringLiteral("Ilse_-V3"));

    addWorkModel(QStringLiteral("___-V1"));
    addWorkModel(QStringLiteral("___-V2"));
    // Both "___" names are in use, so V3 is proposed.
    EXPECT_EQ(nextModelName(QStringLiteral("___"), std::nullopt), QStringLiteral("___-V3"));
}
