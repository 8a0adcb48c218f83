/*
 * Tests how SharedFolder reads export and device file names, finds phones and people in a shared
 * folder, reads device reports, and sorts loose exports into per-person folders. The
 * ExportNamesTest cases pin the name rules on plain strings: the prefix captured by
 * exportNamePattern, the device code as its last piece, the person label with Sonstige as
 * fallback, folder names kept to one path component, and four-character device codes. The
 * DeviceFilesTest cases build real folder trees, including pipes, links and iCloud placeholders.
 * They then call the name scan, the report reading through SharedFolderManager, and the sorting
 * and root-listing helpers.
 */
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/ExportNames.h"
#include "sharedfolder/FolderChecks.h"
#include "sharedfolder/SharedFolderManager.h"
#include "sharedfolder/SharedFolderScan.h"

#include "FaultInjection.h"
#include "SharedFolderFixture.h"
#include "SharedFolderTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <functional>

using namespace Halvora;

namespace {

using Manager = SharedFolderManager;

TEST(ExportNamesTest, DeviceCodeIsTheLastPieceOfThePrefix)
{
    struct Case {
        const char *base;
        std::optional<QString> code;
    };
    // An export name is a prefix, then -ModellTraining, then optionally -YYYYMMDD-HHMMSS, and the
    // code is the prefix's last piece. -ModellTraining gives an empty code rather than none, and
    // ---ModellTraining gives "--". A partial stamp, another ending, a lowercase ending or a
    // missing leading dash gives none.
    const Case cases[] = {
        {"Talvo-Ilse-AB12-ModellTraining", QStringLiteral("AB12")},
        {"Talvo-Bertold-AB12-ModellTraining-20240501-183000", QStringLiteral("AB12")},
        {"Ilse-ModellTraining-20240501-183000", QStringLiteral("Ilse")},
        {"-ModellTraining", QString()},
        {"---ModellTraining", QStringLiteral("--")},
        {"Ilse-ModellTraining-2024", std::nullopt},
        {"Ilse-Export", std::nullopt},
        {"Ilse-modelltraining", std::nullopt},
        {"ModellTraining", std::nullopt},
        // The pattern matches the whole name, a final line feed too.
        {"Talvo-Ilse-AB12-ModellTraining\n", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(SharedFolder::deviceIDFromExportName(QString::fromUtf8(c.base)), c.code);
    }
}

TEST(ExportNamesTest, LabelIsThePersonOfTheExport)
{
    struct Case {
        const char *base;
        const char *label;
    };
    // Talvo-Ilse-Bertold-AB12 gives Ilse-Bertold, and Ilse-ModellTraining gives Ilse.
    // Talvo-ModellTraining, -ModellTraining and names outside the pattern fall back to Sonstige.
    // Doubled dashes leave no empty pieces, and dots or slashes in the name stay untouched here.
    const Case cases[] = {
        {"Talvo-Ilse-AB12-ModellTraining-20240501-183000", "Ilse"},
        {"Talvo-Ilse-Bertold-AB12-ModellTraining", "Ilse-Bertold"},
        {"Ilse-ModellTraining", "Ilse"},
        {"Talvo-AB12-ModellTraining", "AB12"},
        {"Talvo-ModellTraining", "Sonstige"},
        {"-ModellTraining", "Sonstige"},
        {"Ilse-Export", "Sonstige"},
        {"Talvo--Ilse--AB12-ModellTraining", "Ilse"},
        // The label is the name as the phone wrote it; only its folder is made safe.
        {"Talvo-..-AB12-ModellTraining", ".."},
        {"Talvo-.-AB12-ModellTraining", "."},
        {"..-ModellTraining", ".."},
        {"Talvo-a/b-AB12-ModellTraining", "a/b"},
        {"Talvo-...-AB12-ModellTraining", "..."},
        {"Talvo-.versteckt-AB12-ModellTraining", ".versteckt"},
        {"Talvo-Ilse.Mai.-AB12-ModellTraining", "Ilse.Mai."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(SharedFolder::collectionLabelFromExportName(QString::fromUtf8(c.base)), QString::fromUtf8(c.label));
    }
}

// The usual names are read without the pattern; every name must read as the pattern reads it.
TEST(ExportNamesTest, ThePrefixIsWhatThePatternCaptures)
{
    // Each name sits at or just past an edge of the pattern: a wrong case, a seven-digit date, a
    // five-digit time, an underscore, a letter in the date, text after the time, a repeated
    // ending, non-ASCII characters in the date place, and line feeds inside the name or at its
    // end.
    const char *const names[] = {
        "Talvo-Ilse-AB12-ModellTraining",
        "Talvo-Ilse-AB12-ModellTraining-20240501-183000",
        "-ModellTraining",
        "-ModellTraining-20240501-183000",
        "ModellTraining",
        "Ilse-Modelltraining",
        "Ilse-ModellTraining-2024050-183000",
        "Ilse-ModellTraining-20240501-18300",
        "Ilse-ModellTraining-20240501_183000",
        "Ilse-ModellTraining-2024050a-183000",
        "Ilse-ModellTraining-20240501-183000x",
        "Ilse-ModellTraining-ModellTraining",
        "Ilse-ModellTraining-20240501-183000-ModellTraining",
        "Ilse-ModellTraining-\u0662\u0660\u0662\u0664\u0660\u0665\u0660\u0661-183000",
        "Il\nse-ModellTraining",
        "Ilse-ModellTraining\n",
        "Ilse-ModellTraining-20240501-183000\n",
    };
    for (const char *name : names) {
        const QString base = QString::fromUtf8(name);
        SCOPED_TRACE(base.toStdString());
        const QRegularExpressionMatch match = SharedFolder::exportNamePattern().match(base);
        // A non-match must map to nullopt and a match to capture group 1, so exportNamePrefix has
        // to agree with the pattern in both outcomes.
        const std::optional<QString> captured = match.hasMatch() ? std::optional(match.captured(1)) : std::nullopt;
        EXPECT_EQ(SharedFolder::exportNamePrefix(base), captured);
    }
}

TEST(ExportNamesTest, FolderNamesStayOneComponent)
{
    // "." and ".." and the empty label become Sonstige. A slash or NUL becomes "-" and a leading
    // dot becomes "_", so "../x" ends as "__-x", a single component.
    EXPECT_EQ(SharedFolder::folderNameForLabel(QStringLiteral("Ilse Mai")), QStringLiteral("Ilse Mai"));
    EXPECT_EQ(SharedFolder::folderNameForLabel(QStringLiteral("..")), QStringLiteral("Sonstige"));
    EXPECT_EQ(SharedFolder::folderNameForLabel(QStringLiteral(".")), QStringLiteral("Sonstige"));
    EXPECT_EQ(SharedFolder::folderNameForLabel(QString()), QStringLiteral("Sonstige"));
    EXPECT_EQ(SharedFolder::folderNameForLabel(QStringLiteral("../x")), QStringLiteral("__-x"));
    EXPECT_EQ(SharedFolder::folderNameForLabel(QStringLiteral(".versteckt")), QStringLiteral("_versteckt"));
    EXPECT_EQ(SharedFolder::folderNameForLabel(QStringLiteral("/")), QStringLiteral("-"));
    EXPECT_EQ(SharedFolder::folderNameForLabel(QStringLiteral("a") + QChar(0) + QStringLiteral("b")), QStringLiteral("a-b"));
}

TEST(ExportNamesTest, OnlyFourLettersOrDigitsAreADeviceCode)
{
    // A code is exactly four ASCII letters or digits in either case, so a name like Ilse passes.
    // Three or five characters, punctuation, a space, a line feed or Ä fail.
    for (const char *code : {"AB12", "ab12", "0000", "Ilse"})
        EXPECT_TRUE(SharedFolder::isValidDeviceCode(QString::fromUtf8(code))) << code;
    for (const char *code : {"", "AB1", "AB123", "..", "../x", "AB-1", "AB12\n", "ÄB12", "AB 1", "A/12"})
        EXPECT_FALSE(SharedFolder::isValidDeviceCode(QString::fromUtf8(code))) << code;
}

class DeviceFilesTest : public HalvoraTest::SharedFolderTest {};

TEST_F(DeviceFilesTest, ScanFindsThePhonesOfAFolder)
{
    // One phone is known from a .mireldb at the root, the other from a device file in a person
    // folder under TelefonAustausch. The map goes from code to person.
    HalvoraTest::writeFile(path(QStringLiteral("Talvo-Ilse-AB12.mireldb")), "");
    HalvoraTest::writeFile(path(QStringLiteral("TelefonAustausch/Ilse/Talvo-Ilse-CD34.geraet")), "");
    EXPECT_EQ(SharedFolder::scanDeviceNames(path()),
              (Manager::TextMap{{QStringLiteral("AB12"), QStringLiteral("Ilse")}, {QStringLiteral("CD34"), QStringLiteral("Ilse")}}));
}

TEST_F(DeviceFilesTest, ScanReadsPlaceholdersAndSkipsOtherNames)
{
    struct Case {
        const char *relative;
        Manager::TextMap names;
    };
    // A placeholder .<name>.icloud counts as the file it stands for, and endings are
    // case-sensitive, yet .mireldx is read like .mireldb. Device files count directly in
    // TelefonAustausch or one person folder below it, and exports count at the root, in
    // ModellTraining or one folder below it. Files deeper down, in other folders, or with a line
    // feed in their name are skipped.
    const Case cases[] = {
        {".Talvo-Ilse-AB12.mireldb.icloud", {{QStringLiteral("AB12"), QStringLiteral("Ilse")}}},
        {"Talvo-Ilse-AB12.txt", {}},
        {"Talvo-Ilse-AB1.mireldb", {}},
        {"Talvo-Ilse-AB12.MIRELDB", {}},
        {"Talvo-Ilse-Bertold-AB12.geraet", {{QStringLiteral("AB12"), QStringLiteral("Ilse-Bertold")}}},
        {"Talvo-Ilse-AB12.mireldx", {{QStringLiteral("AB12"), QStringLiteral("Ilse")}}},
        {"Talvo-Ilse-AB12-ModellTraining.mireldb", {{QStringLiteral("AB12"), QStringLiteral("Ilse")}}},
        {"Bertold-ModellTraining.mireldb", {{QStringLiteral("Bertold"), QStringLiteral("Bertold")}}},
        {"TelefonAustausch/Talvo-Ilse-AB12.geraet", {{QStringLiteral("AB12"), QStringLiteral("Ilse")}}},
        {"TelefonAustausch/Ilse/.Talvo-Ilse-AB12.geraet.icloud", {{QStringLiteral("AB12"), QStringLiteral("Ilse")}}},
        {"TelefonAustausch/Ilse/tief/Talvo-Ilse-AB12.geraet", {}},
        {"ModellTraining/Talvo-Ilse-AB12-ModellTraining.mireldb", {{QStringLiteral("AB12"), QStringLiteral("Ilse")}}},
        {"ModellTraining/Ilse/tief/Talvo-Ilse-AB12-ModellTraining.mireldb", {}},
        // The person is named as the phone wrote it, not as its export folder is.
        {"ModellTraining/_versteckt/Talvo-.versteckt-AB12-ModellTraining.mireldb",
         {{QStringLiteral("AB12"), QStringLiteral(".versteckt")}}},
        {"Andere/Talvo-Ilse-AB12.mireldb", {}},
        {".icloud", {}},
        {"Talvo-Ilse-AB12\n.mireldb", {}},
        {"TelefonAustausch/Ilse/Talvo-Ilse-AB12\n.geraet", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.relative);
        // Each case gets a fresh temporary folder, so files from one case cannot show up in
        // another case's result.
        QTemporaryDir dir;
        HalvoraTest::writeFile(dir.filePath(QString::fromUtf8(c.relative)), "");
        EXPECT_EQ(SharedFolder::scanDeviceNames(dir.path()), c.names);
    }
}

TEST_F(DeviceFilesTest, ADeviceFileCountsByItsNameWhateverItHolds)
{
    // Kaputt's entry has a proper device file name, and the five cases vary what actually sits at
    // that name.
    const QString kaputt = QStringLiteral("TelefonAustausch/Kaputt/Talvo-Kaputt-EF56.geraet");
    // The pipe is made once in the fixture folder, outside the per-case folders, as the target of
    // the link case.
    ASSERT_TRUE(HalvoraTest::makePipe(path(QStringLiteral("rohr"))));
    const struct {
        const char *kind;
        std::function<bool(const QString &)> make;
    } cases[] = {
        {"no device file inside", [](const QString &file) {
             HalvoraTest::writeFile(file, "kein Gerät");
             return true;
         }},
        {"a link to nothing", [this](const QString &file) { return QFile::link(path(QStringLiteral("fehlt.geraet")), file); }},
        {"a named pipe", [](const QString &file) { return HalvoraTest::makePipe(file); }},
        {"a link to a named pipe", [this](const QString &file) { return QFile::link(path(QStringLiteral("rohr")), file); }},
        {"still downloading", [](const QString &file) {
             HalvoraTest::writeFile(QFileInfo(file).path() + QStringLiteral("/.") + QFileInfo(file).fileName()
                                        + QStringLiteral(".icloud"),
                                    "");
             return true;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        QTemporaryDir dir;
        HalvoraTest::writeFile(dir.filePath(QStringLiteral("TelefonAustausch/Ilse/Talvo-Ilse-AB12.geraet")), "{}");
        QDir().mkpath(dir.filePath(QStringLiteral("TelefonAustausch/Kaputt")));
        // make returns false if it could not create the entry, which stops that case.
        ASSERT_TRUE(c.make(dir.filePath(kaputt)));
        // An export without a device code names no phone.
        HalvoraTest::writeFile(dir.filePath(QStringLiteral("ModellTraining/Sonstige/-ModellTraining.mireldb")), "x");

        Manager::TextMap names;
        QStringList others;
        bool phoneData = false;
        // The scans run inside HalvoraTest::endsInTime, which is handed the Kaputt entry and the
        // pipe, because in two cases that entry is a named pipe or a link to one.
        EXPECT_TRUE(HalvoraTest::endsInTime([&] {
                names = SharedFolder::scanDeviceNames(dir.path());
                others = SharedFolder::otherPeopleInFolder(dir.path(), QStringLiteral("Ilse"));
                // Kaputt's file alone is phone data.
                QFile::remove(dir.filePath(QStringLiteral("TelefonAustausch/Ilse/Talvo-Ilse-AB12.geraet")));
                phoneData = SharedFolder::hasPhoneData(dir.path());
            },
            {dir.filePath(kaputt), path(QStringLiteral("rohr"))}));
        // In every case Kaputt's code EF56 is found from the name alone, and the export with an
        // empty code adds no entry.
        EXPECT_EQ(names, (Manager::TextMap{{QStringLiteral("AB12"), QStringLiteral("Ilse")},
                                           {QStringLiteral("EF56"), QStringLiteral("Kaputt")}}));
        // otherPeopleInFolder leaves out the given person Ilse and lists only Kaputt.
        EXPECT_EQ(others, QStringList{QStringLiteral("Kaputt")});
        EXPECT_TRUE(phoneData);
    }
}

TEST_F(DeviceFilesTest, ScanLetsTheLaterCandidateDecideTheName)
{
    // Both files name AB12, the export with Ilse and the device file with Ilse-Mai; the result
    // keeps the export's Ilse.
    HalvoraTest::writeFile(path(QStringLiteral("ModellTraining/Ilse/Talvo-Ilse-AB12-ModellTraining.mireldb")), "");
    HalvoraTest::writeFile(path(QStringLiteral("TelefonAustausch/Ilse/Talvo-Ilse-Mai-AB12.geraet")), "");
    EXPECT_EQ(SharedFolder::scanDeviceNames(path()), (Manager::TextMap{{QStringLiteral("AB12"), QStringLiteral("Ilse")}}));
}

TEST_F(DeviceFilesTest, ScanOfAMissingFolderFindsNothing)
{
    EXPECT_TRUE(SharedFolder::scanDeviceNames(path(QStringLiteral("fehlt"))).isEmpty());
}

TEST_F(DeviceFilesTest, DeviceReportsComeFromValidDeviceFiles)
{
    // makeFolder's path is what folderPath is compared with below, while the manager is given the
    // same folder with a trailing slash.
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    writeFileAt(QStringLiteral("Talvo/TelefonAustausch/Ilse/Talvo-Ilse-Bertold-AB12.geraet"),
                R"({"model": "iPhone15,2", "memoryMB": 6144, "extra": [1, 2]})", HalvoraTest::utc(2024, 5, 1));
    // This placeholder yields no report, although scanDeviceNames counts placeholders, so only
    // AB12 is reported.
    HalvoraTest::writeFile(path(QStringLiteral("Talvo/TelefonAustausch/Ilse/.Talvo-Ilse-CD34.geraet.icloud")), "");
    const auto manager = makeManager();
    manager->setFolderPath(path(QStringLiteral("Talvo/")));
    manager->setDeviceReports(
        SharedFolder::readDeviceReports(SharedFolder::deviceReportFolders(manager->folderPath(), manager->deviceFolders())));
    ASSERT_EQ(manager->deviceReports().size(), 1);
    const DeviceReport &report = manager->deviceReports().first();
    // The extra JSON key is ignored, the person comes from the file name, and lastSeen is the
    // modification time that writeFileAt set.
    EXPECT_EQ(report.id, QStringLiteral("AB12"));
    EXPECT_EQ(report.person, QStringLiteral("Ilse-Bertold"));
    EXPECT_EQ(report.model, QStringLiteral("iPhone15,2"));
    EXPECT_EQ(report.memoryMB, 6144);
    EXPECT_EQ(report.folderPath, folder);
    EXPECT_EQ(report.lastSeen, HalvoraTest::utc(2024, 5, 1));
}

TEST_F(DeviceFilesTest, BadDeviceFilesAreSkippedAndTheReadGoesOn)
{
    struct Case {
        const char *name;
        QByteArray body;
    };
    // Every case breaks the body in one way: bad JSON, a non-object, a missing or mistyped field,
    // a memory that is zero, negative, fractional, too large or null, bytes that are not UTF-8, or
    // a cut-off object.
    const Case cases[] = {
        {"not JSON", "model=iPhone"},
        {"empty", ""},
        {"an array", R"([{"model": "iPhone15,2", "memoryMB": 6144}])"},
        {"a number", "6144"},
        {"no model", R"({"memoryMB": 6144})"},
        {"no memory", R"({"model": "iPhone15,2"})"},
        {"model a number", R"({"model": 15, "memoryMB": 6144})"},
        {"memory zero", R"({"model": "iPhone15,2", "memoryMB": 0})"},
        {"memory negative", R"({"model": "iPhone15,2", "memoryMB": -4096})"},
        {"memory fractional", R"({"model": "iPhone15,2", "memoryMB": 5.5})"},
        {"memory a text", R"({"model": "iPhone15,2", "memoryMB": "6144"})"},
        {"memory a boolean", R"({"model": "iPhone15,2", "memoryMB": true})"},
        {"memory null", R"({"model": "iPhone15,2", "memoryMB": null})"},
        {"memory too large", R"({"model": "iPhone15,2", "memoryMB": 1e300})"},
        {"not UTF-8", "{\"model\": \"iPh\xF6ne\", \"memoryMB\": 6144}"},
        {"truncated", R"({"model": "iPhone15,2", "memoryMB": 61)"},
    };
    const auto manager = makeManager();
    manager->setFolderPath(path());
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // arg(n, 3, 10, '0') pads to three digits, so n = 7 gives B007, and each bad file gets its
        // own four-character code.
        const QString code = QStringLiteral("B%1").arg(n++, 3, 10, QLatin1Char('0'));
        HalvoraTest::writeFile(path(QStringLiteral("TelefonAustausch/Ilse/Talvo-Ilse-%1.geraet").arg(code)), c.body);
    }
    // 8192.0 is a whole number, so it is read as 8192, unlike 5.5 among the bad cases.
    HalvoraTest::writeFile(path(QStringLiteral("TelefonAustausch/Ilse/Talvo-Ilse-GOOD.geraet")),
                           R"({"model": "iPad13,4", "memoryMB": 8192.0})");
    manager->setDeviceReports(
        SharedFolder::readDeviceReports(SharedFolder::deviceReportFolders(manager->folderPath(), manager->deviceFolders())));
    // Only GOOD survives: each bad file is skipped without ending the read.
    ASSERT_EQ(manager->deviceReports().size(), 1);
    EXPECT_EQ(manager->deviceReports().first().id, QStringLiteral("GOOD"));
    EXPECT_EQ(manager->deviceReports().first().memoryMB, 8192);
}

TEST_F(DeviceFilesTest, DeviceFilesNeedTheirPatternAndEnding)
{
    const auto manager = makeManager();
    manager->setFolderPath(path());
    const QByteArray body = R"({"model": "iPhone15,2", "memoryMB": 6144})";
    // Each name breaks one rule while the body stays valid: a three-character code, a missing
    // first piece, a capital in the ending, a file directly in TelefonAustausch or one folder too
    // deep, a file at the root, or a line feed. scanDeviceNames accepts a file directly in
    // TelefonAustausch, but reports need the person folder.
    for (const char *name : {"TelefonAustausch/Ilse/Talvo-Ilse-AB1.geraet", "TelefonAustausch/Ilse/Ilse-AB12.geraet",
                             "TelefonAustausch/Ilse/Talvo-Ilse-AB12.Geraet", "TelefonAustausch/Talvo-Ilse-AB12.geraet",
                             "TelefonAustausch/Ilse/x/Talvo-Ilse-AB12.geraet", "Talvo-Ilse-AB12.geraet",
                             "TelefonAustausch/Ilse/Talvo-Ilse-AB12\n.geraet"})
        HalvoraTest::writeFile(path(QString::fromUtf8(name)), body);
    manager->setDeviceReports(
        SharedFolder::readDeviceReports(SharedFolder::deviceReportFolders(manager->folderPath(), manager->deviceFolders())));
    EXPECT_TRUE(manager->deviceReports().isEmpty());
}

TEST_F(DeviceFilesTest, TheMostRecentlyModifiedDeviceFileWins)
{
    // Both folders hold a device file for AB12; the one in Anders is newer (May 3 against May 1),
    // so it is kept.
    const QString current = makeFolder(QStringLiteral("Aktuell"));
    const QString other = makeFolder(QStringLiteral("Anders"));
    writeFileAt(QStringLiteral("Aktuell/TelefonAustausch/Ilse/Talvo-Ilse-AB12.geraet"),
                R"({"model": "iPhone12,1", "memoryMB": 4096})", HalvoraTest::utc(2024, 5, 1));
    writeFileAt(QStringLiteral("Anders/TelefonAustausch/Ilse/Talvo-Ilse-AB12.geraet"),
                R"({"model": "iPhone15,2", "memoryMB": 6144})", HalvoraTest::utc(2024, 5, 3));
    writeFileAt(QStringLiteral("Anders/TelefonAustausch/Bertold/Talvo-Bertold-CD34.geraet"),
                R"({"model": "iPhone14,2", "memoryMB": 6144})", HalvoraTest::utc(2024, 5, 3));

    const auto manager = makeManager();
    manager->setFolderPath(current);
    // EF56 points at a folder that does not exist, and GH78 points at the current folder, which
    // holds no GH78 file, so neither adds a report. AB12 and CD34 make the two.
    manager->setDeviceFolders({{QStringLiteral("AB12"), other},
                               {QStringLiteral("CD34"), other},
                               {QStringLiteral("EF56"), QStringLiteral("lokal")},
                               {QStringLiteral("GH78"), current}});
    manager->setDeviceReports(
        SharedFolder::readDeviceReports(SharedFolder::deviceReportFolders(manager->folderPath(), manager->deviceFolders())));
    ASSERT_EQ(manager->deviceReports().size(), 2);
    for (const DeviceReport &report : manager->deviceReports()) {
        EXPECT_EQ(report.folderPath, other);
        if (report.id == QLatin1String("AB12")) {
            EXPECT_EQ(report.model, QStringLiteral("iPhone15,2"));
        }
    }
}

TEST_F(DeviceFilesTest, DeviceReportsNotifyEvenWhenNothingChanged)
{
    const auto manager = makeManager();
    // deviceReportsChanged fires on each refresh, even when the second refresh finds the same
    // reports.
    QSignalSpy spy(manager.get(), &Manager::deviceReportsChanged);
    manager->refresh();
    // Each refresh is settled before the next one starts.
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    manager->refresh();
    ASSERT_TRUE(HalvoraTest::settleStatistics(*manager));
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(DeviceFilesTest, LooseExportsAreSortedIntoPersonFolders)
{
    // Only top-level .mireldb files that match the export pattern move, each into a folder named
    // by its label: Report, Sonstige for Talvo-ModellTraining, and Ilse. Other names, other
    // endings, hidden files and files already in a subfolder stay put, even the Ilse export inside
    // Bertold.
    const QString root = makeFolder(QStringLiteral("ModellTraining"));
    HalvoraTest::writeFile(root + QStringLiteral("/Report-ModellTraining.mireldb"), "r");
    HalvoraTest::writeFile(root + QStringLiteral("/Talvo-ModellTraining.mireldb"), "s");
    HalvoraTest::writeFile(root + QStringLiteral("/Talvo-Ilse-AB12-ModellTraining-20240501-183000.mireldb"), "i");
    HalvoraTest::writeFile(root + QStringLiteral("/Notizen.mireldb"), "n");
    HalvoraTest::writeFile(root + QStringLiteral("/Talvo-Ilse-AB12-ModellTraining.txt"), "t");
    HalvoraTest::writeFile(root + QStringLiteral("/.Talvo-Ilse-AB12-ModellTraining.mireldb"), "h");
    HalvoraTest::writeFile(root + QStringLiteral("/Bertold/Talvo-Ilse-AB12-ModellTraining.mireldb"), "b");

    SharedFolder::sortExportsIntoPersonFolders(root);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Report/Report-ModellTraining.mireldb")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Sonstige/Talvo-ModellTraining.mireldb")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Ilse/Talvo-Ilse-AB12-ModellTraining-20240501-183000.mireldb")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Notizen.mireldb")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Talvo-Ilse-AB12-ModellTraining.txt")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/.Talvo-Ilse-AB12-ModellTraining.mireldb")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Bertold/Talvo-Ilse-AB12-ModellTraining.mireldb")));
}

TEST_F(DeviceFilesTest, SortingNeverReplacesAnExport)
{
    const QString root = makeFolder(QStringLiteral("ModellTraining"));
    HalvoraTest::writeFile(root + QStringLiteral("/Talvo-Ilse-AB12-ModellTraining.mireldb"), "new");
    // The Ilse folder already holds an export of the same name; both files keep their own content,
    // and the loose one is not moved over the other.
    HalvoraTest::writeFile(root + QStringLiteral("/Ilse/Talvo-Ilse-AB12-ModellTraining.mireldb"), "old");
    SharedFolder::sortExportsIntoPersonFolders(root);
    EXPECT_EQ(HalvoraTest::readFile(root + QStringLiteral("/Talvo-Ilse-AB12-ModellTraining.mireldb")), "new");
    EXPECT_EQ(HalvoraTest::readFile(root + QStringLiteral("/Ilse/Talvo-Ilse-AB12-ModellTraining.mireldb")), "old");
}

TEST_F(DeviceFilesTest, SortingKeepsExportsWithDotLabelsInsideTheFolder)
{
    // The folders for the labels "..", "." and ".versteckt" follow the folderNameForLabel rules,
    // so these exports land in Sonstige and _versteckt instead of the parent folder or a hidden
    // one.
    const QString root = makeFolder(QStringLiteral("Talvo/ModellTraining"));
    HalvoraTest::writeFile(root + QStringLiteral("/Talvo-..-AB12-ModellTraining.mireldb"), "x");
    HalvoraTest::writeFile(root + QStringLiteral("/Talvo-.-CD34-ModellTraining.mireldb"), "y");
    HalvoraTest::writeFile(root + QStringLiteral("/Talvo-.versteckt-EF56-ModellTraining.mireldb"), "z");
    SharedFolder::sortExportsIntoPersonFolders(root);
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Sonstige/Talvo-..-AB12-ModellTraining.mireldb")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/Sonstige/Talvo-.-CD34-ModellTraining.mireldb")));
    EXPECT_TRUE(QFile::exists(root + QStringLiteral("/_versteckt/Talvo-.versteckt-EF56-ModellTraining.mireldb")));
    // Nothing has moved up into Talvo, the parent of the sorted folder.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Talvo/Talvo-..-AB12-ModellTraining.mireldb"))));
}

