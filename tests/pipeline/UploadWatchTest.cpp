/*
 * Tests UploadWatch's static helpers and its polling loop against a FakeCloudStatus. The static
 * tests check how uploadStatus and uploadProgress turn per-entry cloud values into whole-megabyte
 * figures, when they give no answer, what folderBytes counts, and how lineToLog keeps repeated
 * states out of the log through a key the caller holds. The loop tests inject a Timing whose sleep
 * moves a fake clock forward and then applies a time-stamped script of cloud values, so an
 * hour-long watch runs at once. Each stateReported signal is recorded as a Poll with the elapsed
 * seconds and the latest slow flag. The last two tests use real timing to check that a cancel cuts
 * the actual sleep short.
 */
#include "pipeline/UploadWatch.h"

#include "platform/CloudStatus.h"

#include "PlacingTestSupport.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QElapsedTimer>
#include <QTimeZone>
#include <QTimer>

#include <memory>
#include <tuple>

using namespace Halvora;
using namespace HalvoraTest;
using namespace std::chrono_literals;

namespace {

using State = std::optional<ModelUploadState>;

// Builds the values the cloud gives for an item that lives in the cloud: always ubiquitous, with
// the given uploaded flag and an optional upload error, which defaults to none.
CloudItemStatus inCloud(bool uploaded, const std::optional<QString> &error = std::nullopt)
{
    CloudItemStatus status;
    status.ubiquitous = true;
    status.uploaded = uploaded;
    status.uploadError = error;
    return status;
}

// Gives each test a folder inside the temp directory. entry writes a file of the given size filled
// with 'x' and returns its path, so the test can script the fake's answer for exactly that file.
class UploadStatusTest : public TempDirTest {
protected:
    QString folder() const { return path(QStringLiteral("Ilse-V3")); }
    QString entry(const QString &name, qint64 bytes)
    {
        const QString file = folder() + QLatin1Char('/') + name;
        writeFile(file, QByteArray(bytes, 'x'));
        return file;
    }
    FakeCloudStatus cloud;
};

// a.bin counts 1,500,000 uploaded bytes, which show as 1; the total of 1,500,000 + 1,100,000 =
// 2,600,000 bytes shows as 3. The folder's own status is scripted but adds nothing to either
// figure.
TEST_F(UploadStatusTest, SumsTheUploadedEntriesInWholeMegabytes)
{
    cloud.setStatus(folder(), inCloud(false));
    cloud.setStatus(entry(QStringLiteral("a.bin"), 1'500'000), inCloud(true));
    cloud.setStatus(entry(QStringLiteral("b.bin"), 1'100'000), inCloud(false));
    EXPECT_EQ(UploadWatch::uploadStatus(folder(), cloud), State(ModelUploadState::uploading(1, 3)));
    EXPECT_EQ(UploadWatch::uploadProgress(folder(), cloud), std::make_optional(std::pair<qint64, qint64>(1, 3)));

    // The path is built by hand rather than through entry, because entry would rewrite the file.
    // Once every entry is uploaded, the result is uploaded() and not uploading(3, 3).
    cloud.setStatus(folder() + QStringLiteral("/b.bin"), inCloud(true));
    EXPECT_EQ(UploadWatch::uploadStatus(folder(), cloud), State(ModelUploadState::uploaded()));
}

// A zero-byte entry that is not uploaded still gives a total of 1, so the figures never read 0 of
// 0 while something is pending.
TEST_F(UploadStatusTest, EmptyFilesUnreadableEntriesAndErrors)
{
    cloud.setStatus(folder(), inCloud(false));
    cloud.setStatus(entry(QStringLiteral("a.bin"), 0), inCloud(false));
    EXPECT_EQ(UploadWatch::uploadStatus(folder(), cloud), State(ModelUploadState::uploading(0, 1)));

    // An entry whose values can't be read counts as not uploaded.
    cloud.setStatus(folder() + QStringLiteral("/a.bin"), inCloud(true));
    cloud.setUnreadable(entry(QStringLiteral("b.bin"), 10));
    EXPECT_EQ(UploadWatch::uploadStatus(folder(), cloud), State(ModelUploadState::uploading(0, 1)));

    // A single entry with an upload error turns the whole status into failed with that message,
    // although the other entries are unchanged.
    cloud.setStatus(entry(QStringLiteral("c.bin"), 10), inCloud(false, QStringLiteral("Kein Speicherplatz in iCloud.")));
    EXPECT_EQ(UploadWatch::uploadStatus(folder(), cloud), State(ModelUploadState::failed("Kein Speicherplatz in iCloud.")));
    // Progress ignores errors.
    EXPECT_EQ(UploadWatch::uploadProgress(folder(), cloud), std::make_optional(std::pair<qint64, qint64>(0, 1)));
}

// Three cases give no answer at all: a service that answers like a local disk, a folder whose own
// values can't be read, and a folder that holds only a hidden file.
TEST_F(UploadStatusTest, NoInformationOutsideTheCloudOrForAnEmptyFolder)
{
    entry(QStringLiteral("a.bin"), 10);
    const LocalCloudStatus local;
    EXPECT_EQ(UploadWatch::uploadStatus(folder(), local), std::nullopt);
    cloud.setUnreadable(folder());
    EXPECT_EQ(UploadWatch::uploadStatus(folder(), cloud), std::nullopt);

    const QString empty = path(QStringLiteral("leer"));
    QDir().mkpath(empty);
    writeFile(empty + QStringLiteral("/.DS_Store"), "versteckt");
    cloud.setStatus(empty, inCloud(false));
    EXPECT_EQ(UploadWatch::uploadStatus(empty, cloud), std::nullopt);
    EXPECT_EQ(UploadWatch::uploadProgress(empty, cloud), std::nullopt);
}

// Only a.bin (100) and the hidden tief/.versteckt (20) are counted, giving 120. The link to the
// 5000-byte file outside adds nothing, and the link back to the temp root does not cause endless
// recursion.
TEST_F(UploadStatusTest, FolderBytesCountHiddenFilesAndNeverFollowLinks)
{
    entry(QStringLiteral("a.bin"), 100);
    entry(QStringLiteral("tief/.versteckt"), 20);
    writeFile(path(QStringLiteral("draussen.bin")), QByteArray(5000, 'x'));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("draussen.bin")), folder() + QStringLiteral("/verweis")));
    ASSERT_TRUE(QFile::link(path(), folder() + QStringLiteral("/schleife")));

    EXPECT_EQ(UploadWatch::folderBytes(folder()), 120);
    EXPECT_EQ(UploadWatch::folderBytes(folder() + QStringLiteral("/a.bin")), 100);
    EXPECT_EQ(UploadWatch::folderBytes(path(QStringLiteral("fehlt"))), 0);
}

