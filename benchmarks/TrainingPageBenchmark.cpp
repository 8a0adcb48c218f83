// The window's simple training page over a Mac-Ordner of five persons' packages (10,000 in
// all, 2,000 of them Ilse's, hers selected; and a tenth of that, to show what grows with
// the folder) while the phone sends 200 more of Ilse's, one every 100 ms, for 20 s: each
// change the watch sees costs a scan and a redraw of the page. The time is the main
// thread's processor time from the first arrival until the last is scanned and its
// statistics are in; beside it the longest stretch the event loop got no turn, the stalls
// over 16 ms and the scans taken over. The watch's own look at the thread every 5 ms is part
// of that time, the same in every run.
#include "SharedFolderFixture.h"

#include "BenchmarkMain.h"
#include "LargeSharedFolder.h"
#include "MainThreadWatch.h"
#include "app/AppWindow.h"
#include "app/ContentView.h"
#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "environment/DataFolderManager.h"
#include "environment/NetworkMonitor.h"
#include "environment/Requirement.h"
#include "environment/SetupManager.h"
#include "environment/SystemCheck.h"
#include "mainwindow/ModelCopies.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Dialogs.h"
#include "platform/Settings.h"
#include "sharedfolder/FolderSearch.h"
#include "sharedfolder/SharedFolderManager.h"
#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace {

using namespace Halvora;

constexpr int kArrivals = 200;
constexpr std::chrono::milliseconds kArrivalInterval{100};
const HalvoraTest::Phone kIlse{QStringLiteral("Ilse"), QStringLiteral("AB00")};

// One Mac-Ordner per package count, built on first use and removed at exit.
QString macFolder(int packages)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> built;
    std::unique_ptr<QTemporaryDir> &dir = built[packages];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        buildLargeSharedFolder(dir->filePath(QStringLiteral("Talvo")), packages);
    }
    return dir->filePath(QStringLiteral("Talvo"));
}

// The app's services and window over `settings` as the app puts them together, with a setup
// that is ready, no network, no Downloads and the machine's checks answered at once.
struct Window {
    Window(Settings &settings, const QTemporaryDir &dir)
        : settings(settings)
        , folders(settings)
        , setup(QList<Requirement *>{readyRequirement()})
        , network(NetworkMonitor::Backend::None)
        , pipeline(folders, network)
        , window(settings)
    {
        folders.setDownloadsLocation([] { return QString(); });
        // Folder searches that find nothing.
        MainViewModel::Services services{setup, pipeline, copies, folders, dataFolder, settings,
                                         [nowhere = dir.filePath(QStringLiteral("nowhere"))](QObject *parent) {
                                             return new FolderSearch(nowhere, nullptr, parent);
                                         }};
        model = new MainViewModel(services, &window);
        MainViewActions::Surroundings surroundings;
        surroundings.dialogs = &dialogs;
        surroundings.physicalMemory = [] { return quint64(16) << 30; };
        surroundings.systemChecks = []() -> QCoro::Task<QList<SystemCheck>> {
            co_return QList<SystemCheck>{SystemCheck::memory(quint64(16) << 30)};
        };
        surroundings.updateProbe = []() -> QCoro::Task<void> { co_return; };
        surroundings.startDataFolder = [] {};
        surroundings.openSoftwareUpdate = [] {};
        surroundings.home = QDir::homePath();
        actions = new MainViewActions(*model, std::move(surroundings), &window);
        view = new ContentView(*model, *actions);
        window.setContent(view);
    }

    static Requirement *readyRequirement()
    {
        Requirement::Operations operations;
        operations.check = []() -> QCoro::Task<bool> { co_return true; };
        operations.install = [](ShellRunner::LineSink) -> QCoro::Task<bool> { co_return true; };
        return new Requirement(QStringLiteral("python"), QStringLiteral("Python 3.11"), {}, {}, {}, operations);
    }

    Settings &settings;
    SharedFolderManager folders;
    SetupManager setup;
    DataFolderManager dataFolder;
    NetworkMonitor network;
    PipelineRunner pipeline;
    ModelCopies copies;
    ScriptedDialogs dialogs;
    AppWindow window;
    MainViewModel *model = nullptr;
    MainViewActions *actions = nullptr;
    ContentView *view = nullptr;
};

bool settled(const SharedFolderManager &folders, int packages)
{
    return !folders.isScanning() && folders.statsInProgress().isEmpty() && folders.packageStats().size() >= packages;
}

void packagesArrivingOnTheTrainingPage(benchmark::State &state)
{
    const int packages = int(state.range(0));
    const QString folderPath = macFolder(packages);
    MainThreadWatch::Figures figures;
    int scans = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        Settings settings(dir.filePath(QStringLiteral("settings.ini")));
        settings.setSharedFolderPath(folderPath);
        Window app(settings, dir);
        app.window.show();
        app.folders.start();
        const bool ready = HalvoraTest::waitUntil(
            [&] { return app.setup.allReady() && settled(app.folders, packages); }, 300'000);
        app.model->selectCollection(kIlse.person.toLower());
        app.model->setShowPeoplePicker(false);
        HalvoraTest::waitUntil([&app] { return app.view->shownPage() == ContentRules::Page::simpleTraining; }, 10'000);
        if (!ready || app.view->shownPage() != ContentRules::Page::simpleTraining) {
            const QString why = QStringLiteral("the training page never showed the folder (page %1, ready %2, %3 statistics)")
                                    .arg(int(app.view->shownPage()))
                                    .arg(app.setup.allReady())
                                    .arg(app.folders.packageStats().size());
            state.SkipWithError(why.toStdString().c_str());
            break;
        }
        int scanned = 0;
        QObject::connect(&app.folders, &SharedFolderManager::collectionsChanged, &app.folders, [&scanned] { ++scanned; });

        // The phone writes from a thread of its own, so the main thread does only the app's work.
        MainThreadWatch watch;
        std::atomic<bool> sent{false};
        QStringList arrived;
        watch.start();
        state.ResumeTiming();
        std::thread phone([&] {
            HalvoraTest::SharedFolderFixture folder(folderPath);
            const QDateTime start(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
            for (int i = 0; i < kArrivals; ++i) {
                arrived.append(folder.addPackage(kIlse, start.addSecs(qint64(i) * 60)));
                std::this_thread::sleep_for(kArrivalInterval);
            }
            sent = true;
        });
        // The last arrival is scanned a moment after it, then its statistics are read.
        const bool done =
            runEventLoopUntil([&] { return sent && scanned > 0 && settled(app.folders, packages + kArrivals); }, 120'000);
        phone.join();
        state.PauseTiming();
        watch.stop();
        figures = watch.figures();
        scans = scanned;
        for (const QString &file : std::as_const(arrived))
            QFile::remove(file);
        if (!done) {
            state.SkipWithError("the arrivals were never all scanned");
            break;
        }
        state.SetIterationTime(figures.processorMs / 1000.0);
        state.ResumeTiming();
    }
    state.counters["main_cpu_ms"] = figures.processorMs;
    state.counters["longest_stall_ms"] = double(figures.longestStallMs);
    state.counters["longest_stall_cpu_ms"] = figures.longestStallProcessorMs;
    state.counters["stalls_over_16ms"] = figures.stallsOver16Ms;
    state.counters["stalls_over_50ms"] = figures.stallsOver50Ms;
    state.counters["scans"] = scans;
    state.counters["main_cpu_per_scan_ms"] = scans > 0 ? figures.processorMs / scans : 0.0;
}

BENCHMARK(packagesArrivingOnTheTrainingPage)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Arg(1'000)
    ->Arg(10'000);

} // namespace

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
