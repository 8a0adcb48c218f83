#pragma once

#include "platform/KeepAwake.h"

#include <QFuture>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace Halvora {

// What a run takes from its surroundings. The app leaves every field empty or at its
// default; tests fill them so that nothing depends on the machine or waits for long.
struct RunHooks {
    using PythonLookup = std::function<QCoro::Task<std::optional<QString>>()>;
    // The training and the conversion interpreter; empty: the real look-ups.
    PythonLookup trainingPython;
    PythonLookup conversionPython;
    // Physical memory in bytes; empty: the machine's.
    std::function<quint64()> physicalMemory;
    // Begins the run's keep-awake activity; empty: the platform's.
    std::function<KeepAwake(const QString &reason)> keepAwake;
    // The folder holding the app's scripts; empty: the scripts among the resources.
    QString scriptsFolder;
    // The start-up copy of the base model, which a stage that reads the base model waits
    // for; the app hands in its data-folder manager's migration(). Empty: nothing to wait for.
    std::function<QFuture<void>()> baseModelCopy;
    // How long a stopped child has to end before it is killed.
    std::chrono::milliseconds killDelay{4000};
};

} // namespace Halvora
