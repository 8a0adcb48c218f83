/*
 * Checks the stateless helpers that turn collections, export file names, import summaries and
 * training history into the values and German texts the main view shows. Most tests run one helper
 * over a table of cases built with the local helpers below and compare each result with the
 * expected one, with SCOPED_TRACE naming the failing case. The helpers keep no state, so the cases
 * need no fixture and run in any order.
 */
#include "app/MainViewData.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace Halvora;
using namespace Halvora::MainViewData;

namespace {

const QString dot = QStringLiteral(" · ");

// Sets the person name to the key, so the tests below tell collections apart only by key and
// device IDs.
Collection collection(const QString &key, const QStringList &devices = {})
{
    Collection c;
    c.key = key;
    c.personName = key;
    c.deviceIDs = devices;
    return c;
}

// Derives the entry's person from the model name through TrainingHistory::personKey, the same way
// a recorded run would carry it.
TrainingHistory::Entry historyEntry(const QString &model, const QDateTime &date, qint64 recordings,
                                    std::optional<double> minutes)
{
    TrainingHistory::Entry entry;
    entry.model = model;
    entry.person = TrainingHistory::personKey(model);
    entry.date = date;
    entry.recordings = recordings;
    entry.audioMinutes = minutes;
    return entry;
}

// Noon UTC on the given day of one fixed month, so history entries order by the day number alone.
QDateTime day(int d)
{
    return QDateTime(QDate(2024, 5, d), QTime(12, 0), Qt::UTC);
}

} // namespace

TEST(MainViewData, CollectionWithKeyComparesExactText)
{
    // Two collections share the key "ilse", and the expected result is the first one, which has no
    // devices. The case-sensitive miss on "Ilse", a null key and an empty list all give no result.
    const QList<Collection> collections{collection(QStringLiteral("ilse")), collection(QStringLiteral("bertold")),
                                        collection(QStringLiteral("ilse"), {QStringLiteral("AB12")})};
    EXPECT_EQ(collectionWithKey(collections, QStringLiteral("ilse"))->deviceIDs, QStringList{});
    EXPECT_FALSE(collectionWithKey(collections, QStringLiteral("Ilse")));
    EXPECT_FALSE(collectionWithKey(collections, std::nullopt));
    EXPECT_FALSE(collectionWithKey({}, QStringLiteral("ilse")));
}

