/*
 * Tests SystemCheck, which turns three sources (an arm64 query, memory bytes and free disk bytes)
 * into three findings in fixed order: processor, memory and disk space. Each finding carries an
 * id, a title, a German detail text and an OK flag. machine() builds Sources from fixed values, so
 * most cases do not depend on the host, and the thresholds are probed directly through memory()
 * and processor(). The last test runs with the real sources of this machine.
 */
#include "environment/SystemCheck.h"

#include "TestSupport.h"

#include <QThread>

#include <atomic>

using namespace Halvora;
using HalvoraTest::await;

namespace {

constexpr quint64 GiB = quint64(1) << 30;

const QString kAppleSiliconText = QStringLiteral("Apple Silicon erkannt – Training läuft mit GPU-Beschleunigung.");
const QString kCpuText = QStringLiteral(
    "Kein Apple Silicon erkannt – Training läuft nur über die CPU und kann dadurch deutlich "
    "(ggf. um ein Vielfaches) länger dauern.");
// Suffix after the free gigabyte figure when space is enough; the low-space text below also gets
// "Nur noch" in front.
const QString kEnoughSpace = QStringLiteral(
    " GB frei – das sollte für Python-Umgebungen, Basismodelle und Trainingsdaten reichen.");
const QString kLowSpace = QStringLiteral(
    " GB frei – die Python-Umgebungen und Basismodelle brauchen zusammen mehrere GB. Vor dem "
    "Training ggf. Speicherplatz freiräumen.");

SystemCheck::Sources machine(std::optional<qint32> arm64, quint64 memory, std::optional<qint64> free)
{
    // Each source is a lambda that returns its captured value.
    return {[arm64] { return arm64; }, [memory] { return memory; }, [free] { return free; }};
}

} // namespace

