#pragma once

#include <functional>

// Runs the registered benchmarks inside a temporary home folder, so the data folder and
// settings they touch never are the user's. `prepare` runs once before any timing.
int runBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {});
// The same with a widget application on the offscreen platform, for benchmarks of views.
int runWidgetBenchmarks(int argc, char **argv, const std::function<void()> &prepare = {});
