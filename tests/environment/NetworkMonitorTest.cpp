/*
 * Tests NetworkMonitor, which turns Qt reachability reports, or route tables when no Qt backend is
 * available, into a single isOnline flag. Monitors built with Backend::None have no backend, so
 * the tests feed them reports directly through applyReachability. The route tests give
 * followRoutes a DefaultRoute over a temporary proc and sys tree, polled every 10 ms. Counting
 * isOnlineChanged shows that the signal fires only on real changes.
 */
#include "environment/NetworkMonitor.h"

#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace Halvora;
using Reachability = QNetworkInformation::Reachability;

TEST(NetworkMonitor, CountsAsOnlineBeforeAnyReport)
{
    // With no report yet, the monitor starts out online, and the same value is readable through
    // the isOnline property.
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
    // Only Online counts. Site and Local give only limited reach and are treated as offline.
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

    // The monitor starts out online, so an Online report emits nothing. Disconnected then emits
    // once, and Local, being offline as well, emits nothing more.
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
    // Unknown changes nothing: the monitor stays offline after Disconnected and sends no second
    // signal.
    monitor.applyReachability(Reachability::Disconnected);
    monitor.applyReachability(Reachability::Unknown);
    EXPECT_FALSE(monitor.isOnline());
    EXPECT_EQ(changes.count(), 1);
}

TEST(NetworkMonitor, WithoutAQtBackendTheRouteTablesAnswer)
{
    // Before start neither source is in use. After start exactly one of them is, either a Qt
    // backend or route following, depending on what the platform offers.
    NetworkMonitor monitor;
    EXPECT_FALSE(monitor.hasBackend() || monitor.followsRoutes());
    monitor.start();
    EXPECT_NE(monitor.hasBackend(), monitor.followsRoutes());
}

class NetworkMonitorRoutes : public HalvoraTest::TempDirTest {
protected:
    // Every route test has the interface eth0 present under sys, so only the route table decides
    // the outcome.
    void SetUp() override { HalvoraTest::writeFile(path("sys/eth0/flags"), "0x1003\n"); }
    void writeRoutes(bool withDefault)
    {
        QByteArray table = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
        // The default-route row has destination and mask 00000000. Without that row the table
        // holds only its header.
        if (withDefault)
            table += "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n";
        HalvoraTest::writeFile(path("proc/route"), table);
    }
    DefaultRoute routes() const { return DefaultRoute(path("proc"), path("sys")); }
};

TEST_F(NetworkMonitorRoutes, FollowsTheDefaultRouteAsItComesAndGoes)
{
    writeRoutes(false);
    NetworkMonitor monitor(NetworkMonitor::Backend::None);
    QSignalSpy changes(&monitor, &NetworkMonitor::isOnlineChanged);
    monitor.followRoutes(routes(), std::chrono::milliseconds(10));
    EXPECT_FALSE(monitor.isOnline());

    writeRoutes(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.isOnline(); }, 2000));
    writeRoutes(false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !monitor.isOnline(); }, 2000));
    // Three changes in all: offline on the first read of the table without a default route, then
    // online, then offline again.
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(NetworkMonitorRoutes, TablesThatCannotBeReadLeaveTheNetworkReachable)
{
    // This test writes no proc/route file, so the table cannot be read. The monitor keeps its
    // starting value of online and emits nothing.
    NetworkMonitor monitor(NetworkMonitor::Backend::None);
    QSignalSpy changes(&monitor, &NetworkMonitor::isOnlineChanged);
    monitor.followRoutes(routes(), std::chrono::milliseconds(10));
    QTest::qWait(50);
    EXPECT_TRUE(monitor.isOnline());
    EXPECT_EQ(changes.count(), 0);
}
