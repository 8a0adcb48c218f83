// Lines per second that ShellRunner delivers to the main thread, next to what the pipe
// itself carries (the same child piped into `wc -l`), and the time and peak memory for one
// line of 5, 40 and 200 MB without a break, next to the same bytes piped into `wc -c`.
// The long line also reports its time over that of `wc -c` run just before it, so that both
// meet the same load; its CPU column counts the app's own work, not the child that writes.
// Run one long-line size per process (--benchmark_filter) to read its own peak memory.
#include "environment/ShellRunner.h"
#include "BenchmarkMain.h"

#include <QProcess>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include <chrono>

#include <sys/resource.h>

namespace {

constexpr int kLines = 1'000'000;
const QString kChild = QStringLiteral("/usr/bin/seq");

void deliveredByShellRunner(benchmark::State &state)
{
    qint64 total = 0;
    for (auto _ : state) {
        qint64 lines = 0;
        qsizetype longest = 0;
        QCoro::waitFor(Halvora::ShellRunner::run({kChild, {QString::number(kLines)}}, [&](const QString &line) {
            ++lines;
            longest = std::max(longest, line.size());
        }));
        if (lines != kLines)
            state.SkipWithError("lines were lost");
        total += lines;
    }
    state.counters["lines/s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxRSS_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void pipeIntoWc(benchmark::State &state)
{
    for (auto _ : state) {
        QProcess shell;
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"),
                                                kChild + QStringLiteral(" %1 | wc -l").arg(kLines)});
        shell.waitForFinished(-1);
        if (shell.readAll().trimmed().toInt() != kLines)
            state.SkipWithError("wc counted wrong");
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

QString longLineScript(qint64 megabytes)
{
    return QStringLiteral("head -c %1 /dev/zero | tr '\\0' x").arg(megabytes << 20);
}

// The same bytes piped into `wc -c`; false when it counted wrong.
bool pipeLongLineIntoWc(qint64 megabytes)
{
    QProcess shell;
    shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), longLineScript(megabytes) + QStringLiteral(" | wc -c")});
    shell.waitForFinished(-1);
    return shell.readAll().trimmed().toLongLong() == megabytes << 20;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void longLineByShellRunner(benchmark::State &state)
{
    const qint64 megabytes = state.range(0);
    double runnerSeconds = 0;
    double wcSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const auto wcStart = std::chrono::steady_clock::now();
        if (!pipeLongLineIntoWc(megabytes))
            state.SkipWithError("wc counted wrong");
        wcSeconds += secondsSince(wcStart);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        qsizetype delivered = 0;
        QCoro::waitFor(Halvora::ShellRunner::run({QStringLiteral("/bin/sh"), {QStringLiteral("-c"), longLineScript(megabytes)}},
                                                 [&](const QString &line) { delivered += line.size(); }));
        runnerSeconds += secondsSince(start);
        if (delivered != megabytes << 20)
            state.SkipWithError("the line was not delivered whole");
    }
    state.counters["MB/s"] = benchmark::Counter(double(megabytes) * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
    state.counters["x_wc"] = runnerSeconds / wcSeconds;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["maxRSS_MB"] = double(usage.ru_maxrss) / 1024.0;
}

void longLineIntoWc(benchmark::State &state)
{
    const qint64 megabytes = state.range(0);
    for (auto _ : state) {
        if (!pipeLongLineIntoWc(megabytes))
            state.SkipWithError("wc counted wrong");
    }
    state.counters["MB/s"] = benchmark::Counter(double(megabytes) * double(state.iterations()),
                                                benchmark::Counter::kIsRate);
}

BENCHMARK(deliveredByShellRunner)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(pipeIntoWc)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(longLineByShellRunner)->Arg(5)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(longLineIntoWc)->Arg(5)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