TEST(SystemCheck, MachinesGiveTheirThreeFindings)
{
    struct Case {
        const char *name;
        std::optional<qint32> arm64;
        quint64 memory;
        std::optional<qint64> free;
        QList<SystemCheck> expected;
    };
    // Disk space is shown in decimal GB with one decimal. Exactly 10e9 bytes is still enough, but
    // 9.96e9 shows as "10.0" and is low, so the limit is judged on bytes, not on the rounded text.
    // A failed query reads as 0.0, and an arm64 answer of 0 gets the CPU text just like no answer.
    const Case cases[] = {
        {"Apple Silicon, 16 GiB, 250 GB free", 1, 16 * GiB, qint64(250'000'000'000),
         {{"apple-silicon", "Prozessor", kAppleSiliconText, true},
          {"memory", "Arbeitsspeicher",
           "16 GB. Passt für: Klein (Base), Noch genauer (small), Am genauesten (Turbo).", true},
          {"disk-space", "Freier Speicherplatz", "250.0" + kEnoughSpace, true}}},
        {"Intel, 8 GiB, exactly 10 GB free", std::nullopt, 8 * GiB, qint64(10'000'000'000),
         {{"apple-silicon", "Prozessor", kCpuText, false},
          {"memory", "Arbeitsspeicher", "8 GB. Passt für: Klein (Base), Noch genauer (small).", true},
          {"disk-space", "Freier Speicherplatz", "10.0" + kEnoughSpace, true}}},
        {"7 GiB, 9.96 GB free", 1, 7 * GiB, qint64(9'960'000'000),
         {{"apple-silicon", "Prozessor", kAppleSiliconText, true},
          {"memory", "Arbeitsspeicher", "7 GB. Passt für: keine Modellgröße.", false},
          {"disk-space", "Freier Speicherplatz", "Nur noch 10.0" + kLowSpace, false}}},
        {"failed capacity query, arm64 reads 0", 0, 32 * GiB, std::nullopt,
         {{"apple-silicon", "Prozessor", kCpuText, false},
          {"memory", "Arbeitsspeicher",
           "32 GB. Passt für: Klein (Base), Noch genauer (small), Am genauesten (Turbo).", true},
          {"disk-space", "Freier Speicherplatz", "Nur noch 0.0" + kLowSpace, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<SystemCheck> findings = await(SystemCheck::run(machine(c.arm64, c.memory, c.free)));
        // Stops this case before indexing past a shorter list.
        ASSERT_EQ(findings.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(findings[i].id, c.expected[i].id);
            EXPECT_EQ(findings[i].title, c.expected[i].title);
            EXPECT_EQ(findings[i].detail, c.expected[i].detail);
            EXPECT_EQ(findings[i].isOK, c.expected[i].isOK);
        }
    }
}

TEST(SystemCheck, MemoryThresholdsLieHalfAGibibyteBelowTheNamedSizes)
{
    struct Case {
        double gib;
        const char *detail;
        bool ok;
    };
    // The thresholds sit at 7.5 and 15.5 GiB: 7.49 fits no size and 7.5 fits two, while 15.49 fits
    // two and 15.5 fits all three.
    const Case cases[] = {
        {7.49, "7 GB. Passt für: keine Modellgröße.", false},
        {7.5, "8 GB. Passt für: Klein (Base), Noch genauer (small).", true},
        {12.5, "12 GB. Passt für: Klein (Base), Noch genauer (small).", true},
        {15.49, "15 GB. Passt für: Klein (Base), Noch genauer (small).", true},
        {15.5, "16 GB. Passt für: Klein (Base), Noch genauer (small), Am genauesten (Turbo).", true},
        {0, "0 GB. Passt für: keine Modellgröße.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gib);
        // The product is truncated to whole bytes, so 7.49 GiB lands just under the threshold.
        const SystemCheck finding = SystemCheck::memory(quint64(c.gib * double(GiB)));
        EXPECT_EQ(finding.detail, QString::fromUtf8(c.detail));
        EXPECT_EQ(finding.isOK, c.ok);
    }
}

TEST(SystemCheck, ProcessorNeedsTheValueOne)
{
    // Only exactly 1 counts as Apple Silicon; 0, 2 and no answer do not.
    EXPECT_TRUE(SystemCheck::processor(1).isOK);
    EXPECT_FALSE(SystemCheck::processor(0).isOK);
    EXPECT_FALSE(SystemCheck::processor(2).isOK);
    EXPECT_FALSE(SystemCheck::processor(std::nullopt).isOK);
}

TEST(SystemCheck, DiskAndProcessorAreReadOffTheMainThread)
{
    QThread *const main = QThread::currentThread();
    SystemCheck::Sources sources = machine(1, 16 * GiB, qint64(50'000'000'000));
    std::atomic<bool> processorOnMain = true, diskOnMain = true;
    // Each replaced source records whether it ran on the main thread; the flags start true, so a
    // source that is never called also fails the test.
    sources.arm64 = [&] { processorOnMain = QThread::currentThread() == main; return std::optional<qint32>(1); };
    sources.availableDiskBytes = [&] { diskOnMain = QThread::currentThread() == main; return std::optional<qint64>(1); };
    await(SystemCheck::run(sources));
    EXPECT_FALSE(processorOnMain);
    EXPECT_FALSE(diskOnMain);
}

TEST(SystemCheck, ThisMachineGivesThreeFindingsInOrder)
{
    // Uses the real sources of this machine, so only the order and the disk answer are checked.
    const QList<SystemCheck> findings = await(SystemCheck::run());
    ASSERT_EQ(findings.size(), 3);
    EXPECT_EQ(findings[0].id, QStringLiteral("apple-silicon"));
    EXPECT_EQ(findings[1].id, QStringLiteral("memory"));
    EXPECT_EQ(findings[2].id, QStringLiteral("disk-space"));
    // The test home lies on a real volume, so the capacity query answers.
    EXPECT_FALSE(findings[2].detail.startsWith(QStringLiteral("Nur noch 0.0 ")));
}
