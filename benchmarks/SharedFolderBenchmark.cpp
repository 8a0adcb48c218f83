// The shared-folder scan over 5 persons with 2,000 packages each, next to `find` over the
// same tree; and the statistics of one 50 MB package, next to Python's json module.
#include "SharedFolderFixture.h"

#include "BenchmarkMain.h"
#include "sharedfolder/SharedFolderManager.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using Halvora::SharedFolderManager;
using HalvoraTest::PackageContent;
using HalvoraTest::Phone;
using HalvoraTest::SharedFolderFixture;

constexpr int kPersons = 5;
constexpr int kPackagesPerPerson = 2000;
constexpr qint64 kLargePackageBytes = 50'000'000;

struct Tree {
    QTemporaryDir dir;
    QString macFolder;
    QString largePackage;
};

Tree &tree()
{
    // Destroyed at exit, which removes the folders.
    static const std::unique_ptr<Tree> built = [] {
        auto t = std::make_unique<Tree>();
        t->macFolder = t->dir.filePath(QStringLiteral("Talvo"));
        SharedFolderFixture folder(t->macFolder);
        const QStringList persons{QStringLiteral("Ilse"), QStringLiteral("Bertold"), QStringLiteral("Zoe"),
                                  QStringLiteral("Anna"), QStringLiteral("Jörg")};
        const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
        for (int p = 0; p < kPersons; ++p) {
            const Phone phone{persons.at(p), QStringLiteral("AB%1").arg(p, 2, 10, QLatin1Char('0'))};
            folder.addDeviceFile(phone);
            folder.addDeviceItem(phone);
            for (int i = 0; i < kPackagesPerPerson; ++i) {
                PackageContent content;
                content.sentences = 1 + i % 4;
                content.words = 2;
                content.testItems = 0;
                content.audioBytes = 48;
                folder.addPackage(phone, start.addSecs(qint64(i) * 3600 + p), content);
            }
        }

        // About 50 MB: recordings of a few seconds each, as base64 WAV.
        PackageContent large;
        large.audioBytes = 96'000; // 3 s at 16 kHz
        large.sentences = 1;
        large.words = 1;
        large.testItems = 0;
        const qint64 perSample = (HalvoraTest::packageDocument(large).size()) / 2;
        const int samples = int(kLargePackageBytes / perSample);
        large.sentences = samples / 2;
        large.words = samples - samples / 2;
        large.deleted = 200;
        t->largePackage = SharedFolderFixture(t->dir.filePath(QStringLiteral("gross")))
                              .addPackageFile(QStringLiteral("Talvo-Ilse-AB00-ModellTraining.mireldb"),
                                              QDateTime::currentDateTimeUtc(), large);
        return t;
    }();
    return *built;
}

std::unique_ptr<SharedFolderManager> scanner()
{
    auto manager = std::make_unique<SharedFolderManager>(
        std::make_unique<QSettings>(tree().dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat));
    manager->setDownloadsLocation([] { return tree().dir.filePath(QStringLiteral("Downloads")); });
    manager->setFolderURL(tree().macFolder);
    return manager;
}

void runFind(benchmark::State &state, const QStringList &arguments)
{
    for (auto _ : state) {
        QProcess find;
        find.setStandardOutputFile(QProcess::nullDevice());
        find.start(QStringLiteral("/usr/bin/find"), arguments);
        if (!find.waitForFinished(-1) || find.exitCode() != 0)
            state.SkipWithError("find failed");
    }
}

// What the window waits for on every activation: statistics are cached by then.
void refreshScan(benchmark::State &state)
{
    const auto manager = scanner();
    manager->refresh();
    HalvoraTest::settleStatistics(*manager, 600'000);
    for (auto _ : state)
        manager->refresh();
    if (manager->mireldbFiles().size() != kPersons * kPackagesPerPerson || !manager->statsInProgress().isEmpty())
        state.SkipWithError("the scan found the wrong files");
    state.counters["files"] = double(manager->mireldbFiles().size());
}

// The first scan of an app run, which also starts a statistics read per package.
void refreshFirstScan(benchmark::State &state)
{
    double settleSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = scanner();
        state.ResumeTiming();
        manager->refresh();
        state.PauseTiming();
        QElapsedTimer settle;
        settle.start();
        HalvoraTest::settleStatistics(*manager, 600'000);
        settleSeconds += double(settle.elapsed()) / 1000.0;
        if (manager->packageStats().size() != kPersons * kPackagesPerPerson)
            state.SkipWithError("statistics are missing");
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["allStatsStored_s"] = settleSeconds / double(state.iterations());
}

void findNames(benchmark::State &state)
{
    runFind(state, {tree().macFolder});
}

// find made to stat every file for its size and date, as the scan must.
void findSizesAndDates(benchmark::State &state)
{
    runFind(state, {tree().macFolder, QStringLiteral("-printf"), QStringLiteral("%s %T@ %p\\n")});
}

void packageStatistics(benchmark::State &state)
{
    for (auto _ : state) {
        const std::optional<Halvora::PackageStats> stats = SharedFolderManager::readPackageStats(tree().largePackage);
        if (!stats || stats->deleted != 200)
            state.SkipWithError("no statistics");
        benchmark::DoNotOptimize(stats);
    }
    state.counters["MB"] = double(QFileInfo(tree().largePackage).size()) / 1e6;
}

void pythonJsonLoad(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral("import json,sys; json.load(open(sys.argv[1]))"),
                      tree().largePackage});
        if (!python.waitForFinished(-1) || python.exitCode() != 0)
            state.SkipWithError("python failed");
    }
}

void pythonStartup(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import json,sys")});
        if (!python.waitForFinished(-1) || python.exitCode() != 0)
            state.SkipWithError("python failed");
    }
}

BENCHMARK(refreshScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0);
BENCHMARK(refreshFirstScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(findNames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(findSizesAndDates)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(packageStatistics)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(pythonJsonLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(pythonStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { tree(); }); // the tree is built before any timing
}