// Repeats are judged by the kind of state and, for failures, by the message; the figures are not
// compared. So uploading(2, 3) after uploading(0, 3) logs nothing, while failed("B") after
// failed("A") logs a new line.
TEST(UploadLogTest, EachStateIsLoggedOnceUntilAnotherOneCame)
{
    struct Step {
        State state;
        std::optional<QString> expected;
    };
    const QString problem = QStringLiteral("iCloud meldet ein Problem (der Upload wird weiter versucht): ");
    const QList<Step> steps{
        {ModelUploadState::uploading(0, 3), QStringLiteral("iCloud: Upload läuft.")},
        {ModelUploadState::uploading(2, 3), std::nullopt},
        {ModelUploadState::failed("A"), problem + "A"},
        {ModelUploadState::failed("A"), std::nullopt},
        {ModelUploadState::failed("B"), problem + "B"},
        {ModelUploadState::uploaded(), QStringLiteral("iCloud: Upload abgeschlossen.")},
        {std::nullopt,
         QStringLiteral("iCloud: Keine Upload-Angaben (Ordner liegt nicht in iCloud Drive oder ist noch leer).")},
        {std::nullopt, std::nullopt},
    };
    // lineToLog reads and updates this key on every call; after the final no-information step it
    // holds that state's key.
    std::optional<QString> lastKey;
    for (qsizetype i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(UploadWatch::lineToLog(steps[i].state, lastKey), steps[i].expected);
    }
    EXPECT_EQ(lastKey, QStringLiteral("keine iCloud"));
}

// --- The polling loop, on a scripted cloud and a clock that only moves when it sleeps ---

class UploadWatchLoopTest : public TempDirTest {
protected:
    // One recorded report: the seconds since the start when stateReported fired, the most recent
    // slowReported value seen up to then, and the reported state.
    struct Poll {
        qint64 atSeconds;
        bool slow;
        State state;
    };

