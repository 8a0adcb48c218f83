#pragma once

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

namespace Halvora {

// What the setup takes from its surroundings. The app leaves every field empty; tests fill
// them so that waits take no time and nothing leaves the machine.
struct SetupHooks {
    // The pause between two polls for the Command Line Tools; empty: a real timer.
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> wait;
    // Where Homebrew's installer package is downloaded from; empty: the official release.
    QUrl homebrewPackageSource;
    // Where the package file is put; empty: the system's temporary folder.
    QString temporaryFolder;
    // Where the requirement lists are looked for; empty: the resources beside the executable.
    QString resourcesFolder;
};

} // namespace Halvora
