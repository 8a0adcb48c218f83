// The start of a Mac that is set up: the stand-in platform with both Python environments
// installed by the setup itself, the base model fetched, and a Mac-Ordner with one person.
// Times each start-up check alone, the whole start-up task (until the page the user needs
// and until its end), and, in processes of their own, the first frame of the app's window
// next to a bare Qt window of the same size and the page that follows it. And the start
// with a Mac-Ordner of 10,000 packages: how long the main thread stayed away from its event
// loop until the people picker is shown and every package's statistics are in, and how much
// processor time the main thread spent meanwhile.
#include "SharedFolderFixture.h"

#include "BenchmarkMain.h"
#include "LargeSharedFolder.h"
#include "MainThreadWatch.h"
#include "app/AppWindow.h"
#include "app/HalvoraApp.h"
#include "environment/DataFolderManager.h"
#include "environment/SetupManager.h"
#include "environment/SystemCheck.h"
#include "platform/AppIdentity.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"
#include "platform/Settings.h"
#include "sharedfolder/SharedFolderManager.h"
#include "simplemode/PeoplePickerView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorosignal.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

namespace {

using Halvora::ContentRules::Page;
using Halvora::HalvoraApp;
using Halvora::SetupManager;

const char *const kChildFlag = "--first-frame";
const char *const kLargeChildFlag = "--large-folder";
constexpr int kLargeFolderPackages = 10'000;

// The set-up Mac, made once: the platform root, the data folder and the Mac-Ordner.
struct SetUpMac {
    QTemporaryDir dir;
    QString root() const { return dir.filePath(QStringLiteral("root")); }
    QString data() const { return dir.filePath(QStringLiteral("data")); }
    QString macFolder() const { return dir.filePath(QStringLiteral("Talvo")); }
    // The large Mac-Ordner, and the settings of a start with it, beside the set-up Mac's.
    QString largeFolder() const { return dir.filePath(QStringLiteral("Talvo-Familie")); }
    QString largeConfig() const { return dir.filePath(QStringLiteral("config-familie")); }
};

SetUpMac &setUpMac()
{
    static SetUpMac mac;
    return mac;
}

// Points this process at the set-up Mac; the settings live in the temporary home.
void useSetUpMac(const QString &root, const QString &data, const QString &macFolder)
{
    Halvora::setStandInPlatformRoot(root);
    QSettings().setValue(QStringLiteral("dataFolder.path"), data);
    Halvora::Settings().setSharedFolderPath(macFolder);
}

// Starts the data folder's start-up work and waits for its end, which may come at once.
void runDataFolderStart(Halvora::DataFolderManager &dataFolder)
{
    bool finished = false;
    QObject::connect(&dataFolder, &Halvora::DataFolderManager::startupWorkFinished, &dataFolder,
                     [&finished] { finished = true; });
    dataFolder.start();
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void prepareSetUpMac()
{
    const SetUpMac &mac = setUpMac();
    if (!Halvora::Files::copyItem(Halvora::resourcePath(QStringLiteral("platform")), mac.root()))
        qFatal("the stand-in platform could not be copied");
    // What an earlier run linked into the shipped prefix is not part of a fresh Mac.
    QDir(mac.root() + QStringLiteral("/opt/homebrew/opt")).removeRecursively();
    for (const QString &name : QDir(mac.root() + QStringLiteral("/opt/homebrew/bin"))
                                   .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (name != QLatin1String("brew"))
            QFile::remove(mac.root() + QStringLiteral("/opt/homebrew/bin/") + name);
    }
    useSetUpMac(mac.root(), mac.data(), mac.macFolder());

    HalvoraTest::SharedFolderFixture folder(mac.macFolder());
    const HalvoraTest::Phone phone{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    folder.addDeviceFile(phone);
    folder.addDeviceItem(phone);
    const QDateTime start(QDate(2024, 5, 1), QTime(18, 30), Qt::UTC);
    for (int i = 0; i < 3; ++i)
        folder.addPackage(phone, start.addDays(i));

    // The setup as the wizard runs it, then the prefetch of a first start.
    SetupManager setup;
    QCoro::waitFor(setup.installMissing());
    if (!setup.allReady())
        qFatal("the setup did not finish:\n%s", qPrintable(setup.log()));
    Halvora::DataFolderManager dataFolder;
    runDataFolderStart(dataFolder);
}

double elapsedMs(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

// --- Each check alone ---

void requirementCheck(benchmark::State &state, const char *id)
{
    SetupManager setup;
    Halvora::Requirement *requirement = setup.requirement(QString::fromLatin1(id));
    for (auto _ : state) {
        if (!QCoro::waitFor(requirement->check()))
            state.SkipWithError("the check failed on the set-up Mac");
    }
}

void hardwareChecks(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(QCoro::waitFor(Halvora::SystemCheck::run()));
}

void updateProbe(benchmark::State &state)
{
    SetupManager setup;
    for (auto _ : state)
        QCoro::waitFor(setup.checkForMacOSUpdate());
}

// What the data folder does at start: the move of a legacy cache, then the prefetch,
// which finds the base model in place.
void dataFolderStart(benchmark::State &state)
{
    for (auto _ : state) {
        Halvora::DataFolderManager dataFolder;
        runDataFolderStart(dataFolder);
    }
}

QCoro::Task<void> checkOneByOne(SetupManager &setup)
{
    for (Halvora::Requirement *requirement : setup.requirements())
        co_await requirement->check();
}

// The six checks one after another (as before they ran together) and checkAll, in turn,
// so both see the same load; the time is checkAll's, the ratio checkAll's over one-by-one's.
void checksTogether(benchmark::State &state)
{
    SetupManager setup;
    double together = 0;
    double oneByOne = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QCoro::waitFor(checkOneByOne(setup));
        oneByOne += elapsedMs(timer);
        timer.restart();
        QCoro::waitFor(setup.checkAll());
        const double spent = elapsedMs(timer);
        together += spent;
        state.SetIterationTime(spent / 1000.0);
        if (!setup.allReady())
            state.SkipWithError("a check failed on the set-up Mac");
    }
    state.counters["oneByOne_ms"] = oneByOne / double(state.iterations());
    state.counters["vsOneByOne"] = together / oneByOne;
}

// --- The whole start-up task ---

QCoro::Task<void> startAndMeasure(HalvoraApp &app, const QElapsedTimer &timer, double &pageMs)
{
    QObject::connect(&app.setupManager(), &SetupManager::allReadyChanged, &app, [&app, &timer, &pageMs] {
        if (app.setupManager().allReady())
            pageMs = elapsedMs(timer);
    });
    co_await app.mainViewActions().runStartupTasks();
}

// From the start of the task until every requirement is ready (the check's page gives way
// to the page the user needs), and until the task has ended; the app is made before the
// clock starts.
void startupTask(benchmark::State &state)
{
    double pageMs = 0;
    for (auto _ : state) {
        HalvoraApp app;
        // The prefetch the task starts ends with the task, so starts don't overlap.
        bool prefetched = false;
        QObject::connect(&app.dataFolderManager(), &Halvora::DataFolderManager::startupWorkFinished, &app,
                         [&prefetched] { prefetched = true; });
        app.sharedFolderManager().start();
        QElapsedTimer timer;
        timer.start();
        double page = -1;
        QCoro::waitFor(startAndMeasure(app, timer, page));
        state.SetIterationTime(elapsedMs(timer) / 1000.0);
        while (!prefetched)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (page < 0 || app.mainViewActions().mainPage() == Page::setupPrepare)
            state.SkipWithError("the start did not get past the check");
        pageMs += page;
    }
    state.counters["page_ms"] = pageMs / double(state.iterations());
}

// --- First frame, in a process of its own ---

// The child: shows the app's window (or a bare one of the same size) and writes "frame"
// once the first frame is painted, then "page" once a frame shows the page after the
// check ("Der Mac wird geprüft").
int firstFrameChild(int argc, char **argv)
{
    const bool bare = QString::fromLocal8Bit(argv[2]) == QLatin1String("bare");
    const auto say = [](const char *line) { std::fputs(line, stdout), std::fflush(stdout); };
    QApplication application(argc, argv);
    Halvora::applyAppIdentity();
    say("application\n");
    std::unique_ptr<HalvoraApp> app;
    std::unique_ptr<QWidget> window;
    if (bare) {
        window = std::make_unique<QWidget>();
        window->resize(Halvora::AppWindow::defaultSize);
    } else {
        Halvora::setStandInPlatformRoot(QString::fromLocal8Bit(argv[3]));
        app = std::make_unique<HalvoraApp>();
    }

    struct Watch : QObject {
        HalvoraApp *app = nullptr;
        bool framed = false;
        bool paged = false;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() != QEvent::Paint)
                return false;
            // Written once the paint (and the flush after it) is done.
            if (!framed) {
                framed = true;
                QTimer::singleShot(0, [] { std::fputs("frame\n", stdout), std::fflush(stdout); });
            }
            if (app && !paged && app->mainViewActions().mainPage() != Page::setupPrepare) {
                paged = true;
                QTimer::singleShot(0, [] { std::fputs("page\n", stdout), std::fflush(stdout); });
            }
            return false;
        }
    } watch;
    watch.app = app.get();
    application.installEventFilter(&watch);
    say("made\n");
    if (app)
        app->start();
    else
        window->show();
    say("shown\n");
    return application.exec();
}

// Starts the child and reads the times of its lines, from the start of the process.
struct ChildTimes {
    double applicationMs = -1; // the QApplication made
    double madeMs = -1;        // the window (and the app's services) made
    double shownMs = -1;       // show() returned
    double frameMs = -1;
    double pageMs = -1;
};

ChildTimes runChild(const QString &kind)
{
    const SetUpMac &mac = setUpMac();
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kChildFlag), kind, mac.root()});
    ChildTimes times;
    const bool waitsForPage = kind == QLatin1String("app");
    while (child.waitForReadyRead(60'000)) {
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            if (line == "application")
                times.applicationMs = elapsedMs(timer);
            else if (line == "made")
                times.madeMs = elapsedMs(timer);
            else if (line == "shown")
                times.shownMs = elapsedMs(timer);
            else if (line == "frame")
                times.frameMs = elapsedMs(timer);
            else if (line == "page")
                times.pageMs = elapsedMs(timer);
        }
        if (times.frameMs >= 0 && (!waitsForPage || times.pageMs >= 0))
            break;
    }
    child.kill();
    child.waitForFinished(-1);
    return times;
}