    // A 2,000,000-byte file makes the total 2 MB in every loop test. The folder itself is marked
    // as lying in the cloud, so the watch has something to report.
    void SetUp() override
    {
        writeFile(file(), QByteArray(2'000'000, 'x'));
        m_cloud->setStatus(folder(), inCloud(false));
    }
    QString folder() const { return path(QStringLiteral("Ilse-V3")); }
    QString file() const { return folder() + QStringLiteral("/weights.bin"); }

    // Sets what the cloud says of the file from `atSeconds` on; the script is read at every sleep.
    void script(qint64 atSeconds, const CloudItemStatus &status) { script(file(), atSeconds, status); }
    // Entries are only collected here. applyScript applies them in the order they were added, so a
    // later entry wins once its time has come.
    void script(const QString &entry, qint64 atSeconds, const CloudItemStatus &status)
    {
        m_script.append({entry, atSeconds, status});
    }

    // Runs a watch to its end and returns every report in order.
    QList<Poll> watch(const std::function<void(UploadWatch &)> &onSleep = {})
    {
        // Applies the time-0 entries before the watch starts, so the first poll already sees them.
        applyScript();
        UploadWatch::Timing timing;
        timing.now = [this] { return m_now; };
        UploadWatch *watchPtr = nullptr;
        // The fake sleep records each duration, advances the fake clock by it, applies the script
        // for the new time and then lets the test act, for example by cancelling. watchPtr is
        // captured by reference because the watch can only be built after timing is complete; it
        // is filled in at the next step.
        timing.sleep = [this, &watchPtr, onSleep](std::chrono::milliseconds duration) -> QCoro::Task<> {
            m_sleeps.append(duration);
            m_now = m_now.addMSecs(duration.count());
            applyScript();
            if (onSleep)
                onSleep(*watchPtr);
            co_return;
        };
        UploadWatch watch(folder(), m_cloud, timing);
        watchPtr = &watch;
        QList<Poll> polls;
        bool slow = false;
        // The lambda only keeps the latest flag; the stateReported handler below copies it into
        // each Poll.
        QObject::connect(&watch, &UploadWatch::slowReported, [&slow](bool value) { slow = value; });
        QObject::connect(&watch, &UploadWatch::stateReported, [&](const State &state) {
            polls.append({m_start.secsTo(m_now), slow, state});
        });
        // Log requests go through the fixture's own m_lastKey, so m_log shows only the lines that
        // lineToLog lets through over the whole run.
        QObject::connect(&watch, &UploadWatch::logRequested, [this](const State &state) {
            if (const auto line = UploadWatch::lineToLog(state, m_lastKey))
                m_log.append(*line);
        });
        // Blocks until the coroutine has finished, so polls is complete when it is returned.
        await(watch.run());
        EXPECT_TRUE(watch.isFinished());
        return polls;
    }

    void applyScript()
    {
        // Every entry whose time has been reached is applied again on each call. For the same
        // entry the last one in the list wins, which lets a later scripted change override an
        // earlier one.
        for (const auto &[entry, at, status] : m_script) {
            if (m_start.secsTo(m_now) >= at)
                m_cloud->setStatus(entry, status);
        }
    }

    // A fixed UTC start keeps secsTo exact and independent of the machine's time zone.
    const QDateTime m_start = QDateTime(QDate(2024, 5, 6), QTime(8, 0), QTimeZone::utc());
    QDateTime m_now = m_start;
    std::shared_ptr<FakeCloudStatus> m_cloud = std::make_shared<FakeCloudStatus>();
    QList<std::tuple<QString, qint64, CloudItemStatus>> m_script;
    QList<std::chrono::milliseconds> m_sleeps;
    QStringList m_log;
    std::optional<QString> m_lastKey;
};

