/*
 * Tests how SharedFolderManager builds per-device memory and model facts for one person's
 * collection, and how it lists device reports. Each test makes a scanner, then feeds package
 * statistics through setPackageStatsEntry or device reports through setDeviceReports. It then
 * builds a Collection with the fixture helpers and checks deviceInfos, sortedDeviceInfos,
 * smallestDevice, oldestDeviceModel, devicesWithoutInfo, newPackageStats and the report lists.
 * Statistics are keyed by SharedFolder::statsKey of a package, so a test must key its entries with
 * the same MireldbFile values it puts into the collection.
 */
#include "sharedfolder/Collections.h"
#include "sharedfolder/PackageStatistics.h"
#include "sharedfolder/SharedFolderManager.h"

#include "ScanTestSupport.h"

#include <QFileInfo>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;

// Fixture of static builders. Each test makes its own scanner, so no state carries from one test
// to the next.
class DeviceInfosTest : public ScanTest {
protected:
    // Each code and timestamp pair gives its own label and path, so packages of one device at
    // different times get separate statistics keys.
    static MireldbFile package(const QString &code, const QDateTime &modified)
    {
        // The timestamp is formatted as yyyyMMdd-HHmmss, so packages a day apart differ in the
        // date part of the label.
        const QString label = QStringLiteral("Talvo-Bertold-") + code + QStringLiteral("-ModellTraining-")
            + modified.toString(QStringLiteral("yyyyMMdd-HHmmss"));
        return MireldbFile{QStringLiteral("/m/") + label + QStringLiteral(".mireldb"), label, 1.0, modified};
    }
    // The fields are filled before indexPackages runs, because the index is computed from the
    // packages, codes and imported names just set. With no imported set given, every package
    // counts as not imported.
    static Collection bertold(const QList<MireldbFile> &packages, const QStringList &codes,
                              const QSet<QString> &imported = {})
    {
        Collection c;
        c.key = QStringLiteral("bertold");
        c.personName = QStringLiteral("Bertold");
        c.packages = packages;
        c.deviceIDs = codes;
        c.importedFileNames = imported;
        c.index = SharedFolder::indexPackages(c);
        return c;
    }
    // Only the memory and model matter to deviceInfos. The four counts are fixed at 1, 1, 0, 0 so
    // that the builder can be read as a plain memory entry.
    static PackageStats memory(std::optional<double> gb, std::optional<QString> model = std::nullopt)
    {
        return PackageStats{1, 1, 0, 0, gb, std::move(model)};
    }
    // Memory is given in megabytes. The expectations below show 8192 becoming 8.0 and 16384
    // becoming 16.0 GB. The folder defaults to "/m" with no date seen.
    static DeviceReport report(const QString &code, const QString &person, const QString &model, qint64 memoryMB,
                               const QString &folder = QStringLiteral("/m"), std::optional<QDateTime> seen = std::nullopt)
    {
        return DeviceReport{code, person, model, memoryMB, folder, seen};
    }
    // Keeps the list's order, so an equality check on the result also checks the order.
    static QStringList ids(const QList<DeviceInfo> &infos)
    {
        QStringList list;
        for (const DeviceInfo &info : infos)
            list.append(info.id);
        return list;
    }
    static QStringList ids(const QList<DeviceReport> &reports)
    {
        QStringList list;
        for (const DeviceReport &report : reports)
            list.append(report.id);
        return list;
    }
};

// With neither statistics nor reports, every helper answers empty.
TEST_F(DeviceInfosTest, NothingKnownYet)
{
    const auto manager = makeScanner();
    const Collection c = bertold({package(QStringLiteral("AB12"), utc(2024, 5, 1)), package(QStringLiteral("CD34"), utc(2024, 5, 2))},
                                 {QStringLiteral("CD34"), QStringLiteral("AB12")});
    // deviceInfos is empty, and smallestDevice and oldestDeviceModel give nullopt on that empty
    // list.
    EXPECT_TRUE(manager->deviceInfos(c).isEmpty());
    EXPECT_FALSE(Manager::smallestDevice(manager->deviceInfos(c)));
    EXPECT_FALSE(Manager::oldestDeviceModel(manager->deviceInfos(c)));
    // The codes without info come back in the collection's own order, CD34 before AB12, not
    // sorted.
    EXPECT_EQ(manager->devicesWithoutInfo(c), (QStringList{QStringLiteral("CD34"), QStringLiteral("AB12")}));
}