// The app's first frame and a bare window's, alternating in every iteration so both see the
// same load; the time is the app's, the ratio is the app's over the bare window's.
void firstFrame(benchmark::State &state)
{
    double app = 0;
    double bare = 0;
    double page = 0;
    ChildTimes appSteps{0, 0, 0, 0, 0};
    ChildTimes bareSteps{0, 0, 0, 0, 0};
    for (auto _ : state) {
        const ChildTimes bareTimes = runChild(QStringLiteral("bare"));
        const ChildTimes appTimes = runChild(QStringLiteral("app"));
        if (bareTimes.frameMs < 0 || appTimes.frameMs < 0 || appTimes.pageMs < 0) {
            state.SkipWithError("a child showed no frame or never got past the check");
            break;
        }
        state.SetIterationTime(appTimes.frameMs / 1000.0);
        app += appTimes.frameMs;
        bare += bareTimes.frameMs;
        page += appTimes.pageMs - appTimes.frameMs;
        for (auto [sum, times] : {std::pair{&appSteps, &appTimes}, std::pair{&bareSteps, &bareTimes}}) {
            sum->applicationMs += times->applicationMs;
            sum->madeMs += times->madeMs - times->applicationMs;
            sum->shownMs += times->shownMs - times->madeMs;
            sum->frameMs += times->frameMs - times->shownMs;
        }
    }
    const double n = double(state.iterations());
    // Where the time to the first frame goes: process and QApplication, making the window
    // (with the app's services), show() (with the start-up task's first steps), painting.
    for (auto [name, sum] : {std::pair{"app", &appSteps}, std::pair{"bare", &bareSteps}}) {
        const std::string prefix(name);
        state.counters[prefix + "Application_ms"] = sum->applicationMs / n;
        state.counters[prefix + "Make_ms"] = sum->madeMs / n;
        state.counters[prefix + "Show_ms"] = sum->shownMs / n;
        state.counters[prefix + "Paint_ms"] = sum->frameMs / n;
    }
    state.counters["bare_ms"] = bare / n;
    state.counters["vsBare"] = app / bare;
    state.counters["pageAfterFrame_ms"] = page / n;
}

