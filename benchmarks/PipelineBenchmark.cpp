// Lines per second through the training output handler and the run log, with the log file
// open, and whether the cost of a line grows with the text already logged.
#include "environment/NetworkMonitor.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Settings.h"
#include "sharedfolder/SharedFolderManager.h"
#include "BenchmarkMain.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLines = 1'000'000;

// A training's output as it arrives: mostly progress bars, then the script's own
// progress and epoch lines, the trainer's dictionaries and plain text.
QStringList mixedLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; lines.size() < count; ++i) {
        const int step = i % 1000;
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
            lines.append(QStringLiteral(" %1%|████▌     | %2/1000 [01:23<01:40,  5.41it/s]")
                             .arg(step / 10, 2)
                             .arg(step));
            break;
        case 4:
            lines.append(QStringLiteral("100%|██████████| 1000/1000 [03:03<00:00,  5.45it/s]"));
            break;
        case 5:
            lines.append(QStringLiteral("PROGRESS %1/1000").arg(step));
            break;
        case 6:
            lines.append(QStringLiteral("EPOCH %1/8").arg(i % 8 + 1));
            break;
        case 7:
            lines.append(QStringLiteral("{'loss': 0.4312, 'grad_norm': 3.21, 'learning_rate': 1e-05, 'epoch': 1.25}"));
            break;
        case 8:
            lines.append(QStringLiteral("{'eval_loss': 0.41, 'eval_wer': %1.5, 'testwords_wer': 20.0, "
                                        "'testsentences_wer': 9.75, 'epoch': 3.0}")
                             .arg(step % 40));
            break;
        default:
            lines.append(QStringLiteral("Speichere Zwischenstand nach Schritt %1 – Grüße aus der Werkstatt").arg(step));
            break;
        }
    }
    return lines;
}

const QStringList &lines()
{
    static const QStringList all = mixedLines(kLines);
    return all;
}

// One runner with its log file open in a fresh work folder, `alreadyLogged` lines in.
struct Run {
    explicit Run(int alreadyLogged)
        : settings(dir.filePath(QStringLiteral("settings.ini")))
        , folders(settings)
        , network(Halvora::NetworkMonitor::Backend::None)
        , runner(folders, network)
    {
        runner.resetForRun({}, Halvora::ModelSize::base, false);
        const QString work = dir.filePath(QStringLiteral("work/Ilse-V3"));
        QDir().mkpath(work);
        runner.openLogFile(work, QStringLiteral("Ilse-V3"), Halvora::RunLog::Start::fresh);
        for (int i = 0; i < alreadyLogged; ++i)
            runner.handleTrainOutput(lines()[i % kLines]);
        runner.flushLogFile();
    }

    QTemporaryDir dir;
    Halvora::Settings settings;
    Halvora::SharedFolderManager folders;
    Halvora::NetworkMonitor network;
    Halvora::PipelineRunner runner;
};

// The mixed lines through the handler and into the log, after `range(0)` lines were
// logged already: the rate must not fall as the log grows.
void trainingLinesIntoTheLog(benchmark::State &state)
{
    const int alreadyLogged = int(state.range(0));
    qint64 total = 0;
    double logMB = 0;
    double capacityRatio = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>(alreadyLogged);
        state.ResumeTiming();
        for (const QString &line : lines())
            run->runner.handleTrainOutput(line);
        run->runner.flushLogFile();
        state.PauseTiming();
        total += kLines;
        const QString &log = run->runner.log();
        logMB = double(log.size()) * 2 / 1e6;
        capacityRatio = double(log.capacity()) / double(log.size());
        run.reset();
        state.ResumeTiming();
    }
    state.counters["lines/s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
    state.counters["log_MB"] = logMB;
    state.counters["capacity/size"] = capacityRatio;
}

// The floor this machine sets: writing as many bytes as the log holds after 1,000,000
// lines into memory never touched before. On a virtual machine under load each fresh page
// can cost tens of microseconds, which no log that keeps its text can avoid.
void freshMemoryOfTheLogsSize(benchmark::State &state)
{
    qsizetype bytes = 0;
    for (const QString &line : lines())
        bytes += (line.size() + 1) * qsizetype(sizeof(QChar));
    for (auto _ : state) {
        QString log;
        log.resize(bytes / qsizetype(sizeof(QChar)), QLatin1Char('x'));
        benchmark::DoNotOptimize(log.data());
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["log_MB"] = double(bytes) / 1e6;
}

BENCHMARK(freshMemoryOfTheLogsSize)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK(trainingLinesIntoTheLog)
    ->ArgName("alreadyLogged")
    ->Arg(0)
    ->Arg(1'000'000)
    ->Arg(4'000'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] { lines(); });
}
