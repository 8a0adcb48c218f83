#pragma once

#include "environment/NetworkMonitor.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Settings.h"
#include "sharedfolder/SharedFolderManager.h"

#include "TestSupport.h"

#include <QDateTime>

#include <memory>

namespace HalvoraTest {

// A runner with a settings store, folder manager and network monitor of its own, a clock
// the test moves, and a package clean-up it counts.
class RunnerTest : public TempDirTest {
protected:
    RunnerTest();

    // Local wall-clock time on the test's fixed day.
    static QDateTime at(int hour, int minute, int second);
    // Moves the runner's clock on.
    void advance(double seconds);

    // The log file's bytes as they stand on disk after a flush.
    QByteArray logFileBytes();

    QDateTime m_now = at(9, 30, 0);
    int m_cleanups = 0;
    std::unique_ptr<Halvora::Settings> m_settings;
    std::unique_ptr<Halvora::SharedFolderManager> m_folders;
    Halvora::NetworkMonitor m_network{Halvora::NetworkMonitor::Backend::None};
    std::unique_ptr<Halvora::PipelineRunner> m_runner;
};

} // namespace HalvoraTest
