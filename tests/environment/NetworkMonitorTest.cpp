#include "environment/NetworkMonitor.h"

#include "TestSupport.h"

#include <QSignalSpy>

using namespace Halvora;
using Reachability = QNetworkInformation::Reachability;

TEST(NetworkMonitor, CountsAsOnlineBeforeAnyReport)
{
    NetworkMonitor monitor(NetworkMonitor::Backend::None);
    EXPECT_TRUE(monitor.isOnline());
    EXPECT_FALSE(monitor.hasBackend());
    EXPECT_TRUE(monitor.property("isOnline").toBool());
}

TEST(NetworkMonitor, OnlyFullInternetAccessCountsAsOnline)
{
    struct Case {
        Reachability reachability;
        bool online;
    };
    const Case cases[] = {
        {Reachability::Online, true},
        {Reachability::Site, false},
        {Reachability::Local, false},
        {Reachability::Disconnected, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.reachability));
        EXPECT_EQ(NetworkMonitor::countsAsOnline(c.reachability), c.online);
        NetworkMonitor monitor(NetworkMonitor::Backend::None);
        monitor.applyReachability(c.reachability);
        EXPECT_EQ(monitor.isOnline(), c.online);
    }
}

TEST(NetworkMonitor, NotifiesOnlyWhenTheValueChanges)
{
    NetworkMonitor monitor(NetworkMonitor::Backend::None);
    QSignalSpy changes(&monitor, &NetworkMonitor::isOnlineChanged);

    monitor.applyReachability(Reachability::Online); // already online
    EXPECT_EQ(changes.count(), 0);
    monitor.applyReachability(Reachability::Disconnected);
    monitor.applyReachability(Reachability::Local);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).toBool(), false);
    monitor.applyReachability(Reachability::Online);
    monitor.applyReachability(Reachability::Online);
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(0).toBool(), true);
}

TEST(NetworkMonitor, UnknownKeepsTheLastAnswer)
{
    NetworkMonitor monitor(NetworkMonitor::Backend::None);
    QSignalSpy changes(&monitor, &NetworkMonitor::isOnlineChanged);
    monitor.applyReachability(Reachability::Disconnected);
    monitor.applyReachability(Reachability::Unknown);
    EXPECT_FALSE(monitor.isOnline());
    EXPECT_EQ(changes.count(), 1);
}

TEST(NetworkMonitor, TheSystemMonitorIsReachableWithoutABackend)
{
    NetworkMonitor monitor;
    if (!monitor.hasBackend()) {
        EXPECT_TRUE(monitor.isOnline());
    }
}
