/*
 * Tests the two CloudStatus implementations and the process-wide service slot. LocalCloudStatus
 * answers like a plain disk: never ubiquitous, always uploaded, no values for missing items, and
 * download requests that change nothing. FakeCloudStatus answers scripted items by standardized
 * path, and records every download request.
 */
#include "platform/CloudStatus.h"

#include "TestSupport.h"

#include <QDir>

using namespace Halvora;

namespace {

class CloudStatusTest : public HalvoraTest::TempDirTest {
protected:
    // Resets the global service after each test, so a fake installed by a test does not stay in
    // place for later tests.
    void TearDown() override { setCloudStatus(nullptr); }
};

TEST_F(CloudStatusTest, LocalDiskIsNeverUbiquitousAndAlwaysUploaded)
{
    HalvoraTest::writeFile(path("a.txt"), "x");
    LocalCloudStatus local;
    const auto values = local.status(path("a.txt"));
    ASSERT_TRUE(values.has_value());
    EXPECT_FALSE(values->ubiquitous);
    EXPECT_EQ(values->uploaded, true);
    EXPECT_FALSE(values->uploadError.has_value());
    EXPECT_FALSE(local.isUbiquitous(path("a.txt")));
}

TEST_F(CloudStatusTest, LocalDiskHasNoValuesForMissingItems)
{
    LocalCloudStatus local;
    EXPECT_FALSE(local.status(path("missing")).has_value());
    EXPECT_FALSE(local.isUbiquitous(path("missing")));
}

TEST_F(CloudStatusTest, LocalDiskDownloadRequestChangesNothing)
{
    // A hidden placeholder file sits next to the requested name. The local service refuses the
    // download and leaves the directory exactly as it was.
    HalvoraTest::writeFile(path(".note.txt.icloud"), "");
    LocalCloudStatus local;
    EXPECT_FALSE(local.startDownload(path("note.txt")));
    EXPECT_EQ(QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral(".note.txt.icloud")});
}

TEST_F(CloudStatusTest, FakeAnswersScriptedItemsByStandardizedPath)
{
    QDir().mkpath(path("cloud/sub"));
    FakeCloudStatus fake;
    fake.setUbiquitous(path("cloud"));
    CloudItemStatus troubled;
    troubled.ubiquitous = true;
    troubled.uploaded = false;
    troubled.uploadError = QStringLiteral("Kein Speicher");
    fake.setStatus(path("cloud/sub"), troubled);
    fake.setUnreadable(path("cloud/gone"));

    // Both queries use paths with "." and "..", which must reach the same scripted entries. The
    // parent of a ubiquitous folder is not ubiquitous itself.
    EXPECT_TRUE(fake.isUbiquitous(path("cloud/sub/../")));
    EXPECT_EQ(fake.status(path("cloud/./sub")), troubled);
    EXPECT_FALSE(fake.status(path("cloud/gone")).has_value());
    EXPECT_FALSE(fake.isUbiquitous(path()));
}

TEST_F(CloudStatusTest, FakeRecordsDownloadRequests)
{
    FakeCloudStatus fake;
    EXPECT_TRUE(fake.startDownload(QStringLiteral("/x/a")));
    fake.setDownloadRefused(true);
    EXPECT_FALSE(fake.startDownload(QStringLiteral("/x/b")));
    // A refused request is still recorded, in the order it was made.
    EXPECT_EQ(fake.downloadRequests(), (QStringList{QStringLiteral("/x/a"), QStringLiteral("/x/b")}));
}

TEST_F(CloudStatusTest, InstalledServiceIsUsedUntilReset)
{
    auto fake = std::make_shared<FakeCloudStatus>();
    fake->setUbiquitous(path());
    setCloudStatus(fake);
    EXPECT_TRUE(cloudStatus()->isUbiquitous(path()));
    // After the reset, cloudStatus() still returns a usable service, and it no longer reports the
    // temp directory as ubiquitous.
    setCloudStatus(nullptr);
    EXPECT_FALSE(cloudStatus()->isUbiquitous(path()));
}

} // namespace
