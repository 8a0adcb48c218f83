/*
 * Tests reading the per-device library.json under the data folder and the summary built from it.
 * readLibraryInfo gives the number of sample keys and the accepted imported sizes;
 * readLibraryImports gives the same entries with their full flag. A record that cannot be read, or
 * a code that is not a real device code, reads as nothing. importSummary adds up the samples of a
 * person's distinct device codes and flags any package in the person's ModellTraining folder whose
 * size differs from what was recorded as imported.
 */
#include "environment/DataFolder.h"
#include "sharedfolder/LibraryRecords.h"
#include "sharedfolder/SharedFolderManager.h"

#include "SharedFolderTestSupport.h"

#include <QDir>

using namespace Halvora;

namespace {

using Manager = SharedFolderManager;

class LibraryRecordsTest : public HalvoraTest::SharedFolderTest {
protected:
    // The library sits in the real data folder, not the temporary one, so it is cleared before and
    // after each test.
    void SetUp() override { QDir(library()).removeRecursively(); }
    void TearDown() override { QDir(library()).removeRecursively(); }

    static QString library() { return dataFolderPath() + QStringLiteral("/library"); }
    static void writeRecord(const QString &code, const QByteArray &json)
    {
        HalvoraTest::writeFile(library() + QLatin1Char('/') + code + QStringLiteral("/library.json"), json);
    }
    // A package of `code` in the person folder "Ilse" of the Mac-Ordner "Talvo".
    QString writePackage(const QString &name, const QByteArray &bytes) const
    {
        const QString file = path(QStringLiteral("Talvo/ModellTraining/Ilse/") + name);
        HalvoraTest::writeFile(file, bytes);
        return file;
    }
    // Ilse in the Mac-Ordner Talvo, with the device codes given.
    KnownPerson ilse(const QStringList &codes) const { return KnownPerson{QStringLiteral("Ilse"), path(QStringLiteral("Talvo")), codes}; }
};

TEST_F(LibraryRecordsTest, RecordLivesInTheDataFolder)
{
    EXPECT_EQ(SharedFolder::libraryRecordPath(QStringLiteral("AB12")), dataFolderPath() + QStringLiteral("/library/AB12/library.json"));
}

TEST_F(LibraryRecordsTest, ReadsSamplesAndImportedFiles)
{
    writeRecord(QStringLiteral("AB12"), R"({
        "samples": {"s1": {}, "s2": {}, "s3": 1},
        "imported": {
            "a.mireldb": {"size": 1048576.0, "full": true},
            "b.mireldb": {"size": 20},
            "c.mireldb": {"size": "20", "full": true},
            "d.mireldb": {"full": true},
            "e.mireldb": 5,
            "f.mireldb": {"size": 30, "full": "ja"},
            "g.mireldb": {"size": 2.5}
        },
        "other": 1
    })");
    const SharedFolder::LibraryInfo info = SharedFolder::readLibraryInfo(QStringLiteral("AB12"));
    // Samples count by key, whatever the value, so three.
    EXPECT_EQ(info.count, 3);
    // Whole numbers are kept, even 1048576.0 written as a double; a string size, a missing size, a
    // non-object entry and the fractional 2.5 drop out, and a non-boolean full reads as false.
    EXPECT_EQ(info.imported, (QHash<QString, qint64>{{QStringLiteral("a.mireldb"), 1048576},
                                                     {QStringLiteral("b.mireldb"), 20},
                                                     {QStringLiteral("f.mireldb"), 30}}));
    EXPECT_EQ(SharedFolder::readLibraryImports(QStringLiteral("AB12")),
              (QHash<QString, SharedFolder::ImportEntry>{{QStringLiteral("a.mireldb"), {1048576, true}},
                                                    {QStringLiteral("b.mireldb"), {20, false}},
                                                    {QStringLiteral("f.mireldb"), {30, false}}}));
}

