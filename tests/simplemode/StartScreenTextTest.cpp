/*
 * Pins down the pure text and choice functions behind the start screen: number rounding, device
 * rows, folder and people details, model box lines, size tables, the recommendation sentence, and
 * the flags and choices of the size cards. Most tests are tables of cases, each run under a trace
 * of its name or value, so a failure names its case. Two helpers build devices and size inputs
 * with fixed phone and Mac memory, so each case only states the plan and devices it varies.
 */
#include "simplemode/StartScreenText.h"

#include "catalog/PhoneModels.h"

#include "TestSupport.h"

using namespace Halvora;
using namespace Halvora::SimpleStart;

namespace {

// The device key is the lowercased name; memory defaults to 6 and there is no chip unless given.
Device device(const QString &name, ModelSize suggested, std::optional<QString> chip = std::nullopt, double memory = 6)
{
    return Device{name.toLower(), name, std::move(chip), memory, suggested};
}

// Fixes phone memory at 6, Mac memory at 16, runBoth on and base chosen; tests override single
// fields after calling it.
SizeInputs inputs(QList<ModelSize> plan, QList<Device> devices = {})
{
    SizeInputs in;
    in.plan = std::move(plan);
    in.devices = std::move(devices);
    in.phoneMemoryGB = 6;
    in.phoneModel = QStringLiteral("iPhone14,4");
    in.macMemoryGiB = 16;
    in.runBoth = true;
    in.size = ModelSize::base;
    return in;
}

} // namespace

TEST(StartScreenText, WholeNumbersRoundHalvesAwayFromZero)
{
    // Halves round away from zero: 5.5 gives 6 and −2.5 gives −3, while 2.49 gives 2 and 15.99
    // gives 16.
    const std::pair<double, const char *> cases[] = {{5.5, "6"}, {15.99, "16"}, {2.49, "2"}, {0, "0"}, {-2.5, "-3"}};
    for (const auto &[value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(wholeNumber(value), QString::fromUtf8(text));
    }
    // macMemoryText rounds the same way, so 15.99 becomes "16 GB", with the unit words as a second
    // run.
    EXPECT_EQ(macMemoryText(15.99), (TextRuns{QStringLiteral("16 GB"), QStringLiteral(" Arbeitsspeicher")}));
}

TEST(StartScreenText, StartScreenDeviceNamesChipAndSize)
{
    struct Case {
        DeviceInfo info;
        double mac;
        Device expected;
    };
    // The suggested size depends on the device memory, the Mac memory and the chip: with 16 on the
    // Mac a 6-memory phone gets turbo, with 8 only small, and a 3-memory phone only base. Without
    // a model identifier the name falls back to "Gerät", there is no chip, and the chip places no
    // limit on the size.
    const Case cases[] = {
        {{QStringLiteral("a1"), 5.5, std::nullopt}, 16,
         {QStringLiteral("a1"), QStringLiteral("Gerät"), std::nullopt, 5.5, ModelSize::turbo}},
        {{QStringLiteral("p1"), 6, QStringLiteral("iPhone14,4")}, 16,
         {QStringLiteral("p1"), QStringLiteral("iPhone 13 mini"), QStringLiteral("A15"), 6, ModelSize::turbo}},
        {{QStringLiteral("p2"), 6, QStringLiteral("iPhone14,4")}, 8,
         {QStringLiteral("p2"), QStringLiteral("iPhone 13 mini"), QStringLiteral("A15"), 6, ModelSize::small}},
        {{QStringLiteral("p3"), 3, QStringLiteral("iPhone15,2")}, 16,
         {QStringLiteral("p3"), QStringLiteral("iPhone 14 Pro"), QStringLiteral("A16"), 3, ModelSize::base}},
        // An A14 phone can't run turbo, whatever its memory.
        {{QStringLiteral("p4"), 6, QStringLiteral("iPhone13,2")}, 32,
         {QStringLiteral("p4"), deviceModelName(QStringLiteral("iPhone13,2")), QStringLiteral("A14"), 6,
          ModelSize::small}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.info.id));
        EXPECT_EQ(startScreenDevice(c.info, c.mac), c.expected);
    }
}

