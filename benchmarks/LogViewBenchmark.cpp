// The log pane following a training of 100,000 lines: the whole log, growing within one
// start, is handed in after every line, as the window does on each change. Reports lines per second and the cost
// of one line in the first and the last 10,000 lines, which stay alike when a line costs
// the same however long the log already is. For comparison, setting the whole text on
// every line over a few thousand lines, whose cost per line grows with the log.
#include "widgets/LogView.h"
#include "BenchmarkMain.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

QString trainingLine(int i)
{
    return QStringLiteral("12:%1:%2  Epoche %3/8  Schritt %4  Verlust 0.%5  Lernrate 1.0e-05\n")
        .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(i / 12500 + 1)
        .arg(i)
        .arg(9000 - i % 9000, 4, 10, QLatin1Char('0'));
}

void followGrowingLog(benchmark::State &state)
{
    const int lines = int(state.range(0));
    const int block = lines / 10;
    double firstBlock = 0;
    double lastBlock = 0;
    for (auto _ : state) {
        Halvora::LogView view;
        view.resize(600, 220);
        view.show();
        Halvora::GrowingText log;
        QElapsedTimer blockTimer;
        blockTimer.start();
        for (int i = 0; i < lines; ++i) {
            log.append(trainingLine(i));
            view.setText(log);
            if ((i + 1) % block == 0) {
                const double microsPerLine = double(blockTimer.nsecsElapsed()) / 1000.0 / block;
                if (i + 1 == block)
                    firstBlock = microsPerLine;
                lastBlock = microsPerLine;
                // Paints and timers, as between lines in the app.
                QApplication::processEvents();
                blockTimer.restart();
            }
        }
        if (view.lastChange() != Halvora::LogChange::append)
            state.SkipWithError("the log was not appended");
    }
    state.counters["lines/s"] =
        benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["us/line first 10%"] = firstBlock;
    state.counters["us/line last 10%"] = lastBlock;
}

void replaceWholeText(benchmark::State &state)
{
    const int lines = int(state.range(0));
    for (auto _ : state) {
        QPlainTextEdit view;
        view.resize(600, 220);
        view.show();
        QString log;
        for (int i = 0; i < lines; ++i) {
            log += trainingLine(i);
            view.setPlainText(log);
        }
    }
    state.counters["lines/s"] =
        benchmark::Counter(double(lines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(followGrowingLog)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(replaceWholeText)->Arg(1'000)->Arg(2'000)->Arg(4'000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv);
}