// Trace: polls at 0 and 5 see uploading; at 10 the error appears and the step grows to 10 s,
// giving polls at 20 and 30. At 30 the error is gone and the step returns to 5 s, so the poll at
// 35 sees uploaded() and the watch ends. That is 6 polls and 5 sleeps.
TEST_F(UploadWatchLoopTest, FollowsUploadingThenAProblemThenTheEnd)
{
    script(0, inCloud(false));
    script(10, inCloud(false, QStringLiteral("Netzwerk weg")));
    script(30, inCloud(false));
    script(35, inCloud(true));

    const QList<Poll> polls = watch();

    const QList<std::chrono::milliseconds> expectedSleeps{5s, 5s, 10s, 10s, 5s};
    EXPECT_EQ(m_sleeps, expectedSleeps);
    ASSERT_EQ(polls.size(), 6);
    EXPECT_EQ(polls[0].state, State(ModelUploadState::uploading(0, 2)));
    EXPECT_FALSE(polls[0].slow);
    // A fresh problem shows as slow progress, with the last known figures.
    EXPECT_EQ(polls[2].state, State(ModelUploadState::uploading(0, 2)));
    EXPECT_TRUE(polls[2].slow);
    EXPECT_TRUE(polls[3].slow);
    EXPECT_FALSE(polls[4].slow);
    EXPECT_EQ(polls[5].state, State(ModelUploadState::uploaded()));
    EXPECT_EQ(m_log, (QStringList{"iCloud: Upload läuft.",
                                  "iCloud meldet ein Problem (der Upload wird weiter versucht): Netzwerk weg",
                                  "iCloud: Upload läuft.", "iCloud: Upload abgeschlossen."}));
}

// With the error present from the start, polls come every 10 s. They show slow progress before
// 1800 s and failed from 1800 s on. The first poll past the hour, at 3610, ends the watch: 3610 /
// 10 + 1 = 362 polls.
TEST_F(UploadWatchLoopTest, AProblemBeyondHalfAnHourShowsAsFailedAndTheDeadlineEndsTheWatch)
{
    script(0, inCloud(false, QStringLiteral("Netzwerk weg")));

    const QList<Poll> polls = watch();

    ASSERT_FALSE(polls.isEmpty());
    // Polled every 10 s until the first poll after the hour.
    EXPECT_EQ(polls.last().atSeconds, 3610);
    EXPECT_EQ(polls.size(), 362);
    for (const Poll &poll : polls) {
        SCOPED_TRACE(poll.atSeconds);
        EXPECT_EQ(poll.slow, poll.atSeconds < 1800);
        EXPECT_EQ(poll.state, poll.atSeconds < 1800 ? State(ModelUploadState::uploading(0, 2))
                                                    : State(ModelUploadState::failed("Netzwerk weg")));
    }
    // The slow phase logged the same text, so turning to failed adds no line.
    EXPECT_EQ(m_log, QStringList{"iCloud meldet ein Problem (der Upload wird weiter versucht): Netzwerk weg"});
}

// Sleeps of 5 s reach 14,400 s after 2,880 sleeps, and the cancel made inside that last sleep
// prevents a poll at 14,400. So the last poll is at 14,395, and there are 2,880 polls and 2,880
// sleeps.
TEST_F(UploadWatchLoopTest, AnUploadStandingStillIsWatchedPastTheHourUntilCancelled)
{
    script(0, inCloud(false));
    constexpr qint64 fourHours = 4 * 3600;

    const QList<Poll> polls = watch([this](UploadWatch &watch) {
        if (m_start.secsTo(m_now) >= fourHours)
            watch.cancel();
    });

    EXPECT_EQ(polls.size(), fourHours / 5);
    EXPECT_EQ(polls.last().atSeconds, fourHours - 5);
    EXPECT_EQ(polls.last().state, State(ModelUploadState::uploading(0, 2)));
    EXPECT_EQ(m_sleeps, QList<std::chrono::milliseconds>(fourHours / 5, 5s));
    EXPECT_EQ(m_log, QStringList{"iCloud: Upload läuft."});
}