TEST(StartScreenText, M1TabletsByTheirNumber)
{
    // Identifiers with number 13 map to a chip by the number after the comma: 4, 8 and 17 give M1
    // and 1 gives A14, while 12 gives whatever deviceChipName gives; a non-numeric or empty suffix
    // gives no chip.
    const std::pair<const char *, std::optional<QString>> cases[] = {
        {"iPad13,8", QStringLiteral("M1")},
        {"iPad13,4", QStringLiteral("M1")},
        {"iPad13,17", QStringLiteral("M1")},
        {"iPad13,1", QStringLiteral("A14")},
        {"iPad13,12", deviceChipName(QStringLiteral("iPad13,12"))},
        {"iPad13,x", std::nullopt},
        {"iPad13,", std::nullopt},
    };
    for (const auto &[identifier, chip] : cases) {
        SCOPED_TRACE(identifier);
        EXPECT_EQ(deviceChip(QString::fromLatin1(identifier)), chip);
    }
}

TEST(StartScreenText, DeviceRowTexts)
{
    // With a chip, the spec reads "Chip A15" followed by the rounded memory as a second run, so
    // 5.5 shows as 6.
    EXPECT_EQ(deviceSpecText(device(QStringLiteral("iPhone 13 mini"), ModelSize::turbo, QStringLiteral("A15"), 5.5)),
              (TextRuns{QStringLiteral("Chip A15"), QStringLiteral(" · 6 GB")}));
    // Without a chip, the rounded memory comes first and the second run is empty: 3.6 gives "4
    // GB".
    EXPECT_EQ(deviceSpecText(device(QStringLiteral("Gerät"), ModelSize::base, std::nullopt, 3.6)),
              (TextRuns{QStringLiteral("4 GB"), QString()}));

    // Each size has its own limit badge text, and only the turbo badge is green.
    const std::tuple<ModelSize, const char *, bool> badges[] = {
        {ModelSize::base, "bis Base", false}, {ModelSize::small, "bis Small", false}, {ModelSize::turbo, "bis Turbo", true}};
    for (const auto &[size, text, green] : badges) {
        SCOPED_TRACE(text);
        const Device d = device(QStringLiteral("iPhone"), size);
        EXPECT_EQ(deviceLimitText(d), QString::fromUtf8(text));
        EXPECT_EQ(deviceLimitIsGreen(d), green);
    }
    // A name with the tablet word in it gets the tablet symbol, and an unknown name like "Gerät"
    // gets the phone symbol.
    EXPECT_EQ(deviceSymbol(QStringLiteral("iPad mini (6. Generation)")), QStringLiteral("ipad"));
    EXPECT_EQ(deviceSymbol(QStringLiteral("Gerät")), QStringLiteral("iphone"));
}

TEST(StartScreenText, UnknownDeviceRows)
{
    // With no known devices and no codes there is one bare "Gerät" row, and with codes one "Gerät
    // <code>" row for each. With one known device and no codes there is none.
    EXPECT_EQ(unknownDeviceLabels(0, {}), QStringList{QStringLiteral("Gerät")});
    EXPECT_EQ(unknownDeviceLabels(0, {QStringLiteral("AB12")}), QStringList{QStringLiteral("Gerät AB12")});
    EXPECT_EQ(unknownDeviceLabels(1, {}), QStringList{});
    EXPECT_EQ(unknownDeviceLabels(2, {QStringLiteral("A"), QStringLiteral("B")}),
              (QStringList{QStringLiteral("Gerät A"), QStringLiteral("Gerät B")}));
}

