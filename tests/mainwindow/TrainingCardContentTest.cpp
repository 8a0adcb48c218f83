/*
 * Tests how the training card handles model sizes. It checks whether a size is possible for the
 * listed phones and the Mac, which size replaces an impossible choice, and how each size button
 * looks. It also checks the line naming impossible sizes, the storage sentence, and how
 * SizeSectionWatch reports which values changed between calls.
 */
#include "mainwindow/TrainingCardContent.h"

#include "TestSupport.h"

using namespace Halvora;

namespace {

const DeviceInfo iPhone13Mini{QStringLiteral("AB12"), 3.5, QStringLiteral("iPhone14,4")}; // A15: turbo runs
const DeviceInfo iPhone12{QStringLiteral("CD34"), 3.5, QStringLiteral("iPhone13,2")};     // too old for turbo
const DeviceInfo iPhone11{QStringLiteral("EF56"), 3.5, QStringLiteral("iPhone12,1")};     // too old as well

} // namespace

TEST(TrainingCardContent, ASizeIsPossibleAsSoonAsOnePhoneCanUseIt)
{
    // Asks unsupportedReason about turbo for one phone with a Mac memory of 32; an empty result
    // means turbo can run there.
    const auto turboOn = [](const DeviceInfo &device) {
        return unsupportedReason(ModelSize::turbo, device.memoryGB, device.model, 32);
    };
    // These asserts pin the phones to one that can run turbo and one that cannot, which the cases
    // below depend on.
    ASSERT_FALSE(turboOn(iPhone13Mini));
    ASSERT_TRUE(turboOn(iPhone12));
    struct Case {
        const char *name;
        SizeInputs inputs;
        std::optional<QString> reason;
    };
    // SizeInputs holds the found phones, the chosen phone's memory and model, and the Mac memory.
    // With no phone the reason comes from the Mac alone, and with one phone it is the reason for
    // the chosen phone's values. With several phones, any phone that can run the size clears the
    // reason. If none can, the first listed phone's reason is given, not the chosen one's.
    const Case cases[] = {
        {"nothing selected: only the Mac counts", {{}, std::nullopt, std::nullopt, 32}, std::nullopt},
        {"nothing selected, small Mac", {{}, std::nullopt, std::nullopt, 8},
         unsupportedReason(ModelSize::turbo, std::nullopt, std::nullopt, 8)},
        {"one phone decides by the chosen phone", {{iPhone12}, 3.5, QStringLiteral("iPhone13,2"), 32}, turboOn(iPhone12)},
        {"one of two phones can", {{iPhone13Mini, iPhone12}, 3.5, QStringLiteral("iPhone13,2"), 32}, std::nullopt},
        {"no phone can: the first one's reason", {{iPhone12, iPhone11}, 3.5, QStringLiteral("iPhone12,1"), 32},
         turboOn(iPhone12)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizeUnavailableReason(ModelSize::turbo, c.inputs), c.reason);
    }
}

TEST(TrainingCardContent, AnImpossibleSizeIsReplacedByTheRecommendation)
{
    const SizeInputs oldPhone{{iPhone12}, 3.5, QStringLiteral("iPhone13,2"), 32};
    // An impossible size is swapped for what recommendedModelSize gives for the chosen phone and
    // Mac. A size that runs gives nullopt, so the choice stays.
    EXPECT_EQ(replacementSize(ModelSize::turbo, oldPhone),
              recommendedModelSize(3.5, QStringLiteral("iPhone13,2"), 32).size);
    EXPECT_EQ(replacementSize(ModelSize::base, oldPhone), std::nullopt);
}

TEST(TrainingCardContent, SizeButtonsAndTheNotPossibleLine)
{
    const QString reason = QStringLiteral("Läuft nicht auf dem iPhone 12");
    struct Case {
        const char *name;
        ModelSize size;
        ModelSize chosen;
        ModelSize recommended;
        std::optional<QString> reason;
        bool running;
        SizeButtonFace face;
    };
    // In the expected faces the first flag is true only where the size is the recommendation and
    // has no reason. The second follows size equals chosen, and the third goes false when a reason
    // exists or a training runs. A reason takes the place of the size description.
    const Case cases[] = {
        {"chosen and recommended", ModelSize::small, ModelSize::small, ModelSize::small, std::nullopt, false,
         {QStringLiteral("Noch genauer (small)"), true, true, true, sizeDescription(ModelSize::small)}},
        {"other size", ModelSize::base, ModelSize::small, ModelSize::small, std::nullopt, false,
         {QStringLiteral("Klein (Base)"), false, false, true, sizeDescription(ModelSize::base)}},
        {"impossible recommendation is not marked", ModelSize::turbo, ModelSize::base, ModelSize::turbo, reason, false,
         {QStringLiteral("Am genauesten (Turbo)"), false, false, false, reason}},
        {"running keeps the tint", ModelSize::small, ModelSize::small, ModelSize::base, std::nullopt, true,
         {QStringLiteral("Noch genauer (small)"), false, true, false, sizeDescription(ModelSize::small)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizeButtonFace(c.size, c.chosen, c.recommended, c.reason, c.running), c.face);
    }
    // notPossibleLine takes one optional reason per size. Each size with a reason adds its button
    // title and the reason in parentheses; with no reason at all there is no line.
    EXPECT_EQ(notPossibleLine({std::nullopt, std::nullopt, std::nullopt}), std::nullopt);
    EXPECT_EQ(notPossibleLine({std::nullopt, QStringLiteral("A"), QStringLiteral("B")}),
              QStringLiteral("Nicht möglich: Noch genauer (small) (A) Am genauesten (Turbo) (B)"));
}

TEST(TrainingCardContent, StorageSentence)
{
    // Only an empty name falls back to the ellipsis. A blank name is put in as given, which leaves
    // three spaces in a row.
    EXPECT_EQ(storageSentence(QString()), QStringLiteral("Das neue Sprachmodell wird als … im Mac-Ordner gespeichert "
                                                         "und von Talvo automatisch auf dem iPhone erkannt."));
    EXPECT_EQ(storageSentence(QStringLiteral(" ")), QStringLiteral("Das neue Sprachmodell wird als   im Mac-Ordner "
                                                                   "gespeichert und von Talvo automatisch auf dem "
                                                                   "iPhone erkannt."));
    EXPECT_TRUE(storageSentence(QStringLiteral("Ilse-V4")).contains(QStringLiteral(" als Ilse-V4 im ")));
}

TEST(TrainingCardContent, TheSizeSectionReactsOnlyToChanges)
{
    using R = SizeSectionWatch::Reactions;
    // The first update only stores the values. A model size change sets only the first reaction,
    // and a collection change sets the second and third. A change of phone memory or phone model
    // sets only the second.
    SizeSectionWatch watch;
    SizeSectionWatch::Values values{ModelSize::base, QStringLiteral("ilse"), 6.0, QStringLiteral("iPhone14,4")};
    EXPECT_EQ(watch.update(values), R{}) << "the first value";
    EXPECT_EQ(watch.update(values), R{}) << "the same values";
    values.modelSize = ModelSize::small;
    EXPECT_EQ(watch.update(values), (R{true, false, false}));
    values.selectedCollection = QStringLiteral("jo");
    EXPECT_EQ(watch.update(values), (R{false, true, true}));
    values.phoneMemoryGB = 4.0;
    EXPECT_EQ(watch.update(values), (R{false, true, false}));
    values.phoneModel = std::nullopt;
    EXPECT_EQ(watch.update(values), (R{false, true, false}));
}
