#pragma once

#include <QString>

#include <optional>

namespace Halvora {

// Whether Linux has a way out to the network: a default route (IPv4 or IPv6) on an
// interface that is up, read from the kernel's route tables. For systems where no
// network-status service answers; the folders are parameters so tests hand in fixtures.
class DefaultRoute {
public:
    explicit DefaultRoute(QString procNet = QStringLiteral("/proc/net"),
                          QString interfaces = QStringLiteral("/sys/class/net"));

    // Absent when neither route table can be read.
    std::optional<bool> exists() const;

private:
    std::optional<bool> inIPv4Table() const;
    std::optional<bool> inIPv6Table() const;
    bool interfaceIsUp(const QString &name) const;

    QString m_procNet;
    QString m_interfaces;
};

} // namespace Halvora