// The info comes from the newest package whose statistics hold a memory value. Memory and model
// are taken together from that one package.
TEST_F(DeviceInfosTest, TheNewestPackageThatKnowsTheMemorySpeaks)
{
    const auto manager = makeScanner();
    const MireldbFile older = package(QStringLiteral("AB12"), utc(2024, 5, 1));
    const MireldbFile newer = package(QStringLiteral("AB12"), utc(2024, 5, 2));
    const MireldbFile newest = package(QStringLiteral("AB12"), utc(2024, 5, 3)); // no statistics yet
    manager->setPackageStatsEntry(SharedFolder::statsKey(older), memory(4.0, QStringLiteral("iPhone12,1")));
    manager->setPackageStatsEntry(SharedFolder::statsKey(newer), memory(std::nullopt, QStringLiteral("iPhone15,2")));
    const Collection c = bertold({older, newer, newest}, {QStringLiteral("AB12")});
    // newest has no entry and newer has no memory, so older decides: 4.0 GB with its own model,
    // not the newer package's model.
    EXPECT_EQ(manager->deviceInfos(c), (QList<DeviceInfo>{{QStringLiteral("AB12"), 4.0, QStringLiteral("iPhone12,1")}}));
    EXPECT_TRUE(manager->devicesWithoutInfo(c).isEmpty());

    manager->setPackageStatsEntry(SharedFolder::statsKey(newest), memory(6.0));
    // Once newest knows 6.0 GB without a model, the model becomes nullopt. No model is borrowed
    // from an older package.
    EXPECT_EQ(manager->deviceInfos(c), (QList<DeviceInfo>{{QStringLiteral("AB12"), 6.0, std::nullopt}}));
}

// newPackageStats sums the statistics of the packages that are not imported and already have an
// entry. The model and memory come from the earliest such package.
TEST_F(DeviceInfosTest, TheNewPackagesCountsAreMergedInTheirOrder)
{
    const auto manager = makeScanner();
    const MireldbFile imported = package(QStringLiteral("AB12"), utc(2024, 5, 1));
    const MireldbFile first = package(QStringLiteral("CD34"), utc(2024, 5, 2));
    const MireldbFile second = package(QStringLiteral("AB12"), utc(2024, 5, 3));
    const MireldbFile unread = package(QStringLiteral("AB12"), utc(2024, 5, 4));
    // The imported set holds a bare file name, so the check is made on the file name, not the full
    // path.
    const Collection c = bertold({imported, first, second, unread}, {QStringLiteral("AB12"), QStringLiteral("CD34")},
                                 {QFileInfo(imported.path).fileName()});
    // No statistics exist yet, so the result is nullopt rather than zero counts.
    EXPECT_EQ(manager->newPackageStats(c), std::nullopt);

    manager->setPackageStatsEntry(SharedFolder::statsKey(imported), PackageStats{40, 40, 0, 0, 2.0, QStringLiteral("iPhone9,1")});
    EXPECT_EQ(manager->newPackageStats(c), std::nullopt) << "an imported package is not new";

    manager->setPackageStatsEntry(SharedFolder::statsKey(second), PackageStats{1, 4, 0, 1, 6.0, QStringLiteral("iPhone15,2")});
    // first is entered after second, which shows that the entry order does not decide.
    manager->setPackageStatsEntry(SharedFolder::statsKey(first), PackageStats{1, 1, 2, 0, 4.0, QStringLiteral("iPhone12,1")});
    // The earlier package's model comes first, whichever was read first.
    EXPECT_EQ(manager->newPackageStats(c), (PackageStats{2, 5, 2, 1, 4.0, QStringLiteral("iPhone12,1")}));
}

