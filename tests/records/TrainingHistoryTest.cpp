/*
 * Tests the training history, a JSON array of finished runs in the data folder that record writes,
 * load reads and plateauHint judges. The first group covers the write path. A run for a model
 * already present replaces that entry, and absent fields stay absent. An undecodable file or a
 * folder in the file's place is moved aside under an "unlesbar" suffix instead of being
 * overwritten, and a run that can't be stored leaves the file byte for byte as it was. The second
 * group covers the strict date format and the rules by which plateauHint counts trainings and
 * measures their gain.
 */
#include "records/TrainingHistory.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimeZone>

#include "RecordsTestSupport.h"

#include <cmath>
#include <limits>

using namespace Halvora;
using namespace Halvora::TrainingHistory;

namespace {

// Reads a named file from the records test-data folder, whose path RECORDS_TEST_DATA supplies at
// build time.
QByteArray fixture(const char *name)
{
    return HalvoraTest::readFile(QStringLiteral(RECORDS_TEST_DATA "/") + QString::fromUtf8(name));
}

// Noon UTC on the given day of one fixed month, so tests can order entries by day number alone.
QDateTime utc(int day, int hour = 12)
{
    return QDateTime(QDate(2025, 3, day), QTime(hour, 0), QTimeZone::utc());
}

// Only model, recordings and size are set; every optional measurement stays empty unless a test
// fills it in.
FinishedRun run(const char *model, qint64 recordings, ModelSize size = ModelSize::base)
{
    FinishedRun result;
    result.model = QString::fromUtf8(model);
    result.recordings = recordings;
    result.size = size;
    return result;
}

QStringList models(const QList<Entry> &entries)
{
    QStringList names;
    for (const Entry &entry : entries)
        names.append(entry.model);
    return names;
}

// Expected plateau wording. The placeholders take the best earlier value, the best value since and
// the gain, each with one decimal and a decimal comma.
const QString plateau = QStringLiteral(
    "Seit 5 Trainings mit jeweils neuen Aufnahmen keine spürbare Verbesserung mehr (bester Wert "
    "früher %1 %, seitdem %2 %; Gewinn %3 Punkte). Das Modell wirkt ausgereizt \u2013 weitere "
    "Aufnahmen bringen vermutlich wenig.");
// Suffix added when the runs used the base size, naming the next size up.
const QString largerModel = QStringLiteral(" Ein größeres Modell (small) könnte noch mehr herausholen.");

} // namespace

// Every path goes through dataPath, the same folder that historyFilePath resolves into, as the
// first test checks.
class TrainingHistoryTest : public DataFolderTest {
protected:
    QString historyFile() const { return dataPath(QStringLiteral("training-history.json")); }
    // AllEntries also matches a folder that was moved aside, and Hidden makes sure no set-aside
    // entry is skipped.
    QStringList asideFiles() const
    {
        return QDir(dataPath(QString())).entryList({QStringLiteral("training-history.json.unlesbar-*")},
                                                    QDir::AllEntries | QDir::Hidden);
    }
    // A file that isn't a JSON array yields an empty array here, because fromJson then gives a
    // null or non-array document.
    QJsonArray storedArray() const
    {
        return QJsonDocument::fromJson(HalvoraTest::readFile(historyFile())).array();
    }
};

TEST_F(TrainingHistoryTest, FileLivesInTheDataFolder)
{
    EXPECT_EQ(historyFilePath(), historyFile());
}

