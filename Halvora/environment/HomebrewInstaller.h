#pragma once

#include "environment/Requirement.h"
#include "environment/SetupHooks.h"

#include <QStringList>
#include <QUrl>

namespace Halvora::HomebrewInstaller {

// The installer package of Homebrew's newest release.
QUrl officialPackageSource();

// The arguments for "/usr/bin/osascript": a three-line script that runs the system installer
// with administrator rights on its one argument, the package path. The path is never part of
// the script text; the script quotes it for the shell itself.
QStringList elevatedInstallArguments(const QString &packagePath);

// Downloads the package, lets the system confirm Apple's approval and installs it with an
// administrator password. True only when the installer succeeded. The package file is gone
// afterwards on every path.
QCoro::Task<bool> install(ShellRunner::LineSink log, SetupHooks hooks = {});

} // namespace Halvora::HomebrewInstaller