TEST_F(LibraryRecordsTest, BadRecordsReadAsNoImports)
{
    struct Case {
        const char *name;
        QByteArray body;
        qint64 count;
        qsizetype imported;
    };
    // Name, record body, expected sample count and expected number of imported entries.
    const Case cases[] = {
        {"not JSON", "samples: 3", 0, 0},
        {"empty", "", 0, 0},
        {"an array", R"([{"samples": {"a": 1}}])", 0, 0},
        {"samples as an array", R"({"samples": ["a", "b"], "imported": {"x": {"size": 1}}})", 0, 1},
        {"imported as an array", R"({"samples": {"a": 1}, "imported": [{"size": 1}]})", 1, 0},
        {"negative size", R"({"imported": {"x": {"size": -1}}})", 0, 1},
        {"fractional size", R"({"imported": {"x": {"size": 1.5}}})", 0, 0},
        {"size too large", R"({"imported": {"x": {"size": 1e40}}})", 0, 0},
        {"not UTF-8", "{\"samples\": {\"\xE4\": 1}}", 0, 0},
        {"truncated", R"({"samples": {"a": 1})", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeRecord(QStringLiteral("AB12"), c.body);
        const SharedFolder::LibraryInfo info = SharedFolder::readLibraryInfo(QStringLiteral("AB12"));
        EXPECT_EQ(info.count, c.count);
        EXPECT_EQ(info.imported.size(), c.imported);
        EXPECT_EQ(SharedFolder::readLibraryImports(QStringLiteral("AB12")).size(), c.imported);
    }
}

TEST_F(LibraryRecordsTest, AMissingRecordReadsAsNothing)
{
    EXPECT_EQ(SharedFolder::readLibraryInfo(QStringLiteral("AB12")).count, 0);
    EXPECT_TRUE(SharedFolder::readLibraryImports(QStringLiteral("AB12")).isEmpty());
    // A folder where the file should be reads as no record.
    QDir().mkpath(library() + QStringLiteral("/CD34/library.json")); // a folder, not a file
    EXPECT_EQ(SharedFolder::readLibraryInfo(QStringLiteral("CD34")).count, 0);
}

TEST_F(LibraryRecordsTest, OnlyRealDeviceCodesNameARecord)
{
    // A record reached through a code taken from a file name must stay a phone's own.
    HalvoraTest::writeFile(library() + QStringLiteral("/library.json"), R"({"samples": {"a": 1}})");
    HalvoraTest::writeFile(library() + QStringLiteral("/AB12/x/library.json"), R"({"samples": {"a": 1}})");
    // Each of these codes would reach a record file if joined to the path, yet every one reads as
    // nothing.
    for (const char *code : {"..", ".", "", "AB12/x", "Bertold", "AB1"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(SharedFolder::readLibraryInfo(QString::fromUtf8(code)).count, 0);
        EXPECT_TRUE(SharedFolder::readLibraryImports(QString::fromUtf8(code)).isEmpty());
    }
}

TEST_F(LibraryRecordsTest, SummaryWithoutRecordsFlagsAnyPackage)
{
    makeFolder(QStringLiteral("Talvo/ModellTraining"));
    EXPECT_EQ(SharedFolder::importSummary(ilse({QStringLiteral("AB12")})), (SharedFolder::ImportSummary{0, false}));
    writePackage(QStringLiteral("Talvo-Ilse-AB12-ModellTraining.mireldb"), "12345");
    // Without records, any package present counts as not imported yet.
    EXPECT_EQ(SharedFolder::importSummary(ilse({QStringLiteral("AB12")})), (SharedFolder::ImportSummary{0, true}));
}

TEST_F(LibraryRecordsTest, SummaryCountsSamplesAndComparesSizes)
{
    writeRecord(QStringLiteral("AB12"), R"({"samples": {"a": 1, "b": 2}, "imported": {"Talvo-Ilse-AB12-ModellTraining.mireldb": {"size": 5}}})");
    writeRecord(QStringLiteral("CD34"), R"({"samples": {"c": 1}})");
    writePackage(QStringLiteral("Talvo-Ilse-AB12-ModellTraining.mireldb"), "12345");
    // AB12 appears twice but counts once: two samples plus CD34's one make three, and the package
    // size 5 matches the record.
    EXPECT_EQ(SharedFolder::importSummary(ilse({QStringLiteral("AB12"), QStringLiteral("CD34"), QStringLiteral("AB12")})),
              (SharedFolder::ImportSummary{3, false}));

    // Six bytes no longer match the recorded 5, so the package is flagged.
    writePackage(QStringLiteral("Talvo-Ilse-AB12-ModellTraining.mireldb"), "123456"); // grew by one byte
    EXPECT_EQ(SharedFolder::importSummary(ilse({QStringLiteral("AB12")})), (SharedFolder::ImportSummary{2, true}));
}

TEST_F(LibraryRecordsTest, SummaryLooksOnlyAtThePersonsPhonesInSubfolders)
{
    writeRecord(QStringLiteral("AB12"), R"({"samples": {"a": 1}})");
    HalvoraTest::writeFile(path(QStringLiteral("Talvo/ModellTraining/Talvo-Ilse-AB12-ModellTraining.mireldb")), "x");
    writePackage(QStringLiteral("Talvo-Bertold-ZZ99-ModellTraining.mireldb"), "x");
    writePackage(QStringLiteral("Notizen.mireldb"), "x");
    writePackage(QStringLiteral("Talvo-Ilse-AB12-ModellTraining.MIRELDB"), "x");
    writePackage(QStringLiteral(".Talvo-Ilse-AB12-ModellTraining.mireldb"), "x");
    // Only the sample count remains: the package outside Ilse's folder, another person's, a
    // foreign name, the upper-case extension and the hidden file are all ignored.
    EXPECT_EQ(SharedFolder::importSummary(ilse({QStringLiteral("AB12")})), (SharedFolder::ImportSummary{1, false}));
}

} // namespace
