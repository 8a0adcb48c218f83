/*
 * Checks the value rules of the shared-folder records. MireldbFile identity depends on the path
 * alone; ArrivalNote, PackageStats and NewPerson compare every field; ArrivalNote kinds round-trip
 * through their raw names; KnownPerson ids are built from the name and the folder.
 */
#include "sharedfolder/SharedFolderRecords.h"

#include "TestSupport.h"

using namespace Halvora;

namespace {

// Size and date differ, but the same path makes the same id, so both count as one row.
TEST(SharedFolderRecordsTest, PackageFilesAreTheSameRowForTheSamePath)
{
    const MireldbFile a{QStringLiteral("/f/a.mireldb"), QStringLiteral("a"), 1.5, QDateTime::currentDateTimeUtc()};
    const MireldbFile b{QStringLiteral("/f/a.mireldb"), QStringLiteral("a"), 9.0, std::nullopt};
    EXPECT_EQ(a.id(), b.id());
}

// Changing the text makes the notes unequal, yet the id stays the same.
TEST(SharedFolderRecordsTest, ArrivalNotesCompareAllFieldsButKeepTheirIdentity)
{
    const ArrivalNote first{QStringLiteral("elsewhere-AB12"), ArrivalNote::Kind::elsewhere, QStringLiteral("AB12"),
                            QStringLiteral("Paket von Ilse liegt in „iCloud Drive › Talvo-Ilse“."), QStringLiteral("/x")};
    ArrivalNote same = first;
    EXPECT_EQ(first, same);
    ArrivalNote other = first;
    other.text = QStringLiteral("anders");
    EXPECT_NE(first, other);
    EXPECT_EQ(first.id, other.id);
}

TEST(SharedFolderRecordsTest, ArrivalKindsHaveRawNames)
{
    for (const auto kind : {ArrivalNote::Kind::elsewhere, ArrivalNote::Kind::newDevice})
        EXPECT_EQ(ArrivalNote::fromString(ArrivalNote::toString(kind)), kind);
    EXPECT_EQ(ArrivalNote::toString(ArrivalNote::Kind::newDevice), QStringLiteral("newDevice"));
    // fromString is case-sensitive: "NewDevice" matches no kind.
    EXPECT_FALSE(ArrivalNote::fromString(QStringLiteral("NewDevice")));
}

TEST(SharedFolderRecordsTest, PackageStatsCompareAllFields)
{
    PackageStats a{1, 2, 3, 4, 6.0, QStringLiteral("iPhone15,2")};
    PackageStats b = a;
    EXPECT_EQ(a, b);
    // Clearing only the optional memory field is enough to make the stats unequal.
    b.deviceMemoryGB.reset();
    EXPECT_NE(a, b);
}

// "Ilse" becomes "ilse" and "/a/b/../Talvo" is cleaned to "/a/Talvo", giving "ilse|/a/Talvo".
TEST(SharedFolderRecordsTest, KnownPersonIdIsLowercasedNameAndStandardizedFolder)
{
    const KnownPerson person{QStringLiteral("Ilse"), QStringLiteral("/a/b/../Talvo"), {QStringLiteral("AB12")}};
    EXPECT_EQ(person.id(), QStringLiteral("ilse|/a/Talvo"));
}

TEST(SharedFolderRecordsTest, NewPeopleCompareAllFields)
{
    const NewPerson a{QStringLiteral("EF56"), QStringLiteral("Ilse"), 2};
    EXPECT_EQ(a, (NewPerson{QStringLiteral("EF56"), QStringLiteral("Ilse"), 2}));
    EXPECT_NE(a, (NewPerson{QStringLiteral("EF56"), QStringLiteral("Ilse"), 3}));
}

} // namespace
