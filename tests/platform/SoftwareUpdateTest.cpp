/*
 * Checks softwareUpdateLaunch, which takes a lookup from program name to installed path, empty
 * when missing. It returns the first installed updater in its own order with fixed arguments, or
 * nullopt if none is installed. With two installed, the earlier one wins.
 */
#include "platform/SoftwareUpdate.h"

#include "TestSupport.h"

using namespace Halvora;

// Only fixed programs with fixed arguments are started, the first one installed.
TEST(SoftwareUpdate, StartsTheFirstInstalledUpdateProgram)
{
    struct Case {
        const char *name;
        QStringList installed;
        std::optional<Launch> launch;
    };
    const Case cases[] = {
        {"none", {}, std::nullopt},
        {"gnome", {"gnome-software", "update-manager"}, Launch{"/usr/bin/gnome-software", {"--mode=updates"}}},
        {"kde", {"plasma-discover"}, Launch{"/usr/bin/plasma-discover", {"--mode", "update"}}},
        {"ubuntu", {"update-manager"}, Launch{"/usr/bin/update-manager", {}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Stands in for a path search: only the listed names resolve, all under /usr/bin.
        const auto find = [&](const QString &name) {
            return c.installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
        };
        EXPECT_EQ(softwareUpdateLaunch(find), c.launch);
    }
}