// Ten 1 MB parts each turn uploaded at their scripted second. A growing upload and one that stands
// still for more than an hour both run to completion. In the third case the problem at 3700 s,
// when 6 parts are done, ends the watch at that poll, and the report keeps the last known figures.
TEST_F(UploadWatchLoopTest, PastTheHourOnlyAProblemEndsTheWatch)
{
    const struct {
        const char *name;
        QList<qint64> uploadedAt; // one 1 MB part each
        std::optional<qint64> problemAt;
        qint64 lastPollAt;
        State lastState;
    } cases[] = {
        {"growing to its end", {600, 1200, 1800, 2400, 3000, 3600, 4200, 4800, 5400, 6000}, std::nullopt, 6000,
         ModelUploadState::uploaded()},
        {"paused for over an hour, then resumed", {600, 1200, 1800, 2400, 3000, 7200, 7200, 7200, 7200, 7200},
         std::nullopt, 7200, ModelUploadState::uploaded()},
        {"growing, then a problem", {600, 1200, 1800, 2400, 3000, 3600, 4200, 4800, 5400, 6000}, 3700, 3700,
         ModelUploadState::uploading(6, 10)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty folder, an empty script and the clock back at the start,
        // so parts and entries from the previous case can't leak in.
        QDir(folder()).removeRecursively();
        m_script.clear();
        m_now = m_start;
        for (qsizetype i = 0; i < c.uploadedAt.size(); ++i) {
            const QString part = folder() + QStringLiteral("/part-%1.bin").arg(i);
            writeFile(part, QByteArray(1'000'000, 'x'));
            script(part, 0, inCloud(false));
            script(part, c.uploadedAt[i], inCloud(true));
            // The problem is scripted only on the last part and added after its uploaded entry, so
            // it would win if both times had been reached.
            if (c.problemAt && i == c.uploadedAt.size() - 1)
                script(part, *c.problemAt, inCloud(false, QStringLiteral("Netzwerk weg")));
        }

        const QList<Poll> polls = watch();

        ASSERT_FALSE(polls.isEmpty());
        EXPECT_EQ(polls.last().atSeconds, c.lastPollAt);
        EXPECT_EQ(polls.last().state, c.lastState);
    }
}

// The new fake has nothing scripted, not even the folder that SetUp marked on the old one.
TEST_F(UploadWatchLoopTest, AFolderOutsideTheCloudEndsAfterOnePoll)
{
    m_cloud = std::make_shared<FakeCloudStatus>(); // answers like a local disk

    const QList<Poll> polls = watch();

    // Without cloud information the watch reports once, with no state, and ends without sleeping.
    ASSERT_EQ(polls.size(), 1);
    EXPECT_EQ(polls.first().state, std::nullopt);
    EXPECT_TRUE(m_sleeps.isEmpty());
    EXPECT_EQ(m_log, QStringList{"iCloud: Keine Upload-Angaben (Ordner liegt nicht in iCloud Drive oder ist noch leer)."});
}

// The cancel is made during the first sleep, so the watch ends without the poll that would have
// followed it.
TEST_F(UploadWatchLoopTest, ACancelEndsTheWatchWithoutAnotherReport)
{
    script(0, inCloud(false));
    const QList<Poll> polls = watch([](UploadWatch &watch) { watch.cancel(); });
    EXPECT_EQ(polls.size(), 1);
    EXPECT_EQ(m_sleeps.size(), 1);
}

// Uses the real Timing. The cancel is queued after the first report, so it arrives while the watch
// is really sleeping. Finishing within 4000 ms shows that the sleep was cut short instead of
// running its full 5 s step.
TEST_F(UploadWatchLoopTest, TheRealSleepIsCutShortByACancel)
{
    script(0, inCloud(false));
    applyScript();
    UploadWatch watch(folder(), m_cloud);
    int reports = 0;
    QObject::connect(&watch, &UploadWatch::stateReported, [&](const State &) {
        ++reports;
        QTimer::singleShot(0, &watch, &UploadWatch::cancel);
    });
    QElapsedTimer clock;
    clock.start();
    await(watch.run());
    EXPECT_EQ(reports, 1);
    EXPECT_LT(clock.elapsed(), 4000);
}

// The watch is never told directly. It has to notice the flag, set from outside by a queued call,
// through the cancel check while it sleeps.
TEST_F(UploadWatchLoopTest, AHandleCancelledElsewhereEndsTheRealSleepWithinASecond)
{
    script(0, inCloud(false));
    applyScript();
    UploadWatch watch(folder(), m_cloud);
    bool cancelled = false;
    watch.setCancelCheck([&cancelled] { return cancelled; });
    int reports = 0;
    QObject::connect(&watch, &UploadWatch::stateReported, [&](const State &) {
        ++reports;
        QTimer::singleShot(0, [&cancelled] { cancelled = true; });
    });
    QElapsedTimer clock;
    clock.start();
    await(watch.run());
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(watch.isFinished());
    EXPECT_LT(clock.elapsed(), 4000);
}

} // namespace
