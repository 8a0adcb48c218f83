/*
 * Finds and opens the system's view of software updates: on macOS it opens a settings URL, and
 * elsewhere it starts, detached, the first installed program from a fixed list.
 * softwareUpdateLaunch receives the name lookup as a parameter and does no search of its own;
 * openSoftwareUpdate passes QStandardPaths::findExecutable as that lookup.
 */
#include "SoftwareUpdate.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Halvora {

namespace {

const QString settingsPane = QStringLiteral("x-apple.systempreferences:com.apple.Software-Update-Settings.extension");

} // namespace

std::optional<Launch> softwareUpdateLaunch(const std::function<QString(const QString &)> &findExecutable)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(findExecutable);
    return std::nullopt;
#else
    // Only names and arguments written here are ever started.
    static const Launch candidates[] = {
        {QStringLiteral("gnome-software"), {QStringLiteral("--mode=updates")}},
        {QStringLiteral("plasma-discover"), {QStringLiteral("--mode"), QStringLiteral("update")}},
        {QStringLiteral("update-manager"), {}},
    };
    // The order of the list is the order of preference: the first name the lookup finds wins, and
    // the full path it returned is what gets launched, not the bare name.
    for (const Launch &candidate : candidates) {
        const QString path = findExecutable(candidate.program);
        if (!path.isEmpty())
            return Launch{path, candidate.arguments};
    }
    return std::nullopt;
#endif
}

void openSoftwareUpdate()
{
#ifdef Q_OS_MACOS
    const QUrl url(settingsPane);
    if (url.isValid())
        QDesktopServices::openUrl(url);
#else
    // settingsPane is read only in the macOS branch, so this marks it as used in the other builds.
    Q_UNUSED(settingsPane);
    const auto launch = softwareUpdateLaunch([](const QString &name) { return QStandardPaths::findExecutable(name); });
    // When no candidate was found, nothing is started.
    if (launch)
        QProcess::startDetached(launch->program, launch->arguments);
#endif
}

} // namespace Halvora