TEST(MainViewData, DeviceIDsComeFromTheCollectionElseFromTheExportName)
{
    struct Case {
        const char *name;
        std::optional<Collection> selected;
        std::optional<QString> exportFile;
        QStringList ids;
    };
    // A selected collection's device IDs win even over an export name that carries another code.
    // Without a collection, the code is read from the third dash-separated part, keeping its case
    // ("Ab12"). That happens only when the name has the "ModellTraining" part and either a full
    // date-and-time stamp or no stamp at all. A date without the time, or no such part, gives no
    // IDs.
    const Case cases[] = {
        {"collection", collection(QStringLiteral("ilse"), {QStringLiteral("AB12"), QStringLiteral("CD34")}),
         QStringLiteral("/x/Talvo-Ilse-Ef56-ModellTraining.mireldb"), {QStringLiteral("AB12"), QStringLiteral("CD34")}},
        {"stamped export", std::nullopt, QStringLiteral("/x/Talvo-Ilse-Ab12-ModellTraining-20240501-183000.mireldb"),
         {QStringLiteral("Ab12")}},
        {"export without stamp", std::nullopt, QStringLiteral("/x/Talvo-Ilse-Ab12-ModellTraining.mireldb"),
         {QStringLiteral("Ab12")}},
        {"no export name", std::nullopt, QStringLiteral("/x/Talvo-Ilse-Ab12.mireldb"), {}},
        {"half a stamp", std::nullopt, QStringLiteral("/x/Talvo-Ilse-Ab12-ModellTraining-20240501.mireldb"), {}},
        {"nothing chosen", std::nullopt, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(currentDeviceIDs(c.selected, c.exportFile), c.ids);
    }
}

TEST(MainViewData, PersonDetailNamesModelRecordingsAndNews)
{
    struct Case {
        qint64 recordings;
        bool newData;
        std::optional<QString> model;
        QString detail;
    };
    // Counts use a dot between thousands (1234567 becomes "1.234.567"), and the recordings part is
    // left out when the count is zero. A missing model reads "noch kein Modell". The new-data flag
    // alone chooses the last clause.
    const Case cases[] = {
        {1234, false, QStringLiteral("Ilse-V3"), QStringLiteral("Ilse-V3 · 1.234 Aufnahmen · nichts Neues")},
        {0, false, std::nullopt, QStringLiteral("noch kein Modell · nichts Neues")},
        {0, true, QStringLiteral("Ilse-V1"), QStringLiteral("Ilse-V1 · neue Trainingsdaten da")},
        {999, true, std::nullopt, QStringLiteral("noch kein Modell · 999 Aufnahmen · neue Trainingsdaten da")},
        {1234567, false, QStringLiteral("Bo-V12"), QStringLiteral("Bo-V12 · 1.234.567 Aufnahmen · nichts Neues")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.detail.toStdString());
        EXPECT_EQ(personDetail(ImportSummary{c.recordings, c.newData}, c.model), c.detail);
    }
}

TEST(MainViewData, PeopleEntryIsCurrentOnlyWhenItsFolderIsOpenAndItsCollectionSelected)
{
    struct Case {
        const char *name;
        bool open;
        std::optional<QString> selected;
        bool current;
    };
    // The selection is compared with the lower-cased person name, so the key "Ilse" matches
    // nothing even while the folder is open.
    const Case cases[] = {
        {"open and selected", true, QStringLiteral("ilse"), true},
        {"open, other selected", true, QStringLiteral("bertold"), false},
        {"open, nothing selected", true, std::nullopt, false},
        {"selected elsewhere", false, QStringLiteral("ilse"), false},
        {"key not lower-cased", true, QStringLiteral("Ilse"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder path holds "/A/..", which the expected entry id has collapsed to
        // "/Mac/Talvo"; the readable path is passed through unchanged.
        PersonFacts facts{KnownPerson{QStringLiteral("Ilse"), QStringLiteral("/Mac/A/../Talvo"), {QStringLiteral("AB12")}},
                          ImportSummary{3, true},
                          QStringLiteral("Ilse-V2"),
                          day(3),
                          QStringLiteral("iCloud Drive › Talvo"),
                          c.open};
        const PeoplePicker::Entry entry = peopleEntry(facts, c.selected);
        // Only the current and open-folder flags vary between cases; hasNewData follows the import
        // summary's flag.
        EXPECT_EQ(entry, (PeoplePicker::Entry{QStringLiteral("ilse|/Mac/Talvo"), QStringLiteral("Ilse"),
                                              QStringLiteral("iCloud Drive › Talvo"),
                                              QStringLiteral("Ilse-V2 · 3 Aufnahmen · neue Trainingsdaten da"), true,
                                              c.current, c.open, day(3)}));
    }
}

TEST(MainViewData, BackLinkNamesTheOnlyOtherPersonOrTheList)
{
    const KnownPerson ilse{QStringLiteral("Ilse"), QStringLiteral("/a"), {}};
    const KnownPerson bertold{QStringLiteral("Bertold"), QStringLiteral("/b"), {}};
    // With no known person there is no link, with one the link names that person, and with two or
    // more it points to the list.
    EXPECT_EQ(backToPeopleLabel({}), std::nullopt);
    EXPECT_EQ(backToPeopleLabel({ilse}), QStringLiteral("Zurück zu Ilse"));
    EXPECT_EQ(backToPeopleLabel({ilse, bertold}), QStringLiteral("Zurück zur Profilliste"));

    // Either a recording or the new-data flag is enough for hasData to be true.
    EXPECT_FALSE(hasData(ImportSummary{0, false}));
    EXPECT_TRUE(hasData(ImportSummary{1, false}));
    EXPECT_TRUE(hasData(ImportSummary{0, true}));
}

TEST(MainViewData, FreshDataSaysTheNewPackagesCounts)
{
    const auto withNew = [](qint64 newCount) {
        Collection c = collection(QStringLiteral("ilse"));
        c.newPackageCount = newCount;
        return c;
    };
    struct Case {
        const char *name;
        std::optional<Collection> selected;
        std::optional<PackageStats> newStats;
        std::optional<QString> summary;
    };
    // No selection, or zero new packages, gives no summary even when stats exist. New packages
    // without stats give the generic "neue Aufnahmen". With stats, only the first two fields,
    // sentences and words, reach the text. Each noun is singular for exactly 1 and plural
    // otherwise, including 0 ("0 neue Sätze").
    const Case cases[] = {
        {"nothing selected", std::nullopt, PackageStats{1, 1, 0, 0, {}, {}}, std::nullopt},
        {"nothing new", withNew(0), std::nullopt, std::nullopt},
        {"no counts yet", withNew(1), std::nullopt, QStringLiteral("neue Aufnahmen")},
        // Singular forms agree with their nouns.
        {"one of each", withNew(1), PackageStats{1, 1, 2, 0, {}, {}}, QStringLiteral("1 neuer Satz und 1 neues Wort")},
        {"two packages", withNew(3), PackageStats{2, 5, 2, 1, {}, {}}, QStringLiteral("2 neue Sätze und 5 neue Wörter")},
        {"no sentence", withNew(1), PackageStats{0, 1, 0, 0, {}, {}}, QStringLiteral("0 neue Sätze und 1 neues Wort")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(freshDataSummary(c.selected, c.newStats), c.summary);
    }
}

TEST(MainViewData, CurrentModelIsTheHighestVersionOfThePerson)
{
    // The version-10 model appears under two spellings, and "ilse_v10" has two entries, one of
    // them without minutes.
    const QList<TrainingHistory::Entry> history{
        historyEntry(QStringLiteral("Ilse-V10"), day(9), 900, 90.0),
        historyEntry(QStringLiteral("ilse_v10"), day(8), 800, 80.0),
        historyEntry(QStringLiteral("ilse_v10"), day(2), 200, std::nullopt),
        historyEntry(QStringLiteral("Ilse-Maria-V1"), day(4), 40, 4.5),
    };
    struct Case {
        const char *name;
        QString person;
        QStringList known;
        std::optional<SimpleStart::CurrentModel> model;
    };
    // As the cases show, the person's name matches case-insensitively, with its space standing for
    // a dash, and the version may follow a dash, underscore or space. History counts are taken
    // only from entries with exactly the chosen name, so "ilse-maria V1" gets none. Another
    // person's name, a longer name sharing the prefix ("Ilsemarie"), a missing name part and a
    // missing number all give no model.
    const Case cases[] = {
        // The first of the highest; its oldest history entry, which has no minutes.
        {"first of equal versions", QStringLiteral("Ilse"),
         {QStringLiteral("Ilse-V2"), QStringLiteral("ilse_v10"), QStringLiteral("Ilse-V10")},
         SimpleStart::CurrentModel{QStringLiteral("ilse_v10"), 200, std::nullopt}},
        {"name sanitised", QStringLiteral("Ilse Maria"), {QStringLiteral("ilse-maria V1"), QStringLiteral("Ilse-V3")},
         SimpleStart::CurrentModel{QStringLiteral("ilse-maria V1"), std::nullopt, std::nullopt}},
        {"exact history name", QStringLiteral("Ilse Maria"), {QStringLiteral("Ilse-Maria-V1")},
         SimpleStart::CurrentModel{QStringLiteral("Ilse-Maria-V1"), 40, 4.5}},
        {"no history", QStringLiteral("Ilse"), {QStringLiteral("Ilse-V4")},
         SimpleStart::CurrentModel{QStringLiteral("Ilse-V4"), std::nullopt, std::nullopt}},
        {"other people's models", QStringLiteral("Ilse"), {QStringLiteral("Bertold-V3"), QStringLiteral("Ilsemarie-V2")}, std::nullopt},
        {"no name part or number", QStringLiteral("Ilse"), {QStringLiteral("V3"), QStringLiteral("Ilse"), QStringLiteral("Ilse-V")}, std::nullopt},
        {"nothing known", QStringLiteral("Ilse"), {}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(currentModel(c.person, c.known, history), c.model);
    }
}