TEST(StartScreenText, FolderDetails)
{
    const QString readable = QStringLiteral("iCloud Drive › Talvo");
    const QString path = QStringLiteral("/Users/ilse/Library/Mobile Documents/Talvo");
    struct Case {
        const char *name;
        std::optional<QString> readable;
        bool shared;
        bool hasSync;
        std::optional<QString> path;
        FolderDetails expected;
    };
    // A folder that isn't shared gets the "(nicht geteilt)" suffix, and without a path the folder
    // name serves as the tooltip. The first flag is set whenever a folder is given; the second
    // only for a shared folder that no phone syncs yet. With no folder there is no tooltip and the
    // only-on-this-Mac text is shown.
    const Case cases[] = {
        {"no folder", std::nullopt, true, false, std::nullopt,
         {QStringLiteral("keiner (nur auf diesem Mac)"), std::nullopt, std::nullopt, false, false}},
        {"shared without phones", readable, true, false, path, {readable, std::nullopt, path, true, true}},
        {"shared with phones", readable, true, true, path, {readable, std::nullopt, path, true, false}},
        {"not shared", readable, false, false, path,
         {readable, QStringLiteral("  (nicht geteilt)"), path, true, false}},
        {"name as tooltip", readable, true, true, std::nullopt,
         {readable, std::nullopt, QStringLiteral("Talvo"), true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(folderDetails(c.readable, c.shared, c.hasSync, c.path, QStringLiteral("Talvo")), c.expected);
    }
}

TEST(StartScreenText, PeopleDetails)
{
    // Zero people, one person and several people map to three different layouts.
    EXPECT_EQ(peopleDetails(0), PeopleDetails::none);
    EXPECT_EQ(peopleDetails(1), PeopleDetails::single);
    EXPECT_EQ(peopleDetails(3), PeopleDetails::choice);
    EXPECT_EQ(waitingDeviceLine(QStringLiteral("Bertold")),
              QStringLiteral("Bertold: noch keine Trainingsdaten. In der Talvo-App „Neue Trainingsdaten an den Mac "
                             "senden“ wählen."));
}

TEST(StartScreenText, ModelBoxLines)
{
    const QString ilse = QStringLiteral("Ilse");
    // One model with both counts, one without minutes and one without a recording count, so each
    // case can show which line drops out.
    const CurrentModel full{QStringLiteral("Ilse-V3"), 1234, 95.5};
    const CurrentModel noMinutes{QStringLiteral("Ilse-V3"), 1234, std::nullopt};
    const CurrentModel noRecordings{QStringLiteral("Ilse-V3"), std::nullopt, 12};
    struct Case {
        const char *name;
        std::optional<CurrentModel> model;
        std::optional<QString> fresh;
        QString modelName;
        QStringList lines;
    };
    // Without minutes the bracket goes, without a recording count the whole trained line goes,
    // without fresh data a nothing-new sentence appears, and an empty model name prints as a dash.
    // Trained counts are grouped (1234 as 1.234) and 95.5 minutes round to 96, while the
    // new-person line prints 1234 ungrouped.
    const Case cases[] = {
        {"new person", std::nullopt, std::nullopt, QStringLiteral("Ilse-V1"),
         {QStringLiteral("Für Ilse gibt es noch kein Modell. Es sind 1234 Aufnahmen da."),
          QStringLiteral("Das erste Modell bekommt den Namen Ilse-V1.")}},
        {"model and new data", full, QStringLiteral("12 neue Sätze und 80 neue Wörter"), QStringLiteral("Ilse-V4"),
         {QStringLiteral("Das aktuelle Modell von Ilse ist: Ilse-V3."),
          QStringLiteral("Im aktuellen Modell von Ilse wurden 1.234 Aufnahmen (96 Minuten) trainiert."),
          QStringLiteral("Seit dem letzten Modell hat Ilse 12 neue Sätze und 80 neue Wörter gesprochen."),
          QStringLiteral("Das nächste Modell bekommt den Namen Ilse-V4.")}},
        {"nothing new, no minutes", noMinutes, std::nullopt, QStringLiteral("Ilse-V4"),
         {QStringLiteral("Das aktuelle Modell von Ilse ist: Ilse-V3."),
          QStringLiteral("Im aktuellen Modell von Ilse wurden 1.234 Aufnahmen trainiert."),
          QStringLiteral("Seit dem letzten Modell ist nichts Neues dazugekommen. Ein neues Training ändert dann kaum "
                         "etwas."),
          QStringLiteral("Das nächste Modell bekommt den Namen Ilse-V4.")}},
        {"no recordings, no name", noRecordings, QStringLiteral("neue Aufnahmen"), QString(),
         {QStringLiteral("Das aktuelle Modell von Ilse ist: Ilse-V3."),
          QStringLiteral("Seit dem letzten Modell hat Ilse neue Aufnahmen gesprochen."),
          QStringLiteral("Das nächste Modell bekommt den Namen –.")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modelInfoLines(c.model, c.fresh, ilse, 1234, c.modelName), c.lines);
    }
    // An empty person name is inserted as it is.
    EXPECT_EQ(freshDataLine(std::nullopt, std::nullopt, QString(), 0),
              QStringLiteral("Für  gibt es noch kein Modell. Es sind 0 Aufnahmen da."));
}

TEST(StartScreenText, SizeTables)
{
    // Each size has a name, a duration text, a description and training hours of 1, 2 and 5; the
    // recommendation sentence adds these hours up.
    const std::tuple<ModelSize, const char *, const char *, const char *, int> rows[] = {
        {ModelSize::base, "Base", "meist unter einer Stunde", "Erkennt kurze Wörter gut. Läuft auf allen Geräten.", 1},
        {ModelSize::small, "Small", "etwa 2 Stunden", "Noch genauer, braucht mehr Speicher.", 2},
        {ModelSize::turbo, "Turbo", "etwa 5 Stunden, am besten über Nacht", "Am genauesten, braucht am meisten Speicher.",
         5},
    };
    for (const auto &[size, name, duration, description, hours] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sizeName(size), QString::fromUtf8(name));
        EXPECT_EQ(durationLine(size), QString::fromUtf8(duration));
        EXPECT_EQ(descriptionLine(size), QString::fromUtf8(description));
        EXPECT_EQ(trainingHours(size), hours);
    }
}

TEST(StartScreenText, RecommendationSentence)
{
    const Device phone = device(QStringLiteral("iPhone 13 mini"), ModelSize::small);
    const Device pad = device(QStringLiteral("iPad mini (6. Generation)"), ModelSize::base);
    // An empty plan with 8 on the Mac yields a single recommended size, small.
    SizeInputs single = inputs({});
    single.macMemoryGiB = 8; // small at most
    struct Case {
        const char *name;
        SizeInputs in;
        const char *text;
    };
    // With a plan, sizes are listed from largest to smallest, each with its devices, and the hours
    // add up: small 2 + base 1 = 3, and with turbo 5 + 2 + 1 = 8. A size that no device is
    // suggested leaves nothing after "für".
    const Case cases[] = {
        {"single size", single, "Daraus ergibt sich die Empfehlung: Small"},
        {"phone and tablet", inputs({ModelSize::base, ModelSize::small}, {phone, pad}),
         "Daraus ergibt sich die Empfehlung: Small für das iPhone, Base für das iPad. Beide werden nacheinander "
         "trainiert, zusammen etwa 3 Stunden."},
        {"three sizes", inputs({ModelSize::base, ModelSize::small, ModelSize::turbo}, {phone, pad}),
         "Daraus ergibt sich die Empfehlung: Turbo für , Small für das iPhone, Base für das iPad. Beide werden "
         "nacheinander trainiert, zusammen etwa 8 Stunden."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(recommendationText(c.in), QString::fromUtf8(c.text));
    }
}

TEST(StartScreenText, PlanPartKeepsRepeatsBadgeMergesThem)
{
    const Device phone = device(QStringLiteral("iPhone 13 mini"), ModelSize::small);
    const Device other = device(QStringLiteral("iPhone 14 Pro"), ModelSize::small);
    const Device pad = device(QStringLiteral("iPad Air"), ModelSize::small);
    const Device unknown = device(QStringLiteral("Gerät"), ModelSize::base);
    struct Case {
        const char *name;
        ModelSize size;
        QList<Device> devices;
        const char *part;
        std::optional<QString> badge;
    };
    // The sentence part names a device kind once per device and keeps their order, while the badge
    // names each kind once. A device of unknown model becomes "dein Gerät" or "Gerät", and a size
    // that no device gets ends in an empty part and no badge.
    const Case cases[] = {
        {"two phones", ModelSize::small, {phone, other}, "Small für das iPhone und das iPhone", QStringLiteral("iPhone")},
        {"phone and pad", ModelSize::small, {phone, pad, other}, "Small für das iPhone und das iPad und das iPhone",
         QStringLiteral("iPhone und iPad")},
        {"unknown model", ModelSize::base, {phone, unknown}, "Base für dein Gerät", QStringLiteral("Gerät")},
        {"nobody", ModelSize::turbo, {phone, unknown}, "Turbo für ", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planPart(c.size, c.devices), QString::fromUtf8(c.part));
        EXPECT_EQ(recommendedDevicesText(c.size, c.devices), c.badge);
    }
}

TEST(StartScreenText, BadgeDetailOnlyWithAPlan)
{
    const QList<Device> devices{device(QStringLiteral("iPhone 13 mini"), ModelSize::small),
                                device(QStringLiteral("iPad mini"), ModelSize::base)};
    // Without a plan there is no badge detail at all; with one, a size that has no devices gets a
    // single space rather than nothing.
    EXPECT_EQ(badgeDetail(ModelSize::small, inputs({}, devices)), std::nullopt);
    const SizeInputs plan = inputs({ModelSize::base, ModelSize::small}, devices);
    EXPECT_EQ(badgeDetail(ModelSize::small, plan), QStringLiteral("für iPhone"));
    EXPECT_EQ(badgeDetail(ModelSize::base, plan), QStringLiteral("für iPad"));
    EXPECT_EQ(badgeDetail(ModelSize::turbo, plan), QStringLiteral(" "));
}

TEST(StartScreenText, SizeFlags)
{
    const auto turboImpossible = [](ModelSize size) -> std::optional<QString> {
        if (size == ModelSize::turbo)
            return QStringLiteral("zu wenig Speicher");
        return std::nullopt;
    };
    SizeInputs single = inputs({});
    single.macMemoryGiB = 8;
    single.size = ModelSize::base;
    SizeInputs planBoth = inputs({ModelSize::base, ModelSize::small});
    SizeInputs planOff = planBoth;
    planOff.runBoth = false;
    planOff.size = ModelSize::turbo;
    SizeInputs chosenImpossible = single;
    chosenImpossible.size = ModelSize::turbo;
    chosenImpossible.reasonFor = turboImpossible;
    struct Case {
        const char *name;
        SizeInputs in;
        SizeFlags base, small, turbo;
    };
    // The three flags read as recommended, chosen and impossible, matching the status texts below.
    // With a single recommendation small is recommended and base chosen; with runBoth on every
    // planned size counts as chosen; with it off only the chosen size does; an impossible chosen
    // size is both chosen and impossible.
    const Case cases[] = {
        {"single: recommended small, chosen base", single, {false, true, false}, {true, false, false}, {}},
        {"plan, run both", planBoth, {true, true, false}, {true, true, false}, {}},
        {"plan, turbo chosen", planOff, {true, false, false}, {true, false, false}, {false, true, false}},
        {"impossible chosen size", chosenImpossible, {false, false, false}, {true, false, false}, {false, true, true}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sizeFlags(ModelSize::base, c.in), c.base);
        EXPECT_EQ(sizeFlags(ModelSize::small, c.in), c.small);
        EXPECT_EQ(sizeFlags(ModelSize::turbo, c.in), c.turbo);
    }
    // Impossible takes precedence over chosen in the status text, and a card that is only
    // recommended shows no status.
    EXPECT_EQ(sizeStatusText({false, true, true}), QStringLiteral("Nicht möglich"));
    EXPECT_EQ(sizeStatusText({false, true, false}), QStringLiteral("Ausgewählt"));
    EXPECT_EQ(sizeStatusText({true, false, false}), std::nullopt);
}

TEST(StartScreenText, ChoosingASizeEndsRunBoth)
{
    SizeInputs in = inputs({ModelSize::base, ModelSize::small});
    in.size = ModelSize::small;
    // Choosing any possible size, even the one already chosen, switches runBoth off.
    EXPECT_EQ(chooseSize(ModelSize::turbo, in), (SizeChoice{ModelSize::turbo, false}));
    EXPECT_EQ(chooseSize(ModelSize::small, in), (SizeChoice{ModelSize::small, false}));
    in.reasonFor = [](ModelSize size) -> std::optional<QString> {
        return size == ModelSize::turbo ? std::optional<QString>(QStringLiteral("nein")) : std::nullopt;
    };
    // A size refused by reasonFor leaves the choice as it was, runBoth included.
    EXPECT_EQ(chooseSize(ModelSize::turbo, in), (SizeChoice{ModelSize::small, true}));

    // The run-both option appears only with at least two planned sizes.
    EXPECT_FALSE(showsRunBothChoice({}));
    EXPECT_FALSE(showsRunBothChoice({ModelSize::small}));
    EXPECT_TRUE(showsRunBothChoice({ModelSize::base, ModelSize::small}));
    EXPECT_EQ(runBothSymbol(true), QStringLiteral("checkmark.circle.fill"));
    EXPECT_EQ(runBothSymbol(false), QStringLiteral("circle"));
}
