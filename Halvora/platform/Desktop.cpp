#include "Desktop.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace Halvora {

namespace {

bool startProgram(const QString &name, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(name);
    return !program.isEmpty() && QProcess::startDetached(program, arguments);
}

} // namespace

Desktop::~Desktop() = default;

bool Desktop::composeMail(const QStringList &arguments)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(arguments);
    return false;
#else
    return startProgram(QStringLiteral("xdg-email"), arguments);
#endif
}

bool Desktop::openUrl(const QUrl &url)
{
#ifdef Q_OS_MACOS
    return startProgram(QStringLiteral("open"), {url.toString(QUrl::FullyEncoded)});
#else
    return startProgram(QStringLiteral("xdg-open"), {url.toString(QUrl::FullyEncoded)});
#endif
}

void Desktop::revealFile(const QString &path)
{
#ifdef Q_OS_MACOS
    startProgram(QStringLiteral("open"), {QStringLiteral("-R"), path});
#else
    // The portable file-manager call opens the folder; selecting the file needs a bus call.
    startProgram(QStringLiteral("xdg-open"), {QFileInfo(path).absolutePath()});
#endif
}

bool Desktop::canRevealFiles()
{
#ifdef Q_OS_MACOS
    return true;
#else
    return !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
#endif
}

std::shared_ptr<Desktop> systemDesktop()
{
    static const std::shared_ptr<Desktop> desktop = std::make_shared<Desktop>();
    return desktop;
}

} // namespace Halvora
