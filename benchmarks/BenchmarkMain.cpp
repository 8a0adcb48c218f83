/*
 * Points HOME and the XDG data and config folders into a fresh temporary folder, then builds the
 * application object and applies the app identity. Google Benchmark then reads its flags, the
 * optional prepare step runs, and after it the registered benchmarks.
 */
#include "BenchmarkMain.h"

#include "platform/AppIdentity.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

void useTemporaryHome(const QTemporaryDir &home)
{
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
}

} // namespace

int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &prepare)
{
    // Lives until the runner returns, so the temporary home stays in place for every benchmark.
    QTemporaryDir home;
    useTemporaryHome(home);
    // Set before the QApplication exists, which picks its platform when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Halvora::applyAppIdentity();
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

int runBenchmarks(int argc, char **argv, const std::function<void()> &prepare)
{
    QTemporaryDir home;
    useTemporaryHome(home);
    QCoreApplication app(argc, argv);
    Halvora::applyAppIdentity();
    benchmark::Initialize(&argc, argv);
    if (prepare)
        prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
