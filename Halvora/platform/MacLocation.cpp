/*
 * Maps absolute macOS paths to usable ones: unchanged on macOS, elsewhere joined below a root
 * beside the executable, which tests may replace under a mutex.
 */
#include "MacLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>

namespace Halvora {

namespace {

QMutex s_rootMutex;
QString s_rootOverride;

} // namespace

QString resourcePath(const QString &name)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/") + name;
}

QString standInPlatformRoot()
{
    QMutexLocker lock(&s_rootMutex);
    return s_rootOverride.isEmpty() ? resourcePath(QStringLiteral("platform")) : s_rootOverride;
}

void setStandInPlatformRoot(const QString &root)
{
    QMutexLocker lock(&s_rootMutex);
    s_rootOverride = root;
}

QString macLocation(const QString &absoluteMacPath)
{
#ifdef Q_OS_MACOS
    return absoluteMacPath;
#else
    // cleanPath folds the double slash from joining an absolute path: root + "/" + "/usr/bin/brew"
    // gives root/usr/bin/brew.
    return QDir::cleanPath(standInPlatformRoot() + QLatin1Char('/') + absoluteMacPath);
#endif
}

} // namespace Halvora