TEST_F(TrainingHistoryTest, RecordIntoAMissingFileCreatesIt)
{
    FinishedRun first = run("Ilse-V1", 120);
    first.testListError = 12.5;
    first.sentences = 90;
    // One run can never produce a plateau hint, so record returns nothing. The extra 750 ms is
    // dropped on storing, which is why the loaded date equals utc(1) exactly.
    EXPECT_EQ(record(first, utc(1).addMSecs(750)), std::nullopt);

    const QByteArray stored = HalvoraTest::readFile(historyFile());
    EXPECT_FALSE(stored.contains('\n')); // compact
    const QJsonArray array = storedArray();
    ASSERT_EQ(array.size(), 1);
    const QJsonObject object = array.first().toObject();
    // QJsonObject::keys is sorted, so this checks the exact set of stored fields. Person is
    // derived from the model name, and unset measurements such as validationError are not written
    // at all.
    EXPECT_EQ(object.keys(), (QStringList{QStringLiteral("date"), QStringLiteral("model"),
                                          QStringLiteral("person"), QStringLiteral("recordings"),
                                          QStringLiteral("sentences"), QStringLiteral("size"),
                                          QStringLiteral("testListError")}));
    // Dates are stored in UTC with a Z suffix and whole seconds.
    EXPECT_EQ(object.value(QStringLiteral("date")).toString(), QStringLiteral("2025-03-01T12:00:00Z"));
    EXPECT_EQ(object.value(QStringLiteral("person")).toString(), QStringLiteral("ilse"));
    EXPECT_EQ(object.value(QStringLiteral("size")).toString(), QStringLiteral("base"));

    const QList<Entry> entries = load();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.first().date, utc(1));
    EXPECT_EQ(entries.first().testListError, 12.5);
    EXPECT_EQ(entries.first().validationError, std::nullopt);
}

TEST_F(TrainingHistoryTest, RecordingAModelAgainReplacesItsEntry)
{
    record(run("Bertold-V1", 100), utc(1));
    record(run("Bertold-V2", 150), utc(2));
    // A second run for an existing model replaces that model's entry instead of appending one, so
    // the list stays at two and takes the later date and count.
    record(run("Bertold-V2", 160), utc(3));
    const QList<Entry> entries = load();
    EXPECT_EQ(models(entries), (QStringList{QStringLiteral("Bertold-V1"), QStringLiteral("Bertold-V2")}));
    EXPECT_EQ(entries.last().date, utc(3));
    EXPECT_EQ(entries.last().recordings, 160);
}

