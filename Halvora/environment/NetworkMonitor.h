#pragma once

#include "platform/DefaultRoute.h"

#include <QNetworkInformation>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <optional>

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

    // Starts following the platform's reports. Loading Qt's backend plugins takes a moment,
    // so the app does it once its window is on screen; until then the network counts as
    // reachable, as before any report.
    void start();

    // True until a report says otherwise.
    bool isOnline() const { return m_isOnline; }
    // Whether Qt's reachability reports arrive.
    bool hasBackend() const { return m_hasBackend; }
    // Whether the answer comes from the kernel's route tables instead.
    bool followsRoutes() const { return m_routes.has_value(); }

    // Where Qt has no backend: a default route counts as online, none as offline, read now
    // and every `interval`. Tables that can't be read leave the last answer.
    void followRoutes(DefaultRoute routes, std::chrono::milliseconds interval = std::chrono::seconds(5));

    // Only a report of full internet access counts as online.
    static bool countsAsOnline(QNetworkInformation::Reachability reachability);

public slots:
    void applyReachability(QNetworkInformation::Reachability reachability);

signals:
    void isOnlineChanged(bool isOnline);

private:
    void readRoutes();

    Backend m_backend;
    bool m_isOnline = true;
    bool m_hasBackend = false;
    std::optional<DefaultRoute> m_routes;
    QTimer m_routeTimer;
};

} // namespace Halvora
