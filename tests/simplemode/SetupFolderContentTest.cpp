/*
 * Tests the pure functions that decide what the folder step of the setup shows: title and text,
 * the folder row, the no-folder block, the people block, an arrival hint and whether going on is
 * allowed. A case table sets the folder path, no-folder mode, an offered search, folder-elsewhere
 * and the people found on fresh Values, then compares every decision. Further tests cover how
 * found people are listed and how a person's detail line counts packages and recordings.
 */
#include "simplemode/SetupFolderContent.h"

#include "sharedfolder/FolderSearch.h"

#include "TestSupport.h"

using namespace Halvora;
using namespace Halvora::SimpleSetup;

namespace {

// Builds a person whose key is the lower-cased name and whose detail claims one package.
Person person(const QString &name, bool selected = false)
{
    return {name.toLower(), name, QStringLiteral("1 Paket"), selected};
}

} // namespace

TEST(SetupFolderContent, TheFolderPageFollowsFolderModeAndPeople)
{
    // Only its address matters to the cases: a non-null folderSearch marks a search as offered.
    FolderSearch search(QStringLiteral("/nowhere"), nullptr);
    struct Case {
        const char *name;
        std::optional<QString> path;
        bool noFolder;
        bool search;
        bool elsewhere;
        QList<Person> people;
        // Held by reference, so the text check can compare addresses: the searching title must go
        // with the searching text, and any other title with the empty text.
        const QString &title;
        FolderRow row;
        AirDropBlock airDrop;
        PeopleBlock peopleBlock;
        bool hint;
        bool next;
    };
    const QString path = QStringLiteral("iCloud Drive › Talvo");
    // With a path but no people, the title turns to the empty one. Going on is allowed exactly in
    // the cases that list people, and the arrival hint shows only in no-folder mode with nothing
    // arrived and a search offered.
    const Case cases[] = {
        {"nothing chosen", std::nullopt, false, false, false, {}, FolderTexts::searchingTitle, FolderRow::chooseFirst,
         AirDropBlock::offer, PeopleBlock::none, false, false},
        {"nothing chosen, search offered", std::nullopt, false, true, false, {}, FolderTexts::searchingTitle,
         FolderRow::search, AirDropBlock::offer, PeopleBlock::none, false, false},
        {"empty folder", path, false, true, false, {}, FolderTexts::emptyTitle, FolderRow::path, AirDropBlock::none,
         PeopleBlock::rescan, false, false},
        {"empty folder, phones elsewhere", path, false, true, true, {}, FolderTexts::emptyTitle, FolderRow::path,
         AirDropBlock::none, PeopleBlock::found, false, false},
        {"AirDrop, nothing arrived", std::nullopt, true, true, false, {}, FolderTexts::searchingTitle,
         FolderRow::search, AirDropBlock::active, PeopleBlock::rescan, true, false},
        {"AirDrop, one person", std::nullopt, true, false, false, {person(QStringLiteral("Ilse"))},
         FolderTexts::searchingTitle, FolderRow::chooseFirst, AirDropBlock::active, PeopleBlock::found, false, true},
        {"folder with people", path, false, true, false,
         {person(QStringLiteral("Ilse"), true), person(QStringLiteral("Bertold"))}, FolderTexts::searchingTitle,
         FolderRow::path, AirDropBlock::none, PeopleBlock::found, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Values values;
        values.step = Step::folder;
        values.folderPath = c.path;
        values.noFolderMode = c.noFolder;
        values.folderSearch = c.search ? &search : nullptr;
        values.folderElsewhere = c.elsewhere;
        values.people = c.people;
        EXPECT_EQ(folderPageTitle(values), c.title);
        EXPECT_EQ(folderPageText(values),
                  &c.title == &FolderTexts::searchingTitle ? FolderTexts::searchingText : FolderTexts::emptyText);
        EXPECT_EQ(folderRow(values), c.row);
        EXPECT_EQ(airDropBlock(values), c.airDrop);
        EXPECT_EQ(peopleBlock(values), c.peopleBlock);
        EXPECT_EQ(showsArrivalHint(values), c.hint);
        EXPECT_EQ(canGoOn(values), c.next);
    }
}

// One person gives a single row; two or more make a choice.
TEST(SetupFolderContent, OnePersonIsFoundSeveralAreAChoice)
{
    EXPECT_EQ(personRows({person(QStringLiteral("Ilse"))}), PersonRows::single);
    EXPECT_EQ(personRows({person(QStringLiteral("Ilse")), person(QStringLiteral("Bertold"))}), PersonRows::choice);
}

// Packages are always named, with the plural even for zero. Recordings are added only when there
// are any, with a dot as thousands separator and the same plural for one. setupPerson marks the
// person selected only when the given key matches.
TEST(SetupFolderContent, PersonDetailCountsPackagesAndRecordings)
{
    struct Case {
        qsizetype packages;
        qint64 samples;
        const char *detail;
    };
    const Case cases[] = {
        {1, 0, "1 Paket"},
        {8, 1051, "8 Pakete, 1.051 Aufnahmen"},
        {0, 0, "0 Pakete"},
        {2, 1, "2 Pakete, 1 Aufnahmen"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.detail);
        EXPECT_EQ(personDetail(c.packages, c.samples), QString::fromUtf8(c.detail));
    }

    Collection ilse;
    ilse.key = QStringLiteral("ilse");
    ilse.personName = QStringLiteral("Ilse");
    // Two default entries, which count only by their number.
    ilse.packages = {MireldbFile{}, MireldbFile{}};
    ilse.sampleCount = 1234;
    EXPECT_EQ(setupPerson(ilse, QStringLiteral("ilse")),
              (Person{QStringLiteral("ilse"), QStringLiteral("Ilse"), QStringLiteral("2 Pakete, 1.234 Aufnahmen"), true}));
    EXPECT_FALSE(setupPerson(ilse, QStringLiteral("bertold")).selected);
    EXPECT_FALSE(setupPerson(ilse, std::nullopt).selected);
}
