// A named pipe where the phone, AirDrop or the import script leave a file: every reader
// of the shared folder, Downloads and the data folder goes past it at once.
#include "environment/DataFolder.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/FolderSearch.h"
#include "sharedfolder/LibraryRecords.h"
#include "sharedfolder/MoveNote.h"
#include "sharedfolder/PackageStatistics.h"
#include "sharedfolder/SharedFolderScan.h"

#include "FaultInjection.h"
#include "ScanTestSupport.h"

#include <QDir>
#include <QFile>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

// What the readers made of a folder with a pipe in it.
struct Read {
    // Keyed by device code with the person's name as value: the device-file cases look up "CD34"
    // and "AB12" here, and every case expects Ilse's code to map to her name.
    QMap<QString, QString> names;
    bool phoneData = false;
    QStringList others;
    QStringList reportedCodes;
    std::optional<MoveNote::Content> moveNote;
    SharedFolder::ScanResult scan;
    QList<std::optional<PackageStats>> stats;
    qint64 librarySamples = 0;
    qsizetype importEntries = 0;
    SharedFolder::ImportSummary summary;
    // Stays empty only if FolderSearch::scan gave no answer; every case asserts it is set and
    // holds exactly one phone folder.
    std::optional<QList<PhoneFolder>> found;
};

class PipesInPlaceOfFilesTest : public ScanTest {
protected:
    // The code "AB12" also names her library folder and her device files, so the pipe paths in the
    // test body are built from it.
    const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};

    // Ilse's phone as it is before the test puts a pipe somewhere.
    void makeOrdinaryFolder(const QString &name) const
    {
        // Rebuilt from scratch for every case, so each pipe replaces one item of an otherwise
        // complete folder: one package dated 2024-05-01, a move note and a library record.
        SharedFolderFixture folder = macFolder(name);
        folder.addPhoneWithOnePackage(ilse, utc(2024, 5, 1));
        folder.addMoveNote({QStringLiteral("Bertold")}, QStringLiteral("iCloud Drive › Talvo-Bertold"));
        writeLibraryRecord(ilse.code, 6, {});
    }

    // Every reader once, each on a thread of its own, bounded in time.
    Read readAll(const QString &folder, const QString &pipe) const
    {
        Read read;
        SharedFolder::ScanInputs inputs;
        inputs.folderPath = folder;
        inputs.deviceFolders = {{ilse.code, folder}};
        inputs.deviceNames = {{ilse.code, ilse.person}};
        inputs.downloadsFolder = path(QStringLiteral("Downloads"));
        inputs.dataFolder = dataFolderPath();
        // One minute ahead of the clock, so files written during setup are not later than the
        // scan's idea of now.
        inputs.now = QDateTime::currentDateTimeUtc().addSecs(60);
        // Never set, so the scan always runs to its end.
        const std::atomic<bool> cancelled{false};
        const FolderSearch search(path(QStringLiteral("home")), nullptr);
        const FolderSearch::Place place{QStringLiteral("iCloud Drive"), path(), false};

        // Order matters: the "readPackageStats" entry reads read.scan.statsToRead, which only the
        // "scan" entry before it fills.
        const struct {
            const char *reader;
            std::function<void()> run;
        } readers[] = {
            {"scanDeviceNames", [&] { read.names = SharedFolder::scanDeviceNames(folder); }},
            {"hasPhoneData", [&] { read.phoneData = SharedFolder::hasPhoneData(folder); }},
            {"otherPeopleInFolder", [&] { read.others = SharedFolder::otherPeopleInFolder(folder, ilse.person); }},
            {"readDeviceReports", [&] {
                 for (const DeviceReport &report : SharedFolder::readDeviceReports({folder}))
                     read.reportedCodes.append(report.id);
             }},
            {"MoveNote::read", [&] { read.moveNote = MoveNote::read(folder); }},
            {"scan", [&] { read.scan = SharedFolder::scan(inputs, cancelled); }},
            {"readPackageStats", [&] {
                 for (const auto &[key, package] : read.scan.statsToRead)
                     read.stats.append(SharedFolder::readPackageStats(package));
             }},
            {"library records", [&] {
                 read.librarySamples = SharedFolder::readLibraryInfo(ilse.code).count;
                 read.importEntries = SharedFolder::readLibraryImports(ilse.code).size();
                 read.summary = SharedFolder::importSummary(KnownPerson{ilse.person, folder, {ilse.code}});
             }},
            {"FolderSearch::scan", [&] { read.found = search.scan(place); }},
        };
        // Each reader runs alone under the time bound; a reader that opened the FIFO for reading
        // would block waiting for a writer, and the trace names which reader it was.
        for (const auto &reader : readers) {
            SCOPED_TRACE(reader.reader);
            EXPECT_TRUE(endsInTime(reader.run, {pipe}));
        }
        return read;
    }
};