TEST_F(TrainingHistoryTest, AbsentFieldsStayAbsentWhenWrittenBack)
{
    // The entry has no size and a JSON null for trainMinutes. Both load as std::nullopt, and
    // sizeOrTiny falls back to "tiny" when no size is stored.
    HalvoraTest::writeFile(historyFile(),
                           R"([{"model":"Ilse-V1","person":"ilse","date":"2025-01-05T10:00:00Z","recordings":120,"trainMinutes":null}])");
    const QList<Entry> loaded = load();
    ASSERT_EQ(loaded.size(), 1);
    EXPECT_EQ(loaded.first().size, std::nullopt);
    EXPECT_EQ(loaded.first().sizeOrTiny(), QStringLiteral("tiny"));
    EXPECT_EQ(loaded.first().trainMinutes, std::nullopt);

    record(run("Ilse-V2", 200), utc(1));
    // Written back, the old entry keeps only its four present keys: the null is not kept as null
    // and no size is made up. The file decoded, so nothing is set aside.
    const QJsonObject old = storedArray().first().toObject();
    EXPECT_EQ(old.keys(), (QStringList{QStringLiteral("date"), QStringLiteral("model"),
                                       QStringLiteral("person"), QStringLiteral("recordings")}));
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(TrainingHistoryTest, PersonKey)
{
    // personKey drops a trailing "-V" plus number and lowercases the rest. A name without that
    // suffix is only lowercased, and inner hyphens and umlauts stay.
    EXPECT_EQ(personKey(QStringLiteral("Bertold-V3")), QStringLiteral("bertold"));
    EXPECT_EQ(personKey(QStringLiteral("Bertold")), QStringLiteral("bertold"));
    EXPECT_EQ(personKey(QStringLiteral("ILSE-V2")), QStringLiteral("ilse"));
    EXPECT_EQ(personKey(QStringLiteral("Jürgen-Mai-V1")), QStringLiteral("jürgen-mai"));
}

TEST_F(TrainingHistoryTest, LoadRejectsWholeFilesThatDontDecode)
{
    const QByteArray good = R"({"model":"Ilse-V1","person":"ilse","date":"2025-01-05T10:00:00Z","recordings":120})";
    struct Case {
        const char *name;
        QByteArray contents;
        int entries;
    };
    // One bad entry makes load return nothing for the whole file. An offset date is accepted.
    // Fractional seconds, a date without a zone, an impossible day, a wrong type for an optional
    // field or a non-object element all reject the file.
    const Case cases[] = {
        {"one good entry", "[" + good + "]", 1},
        {"offset date", R"([{"model":"a","person":"a","date":"2025-01-05T10:00:00+02:00","recordings":1}])", 1},
        {"object instead of array", good, 0},
        {"invalid JSON", "[" + good, 0},
        {"empty file", "", 0},
        {"missing recordings", R"([{"model":"a","person":"a","date":"2025-01-05T10:00:00Z"}])", 0},
        {"recordings as text", R"([{"model":"a","person":"a","date":"2025-01-05T10:00:00Z","recordings":"1"}])", 0},
        {"fractional recordings", R"([{"model":"a","person":"a","date":"2025-01-05T10:00:00Z","recordings":1.5}])", 0},
        {"fractional seconds", R"([{"model":"a","person":"a","date":"2025-01-05T10:00:00.5Z","recordings":1}])", 0},
        {"date without zone", R"([{"model":"a","person":"a","date":"2025-01-05T10:00:00","recordings":1}])", 0},
        {"impossible date", R"([{"model":"a","person":"a","date":"2025-02-30T10:00:00Z","recordings":1}])", 0},
        {"wrong optional type", R"([{"model":"a","person":"a","date":"2025-01-05T10:00:00Z","recordings":1,"size":5}])", 0},
        {"element is no object", "[" + good + ",3]", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HalvoraTest::writeFile(historyFile(), c.contents);
        EXPECT_EQ(load().size(), c.entries);
    }
    // A file that doesn't exist loads as an empty list too.
    QFile::remove(historyFile());
    EXPECT_TRUE(load().isEmpty());
}

TEST_F(TrainingHistoryTest, ABrokenEntryIsNeverLost)
{
    // Because the fixture holds one broken entry, load rejects the whole file, yet record must
    // still keep every entry it can read.
    const QByteArray original = fixture("history-with-broken-entry.json");
    HalvoraTest::writeFile(historyFile(), original);
    EXPECT_TRUE(load().isEmpty());

    // Recording into a file that load rejects first copies the original aside, then rewrites the
    // history from the readable entries plus the new run.
    record(run("Ilse-V3", 300), utc(1));

    // The whole original is kept beside the history, byte for byte.
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(HalvoraTest::readFile(dataPath(aside.first())), original);
    // The readable entries stay in the history, with the new run after them.
    const QList<Entry> entries = load();
    EXPECT_EQ(models(entries), (QStringList{QStringLiteral("Ilse-V1"), QStringLiteral("Bertold-V1"),
                                            QStringLiteral("Ilse-V3")}));
    EXPECT_EQ(entries.at(1).validationError, 14.25);

    // The next run finds an intact history and sets nothing more aside.
    record(run("Ilse-V4", 400), utc(2));
    // The rewritten history decodes, so the next record simply appends, and the single set-aside
    // copy stays the only one.
    EXPECT_EQ(asideFiles().size(), 1);
    EXPECT_EQ(load().size(), 4);
}

TEST_F(TrainingHistoryTest, AnUndecodableFileIsMovedAsideNotOverwritten)
{
    // Two undecodable shapes are tried: bytes that aren't JSON, and an object where an array
    // belongs. The previous round's copies are removed first, so each round must leave exactly
    // one.
    for (const QByteArray &contents : {QByteArray("not json at all"), QByteArray(R"({"model":"x"})")}) {
        SCOPED_TRACE(contents.constData());
        for (const QString &name : asideFiles())
            QFile::remove(dataPath(name));
        HalvoraTest::writeFile(historyFile(), contents);

        record(run("Ilse-V1", 100), utc(1));
        const QStringList aside = asideFiles();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(HalvoraTest::readFile(dataPath(aside.first())), contents);
        EXPECT_EQ(models(load()), QStringList{QStringLiteral("Ilse-V1")});
    }
}

TEST_F(TrainingHistoryTest, AFolderInPlaceOfTheFileIsMovedAside)
{
    // Writing a file inside the history's path turns that path into a folder. record must move the
    // whole folder aside with its contents and start a new history file.
    HalvoraTest::writeFile(historyFile() + QStringLiteral("/inside.txt"), "keep");
    record(run("Ilse-V1", 100), utc(1));
    const QStringList aside = asideFiles();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(HalvoraTest::readFile(dataPath(aside.first() + QStringLiteral("/inside.txt"))), "keep");
    EXPECT_EQ(load().size(), 1);
}

TEST_F(TrainingHistoryTest, NonFiniteValuesLeaveTheFileAsItWas)
{
    record(run("Ilse-V1", 100), utc(1));
    const QByteArray before = HalvoraTest::readFile(historyFile());

    // NaN and infinity have no JSON number form. record refuses such a run, leaves the stored
    // bytes unchanged and sets nothing aside.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        FinishedRun broken = run("Ilse-V2", 200);
        broken.trainMinutes = bad;
        record(broken, utc(2));
        EXPECT_EQ(HalvoraTest::readFile(historyFile()), before);
    }
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(TrainingHistoryTest, RecordReturnsTheHintFromTheListInMemory)
{
    // Six counted runs of one person and size with a flat test-list error; the case of the
    // model name doesn't matter, and a run of another size is left out.
    const char *names[] = {"Ilse-V1", "ILSE-V2", "Ilse-V3", "ilse-V4", "Ilse-V5"};
    // Errors fall by 0.05 from 10.0 to 9.8 while recordings grow by 100 each time. Five counted
    // runs are too few for a hint, so each record returns nothing.
    for (int i = 0; i < 5; ++i) {
        FinishedRun next = run(names[i], 100 * (i + 1));
        next.testListError = 10.0 - 0.05 * i;
        EXPECT_EQ(record(next, utc(i + 1)), std::nullopt);
    }
    // A run of the small size stays out of the base series, so its low error doesn't count as an
    // improvement there. Alone in its own size, it gets no hint either.
    FinishedRun other = run("Ilse-V6", 5000, ModelSize::small);
    other.testListError = 1.0;
    EXPECT_EQ(record(other, utc(6)), std::nullopt);

    FinishedRun last = run("Ilse-V7", 700);
    last.testListError = 9.7;
    last.validationError = std::numeric_limits<double>::infinity(); // not storable, still counted
    // This is the sixth base run. The best earlier value is 10.0, the best of the last five is
    // 9.7, and the gain of 0.3 is below 0.5, so a plateau is reported; base size adds the
    // larger-model suffix.
    EXPECT_EQ(record(last, utc(7)),
              plateau.arg(QStringLiteral("10,0"), QStringLiteral("9,7"), QStringLiteral("0,3")) + largerModel);
    // Seven runs were recorded but only six are stored: the run with an infinite value was never
    // written, yet the hint above was computed from the list that included it.
    EXPECT_EQ(load().size(), 6);

    FinishedRun small = run("Ilse-V8", 9000, ModelSize::small);
    small.testListError = 1.0;
    // Only two small runs exist now, far fewer than six counted trainings, so there is no hint.
    EXPECT_EQ(record(small, utc(8)), std::nullopt);
}

TEST(TrainingHistorySort, StableByDate)
{
    QList<Entry> entries;
    const std::pair<const char *, int> rows[] = {{"c", 3}, {"a1", 1}, {"b1", 2}, {"a2", 1}, {"b2", 2}};
    for (const auto &[model, day] : rows) {
        Entry entry;
        entry.model = QString::fromUtf8(model);
        entry.date = utc(day);
        entries.append(entry);
    }
    // Entries on the same day keep their input order: a1 before a2, and b1 before b2.
    sortByDate(entries);
    EXPECT_EQ(models(entries), (QStringList{QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("b1"),
                                            QStringLiteral("b2"), QStringLiteral("c")}));
}

TEST(TrainingHistoryDates, FormatAndParse)
{
    const QDateTime east(QDate(2025, 3, 1), QTime(0, 30, 5), QTimeZone(7200));
    // 00:30:05 at +02:00 becomes 22:30:05 on the previous day, written with a Z.
    EXPECT_EQ(formatDate(east), QStringLiteral("2025-02-28T22:30:05Z"));
    // parseDate accepts a numeric offset or Z, and both strings name the same instant as east.
    // QDateTime equality compares instants.
    EXPECT_EQ(parseDate(QStringLiteral("2025-03-01T00:30:05+02:00")), east);
    EXPECT_EQ(parseDate(QStringLiteral("2025-02-28T22:30:05Z")), east);
    // Fractional seconds, a space in place of T, and hour 25 are all refused.
    EXPECT_EQ(parseDate(QStringLiteral("2025-02-28T22:30:05.000Z")), std::nullopt);
    EXPECT_EQ(parseDate(QStringLiteral("2025-02-28 22:30:05Z")), std::nullopt);
    EXPECT_EQ(parseDate(QStringLiteral("2025-02-28T25:30:05Z")), std::nullopt);
}

TEST(TrainingHistoryDates, EveryOffsetUpToADayCounts)
{
    const QDateTime midnight(QDate(2025, 3, 1), QTime(0, 0), Qt::UTC);
    // Offsets up to ±23:59 are accepted, and each of these three strings names midnight UTC.
    EXPECT_EQ(parseDate(QStringLiteral("2025-03-01T23:59:00+23:59")), midnight);
    EXPECT_EQ(parseDate(QStringLiteral("2025-02-28T00:01:00-23:59")), midnight);
    EXPECT_EQ(parseDate(QStringLiteral("2025-03-01T15:00:00+15:00")), midnight);
}

// Such a date would be written back as "-0001-…" or "10000-…" and make the file unreadable.
TEST(TrainingHistoryDates, DatesOutsideFourDigitYearsAreRefused)
{
    // Converted to UTC, these two fall before year one or after 9999. The loop's dates stay inside
    // that range and must survive formatDate followed by parseDate unchanged.
    EXPECT_EQ(parseDate(QStringLiteral("0001-01-01T00:30:00+01:00")), std::nullopt);
    EXPECT_EQ(parseDate(QStringLiteral("9999-12-31T23:30:00-01:00")), std::nullopt);
    for (const char *text : {"0001-01-01T00:30:00-01:00", "9999-12-31T23:30:00+01:00", "0001-01-01T00:00:00Z"}) {
        SCOPED_TRACE(text);
        const std::optional<QDateTime> date = parseDate(QString::fromLatin1(text));
        ASSERT_TRUE(date);
        EXPECT_EQ(parseDate(formatDate(*date)), date);
    }
}

// --- plateau hint ---

namespace {

// Builds one person's entries, one per day, with model names numbered from V1. QList::value gives
// an empty optional past the end, so a shorter error list leaves the later entries without a
// value.
QList<Entry> series(const QList<qint64> &recordings, const QList<std::optional<double>> &testList,
                    const QList<std::optional<double>> &validation = {})
{
    QList<Entry> entries;
    for (qsizetype i = 0; i < recordings.size(); ++i) {
        Entry entry;
        entry.model = QStringLiteral("Ilse-V%1").arg(i + 1);
        entry.person = QStringLiteral("ilse");
        entry.date = utc(int(i) + 1);
        entry.recordings = recordings.at(i);
        entry.testListError = testList.value(i);
        entry.validationError = validation.value(i);
        entries.append(entry);
    }
    return entries;
}

// Every step adds 100 recordings, enough growth for each training to count.
const QList<qint64> growing{100, 200, 300, 400, 500, 600};

} // namespace

TEST(PlateauHint, Cases)
{
    // Marks a gap in an error series.
    const std::optional<double> none;
    // A training counts only if its recordings grew enough over the last counted one, and the
    // values of uncounted entries are ignored. In the seventh-entry case, 120 isn't counted, so
    // its error of 1 never shows, while 140 is 40 above 100 and counts as the sixth. With 139
    // there are only five.
    struct Case {
        const char *name;
        QList<Entry> entries;
        std::optional<QString> hint;
    };
    // A hint needs a gain below 0.5, where gain is the best earlier value minus the best of the
    // last five counted. So 10.0 − 9.6 gives a hint and 10.0 − 9.5 doesn't. A negative gain is
    // shown as 0,0, and 12.35 prints as 12,3 because the stored double lies just below it.
    const Case cases[] = {
        {"five counted trainings are too few",
         series({100, 200, 300, 400, 500}, {10, 10, 10, 10, 10}), std::nullopt},
        {"gain 0.4", series(growing, {10.0, 9.8, 9.6, 9.9, 9.7, 9.9}),
         plateau.arg(QStringLiteral("10,0"), QStringLiteral("9,6"), QStringLiteral("0,4"))},
        {"gain exactly 0.5", series(growing, {10.0, 9.8, 9.5, 9.9, 9.7, 9.9}), std::nullopt},
        {"small growth counts as one training",
         series({100, 120, 139, 200, 300, 400, 500}, {10, 10, 10, 10, 10, 10, 10}), std::nullopt},
        {"the seventh entry makes six counted",
         series({100, 120, 140, 200, 300, 400, 500}, {10, 1, 10, 10, 10, 10, 10}),
         plateau.arg(QStringLiteral("10,0"), QStringLiteral("10,0"), QStringLiteral("0,0"))},
        {"a missing test-list value hands over to validation",
         series(growing, {10, 10, none, 10, 10, 10}, {8.0, 7.9, 7.9, 7.8, 7.7, 7.6}),
         plateau.arg(QStringLiteral("8,0"), QStringLiteral("7,6"), QStringLiteral("0,4"))},
        {"validation missing too", series(growing, {10, 10, none, 10, 10, 10}, {8, 8, 8, 8, 8}), std::nullopt},
        {"test list improved, validation did not",
         series(growing, {12, 11, 10.5, 10, 10.2, 10}, {8.0, 7.9, 7.9, 7.85, 7.8, 7.9}),
         plateau.arg(QStringLiteral("8,0"), QStringLiteral("7,8"), QStringLiteral("0,2"))},
        {"both improved", series(growing, {12, 11, 10, 10, 10, 10}, {8, 7, 7, 7, 7, 7}), std::nullopt},
        {"negative gain shows 0,0", series(growing, {9.0, 9.5, 9.8, 9.9, 9.6, 9.7}),
         plateau.arg(QStringLiteral("9,0"), QStringLiteral("9,5"), QStringLiteral("0,0"))},
        {"printf rounding of the stored value", series(growing, {12.35, 12.4, 12.5, 12.6, 12.7, 12.5}),
         plateau.arg(QStringLiteral("12,3"), QStringLiteral("12,4"), QStringLiteral("0,0"))},
        {"before takes the best of all earlier ones",
         series({100, 200, 300, 400, 500, 600, 700}, {9.0, 12, 11, 11, 11, 11, 11}),
         plateau.arg(QStringLiteral("9,0"), QStringLiteral("11,0"), QStringLiteral("0,0"))},
    };
    // With both series complete, a stalled validation series gives a hint even though the test
    // list gained 2 points. A gap in the test list hands over to validation, and a gap there too
    // means no hint. Passing false leaves out the larger-model suffix.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plateauHint(c.entries, false), c.hint);
    }
}

TEST(PlateauHint, GrowthThresholds)
{
    // The second training counts only with enough growth; without it five are counted.
    const std::pair<qint64, qint64> cases[] = {
        {100, 139}, {100, 140}, {800, 839}, {800, 840}, {801, 841}, {801, 842}, {1234, 1295}, {1234, 1296},
    };
    for (const auto &[first, second] : cases) {
        SCOPED_TRACE(std::to_string(first) + " then " + std::to_string(second));
        // The needed growth is the larger of 40 and 5 % of the earlier count, rounded up. So 100
        // needs 40, 800 needs 40, 801 needs 41 (841 fails, 842 passes), and 1234 needs 62 (1295
        // fails, 1296 passes).
        const bool counts = second - first >= std::max<qint64>(40, qint64(std::ceil(first * 0.05)));
        // The later entries grow by 10000 each, so whether six trainings count depends only on the
        // second one.
        const QList<Entry> entries = series({first, second, 10000, 20000, 30000, 40000}, {9, 9, 9, 9, 9, 9});
        EXPECT_EQ(plateauHint(entries, false).has_value(), counts);
    }
    // Near the largest count nothing can grow further, and nothing overflows.
    const qint64 largest = std::numeric_limits<qint64>::max();
    // Each later entry lies only 10 above the one counted training, so one training counts, and
    // working out the threshold near the qint64 maximum must not overflow.
    EXPECT_EQ(plateauHint(series({largest - 10, largest, largest, largest, largest, largest}, {9, 9, 9, 9, 9, 9}), false),
              std::nullopt);
}

TEST(PlateauHint, BaseRunsProposeTheNextSizeUp)
{
    const QList<Entry> flat = series(growing, {10.0, 9.8, 9.6, 9.9, 9.7, 9.9});
    const QString hint = plateau.arg(QStringLiteral("10,0"), QStringLiteral("9,6"), QStringLiteral("0,4"));
    // With the flag set, the hint adds the suffix that names small, and it never names base
    // itself.
    EXPECT_EQ(plateauHint(flat, true), hint + largerModel);
    EXPECT_EQ(plateauHint(flat, false), hint);
    EXPECT_FALSE(plateauHint(flat, true)->contains(QStringLiteral("(base)")));
}
