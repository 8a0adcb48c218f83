// The shared-folder scan over 5 persons with 10,000 or 50,000 packages in all, next to `find`
// over the same tree; and the statistics of one 50 MB package, next to Python's json module.
// The scan runs on a pool thread: the time is the whole scan, from refresh() until its
// result is taken over, and "mainThread_ms" is the main thread's own CPU time in that span
// (starting the scan, taking over its result), which is what the window waits for.
// scanAgainstFind runs the scan and `find` in turn, so both see the same load.
#include "SharedFolderFixture.h"

#include "BenchmarkMain.h"
#include "LargeSharedFolder.h"
#include "sharedfolder/PackageStatistics.h"
#include "platform/Settings.h"
#include "sharedfolder/SharedFolderManager.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>

namespace {

using Halvora::SharedFolderManager;
using HalvoraTest::PackageContent;
using HalvoraTest::SharedFolderFixture;

constexpr qint64 kLargePackageBytes = 50'000'000;

struct Tree {
    QTemporaryDir dir;
    QString macFolder;
    std::unique_ptr<Halvora::Settings> settings; // names the Mac-Ordner
};

// One Mac-Ordner per package count, built on first use and removed at exit.
Tree &tree(int packages)
{
    static std::map<int, std::unique_ptr<Tree>> built;
    std::unique_ptr<Tree> &slot = built[packages];
    if (!slot) {
        auto t = std::make_unique<Tree>();
        t->macFolder = t->dir.filePath(QStringLiteral("Talvo"));
        t->settings = std::make_unique<Halvora::Settings>(t->dir.filePath(QStringLiteral("settings.ini")));
        t->settings->setSharedFolderPath(t->macFolder);
        buildLargeSharedFolder(t->macFolder, packages);
        slot = std::move(t);
    }
    return *slot;
}

QString &largePackage()
{
    // Destroyed at exit, which removes the folder.
    static QTemporaryDir dir;
    static QString path = [] {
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
        return SharedFolderFixture(dir.filePath(QStringLiteral("gross")))
            .addPackageFile(QStringLiteral("Talvo-Ilse-AB00-ModellTraining.mireldb"), QDateTime::currentDateTimeUtc(),
                            large);
    }();
    return path;
}

std::unique_ptr<SharedFolderManager> scanner(const Tree &t)
{
    auto manager = std::make_unique<SharedFolderManager>(*t.settings);
    manager->setDownloadsLocation([&t] { return t.dir.filePath(QStringLiteral("Downloads")); });
    return manager;
}

double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// One refresh() until its result is taken over; the main thread's CPU time it took.
double scanOnce(SharedFolderManager &manager)
{
    QEventLoop loop;
    const QMetaObject::Connection done = QObject::connect(&manager, &SharedFolderManager::scanned, &loop, &QEventLoop::quit);
    const double before = threadCpuMilliseconds();
    manager.refresh();
    loop.exec(); // blocks in the event loop's wait, which costs no CPU time
    QObject::disconnect(done);
    return threadCpuMilliseconds() - before;
}

bool findOnce(const QStringList &arguments)
{
    QProcess find;
    find.setStandardOutputFile(QProcess::nullDevice());
    find.start(QStringLiteral("/usr/bin/find"), arguments);
    return find.waitForFinished(-1) && find.exitCode() == 0;
}

void runFind(benchmark::State &state, const QStringList &arguments)
{
    for (auto _ : state) {
        if (!findOnce(arguments))
            state.SkipWithError("find failed");
    }
}

// find made to stat every file for its size and date, as the scan must.
QStringList findArguments(const Tree &t)
{
    return {t.macFolder, QStringLiteral("-printf"), QStringLiteral("%s %T@\\n")};
}

// What the window waits for on every activation: statistics are cached by then.
void refreshScan(benchmark::State &state)
{
    const int packages = int(state.range(0));
    const auto manager = scanner(tree(packages));
    manager->refresh();
    HalvoraTest::settleStatistics(*manager, 600'000);
    double mainThread = 0;
    double mostOnMainThread = 0;
    for (auto _ : state) {
        const double spent = scanOnce(*manager);
        mainThread += spent;
        mostOnMainThread = std::max(mostOnMainThread, spent);
    }
    if (manager->mireldbFiles().size() != packages || !manager->statsInProgress().isEmpty())
        state.SkipWithError("the scan found the wrong files");
    state.counters["files"] = double(manager->mireldbFiles().size());
    state.counters["mainThread_ms"] = mainThread / double(state.iterations());
    state.counters["mainThreadMost_ms"] = mostOnMainThread;
}

// The first scan of an app run, which also starts the statistics reads, as one batch.
void refreshFirstScan(benchmark::State &state)
{
    const int packages = int(state.range(0));
    double settleSeconds = 0;
    double mainThread = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = scanner(tree(packages));
        state.ResumeTiming();
        mainThread += scanOnce(*manager);
        state.PauseTiming();
        QElapsedTimer settle;
        settle.start();
        HalvoraTest::settleStatistics(*manager, 600'000);
        settleSeconds += double(settle.elapsed()) / 1000.0;
        if (manager->packageStats().size() != packages)
            state.SkipWithError("statistics are missing");
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["allStatsStored_s"] = settleSeconds / double(state.iterations());
    state.counters["mainThread_ms"] = mainThread / double(state.iterations());
}

void findSizesAndDates(benchmark::State &state)
{
    runFind(state, findArguments(tree(int(state.range(0)))));
}

// A refresh with the statistics cached and find, in turn; the time is the scan's.
void scanAgainstFind(benchmark::State &state)
{
    const int packages = int(state.range(0));
    const Tree &t = tree(packages);
    const auto manager = scanner(t);
    manager->refresh();
    HalvoraTest::settleStatistics(*manager, 600'000);
    double scanMs = 0;
    double findMs = 0;
    double mostOnMainThread = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        mostOnMainThread = std::max(mostOnMainThread, scanOnce(*manager));
        const double scan = elapsedMs(timer);
        timer.restart();
        if (!findOnce(findArguments(t)))
            state.SkipWithError("find failed");
        findMs += elapsedMs(timer);
        scanMs += scan;
        state.SetIterationTime(scan / 1000.0);
    }
    if (manager->mireldbFiles().size() != packages)
        state.SkipWithError("the scan found the wrong files");
    state.counters["find_ms"] = findMs / double(state.iterations());
    state.counters["vsFind"] = scanMs / findMs;
    state.counters["mainThreadMost_ms"] = mostOnMainThread;
}

void packageStatistics(benchmark::State &state)
{
    const QString &package = largePackage();
    for (auto _ : state) {
        const std::optional<Halvora::PackageStats> stats = Halvora::SharedFolder::readPackageStats(package);
        if (!stats || stats->deleted != 200)
            state.SkipWithError("no statistics");
        benchmark::DoNotOptimize(stats);
    }
    state.counters["MB"] = double(QFileInfo(largePackage()).size()) / 1e6;
}

void pythonJsonLoad(benchmark::State &state)
{
    const QString &package = largePackage();
    for (auto _ : state) {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QStringLiteral("import json,sys; json.load(open(sys.argv[1]))"),
                      package});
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

BENCHMARK(refreshScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(5.0)->Arg(10'000)->Arg(50'000);
BENCHMARK(refreshFirstScan)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Arg(10'000)->Arg(50'000);
BENCHMARK(findSizesAndDates)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0)->Arg(10'000)->Arg(50'000);
BENCHMARK(scanAgainstFind)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0)->Arg(10'000)->Arg(50'000);
BENCHMARK(packageStatistics)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(pythonJsonLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(pythonStartup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    // Each benchmark builds the tree it needs before its timing starts, so a filtered run
    // builds only those.
    return runBenchmarks(argc, argv);
}
