#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Halvora {

// A program and its arguments, started without a shell.
struct Launch {
    QString program;
    QStringList arguments;

    friend bool operator==(const Launch &, const Launch &) = default;
};

// What opens the system's software updates here: on macOS the settings pane through its
// URL; elsewhere the first of the known update programs that is installed, with fixed
// arguments; none when there is none. `findExecutable` looks a program name up on PATH.
std::optional<Launch> softwareUpdateLaunch(const std::function<QString(const QString &)> &findExecutable);

// Opens the system's software updates; does nothing where there is no way to.
void openSoftwareUpdate();

} // namespace Halvora
