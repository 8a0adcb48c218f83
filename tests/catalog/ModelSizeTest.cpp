/*
 * Checks the model size catalog through its free functions: each size's raw text, label, Hugging
 * Face id and quantization, why a size is refused for a given Mac and phone, the recommended size
 * with its sentence, the sizes offered when several phones disagree, the choice remembered in
 * settings, and the size read from a model folder's config.json. Every test walks a table of cases
 * under SCOPED_TRACE, so a failure names the case it came from.
 */
#include "catalog/ModelSize.h"
#include "platform/Settings.h"

#include <QSettings>

#include "TestSupport.h"

using namespace Halvora;

namespace {

// An absent phone model identifier, already of the optional type that the case tables hold.
std::optional<QString> none()
{
    return std::nullopt;
}

} // namespace

TEST(ModelSize, RawValuesLabelsAndIds)
{
    struct Case {
        ModelSize size;
        const char *raw;
        const char *label;
        const char *huggingFace;
        std::optional<int> bits;
    };
    // Only turbo is quantized, to 6 bits; base and small carry no bit count.
    const Case cases[] = {
        {ModelSize::base, "base", "Klein (Base)", "openai/whisper-base", std::nullopt},
        {ModelSize::small, "small", "Noch genauer (small)", "openai/whisper-small", std::nullopt},
        {ModelSize::turbo, "turbo", "Am genauesten (Turbo)", "openai/whisper-large-v3-turbo", 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(toString(c.size), QString::fromUtf8(c.raw));
        EXPECT_EQ(modelSizeFromString(QString::fromUtf8(c.raw)), c.size);
        EXPECT_EQ(label(c.size), QString::fromUtf8(c.label));
        EXPECT_EQ(huggingFaceID(c.size), QString::fromUtf8(c.huggingFace));
        EXPECT_EQ(quantizationBits(c.size), c.bits);
    }
    // Parsing is exact: the label's capital "Turbo" and a size the catalog lacks both give no
    // size.
    EXPECT_EQ(modelSizeFromString(QStringLiteral("Turbo")), std::nullopt);
    EXPECT_EQ(modelSizeFromString(QStringLiteral("tiny")), std::nullopt);
}

TEST(ModelSize, UnsupportedReasons)
{
    // The end of the chip message; the chip cases append it to the sentence that names the device.
    const QString tooOld = QStringLiteral(
        ": Der Chip ist zu alt (nötig ab A15, z. B. iPhone 13 oder iPad mini 6).");
    struct Case {
        const char *name;
        ModelSize size;
        std::optional<double> phone;
        std::optional<QString> model;
        double mac;
        std::optional<QString> reason;
    };
    // The Mac figure in the message is rounded half away from zero (7.4 gives 7, 14.5 gives 15).
    // The cut itself lets 7.5 pass the 8 GB floor of small but keeps 15.49 below turbo's 16 GB.
    // Phone memory is rounded half up (2.5 gives 3): base passes at 2.9 and fails at 2.3, small
    // fails at 2.9. The last two cases fix the order: Mac memory, then phone memory, then the
    // chip. Only turbo checks the chip, and it passes when no generation can be read.
    const Case cases[] = {
        {"small Mac, base", ModelSize::base, std::nullopt, none(), 7.4,
         QStringLiteral("Braucht mindestens 8 GB Arbeitsspeicher, dieser Mac hat 7 GB.")},
        {"small Mac, small", ModelSize::small, 6.0, none(), 7.4,
         QStringLiteral("Braucht mindestens 8 GB Arbeitsspeicher, dieser Mac hat 7 GB.")},
        {"small Mac, turbo", ModelSize::turbo, 6.0, none(), 7.4,
         QStringLiteral("Braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 7 GB.")},
        {"exactly 7.5 GiB", ModelSize::small, std::nullopt, none(), 7.5, std::nullopt},
        {"15.4 GiB, turbo", ModelSize::turbo, 8.0, QStringLiteral("iPhone16,1"), 15.4,
         QStringLiteral("Braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 15 GB.")},
        {"15.5 GiB rounds half up in the message", ModelSize::turbo, std::nullopt, none(), 15.49,
         QStringLiteral("Braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 15 GB.")},
        {"Mac memory rounds half away from zero", ModelSize::turbo, std::nullopt, none(), 14.5,
         QStringLiteral("Braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 15 GB.")},
        {"phone 2.9 GB, small", ModelSize::small, 2.9, none(), 16,
         QStringLiteral("Das iPhone hat 3 GB, nötig sind etwa 4 GB.")},
        {"phone 2.9 GB, base", ModelSize::base, 2.9, none(), 16, std::nullopt},
        {"phone 2.3 GB, base", ModelSize::base, 2.3, none(), 16,
         QStringLiteral("Das iPhone hat 2 GB, nötig sind etwa 3 GB.")},
        {"phone 2.5 GB rounds up", ModelSize::small, 2.5, none(), 16,
         QStringLiteral("Das iPhone hat 3 GB, nötig sind etwa 4 GB.")},
        {"phone 3.4 GB, turbo on an A15", ModelSize::turbo, 3.4, QStringLiteral("iPhone14,5"),
         16, std::nullopt},
        {"iPhone 12 is too old", ModelSize::turbo, 3.5, QStringLiteral("iPhone13,2"), 16,
         QStringLiteral("Läuft nicht auf dem iPhone 12") + tooOld},
        {"unnamed tablet names its identifier", ModelSize::turbo, 3.5,
         QStringLiteral("iPad13,1"), 16, QStringLiteral("Läuft nicht auf dem iPad13,1") + tooOld},
        {"M1 tablet runs turbo", ModelSize::turbo, 8.0, QStringLiteral("iPad13,8"), 16,
         std::nullopt},
        {"unreadable generation passes", ModelSize::turbo, 8.0, QStringLiteral("iPod9,1"), 16,
         std::nullopt},
        {"chip only matters for turbo", ModelSize::small, 3.5, QStringLiteral("iPhone10,1"), 16,
         std::nullopt},
        {"turbo without phone facts", ModelSize::turbo, std::nullopt, none(), 16, std::nullopt},
        {"memory test comes first", ModelSize::turbo, 1.0, QStringLiteral("iPhone10,1"), 8,
         QStringLiteral("Braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 8 GB.")},
        {"phone test before chip", ModelSize::turbo, 3.0, QStringLiteral("iPhone10,1"), 32,
         QStringLiteral("Das iPhone hat 3 GB, nötig sind etwa 4 GB.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(unsupportedReason(c.size, c.phone, c.model, c.mac), c.reason);
    }
}

TEST(ModelSize, Recommendations)
{
    const QString unknownPhone = QStringLiteral(
        ". Der Speicher des iPhones ist noch unbekannt; er wird mit dem nächsten Trainingspaket "
        "der neuen iPhone-App erkannt.");
    struct Case {
        const char *name;
        std::optional<double> phone;
        std::optional<QString> model;
        double mac;
        ModelSize size;
        QString sentence;
    };
    // Without phone memory, the sentence names only the Mac and ends in the unknown-phone note
    // instead of a full stop; with it, both figures are named. When nothing fits, as with 7.4 GiB,
    // base is still recommended, and a chip older than generation 14 stops the choice at small
    // even when the phone's memory is unknown.
    const Case cases[] = {
        {"nothing fits", std::nullopt, none(), 7.4, ModelSize::base,
         QStringLiteral("Empfohlen für diesen Mac (7 GB): Klein (Base)") + unknownPhone},
        // An unknown phone memory leaves the choice to the Mac and the chip; only the sentence
        // differs.
        {"unknown phone, big Mac", std::nullopt, none(), 32, ModelSize::turbo,
         QStringLiteral("Empfohlen für diesen Mac (32 GB): Am genauesten (Turbo)") + unknownPhone},
        {"unknown memory of a new phone", std::nullopt, QStringLiteral("iPhone16,1"), 32, ModelSize::turbo,
         QStringLiteral("Empfohlen für diesen Mac (32 GB): Am genauesten (Turbo)") + unknownPhone},
        {"unknown memory of an old chip", std::nullopt, QStringLiteral("iPhone13,2"), 32, ModelSize::small,
         QStringLiteral("Empfohlen für diesen Mac (32 GB): Noch genauer (small)") + unknownPhone},
        {"15.4 GiB stops at small", 8.0, QStringLiteral("iPhone16,1"), 15.4, ModelSize::small,
         QStringLiteral("Empfohlen für dieses iPhone (8 GB) und diesen Mac (15 GB): "
                        "Noch genauer (small).")},
        {"old chip", 3.5, QStringLiteral("iPhone13,2"), 16, ModelSize::small,
         QStringLiteral("Empfohlen für dieses iPhone (4 GB) und diesen Mac (16 GB): "
                        "Noch genauer (small).")},
        {"small phone", 2.9, none(), 16, ModelSize::base,
         QStringLiteral("Empfohlen für dieses iPhone (3 GB) und diesen Mac (16 GB): "
                        "Klein (Base).")},
        // The Mac's figure goes through "%.0f" alone (ties to even), the phone's is
        // rounded half up first.
        {"ties", 2.5, none(), 12.5, ModelSize::base,
         QStringLiteral("Empfohlen für dieses iPhone (3 GB) und diesen Mac (12 GB): "
                        "Klein (Base).")},
        {"7.5 GiB shows 8", std::nullopt, none(), 7.5, ModelSize::small,
         QStringLiteral("Empfohlen für diesen Mac (8 GB): Noch genauer (small)") + unknownPhone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ModelSizeRecommendation recommendation =
            recommendedModelSize(c.phone, c.model, c.mac);
        EXPECT_EQ(recommendation.size, c.size);
        EXPECT_EQ(recommendation.sentence, c.sentence);
    }
}

TEST(ModelSize, DeviceRecommendations)
{
    // On a 32 GiB Mac these phones lead to base, small and turbo; mid is held at small by its
    // older chip, not its memory.
    const PhoneHardware small{3.0, std::nullopt};
    const PhoneHardware mid{6.0, QStringLiteral("iPhone13,2")};
    const PhoneHardware big{8.0, QStringLiteral("iPhone16,1")};
    // The list stays empty while all phones agree on one size, which includes no phone or a single
    // one. Otherwise it holds each distinct size once, in the order base, small, turbo, whatever
    // order the phones come in.
    EXPECT_TRUE(deviceRecommendations({}, 32).isEmpty());
    EXPECT_TRUE(deviceRecommendations({small}, 32).isEmpty());
    EXPECT_TRUE(deviceRecommendations({mid, mid}, 32).isEmpty());
    EXPECT_EQ(deviceRecommendations({mid, small}, 32),
              (QList<ModelSize>{ModelSize::base, ModelSize::small}));
    EXPECT_EQ(deviceRecommendations({big, small, mid}, 32),
              (QList<ModelSize>{ModelSize::base, ModelSize::small, ModelSize::turbo}));
    // On a Mac that only takes small, the two larger phones agree.
    EXPECT_TRUE(deviceRecommendations({big, mid}, 15).isEmpty());
}

TEST(ModelSize, RemembersTheChoice)
{
    // A temporary settings store; with no choice stored yet, loading gives base.
    const auto settings = Settings::temporary();
    EXPECT_EQ(loadCurrentModelSize(*settings), ModelSize::base);

    saveCurrentModelSize(*settings, ModelSize::turbo);
    // Syncing lets the INI file be read back directly, showing the size stored as its raw text
    // under ModelSize.current.
    settings->sync();
    const QSettings store(settings->fileName(), QSettings::IniFormat);
    EXPECT_EQ(store.value(QStringLiteral("ModelSize.current")).toString(), QStringLiteral("turbo"));
    EXPECT_EQ(loadCurrentModelSize(*settings), ModelSize::turbo);

    // Any stored text that is not an exact raw value, a wrongly cased one among them, loads as
    // base.
    const std::pair<const char *, ModelSize> stored[] = {
        {"small", ModelSize::small}, {"turbo", ModelSize::turbo}, {"Turbo", ModelSize::base},
        {"tiny", ModelSize::base},   {"", ModelSize::base},
    };
    for (const auto &[raw, expected] : stored) {
        SCOPED_TRACE(raw);
        settings->setModelSize(QString::fromUtf8(raw));
        EXPECT_EQ(loadCurrentModelSize(*settings), expected);
    }
}

class ModelSizeConfig : public HalvoraTest::TempDirTest {};

TEST_F(ModelSizeConfig, ReadsDModel)
{
    struct Case {
        const char *json;
        std::optional<ModelSize> size;
    };
    // The d_model width picks the size: 512, 768 and 1280 give base, small and turbo, and 1280.0
    // counts as 1280. Any other width, a fraction, a quoted number, a missing key, a top-level
    // array or text that is not JSON gives no size.
    const Case cases[] = {
        {R"({"d_model": 512})", ModelSize::base},
        {R"({"d_model": 768, "other": 1})", ModelSize::small},
        {R"({"d_model": 1280})", ModelSize::turbo},
        {R"({"d_model": 1280.0})", ModelSize::turbo},
        {R"({"d_model": 1024})", std::nullopt},
        {R"({"d_model": "512"})", std::nullopt},
        {R"({"d_model": 512.5})", std::nullopt},
        {R"({})", std::nullopt},
        {R"([512])", std::nullopt},
        {R"(not json)", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        // Each case overwrites the same config.json, so each read sees only that case's text.
        HalvoraTest::writeFile(path(QStringLiteral("model/config.json")), c.json);
        EXPECT_EQ(modelSizeFromConfig(path(QStringLiteral("model"))), c.size);
    }
    // A folder without a config.json gives no size either.
    EXPECT_EQ(modelSizeFromConfig(path(QStringLiteral("missing"))), std::nullopt);
}