// A device report overrides the package statistics for its code. Reports are matched to the person
// without regard to case, and count even for codes missing from deviceIDs.
TEST_F(DeviceInfosTest, TheDeviceFileWinsAndCountsForThePersonInAnyCase)
{
    const auto manager = makeScanner();
    const MireldbFile ab12 = package(QStringLiteral("AB12"), utc(2024, 5, 1));
    manager->setPackageStatsEntry(SharedFolder::statsKey(ab12), memory(6.0, QStringLiteral("iPhone15,2")));
    manager->setDeviceReports({
        report(QStringLiteral("AB12"), QStringLiteral("BERTOLD"), QStringLiteral("iPhone16,1"), 8192),
        report(QStringLiteral("EF56"), QStringLiteral("bertold"), QStringLiteral("iPad13,4"), 16384),
        report(QStringLiteral("ZZ99"), QStringLiteral("Ilse"), QStringLiteral("iPhone10,1"), 2048),
    });
    // EF56 is not in deviceIDs, yet it shows up because its report names the person. ZZ99 belongs
    // to another person and is left out.
    const Collection c = bertold({ab12}, {QStringLiteral("AB12")});
    QList<DeviceInfo> infos = manager->deviceInfos(c);
    // The order of deviceInfos is not what this test checks, so the infos are sorted by id first.
    std::sort(infos.begin(), infos.end(), [](const DeviceInfo &a, const DeviceInfo &b) { return a.id < b.id; });
    // For AB12, 8192 MB becomes 8.0 GB with the report's model, which replaces the package's 6.0
    // GB.
    EXPECT_EQ(infos, (QList<DeviceInfo>{{QStringLiteral("AB12"), 8.0, QStringLiteral("iPhone16,1")},
                                        {QStringLiteral("EF56"), 16.0, QStringLiteral("iPad13,4")}}));
}

// Reports alone supply the infos here, since the collection has no packages and no codes.
TEST_F(DeviceInfosTest, PhonesBeforeTabletsThenByCode)
{
    const auto manager = makeScanner();
    manager->setDeviceReports({
        report(QStringLiteral("CD34"), QStringLiteral("Bertold"), QStringLiteral("iPad13,1"), 4096),
        report(QStringLiteral("EF56"), QStringLiteral("Bertold"), QString(), 4096),
        report(QStringLiteral("AB12"), QStringLiteral("Bertold"), QStringLiteral("iPhone15,2"), 6144),
        report(QStringLiteral("AB11"), QStringLiteral("Bertold"), QStringLiteral("ipad1,1"), 6144),
    });
    // Only CD34, whose model starts with "iPad" in that case, sorts last. The lowercase "ipad1,1"
    // and the empty model sort by code among the phones: AB11, AB12, EF56.
    EXPECT_EQ(ids(manager->sortedDeviceInfos(bertold({}, {}))),
              (QStringList{QStringLiteral("AB11"), QStringLiteral("AB12"), QStringLiteral("EF56"), QStringLiteral("CD34")}));
}

// AB12 and CD34 both have 6144 MB. The tie goes to whichever comes earlier in deviceInfos.
TEST_F(DeviceInfosTest, SmallestDeviceKeepsTheEarlierOfEqualOnes)
{
    const auto manager = makeScanner();
    manager->setDeviceReports({
        report(QStringLiteral("AB12"), QStringLiteral("Bertold"), QStringLiteral("iPhone15,2"), 6144),
        report(QStringLiteral("CD34"), QStringLiteral("Bertold"), QStringLiteral("iPhone14,2"), 6144),
        report(QStringLiteral("EF56"), QStringLiteral("Bertold"), QStringLiteral("iPhone16,2"), 8192),
    });
    const Collection c = bertold({}, {});
    const std::optional<DeviceInfo> smallest = Manager::smallestDevice(manager->deviceInfos(c));
    ASSERT_TRUE(smallest);
    // The winner is compared with the first element of deviceInfos, not with a fixed code, so the
    // test holds whatever order deviceInfos uses.
    EXPECT_EQ(smallest->id, manager->deviceInfos(c).first().id);
    EXPECT_EQ(smallest->memoryGB, 6.0);
}

