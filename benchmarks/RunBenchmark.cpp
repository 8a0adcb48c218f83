// A whole base run, from packages in a generated shared folder to the model placed back in
// it, against the app's stand-in scripts: its wall time, the share of it the app spends
// itself (its own processor time, children excluded), the longest stretch in which the
// event loop got no turn, and the main thread's time blocked in system calls. Once as it
// comes, and once over the untrained work folder of a failed run full of checkpoints,
// which the run deletes first. And the end of a run with 2,000 packages of one person that
// her newest complete package supersedes: the longest stretch without a turn of the event
// loop from the run's end until the clean-up's scan is taken over.
#include "environment/DataFolder.h"
#include "environment/NetworkMonitor.h"
#include "pipeline/PipelineRunner.h"
#include "platform/MacLocation.h"
#include "platform/Settings.h"
#include "sharedfolder/SharedFolderManager.h"
#include "BenchmarkMain.h"
#include "MainThreadWatch.h"
#include "SharedFolderFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <qcoro/qcorotask.h>

#include <sys/resource.h>

#include <utility>

namespace {

double ownProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

QCoro::Task<std::optional<QString>> found(QString path)
{
    co_return path;
}

// An interpreter: the system's Python with the app's stand-in packages in front.
QString interpreter(const QString &file, const QString &packages)
{
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write("#!/bin/sh\nPYTHONPATH='" + packages.toUtf8() + "' exec /usr/bin/python3 \"$@\"\n");
    out.close();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return file;
}

// What a stopped run of the same name leaves: `checkpoints` checkpoint folders of about
// half a megabyte in six entries each, and no trained model.
void leaveUntrainedWorkFolder(const QString &workFolder, int checkpoints)
{
    QDir(workFolder).removeRecursively();
    const QByteArray optimizer(330'000, 'o');
    const QByteArray weights(150'000, 'w');
    const QByteArray small(2'000, 's');
    for (int step = 1; step <= checkpoints; ++step) {
        const QString folder = workFolder + QStringLiteral("/model/checkpoint-") + QString::number(step * 50);
        QDir().mkpath(folder);
        for (const auto &[name, bytes] : {std::pair{"optimizer.pt", &optimizer}, std::pair{"adapter_model.safetensors", &weights},
                                          std::pair{"scheduler.pt", &small}, std::pair{"rng_state.pth", &small},
                                          std::pair{"trainer_state.json", &small}}) {
            QFile file(folder + QLatin1Char('/') + QLatin1String(name));
            if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size())
                qFatal("a checkpoint could not be written");
        }
    }
}

void wholeBaseRun(benchmark::State &state, int checkpoints)
{
    qputenv("HALVORA_STANDIN_DELAY", "0");
    const QString packages = Halvora::resourcePath(QStringLiteral("python/packages"));
    double wall = 0;
    double own = 0;
    MainThreadWatch::Figures worst;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        HalvoraTest::SharedFolderFixture folder(dir.filePath(QStringLiteral("Talvo")));
        HalvoraTest::PackageContent content;
        content.sentences = 40;
        content.words = 40;
        content.testItems = 10;
        content.audioBytes = 19244;
        QStringList sources;
        Halvora::Settings::TextMap deviceFolders;
        for (const char *code : {"AB12", "CD34"}) {
            const HalvoraTest::Phone phone{QStringLiteral("Ilse"), QString::fromLatin1(code)};
            folder.addDeviceFile(phone);
            content.deviceID = phone.code;
            content.idPrefix = phone.itemName();
            sources.append(folder.addPackage(phone, QDateTime(QDate(2026, 3, 1), QTime(10, 15), Qt::UTC), content));
            deviceFolders.insert(phone.code, folder.root());
        }
        Halvora::Settings settings(dir.filePath(QStringLiteral("settings.ini")));
        settings.setDeviceFolders(deviceFolders);
        Halvora::SharedFolderManager folders(settings);
        Halvora::NetworkMonitor network(Halvora::NetworkMonitor::Backend::None);
        Halvora::PipelineRunner runner(folders, network);
        runner.setPackageCleanup([] {});
        Halvora::RunHooks hooks;
        hooks.trainingPython = [python = interpreter(dir.filePath(QStringLiteral("python-training")),
                                                     packages + QStringLiteral("/torch:") + packages + QStringLiteral("/peft"))] {
            return found(python);
        };
        hooks.conversionPython = [python = interpreter(dir.filePath(QStringLiteral("python-conversion")),
                                                       packages + QStringLiteral("/whisperkit"))] { return found(python); };
        hooks.keepAwake = [](const QString &) { return Halvora::KeepAwake(); };
        runner.setRunHooks(hooks);
        if (checkpoints > 0)
            leaveUntrainedWorkFolder(Halvora::dataFolderPath() + QLatin1Char('/') + Halvora::DataFolderNames::work
                                         + QStringLiteral("/Ilse-V1"),
                                     checkpoints);

        MainThreadWatch watch;
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        const double ownBefore = ownProcessorSeconds();
        watch.start();
        QCoro::waitFor(runner.run(Halvora::TrainingSource::collection(QStringLiteral("Ilse"), sources),
                                  QStringLiteral("Ilse-V1"), Halvora::ModelSize::base, Halvora::RunKind::full));
        watch.stop();
        wall = double(clock.elapsed()) / 1000.0;
        own = ownProcessorSeconds() - ownBefore;
        const MainThreadWatch::Figures &figures = watch.figures();
        qInfo("main thread blocked in: %s", qPrintable(watch.blockedSummary()));
        if (figures.longestStallMs > worst.longestStallMs) {
            worst.longestStallMs = figures.longestStallMs;
            worst.longestStallProcessorMs = figures.longestStallProcessorMs;
            worst.longestStallRunDelayMs = figures.longestStallRunDelayMs;
        }
        worst.stallsOver16Ms = std::max(worst.stallsOver16Ms, figures.stallsOver16Ms);
        worst.blockedMs = std::max(worst.blockedMs, figures.blockedMs);
        worst.longestBlockedMs = std::max(worst.longestBlockedMs, figures.longestBlockedMs);
        worst.runDelayMs = std::max(worst.runDelayMs, figures.runDelayMs);

        state.PauseTiming();
        if (runner.errorMessage() || !runner.exportedToSharedFolder())
            state.SkipWithError(("the run did not place its model: " + runner.log().toStdString()).c_str());
        state.ResumeTiming();
    }
    state.counters["wall_s"] = wall;
    state.counters["app_cpu_s"] = own;
    state.counters["app_share_%"] = 100.0 * own / wall;
    // The worst of the iterations.
    state.counters["longest_stall_ms"] = double(worst.longestStallMs);
    // What the main thread did in it: worked, or waited for a core on a busy machine.
    state.counters["longest_stall_cpu_ms"] = worst.longestStallProcessorMs;
    state.counters["longest_stall_run_delay_ms"] = worst.longestStallRunDelayMs;
    state.counters["stalls_over_16ms"] = worst.stallsOver16Ms;
    state.counters["main_blocked_ms"] = worst.blockedMs;
    state.counters["main_longest_blocked_ms"] = worst.longestBlockedMs;
    state.counters["main_run_delay_ms"] = worst.runDelayMs;
}

// Ilse's phone with `older` packages her import record lists, and a complete one after them.
void leaveSupersededPackages(HalvoraTest::SharedFolderFixture &folder, int older)
{
    const HalvoraTest::Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    folder.addDeviceFile(ilse);
    HalvoraTest::PackageContent content;
    content.sentences = 1;
    content.words = 1;
    content.testItems = 0;
    content.audioBytes = 48;
    const QDateTime start(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
    QList<HalvoraTest::ImportedPackage> imported;
    for (int i = 0; i <= older; ++i)
        imported.append(HalvoraTest::importedAsIs(folder.addPackage(ilse, start.addSecs(qint64(i) * 3600), content), i == older));
    HalvoraTest::writeLibraryRecord(ilse.code, older + 1, imported);
}

void runEndWithOlderPackages(benchmark::State &state)
{
    const int older = int(state.range(0));
    MainThreadWatch::Figures worst;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        HalvoraTest::SharedFolderFixture folder(dir.filePath(QStringLiteral("Talvo")));
        leaveSupersededPackages(folder, older);
        Halvora::Settings settings(dir.filePath(QStringLiteral("settings.ini")));
        settings.setSharedFolderPath(folder.root());
        Halvora::SharedFolderManager folders(settings);
        folders.setDownloadsLocation([] { return QString(); });
        folders.refresh();
        if (!HalvoraTest::settleStatistics(folders, 300'000) || folders.collections().size() != 1) {
            state.SkipWithError("the first scan never listed Ilse's packages");
            break;
        }
        Halvora::NetworkMonitor network(Halvora::NetworkMonitor::Backend::None);
        Halvora::PipelineRunner runner(folders, network);
        // Too little memory: the run ends at once, and only its end is measured.
        Halvora::RunHooks hooks;
        hooks.physicalMemory = [] { return quint64(1) << 30; };
        hooks.keepAwake = [](const QString &) { return Halvora::KeepAwake(); };
        runner.setRunHooks(hooks);
        MainThreadWatch watch;
        state.ResumeTiming();

        watch.start();
        QCoro::waitFor(runner.run(Halvora::TrainingSource::collection(QStringLiteral("ilse"), {}), QStringLiteral("Ilse-V1"),
                                  Halvora::ModelSize::base, Halvora::RunKind::full));
        const bool cleaned = runEventLoopUntil(
            [&folders] { return folders.movedNote().value_or(QString()).contains(QStringLiteral("ältere")) && !folders.isScanning(); },
            300'000);
        watch.stop();

        state.PauseTiming();
        const int left = folders.collections().isEmpty() ? 0 : int(folders.collections().first().packages.size());
        if (!cleaned || left != 1)
            state.SkipWithError("the clean-up did not leave the complete package alone");
        HalvoraTest::clearDataFolder();
        const MainThreadWatch::Figures &figures = watch.figures();
        if (figures.longestStallMs >= worst.longestStallMs)
            worst = figures;
        state.ResumeTiming();
    }
    state.counters["longest_stall_ms"] = double(worst.longestStallMs);
    state.counters["longest_stall_cpu_ms"] = worst.longestStallProcessorMs;
    state.counters["stalls_over_16ms"] = worst.stallsOver16Ms;
    state.counters["main_cpu_ms"] = worst.processorMs;
    state.counters["main_blocked_ms"] = worst.blockedMs;
}

BENCHMARK_CAPTURE(wholeBaseRun, plain, 0)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(wholeBaseRun, over_200_checkpoints, 200)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);
BENCHMARK(runEndWithOlderPackages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3)->Arg(2'000);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