TEST_F(DeviceFilesTest, SortingAMissingFolderDoesNothing)
{
    // Sorting does not create a missing folder.
    SharedFolder::sortExportsIntoPersonFolders(path(QStringLiteral("fehlt")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("fehlt"))));
}

TEST_F(DeviceFilesTest, RootItemsLeaveOutThePhonesOwnItems)
{
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    // Talvo-Ilse-AB12.mireldb and the bare Talvo-Ilse-AB12 are the phone's own items, and the
    // dotted file is hidden, so all three are left out. The export, Notizen and the ModellTraining
    // folder remain, listed as full paths.
    for (const char *name : {"Talvo-Ilse-AB12.mireldb", "Talvo-Ilse-AB12", "Talvo-Ilse-AB12-ModellTraining.mireldb",
                             "Notizen.mireldb", ".versteckt.mireldb"})
        HalvoraTest::writeFile(folder + QLatin1Char('/') + QString::fromUtf8(name), "");
    QDir().mkpath(folder + QStringLiteral("/ModellTraining"));

    QStringList items = SharedFolder::rootItemsExceptDeviceItems(folder);
    // The listing order is not fixed, so it is sorted before comparing.
    items.sort();
    EXPECT_EQ(items, (QStringList{folder + QStringLiteral("/ModellTraining"), folder + QStringLiteral("/Notizen.mireldb"),
                                  folder + QStringLiteral("/Talvo-Ilse-AB12-ModellTraining.mireldb")}));
    EXPECT_TRUE(SharedFolder::rootItemsExceptDeviceItems(path(QStringLiteral("fehlt"))).isEmpty());
}

} // namespace
