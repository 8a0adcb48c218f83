/*
 * Tests DefaultRoute, which decides from route tables whether the machine has a way out. The
 * tables are read from a proc-like directory and the interface flags from a sys-like directory,
 * both passed to the constructor, so the tests write fake files into a temp directory. exists()
 * gives true or false when at least one table can be read, and no answer when neither can. A
 * default route counts only when the route itself qualifies and its interface is listed, up and
 * not loopback.
 */
#include "platform/DefaultRoute.h"

#include "TestSupport.h"

using namespace Halvora;
using HalvoraTest::writeFile;

namespace {

// The column header line of the IPv4 table, kept separate so the tables below can be built with or
// without route rows.
const QByteArray ipv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// A default route through 192.168.0.1 and the local network's own route, on `iface`.
QByteArray ipv4Table(const QByteArray &iface, const QByteArray &defaultFlags = "0003")
{
    // Two rows on the same interface: the default route, with the given flags, and the route to
    // the local network.
    return ipv4Header + iface + "\t00000000\t0100A8C0\t" + defaultFlags + "\t0\t0\t100\t00000000\t0\t0\t0\n"
        + iface + "\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
}
// A table with only the local network's route and no default route.
const QByteArray ipv4LocalOnly = ipv4Header + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";

// One IPv6 row with an all-zero destination and prefix length, that is, a default route, on the
// given interface and with the given flags.
QByteArray ipv6DefaultRoute(const QByteArray &iface, const QByteArray &flags = "00000003")
{
    return "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
           "fe800000000000000000000000000001 00000400 00000002 00000000 "
        + flags + " " + iface + "\n";
}
// What a system without an IPv6 way out lists: its own prefix, and "unreachable" on lo.
const QByteArray ipv6LocalOnly =
    "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 00000100 00000001 00000000 00000001 eth0\n"
    "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
    "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200 lo\n";

class DefaultRouteTest : public HalvoraTest::TempDirTest {
protected:
    // Writes flags files for three interfaces. Any interface without such a file, like ppp0 below,
    // counts as not listed by the system.
    void SetUp() override
    {
        writeFile(path("sys/eth0/flags"), "0x1003\n");  // up
        writeFile(path("sys/wlan0/flags"), "0x1002\n"); // down
        writeFile(path("sys/lo/flags"), "0x9\n");
    }
    DefaultRoute routes() const { return DefaultRoute(path("proc"), path("sys")); }
};

} // namespace

TEST_F(DefaultRouteTest, AnswersFromTheRouteTables)
{
    struct Case {
        const char *what;
        std::optional<QByteArray> ipv4;
        std::optional<QByteArray> ipv6;
        std::optional<bool> exists;
    };
    const Case cases[] = {
        {"an IPv4 default route on an interface that is up", ipv4Table("eth0"), ipv6LocalOnly, true},
        {"only the IPv4 table readable", ipv4Table("eth0"), std::nullopt, true},
        {"an IPv6 default route only", ipv4LocalOnly, ipv6DefaultRoute("eth0"), true},
        {"only the IPv6 table readable", std::nullopt, ipv6DefaultRoute("eth0"), true},
        {"only local routes", ipv4LocalOnly, ipv6LocalOnly, false},
        {"a header and nothing else", ipv4Header, QByteArray(), false},
        {"the default route's interface is down", ipv4Table("wlan0"), ipv6DefaultRoute("wlan0"), false},
        {"an interface the system doesn't list", ipv4Table("ppp0"), std::nullopt, false},
        {"the default route is not up", ipv4Table("eth0", "0002"), std::nullopt, false},
        {"an unreachable IPv6 default", std::nullopt, ipv6DefaultRoute("eth0", "00200201"), false},
        {"a default route through loopback", ipv4Table("lo"), ipv6DefaultRoute("lo"), false},
        {"an interface name that climbs out of the folder", ipv4Table("../sys/eth0"), std::nullopt, false},
        {"neither table readable", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both tables are removed before each case, so an absent file means an unreadable table
        // and nothing from the previous case remains.
        QFile::remove(path("proc/route"));
        QFile::remove(path("proc/ipv6_route"));
        if (c.ipv4)
            writeFile(path("proc/route"), *c.ipv4);
        if (c.ipv6)
            writeFile(path("proc/ipv6_route"), *c.ipv6);
        // An IPv6 table that exists but is empty still counts as readable, so the header-only case
        // gives false rather than no answer.
        EXPECT_EQ(routes().exists(), c.exists);
    }
}