// The oldest model is the one with the lowest number between the model prefix and the comma,
// whatever the prefix.
TEST_F(DeviceInfosTest, OldestModelByChipGeneration)
{
    struct Case {
        const char *name;
        QStringList models;
        std::optional<QString> oldest;
    };
    // 13 beats 15, and 12 beats 13. iPad13,1 and iPad13,4 tie at 13 and the earlier one is kept.
    // iPad13,12 counts as 13, not 1312. Models with an unknown prefix, no comma, a non-numeric
    // number or an empty number are skipped.
    const Case cases[] = {
        {"phone against M1 tablet", {QStringLiteral("iPhone15,2"), QStringLiteral("iPad13,4")}, QStringLiteral("iPad13,4")},
        {"older phone", {QStringLiteral("iPhone12,1"), QStringLiteral("iPad13,17")}, QStringLiteral("iPhone12,1")},
        {"iPad13,1 is generation 13", {QStringLiteral("iPad13,1"), QStringLiteral("iPad13,4")}, QStringLiteral("iPad13,1")},
        {"iPad13,12 stays 13", {QStringLiteral("iPad14,1"), QStringLiteral("iPad13,12")}, QStringLiteral("iPad13,12")},
        {"unreadable ones skipped", {QStringLiteral("iPod9,1"), QStringLiteral("iPhone"), QStringLiteral("iPhoneX,1"), QStringLiteral("iPhone,1"), QStringLiteral("iPhone16,1")}, QStringLiteral("iPhone16,1")},
        {"none readable", {QStringLiteral("Mac14,2")}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh scanner for each case keeps the reports of one case out of the next.
        const auto manager = makeScanner();
        QList<DeviceReport> reports;
        // The codes run C000, C001 and so on, padded to three digits, so sorting by code keeps the
        // list order.
        for (qsizetype i = 0; i < c.models.size(); ++i)
            reports.append(report(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Bertold"), c.models.at(i), 4096));
        manager->setDeviceReports(reports);
        EXPECT_EQ(Manager::oldestDeviceModel(manager->deviceInfos(bertold({}, {}))), c.oldest);
    }
}

// An empty code in deviceIDs is never reported as missing. AB12 has a report, so only CD34 is
// left.
TEST_F(DeviceInfosTest, DevicesWithoutInfoSkipsEmptyCodes)
{
    const auto manager = makeScanner();
    manager->setDeviceReports({report(QStringLiteral("AB12"), QStringLiteral("Bertold"), QStringLiteral("iPhone15,2"), 6144)});
    EXPECT_EQ(manager->devicesWithoutInfo(bertold({}, {QStringLiteral("AB12"), QString(), QStringLiteral("CD34")})),
              QStringList{QStringLiteral("CD34")});
}

// currentFolderReports keeps the reports of the folder in use, newest seen date first and undated
// last. reportsWithoutCollection also drops those of persons that have a collection.
TEST_F(DeviceInfosTest, ReportsOfTheCurrentFolder)
{
    const auto manager = makeScanner();
    const QString folder = makeFolder(QStringLiteral("Talvo"));
    manager->setDeviceReports({
        report(QStringLiteral("AB12"), QStringLiteral("Ilse"), QStringLiteral("iPhone15,2"), 6144, folder, utc(2024, 5, 1)),
        report(QStringLiteral("CD34"), QStringLiteral("Bertold"), QStringLiteral("iPhone15,2"), 6144, folder, std::nullopt),
        report(QStringLiteral("EF56"), QStringLiteral("Zoe"), QStringLiteral("iPhone15,2"), 6144, folder, utc(2024, 5, 3)),
        report(QStringLiteral("GH78"), QStringLiteral("Anna"), QStringLiteral("iPhone15,2"), 6144, path(QStringLiteral("Anders")), utc(2024, 5, 9)),
        report(QStringLiteral("IJ90"), QStringLiteral("bertold"), QStringLiteral("iPhone15,2"), 6144, folder, utc(2024, 5, 2)),
    });
    // No folder path is set yet, so both lists are empty even though reports exist.
    EXPECT_TRUE(manager->currentFolderReports().isEmpty());
    EXPECT_TRUE(manager->reportsWithoutCollection().isEmpty());

    // The trailing "/./" is normalized away, so the reports stored under the plain folder path
    // still match.
    manager->setFolderPath(folder + QStringLiteral("/./"));
    // The seen dates order the list: EF56 (3rd), IJ90 (2nd), AB12 (1st), then CD34 with no date.
    // GH78 lies in another folder and is left out.
    EXPECT_EQ(ids(manager->currentFolderReports()),
              (QStringList{QStringLiteral("EF56"), QStringLiteral("IJ90"), QStringLiteral("AB12"), QStringLiteral("CD34")}));

    Collection ilse;
    ilse.key = QStringLiteral("ilse");
    // The person name "ILSE" matches the report's "Ilse" without regard to case.
    ilse.personName = QStringLiteral("ILSE");
    manager->setCollections({ilse});
    // AB12 is dropped because its person has a collection. The rest come out by code, not by date,
    // and "bertold" stays because no collection exists for that person.
    EXPECT_EQ(ids(manager->reportsWithoutCollection()),
              (QStringList{QStringLiteral("CD34"), QStringLiteral("EF56"), QStringLiteral("IJ90")}));
}

} // namespace
