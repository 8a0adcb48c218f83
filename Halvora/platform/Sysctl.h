#pragma once

#include <QString>

#include <optional>

namespace Halvora::Sysctl {

// Where the Linux stand-in reads its answers; tests substitute their own.
struct LinuxSource {
    QString machine;            // uname's machine field, e.g. "aarch64" or "x86_64"
    QString productNameFile;    // the DMI product name
};
LinuxSource systemLinuxSource();

// A 32-bit system value by name, as sysctlbyname() with a four-byte buffer reads it; none
// when the name does not exist on this machine. On Linux: "hw.optional.arm64" is 1 on a
// 64-bit ARM machine and does not exist elsewhere, as on an Intel Mac.
std::optional<qint32> int32Value(const QString &name);
std::optional<qint32> int32Value(const QString &name, const LinuxSource &source);

// A text system value by name. On Linux: "hw.model" is the DMI product name.
std::optional<QString> stringValue(const QString &name);
std::optional<QString> stringValue(const QString &name, const LinuxSource &source);

} // namespace Halvora::Sysctl