// --- The start with a large Mac-Ordner, in a process of its own ---

// The child: the set-up Mac with the large folder chosen. Watches the event loop from the
// end of start() until the people picker shows and every package's statistics are in, then
// writes one line: "done <make ms> <longest stall ms> <its CPU ms> <stalls over 16 ms>
// <stalls over 50 ms> <picker ms> <statistics ms> <end of the longest stall ms> <main
// thread's CPU ms>", times from the start of the app.
int largeFolderChild(int argc, char **argv)
{
    QApplication application(argc, argv);
    Halvora::applyAppIdentity();
    Halvora::setStandInPlatformRoot(QString::fromLocal8Bit(argv[2]));
    Halvora::Settings().setSharedFolderPath(QString::fromLocal8Bit(argv[3]));
    const int packages = QString::fromLocal8Bit(argv[4]).toInt();

    QElapsedTimer sinceStart;
    sinceStart.start();
    HalvoraApp app;
    app.start();
    const double makeMs = elapsedMs(sinceStart);
    MainThreadWatch watch;
    watch.start();

    double pickerMs = -1;
    double statsMs = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &poll, [&] {
        const Halvora::SharedFolderManager &folders = app.sharedFolderManager();
        if (pickerMs < 0) {
            for (const QWidget *window : QApplication::topLevelWidgets()) {
                const auto *view = window->findChild<Halvora::PeoplePickerView *>();
                if (view && view->isVisible())
                    pickerMs = elapsedMs(sinceStart);
            }
        }
        if (statsMs < 0 && !folders.isScanning() && folders.statsInProgress().isEmpty()
            && folders.packageStats().size() >= packages)
            statsMs = elapsedMs(sinceStart);
        if (pickerMs < 0 || statsMs < 0)
            return;
        poll.stop();
        watch.stop();
        const MainThreadWatch::Figures &f = watch.figures();
        std::printf("done %.1f %lld %.1f %d %d %.1f %.1f %.1f %.1f\n", makeMs, static_cast<long long>(f.longestStallMs),
                    f.longestStallProcessorMs, f.stallsOver16Ms, f.stallsOver50Ms, pickerMs, statsMs,
                    makeMs + double(f.longestStallEndMs), f.processorMs);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    poll.start(20);
    return application.exec();
}

// Builds the large folder once, with a copy of the set-up Mac's settings for its start.
void prepareLargeFolder()
{
    static bool built = false;
    if (std::exchange(built, true))
        return;
    const SetUpMac &mac = setUpMac();
    buildLargeSharedFolder(mac.largeFolder(), kLargeFolderPackages);
    if (!Halvora::Files::copyItem(qEnvironmentVariable("XDG_CONFIG_HOME"), mac.largeConfig()))
        qFatal("the settings could not be copied");
}

// The start with 10,000 packages in 5 persons' folders; the time is the longest stretch
// the main thread stayed away from its event loop, which the window can't answer in.
void startWithLargeFolder(benchmark::State &state)
{
    prepareLargeFolder();
    const SetUpMac &mac = setUpMac();
    double make = 0;
    double stallCpu = 0;
    double picker = 0;
    double stats = 0;
    double stallEnd = 0;
    double mainCpu = 0;
    qint64 longest = 0;
    int over16 = 0;
    int over50 = 0;
    for (auto _ : state) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), mac.largeConfig());
        child.setProcessEnvironment(environment);
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kLargeChildFlag), mac.root(), mac.largeFolder(),
                     QString::number(kLargeFolderPackages)});
        while (!child.canReadLine() && child.waitForReadyRead(120'000)) {
        }
        const QByteArray line = child.readLine().trimmed();
        child.waitForFinished(10'000);
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 10 || fields.first() != "done") {
            child.kill();
            child.waitForFinished(-1);
            state.SkipWithError("the child never showed the people picker with all statistics");
            break;
        }
        const qint64 stall = fields[2].toLongLong();
        state.SetIterationTime(double(stall) / 1000.0);
        make += fields[1].toDouble();
        longest = std::max(longest, stall);
        stallCpu += fields[3].toDouble();
        over16 += fields[4].toInt();
        over50 += fields[5].toInt();
        picker += fields[6].toDouble();
        stats += fields[7].toDouble();
        stallEnd += fields[8].toDouble();
        mainCpu += fields[9].toDouble();
    }
    const double n = double(state.iterations());
    state.counters["make_ms"] = make / n;
    state.counters["longestStallMost_ms"] = double(longest);
    state.counters["stallCpu_ms"] = stallCpu / n;
    state.counters["stallsOver16"] = double(over16) / n;
    state.counters["stallsOver50"] = double(over50) / n;
    state.counters["picker_ms"] = picker / n;
    state.counters["allStats_ms"] = stats / n;
    state.counters["longestStallEnd_ms"] = stallEnd / n;
    state.counters["mainCpu_ms"] = mainCpu / n;
}

BENCHMARK_CAPTURE(requirementCheck, clt, "clt")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(requirementCheck, brew, "brew")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2);
BENCHMARK_CAPTURE(requirementCheck, ffmpeg, "ffmpeg")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2);
BENCHMARK_CAPTURE(requirementCheck, python311, "python311")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(requirementCheck, venv_training, "venv-training")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK_CAPTURE(requirementCheck, venv_coreml, "venv-coreml")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(hardwareChecks)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.2);
BENCHMARK(updateProbe)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(dataFolderStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(checksTogether)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(startupTask)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(firstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(startWithLargeFolder)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kChildFlag) == 0)
        return firstFrameChild(argc, argv);
    if (argc >= 5 && qstrcmp(argv[1], kLargeChildFlag) == 0)
        return largeFolderChild(argc, argv);
    return runWidgetBenchmarks(argc, argv, prepareSetUpMac);
}
