#pragma once

#include <QNetworkInformation>
#include <QObject>

namespace Halvora {

// Follows whether this machine has a usable network path. Lives on the main thread.
class NetworkMonitor final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOnline READ isOnline NOTIFY isOnlineChanged)

public:
    enum class Backend {
        System, // the platform's reachability reports
        None,   // no reports at all; for tests, which feed updates themselves
    };

    explicit NetworkMonitor(Backend backend = Backend::System, QObject *parent = nullptr);

    // True until a report says otherwise.
    bool isOnline() const { return m_isOnline; }
    // Whether reachability reports arrive at all.
    bool hasBackend() const { return m_hasBackend; }

    // Only a report of full internet access counts as online.
    static bool countsAsOnline(QNetworkInformation::Reachability reachability);

public slots:
    void applyReachability(QNetworkInformation::Reachability reachability);

signals:
    void isOnlineChanged(bool isOnline);

private:
    bool m_isOnline = true;
    bool m_hasBackend = false;
};

} // namespace Halvora
