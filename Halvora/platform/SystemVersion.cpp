/*
 * Reports the running system's version as three numbers. On macOS they come from
 * QOperatingSystemVersion. Elsewhere they come from ProductVersion in the SystemVersion.plist that
 * macLocation points to, and are 0.0.0 when that file or that value is missing.
 */
#include "SystemVersion.h"

#include "MacLocation.h"

#include <QFile>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QStringList>

namespace Halvora {

namespace {

// Compiled on every platform but called only outside macOS, hence the attribute.
[[maybe_unused]] SystemVersion standInVersion()
{
    QFile plist(macLocation(QStringLiteral("/System/Library/CoreServices/SystemVersion.plist")));
    if (!plist.open(QIODevice::ReadOnly))
        return {};
    // The plist is tiny; the one value we need follows its key.
    static const QRegularExpression pattern(
        QStringLiteral("<key>\\s*ProductVersion\\s*</key>\\s*<string>\\s*([0-9]+(?:\\.[0-9]+)*)\\s*</string>"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(plist.readAll()));
    if (!match.hasMatch())
        return {};
    // The capture is digits separated by dots: "14.2" gives 14, 2 and a patch of 0, and any parts
    // after the third are ignored.
    const QStringList parts = match.captured(1).split(QLatin1Char('.'));
    qint64 numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        numbers[i] = parts.at(i).toLongLong();
    return {numbers[0], numbers[1], numbers[2]};
}

} // namespace

SystemVersion runningSystemVersion()
{
#ifdef Q_OS_MACOS
    const QOperatingSystemVersion current = QOperatingSystemVersion::current();
    // QOperatingSystemVersion gives -1 for an unknown part, and qMax turns that into 0.
    return {qMax(0, current.majorVersion()), qMax(0, current.minorVersion()), qMax(0, current.microVersion())};
#else
    return standInVersion();
#endif
}

} // namespace Halvora
