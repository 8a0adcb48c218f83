/*
 * Checks onlineMemoryBlocks on memoryN block folders built in a temporary folder, and checks
 * physicalMemory against the kernel's own page count. A block counts when its online file holds 1
 * or, lacking that file, its state file says online. A block size that cannot be read, or no
 * online block at all, gives nothing.
 */
#include "platform/PhysicalMemory.h"

#include "TestSupport.h"

#include <unistd.h>

using namespace Halvora;
using HalvoraTest::writeFile;

namespace {

class PhysicalMemoryTest : public HalvoraTest::TempDirTest {
protected:
    // A block folder: "online" holds `online`, or only "state" holds `state`.
    void block(int number, const char *online, const char *state = nullptr)
    {
        // Folders are named "memory" followed by the block number.
        const QString folder = path(QStringLiteral("memory%1").arg(number));
        if (online)
            writeFile(folder + QStringLiteral("/online"), online);
        if (state)
            writeFile(folder + QStringLiteral("/state"), state);
    }
};

} // namespace

TEST_F(PhysicalMemoryTest, InstalledMemoryIsTheSumOfTheOnlineBlocks)
{
    // 128 MiB blocks: 128 of them are 16 GiB, the amount a 16 GB machine has installed.
    writeFile(path(QStringLiteral("block_size_bytes")), "8000000\n");
    for (int i = 0; i < 128; ++i)
        block(i, "1\n");
    // Offline blocks are not counted, whether marked by an online flag of 0 or by a state file.
    block(200, "0\n");
    block(201, nullptr, "offline\n");
    EXPECT_EQ(onlineMemoryBlocks(path()), quint64(16) << 30);

    // A block with only a state file that says online counts, adding 128 MiB.
    block(202, nullptr, "online\n");
    EXPECT_EQ(onlineMemoryBlocks(path()), (quint64(16) << 30) + (quint64(128) << 20));
}

TEST_F(PhysicalMemoryTest, UnreadableBlockListsGiveNothing)
{
    EXPECT_EQ(onlineMemoryBlocks(path(QStringLiteral("missing"))), std::nullopt);

    writeFile(path(QStringLiteral("block_size_bytes")), "not hex\n");
    block(0, "1\n");
    // A block size that is not hexadecimal makes the whole result unknown.
    EXPECT_EQ(onlineMemoryBlocks(path()), std::nullopt);

    writeFile(path(QStringLiteral("block_size_bytes")), "8000000\n");
    block(0, "0\n");
    // With no block online, the result is nullopt rather than zero.
    EXPECT_EQ(onlineMemoryBlocks(path()), std::nullopt);
}

TEST_F(PhysicalMemoryTest, TheMachineReportsAtLeastWhatTheKernelManages)
{
    // Pages times page size is the memory the kernel manages; the installed amount may be larger.
    const quint64 kernel = quint64(::sysconf(_SC_PHYS_PAGES)) * quint64(::sysconf(_SC_PAGESIZE));
    EXPECT_GE(physicalMemory(), kernel);
}
