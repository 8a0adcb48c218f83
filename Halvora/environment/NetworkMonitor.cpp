#include "NetworkMonitor.h"

namespace Halvora {

namespace {

// The default backend needs NetworkManager; glib answers on most other desktops.
QNetworkInformation *loadReachabilityBackend()
{
    if (QNetworkInformation::instance())
        return QNetworkInformation::instance();
    if (QNetworkInformation::loadDefaultBackend() || QNetworkInformation::loadBackendByName(u"glib"))
        return QNetworkInformation::instance();
    return nullptr;
}

} // namespace

NetworkMonitor::NetworkMonitor(Backend backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
{
}

void NetworkMonitor::start()
{
    if (m_backend == Backend::None || m_hasBackend || m_routes)
        return;

    QNetworkInformation *const information = loadReachabilityBackend();
    if (!information) {
        // No backend loads (containers, minimal systems, desktops without NetworkManager).
        followRoutes(DefaultRoute());
        return;
    }
    m_hasBackend = true;
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            &NetworkMonitor::applyReachability);
    applyReachability(information->reachability());
}

void NetworkMonitor::followRoutes(DefaultRoute routes, std::chrono::milliseconds interval)
{
    m_routes = std::move(routes);
    connect(&m_routeTimer, &QTimer::timeout, this, &NetworkMonitor::readRoutes, Qt::UniqueConnection);
    m_routeTimer.start(interval);
    readRoutes();
}

void NetworkMonitor::readRoutes()
{
    // Tables that can't be read tell nothing: the network stays as reachable as it was.
    const std::optional<bool> route = m_routes->exists();
    if (route)
        applyReachability(*route ? QNetworkInformation::Reachability::Online
                                 : QNetworkInformation::Reachability::Disconnected);
}

bool NetworkMonitor::countsAsOnline(QNetworkInformation::Reachability reachability)
{
    return reachability == QNetworkInformation::Reachability::Online;
}

void NetworkMonitor::applyReachability(QNetworkInformation::Reachability reachability)
{
    // Unknown is the backend having no answer yet, not a report of a missing path.
    if (reachability == QNetworkInformation::Reachability::Unknown)
        return;
    const bool online = countsAsOnline(reachability);
    if (online == m_isOnline)
        return;
    m_isOnline = online;
    emit isOnlineChanged(m_isOnline);
}

} // namespace Halvora