TEST_F(PipesInPlaceOfFilesTest, EveryReaderGoesPastAPipeAtOnce)
{
    const QString folder = path(QStringLiteral("Talvo"));
    // Relative to the temporary folder; it becomes a full path through path() in the case table.
    const QString package = QStringLiteral("Talvo/ModellTraining/Ilse/") + exportFileName(ilse, utc(2024, 5, 1));
    const QString library = dataFolderPath() + QStringLiteral("/library/AB12/library.json");
    const struct {
        const char *kind;
        QString pipe;
        std::function<void(const Read &)> check;
    } cases[] = {
        {"device file of another person", path(QStringLiteral("Talvo/TelefonAustausch/Kaputt/Talvo-Kaputt-CD34.geraet")),
         [](const Read &read) {
             // Named like a device file, it makes a phone without being read.
             EXPECT_EQ(read.names.value(QStringLiteral("CD34")), QStringLiteral("Kaputt"));
             // Ilse is passed as the asking person, so only the pipe's person remains.
             EXPECT_EQ(read.others, QStringList{QStringLiteral("Kaputt")});
             // The pipe yields no report of its own, yet its name still counts in names and
             // others; only Ilse's ordinary device file is reported.
             EXPECT_EQ(read.reportedCodes, QStringList{QStringLiteral("AB12")});
         }},
        {"the person's own device file", path(QStringLiteral("Talvo/TelefonAustausch/Ilse/Talvo-Ilse-AB12.geraet")),
         [](const Read &read) {
             EXPECT_EQ(read.names.value(QStringLiteral("AB12")), QStringLiteral("Ilse"));
             // With Ilse's own device file turned into a pipe, no report is left at all, though
             // her name still comes from the file name.
             EXPECT_TRUE(read.reportedCodes.isEmpty());
         }},
        {"package", path(package),
         [](const Read &read) {
             ASSERT_EQ(read.stats.size(), 1);
             // The scan still lists the package, but its statistics come back empty because the
             // package is a pipe.
             EXPECT_FALSE(read.stats.first());
         }},
        {"loose export", path(QStringLiteral("Talvo/ModellTraining/") + exportFileName(ilse, utc(2024, 5, 2))), nullptr},
        {"device item", path(QStringLiteral("Talvo/Talvo-Ilse-AB12.mireldx")), nullptr},
        {"export in Downloads", path(QStringLiteral("Downloads/") + exportFileName(ilse, utc(2024, 5, 3))), nullptr},
        {"move note", path(QStringLiteral("Talvo/") + MoveNote::fileName()),
         [](const Read &read) { EXPECT_FALSE(read.moveNote); }},
        {"import record", library,
         [](const Read &read) {
             EXPECT_EQ(read.librarySamples, 0);
             EXPECT_EQ(read.importEntries, 0);
             EXPECT_EQ(read.summary.sampleCount, 0);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Everything is wiped and rebuilt so no pipe from an earlier case is left behind.
        QDir(folder).removeRecursively();
        QDir(path(QStringLiteral("Downloads"))).removeRecursively();
        clearDataFolder();
        makeOrdinaryFolder(QStringLiteral("Talvo"));
        // Several targets already exist after setup (package, move note, library record, Ilse's
        // device file), so they are removed before the pipe is made at that path.
        QFile::remove(c.pipe);
        ASSERT_TRUE(makePipe(c.pipe));

        const Read read = readAll(folder, c.pipe);
        // The rest of the folder reads as ever.
        EXPECT_TRUE(read.phoneData);
        EXPECT_EQ(read.names.value(ilse.code), ilse.person);
        EXPECT_FALSE(read.scan.collections.isEmpty());
        ASSERT_TRUE(read.found);
        EXPECT_EQ(read.found->size(), 1);
        if (c.check)
            c.check(read);
    }
}

} // namespace
