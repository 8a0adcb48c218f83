/*
 * Checks how SharedFolder::groupPackages splits a scan's .mireldb files into per-person
 * collections and loose single files, and how SharedFolder::indexPackages orders a collection's
 * packages by phone. The fixture builds files with a fixed path, a label, a size and an optional
 * date. It sorts them newest first, as the scan hands them over, and passes them to groupPackages
 * together with the test data folder. The tests pin the collection key, person name, label, device
 * order, package order, the imported/new split and the sample counts that come from the library
 * records written by writeLibraryRecord.
 */
#include "environment/DataFolder.h"
#include "sharedfolder/Collections.h"
#include "sharedfolder/PackageStatistics.h"

#include "ScanTestSupport.h"

using namespace Halvora;
using namespace HalvoraTest;

namespace {

class CollectionsTest : public ScanTest {
protected:
    // Collections and single files straight from a list of files, as the scan hands them
    // over (newest first).
    static SharedFolder::GroupedPackages group(QList<MireldbFile> files)
    {
        // Undated files compare as the epoch, so they end up last in this newest-first list.
        // stable_sort keeps the caller's order among files with the same date, which makes the
        // input to groupPackages fixed for each test.
        std::stable_sort(files.begin(), files.end(), [](const MireldbFile &a, const MireldbFile &b) {
            return a.modifiedAt.value_or(QDateTime::fromSecsSinceEpoch(0)) > b.modifiedAt.value_or(QDateTime::fromSecsSinceEpoch(0));
        });
        // groupPackages gets the test data folder, and the library records the tests write take
        // effect through this call.
        return SharedFolder::groupPackages(files, dataFolderPath());
    }
    static QList<Collection> collectionsOf(const QList<MireldbFile> &files) { return group(files).collections; }
    // sizeMB counts 1,000,000 bytes per MB, so 0.001234 matches a record of 1234 bytes and the
    // default 1.0 matches 1'000'000. Every path sits under /m/ModellTraining/x/ and ends in
    // .mireldb, so only the label varies between files.
    static MireldbFile file(const QString &label, std::optional<QDateTime> modified, double sizeMB = 1.0)
    {
        return MireldbFile{QStringLiteral("/m/ModellTraining/x/") + label + QStringLiteral(".mireldb"), label, sizeMB, modified};
    }
    static QStringList labels(const QList<Collection> &collections)
    {
        QStringList list;
        for (const Collection &collection : collections)
            list.append(collection.label);
        return list;
    }
};

TEST_F(CollectionsTest, NoPackagesGiveNothing)
{
    const SharedFolder::GroupedPackages grouped = group({});
    EXPECT_TRUE(grouped.collections.isEmpty());
    EXPECT_TRUE(grouped.singleFiles.isEmpty());
}

TEST_F(CollectionsTest, OnePersonAcrossTwoPhones)
{
    // The person is spelled Bertold on AB12 and bertold on CD34, and both fold to one key. The
    // newer CD34 file (May 3) supplies the shown name and leads the device list, while the
    // packages run oldest first.
    const MireldbFile ab12 = file(QStringLiteral("Talvo-Bertold-AB12-ModellTraining-20240501-183000"), utc(2024, 5, 1));
    const MireldbFile cd34 = file(QStringLiteral("Talvo-bertold-CD34-ModellTraining"), utc(2024, 5, 3));
    const QList<Collection> collections = collectionsOf({ab12, cd34});
    ASSERT_EQ(collections.size(), 1);
    const Collection &c = collections.first();
    EXPECT_EQ(c.key, QStringLiteral("bertold"));
    EXPECT_EQ(c.personName, QStringLiteral("bertold"));
    EXPECT_EQ(c.label, QStringLiteral("bertold (CD34, AB12)"));
    EXPECT_EQ(c.deviceIDs, (QStringList{QStringLiteral("CD34"), QStringLiteral("AB12")}));
    EXPECT_EQ(paths(c.packages), (QStringList{ab12.path, cd34.path}));
    // No library record exists here, so both packages count as new and no samples are added.
    EXPECT_EQ(c.newPackageCount, 2);
    EXPECT_EQ(c.sampleCount, 0);
    EXPECT_TRUE(c.importedFileNames.isEmpty());
}

TEST_F(CollectionsTest, NamesOfDevices)
{
    struct Case {
        const char *label;
        const char *name;
        const char *code;
    };
    // Each case names the person and the phone code read from the label. Talvo-Ilse-Mai-AB12 keeps
    // the inner dash in Ilse-Mai. A lone piece such as Bertold is both name and code, and
    // Talvo-AB12 gives AB12 for both. The doubled dashes leave just Ilse, and -ModellTraining
    // gives an empty name and code, so its label is " ()".
    const Case cases[] = {
        {"Talvo-Bertold-AB12-ModellTraining", "Bertold", "AB12"},
        {"Talvo-Ilse-Mai-AB12-ModellTraining-20240501-183000", "Ilse-Mai", "AB12"},
        {"Bertold-ModellTraining", "Bertold", "Bertold"},
        {"Talvo-AB12-ModellTraining", "AB12", "AB12"},
        {"Talvo--Ilse--AB12-ModellTraining", "Ilse", "AB12"},
        {"-ModellTraining", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
            // Each label is grouped on its own, so every case must yield exactly one collection.
            const QList<Collection> collections = collectionsOf({file(QString::fromUtf8(c.label), utc(2024, 5, 1))});
        ASSERT_EQ(collections.size(), 1);
        EXPECT_EQ(collections.first().personName, QString::fromUtf8(c.name));
        EXPECT_EQ(collections.first().deviceIDs, QStringList{QString::fromUtf8(c.code)});
        // The label is always the name followed by the code in parentheses.
        EXPECT_EQ(collections.first().label, QString::fromUtf8(c.name) + QStringLiteral(" (") + QString::fromUtf8(c.code) + QLatin1Char(')'));
    }
}

TEST_F(CollectionsTest, FilesOutsideTheExportPatternAreSingleFiles)
{
    // Notizen and Talvo-Export lack the -ModellTraining ending, so they stay single files, in the
    // newest-first order that group() passed them.
    const MireldbFile notes = file(QStringLiteral("Notizen"), utc(2024, 5, 2));
    const MireldbFile other = file(QStringLiteral("Talvo-Export"), utc(2024, 5, 1));
    const MireldbFile package = file(QStringLiteral("Talvo-Ilse-AB12-ModellTraining"), utc(2024, 5, 3));
    const SharedFolder::GroupedPackages grouped = group({notes, other, package});
    const QList<Collection> &collections = grouped.collections;
    EXPECT_EQ(paths(grouped.singleFiles), (QStringList{notes.path, other.path}));
    ASSERT_EQ(collections.size(), 1);
    EXPECT_EQ(paths(collections.first().packages), QStringList{package.path});
}

TEST_F(CollectionsTest, OrderedByLabelInCodePointOrder)
{
    // Labels compare by Unicode code point once decomposed and composed forms count as equal.
    // Capitals come before lowercase, Ä (U+00C4) comes after ASCII, U+FB01 after that, and U+1F600
    // comes last, although its UTF-16 lead unit 0xD83D is below 0xFB01 and would sort earlier in a
    // plain UTF-16 comparison.
    const QList<Collection> collections = collectionsOf({
        file(QStringLiteral("Talvo-bertold-AB12-ModellTraining"), utc(2024, 5, 1)),
        file(QStringLiteral("Talvo-Zoe-EF56-ModellTraining"), utc(2024, 5, 2)),
        file(QStringLiteral("Talvo-Ilse-CD34-ModellTraining"), utc(2024, 5, 3)),
        file(QStringLiteral("Talvo-Ärne-GH78-ModellTraining"), utc(2024, 5, 4)),
        file(QStringLiteral("Talvo-\U0001F600-IJ90-ModellTraining"), utc(2024, 5, 5)),
        file(QStringLiteral("Talvo-\uFB01x-KL12-ModellTraining"), utc(2024, 5, 6)),
        // A decomposed "Ä" sorts as the composed one.
        file(QStringLiteral("Talvo-A\u0308nna-MN34-ModellTraining"), utc(2024, 5, 7)),
    });
    EXPECT_EQ(labels(collections), (QStringList{
                                       QStringLiteral("Ilse (CD34)"),
                                       QStringLiteral("Zoe (EF56)"),
                                       QStringLiteral("bertold (AB12)"),
                                       QStringLiteral("A\u0308nna (MN34)"),
                                       QStringLiteral("Ärne (GH78)"),
                                       QStringLiteral("\uFB01x (KL12)"),
                                       QStringLiteral("\U0001F600 (IJ90)"),
                                   }));
}

TEST_F(CollectionsTest, ThePhoneWithTheNewerFileNamesTheCollection)
{
    // AB12 holds the newest file (May 9), so its spelling Bertold names the collection and AB12
    // leads the device list. The older BERTOLD spelling on AB12 is not used, and the key is the
    // lowercase form shared by all three.
    const QList<Collection> collections = collectionsOf({
        file(QStringLiteral("Talvo-Bertold-AB12-ModellTraining-20240509-120000"), utc(2024, 5, 9)),
        file(QStringLiteral("Talvo-bertold-CD34-ModellTraining"), utc(2024, 5, 3)),
        file(QStringLiteral("Talvo-BERTOLD-AB12-ModellTraining-20240501-120000"), utc(2024, 5, 1)),
    });
    ASSERT_EQ(collections.size(), 1);
    EXPECT_EQ(collections.first().key, QStringLiteral("bertold"));
    EXPECT_EQ(collections.first().label, QStringLiteral("Bertold (AB12, CD34)"));
}

TEST_F(CollectionsTest, APackageWithoutDateSortsFirstAndDoesNotMakeItsPhoneNewer)
{
    // group() puts the undated file last in its newest-first input, yet the collection lists it
    // first, as the oldest. AB12's newest dated file is from May 1, older than CD34's from May 2,
    // so CD34 still leads deviceIDs: the undated file does not lift AB12.
    const MireldbFile undated = file(QStringLiteral("Talvo-Ilse-AB12-ModellTraining"), std::nullopt);
    const MireldbFile older = file(QStringLiteral("Talvo-Ilse-AB12-ModellTraining-20240501-120000"), utc(2024, 5, 1));
    const MireldbFile newer = file(QStringLiteral("Talvo-Ilse-CD34-ModellTraining"), utc(2024, 5, 2));
    const QList<Collection> collections = collectionsOf({older, undated, newer});
    ASSERT_EQ(collections.size(), 1);
    EXPECT_EQ(paths(collections.first().packages), (QStringList{undated.path, older.path, newer.path}));
    EXPECT_EQ(collections.first().deviceIDs, (QStringList{QStringLiteral("CD34"), QStringLiteral("AB12")}));
}

TEST_F(CollectionsTest, ImportedPackagesAreThoseRecordedWithTheirCurrentSize)
{
    // 0.001234 MB is 1234 bytes and matches its record; grown's 0.001235 MB is 1235 bytes and no
    // longer does, so it counts as new.
    const MireldbFile same = file(QStringLiteral("Talvo-Ilse-AB12-ModellTraining-20240501-120000"), utc(2024, 5, 1), 0.001234);
    const MireldbFile grown = file(QStringLiteral("Talvo-Ilse-AB12-ModellTraining-20240502-120000"), utc(2024, 5, 2), 0.001235);
    const MireldbFile otherPhone = file(QStringLiteral("Talvo-Ilse-CD34-ModellTraining"), utc(2024, 5, 3), 2.5);
    writeLibraryRecord(QStringLiteral("AB12"), 7, {{same.label + QStringLiteral(".mireldb"), 1234},
                                                  {grown.label + QStringLiteral(".mireldb"), 1234}});
    // Another phone's record naming this package doesn't count for it.
    writeLibraryRecord(QStringLiteral("EF56"), 3, {{otherPhone.label + QStringLiteral(".mireldb"), 2500000}});
    // CD34's record lists no file, yet its count still adds: sampleCount is 7 + 5 = 12. EF56's 3
    // is left out because no package in the collection carries code EF56, which is also why
    // otherPhone stays new.
    writeLibraryRecord(QStringLiteral("CD34"), 5, {});

    const QList<Collection> collections = collectionsOf({same, grown, otherPhone});
    ASSERT_EQ(collections.size(), 1);
    const Collection &c = collections.first();
    EXPECT_EQ(c.importedFileNames, QSet<QString>{same.label + QStringLiteral(".mireldb")});
    EXPECT_EQ(c.newPackageCount, 2);
    EXPECT_EQ(c.sampleCount, 12);
    // Every package is either imported or new: 1 + 2 = 3.
    EXPECT_EQ(c.importedFileNames.size() + c.newPackageCount, c.packages.size());
}

TEST_F(CollectionsTest, EachCollectionComesWithTheIndexOfItsPackages)
{
    // The tablet's first package is the oldest, so it comes first; an undated package
    // counts as the oldest of its phone.
    const MireldbFile pad1 = file(QStringLiteral("Talvo-Ilse-CD34-ModellTraining-20240401-120000"), utc(2024, 4, 1));
    // phone0's name carries 20240410, but it has no modification date, so it sorts as the oldest
    // package of AB12 and of the whole collection.
    const MireldbFile phone0 = file(QStringLiteral("Talvo-Ilse-AB12-ModellTraining-20240410-120000"), std::nullopt);
    const MireldbFile phone1 = file(QStringLiteral("Talvo-Ilse-AB12-ModellTraining-20240501-120000"), utc(2024, 5, 1));
    const MireldbFile pad2 = file(QStringLiteral("Talvo-Ilse-CD34-ModellTraining-20240502-120000"), utc(2024, 5, 2));
    const MireldbFile phone2 = file(QStringLiteral("Talvo-Ilse-AB12-ModellTraining-20240503-120000"), utc(2024, 5, 3));
    // 1'000'000 bytes equals phone1's default 1.0 MB, so phone1 is imported and is the only
    // package left out of newPackages.
    writeLibraryRecord(QStringLiteral("AB12"), 4, {{phone1.label + QStringLiteral(".mireldb"), 1'000'000}});

    const QList<Collection> collections = collectionsOf({pad1, phone0, phone1, pad2, phone2});
    ASSERT_EQ(collections.size(), 1);
    const Collection &c = collections.first();
    ASSERT_EQ(paths(c.packages), (QStringList{phone0.path, pad1.path, phone1.path, pad2.path, phone2.path}));
    using SharedFolder::statsKey;
    // Phones come newest phone first, because AB12's May 3 beats CD34's May 2, and each phone
    // lists its keys newest first. The second list holds the new packages in the collection's
    // oldest-first order.
    const PackageIndex expected{
        {{QStringLiteral("AB12"), {statsKey(phone2), statsKey(phone1), statsKey(phone0)}},
         {QStringLiteral("CD34"), {statsKey(pad2), statsKey(pad1)}}},
        {statsKey(phone0), statsKey(pad1), statsKey(pad2), statsKey(phone2)},
    };
    EXPECT_EQ(c.index, expected);
    // Recomputing the index from the finished collection gives the same result that groupPackages
    // stored.
    EXPECT_EQ(SharedFolder::indexPackages(c), expected);
}

TEST_F(CollectionsTest, APackageWithoutAPhoneCodeIsIndexedUnderAnEmptyCode)
{
    // indexPackages also works on a hand-built collection, where importedFileNames alone decides
    // which packages are new.
    Collection c;
    c.packages = {file(QStringLiteral("Ilse-ModellTraining"), utc(2024, 5, 2)), file(QStringLiteral("Ilse"), utc(2024, 5, 1))};
    c.importedFileNames = {QStringLiteral("Ilse.mireldb")};
    const PackageIndex index = SharedFolder::indexPackages(c);
    // Ilse-ModellTraining yields the code Ilse, while plain Ilse does not match the export pattern
    // and is filed under an empty code. The phone of the newer May 2 package comes first.
    EXPECT_EQ(index.phones, (QList<PackageIndex::Phone>{{QStringLiteral("Ilse"), {SharedFolder::statsKey(c.packages[0])}},
                                                        {QString(), {SharedFolder::statsKey(c.packages[1])}}}));
    EXPECT_EQ(index.newPackages, QStringList{SharedFolder::statsKey(c.packages[0])});
}

TEST_F(CollectionsTest, EveryFileIsInExactlyOnePlace)
{
    QList<MireldbFile> files;
    // Builds twelve exports spread over Ilse, ilse and Bertold and four codes, plus twelve loose
    // Lose-n files. The date part runs from 20240510 to 20240521 through i + 10.
    for (int i = 0; i < 12; ++i) {
        const QString person = QStringList{QStringLiteral("Ilse"), QStringLiteral("ilse"), QStringLiteral("Bertold")}.at(i % 3);
        const QString code = QStringList{QStringLiteral("AB12"), QStringLiteral("CD34"), QStringLiteral("EF56"), QStringLiteral("GH78")}.at(i % 4);
        files.append(file(QStringLiteral("Talvo-%1-%2-ModellTraining-202405%3-120000").arg(person, code).arg(i + 10), utc(2024, 5, i + 1)));
        files.append(file(QStringLiteral("Lose-%1").arg(i), utc(2024, 4, i + 1)));
    }
    const SharedFolder::GroupedPackages grouped = group(files);
    QStringList placed = paths(grouped.singleFiles);
    for (const Collection &collection : grouped.collections)
        placed += paths(collection.packages);
    QStringList all = paths(files);
    all.sort();
    placed.sort();
    // Both sides are sorted, so order does not matter; equal lists mean no file was dropped and
    // none was placed twice.
    EXPECT_EQ(placed, all);
}

} // namespace
