/*
 * Reads named system values the way sysctlbyname does on macOS, and elsewhere answers two of those
 * names from uname and a DMI file. The overloads that take a LinuxSource compute the answer from
 * the inputs they are given. The overloads without one build that source from the running system
 * on each call and pass it on.
 */
#include "Sysctl.h"

#include <QFile>

#include <sys/utsname.h>

#ifdef Q_OS_MACOS
#include <sys/sysctl.h>
#include <sys/types.h>
#endif

namespace Halvora::Sysctl {

namespace {

const auto kArm64 = QStringLiteral("hw.optional.arm64");
const auto kModel = QStringLiteral("hw.model");

// Either spelling of 64-bit ARM in uname's machine field counts.
bool isArm64Machine(const QString &machine)
{
    return machine == QLatin1String("aarch64") || machine == QLatin1String("arm64");
}

} // namespace

LinuxSource systemLinuxSource()
{
    LinuxSource source;
    struct utsname names {};
    if (::uname(&names) == 0)
        source.machine = QString::fromLatin1(names.machine);
    source.productNameFile = QStringLiteral("/sys/devices/virtual/dmi/id/product_name");
    return source;
}

std::optional<qint32> int32Value(const QString &name, const LinuxSource &source)
{
    // This one name gives a value, 1, and only on 64-bit ARM; on any other machine, and for any
    // other name, the value reads as absent.
    if (name == kArm64 && isArm64Machine(source.machine))
        return 1;
    return std::nullopt;
}

std::optional<QString> stringValue(const QString &name, const LinuxSource &source)
{
    if (name != kModel)
        return std::nullopt;
    QFile file(source.productNameFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // sysfs files report size 0, so read everything rather than loop on atEnd().
    const QString model = QString::fromUtf8(file.readAll()).trimmed();
    // A missing, unreadable or blank file reads as absent, never as an empty model.
    if (model.isEmpty())
        return std::nullopt;
    return model;
}

#ifdef Q_OS_MACOS

std::optional<qint32> int32Value(const QString &name)
{
    qint32 value = 0;
    // size goes in as the buffer's size and comes back as the number of bytes written; a nonzero
    // result means the name is unknown or the call failed.
    size_t size = sizeof(value);
    if (::sysctlbyname(name.toUtf8().constData(), &value, &size, nullptr, 0) != 0)
        return std::nullopt;
    return value;
}

std::optional<QString> stringValue(const QString &name)
{
    const QByteArray key = name.toUtf8();
    size_t size = 0;
    // The first call passes no buffer and only asks for the size; a size of zero also reads as
    // absent.
    if (::sysctlbyname(key.constData(), nullptr, &size, nullptr, 0) != 0 || size == 0)
        return std::nullopt;
    QByteArray buffer(qsizetype(size), '\0');
    if (::sysctlbyname(key.constData(), buffer.data(), &size, nullptr, 0) != 0)
        return std::nullopt;
    // Converting from the pointer stops at the first zero byte, so the terminator sysctl writes is
    // not part of the text.
    return QString::fromUtf8(buffer.constData());
}

#else

std::optional<qint32> int32Value(const QString &name)
{
    return int32Value(name, systemLinuxSource());
}

std::optional<QString> stringValue(const QString &name)
{
    return stringValue(name, systemLinuxSource());
}

#endif

} // namespace Halvora::Sysctl
