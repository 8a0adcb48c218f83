/*
 * Tests how DataFolderManager handles a model cache laid out like the Hugging Face hub: repository
 * folder names, whether a snapshot is complete, copying a repository from a legacy hub into the
 * data hub, repairing links, and prefetching the base model. HubTest builds repositories of blobs
 * and relative snapshot links inside its temporary folder and calls the static functions directly.
 * PrefetchTest points the "dataFolder.path" setting at that folder and installs a shell script as
 * the training interpreter; the script logs each call with its HF_HOME, and the tests check that
 * log. runStartup drives a real manager through start() and waits for its signals.
 */
#include "environment/DataFolderManager.h"
#include "environment/DataFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <sys/stat.h>

using namespace Halvora;
using HalvoraTest::await;
using HalvoraTest::readFile;
using HalvoraTest::writeFile;

namespace {

const QString kBase = QStringLiteral("models--openai--whisper-base");

bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// With the error_code overload, read_symlink returns an empty path on failure, so a path that is
// no link gives an empty string.
QString linkText(const QString &path)
{
    std::error_code error;
    const auto destination = std::filesystem::read_symlink(QFile::encodeName(path).toStdString(), error);
    return QFile::decodeName(QByteArray::fromStdString(destination.string()));
}

void makeLink(const QString &destination, const QString &at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    std::error_code error;
    // The destination text is stored as given and nothing checks that it exists, so tests can make
    // dangling links. A relative destination resolves from the link's own folder.
    std::filesystem::create_symlink(QFile::encodeName(destination).toStdString(),
                                    QFile::encodeName(at).toStdString(), error);
    ASSERT_FALSE(error) << error.message();
}

// A repository folder as the Hugging Face hub lays it out: blobs, and snapshot files that
// are relative links into them.
void makeRepository(const QString &repository, bool withModel = true)
{
    writeFile(repository + "/blobs/cfg", "{\"d_model\": 512}");
    writeFile(repository + "/refs/main", "rev1");
    // From snapshots/rev1, "../../" climbs to the repository, so this resolves to
    // repository/blobs/cfg.
    makeLink("../../blobs/cfg", repository + "/snapshots/rev1/config.json");
    // Without the model, only config.json is linked, and hasCompleteSnapshot counts such a
    // repository as incomplete.
    if (withModel) {
        writeFile(repository + "/blobs/weights", "weights");
        makeLink("../../blobs/weights", repository + "/snapshots/rev1/model.safetensors");
    }
}

class HubTest : public HalvoraTest::TempDirTest {
protected:
    QString legacyHub() const { return path("home-cache/hub"); }
    QString dataHub() const { return path("data/huggingface/hub"); }
    QString legacyRepo() const { return legacyHub() + "/" + kBase; }
    QString dataRepo() const { return dataHub() + "/" + kBase; }

    // Copies only the kBase repository, from the legacy hub into the data hub.
    void migrate() { DataFolderManager::migrateCachedModel(kBase, legacyHub(), dataHub()); }
};

} // namespace

TEST(DataFolderManager, RepositoryFolderNamesFollowTheHubLayout)
{
    EXPECT_EQ(DataFolderManager::repositoryFolderName(ModelSize::base), kBase);
    EXPECT_EQ(DataFolderManager::repositoryFolderName(ModelSize::turbo),
              QStringLiteral("models--openai--whisper-large-v3-turbo"));
}

TEST_F(HubTest, CompleteSnapshotNeedsTheWeightsInSomeSnapshot)
{
    struct Case {
        const char *name;
        std::function<void(const QString &)> build;
        bool complete;
    };
    // Taken together, the cases require a model.safetensors that can be read directly inside some
    // subfolder of snapshots, hidden subfolders included. A plain file counts as much as a link
    // does. A dangling link does not count, and neither does a file lying directly in snapshots.
    const Case cases[] = {
        {"missing folder", [](const QString &) {}, false},
        {"no snapshots", [](const QString &r) { QDir().mkpath(r + "/blobs"); }, false},
        {"empty snapshots", [](const QString &r) { QDir().mkpath(r + "/snapshots"); }, false},
        {"snapshot without weights", [](const QString &r) { makeRepository(r, false); }, false},
        {"linked weights", [](const QString &r) { makeRepository(r); }, true},
        {"plain weights in the second snapshot",
         [](const QString &r) {
             QDir().mkpath(r + "/snapshots/a");
             writeFile(r + "/snapshots/b/model.safetensors", "w");
         },
         true},
        {"hidden snapshot", [](const QString &r) { writeFile(r + "/snapshots/.x/model.safetensors", "w"); }, true},
        {"dangling weights link",
         [](const QString &r) { makeLink("../../blobs/gone", r + "/snapshots/a/model.safetensors"); }, false},
        {"weights only beside the snapshots", [](const QString &r) { writeFile(r + "/snapshots/model.safetensors", "w"); },
         false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder (repo0, repo1, …), so one case's files never decide
        // another case.
        const QString repository = path(QString("repo%1").arg(n++));
        c.build(repository);
        EXPECT_EQ(DataFolderManager::hasCompleteSnapshot(repository), c.complete);
    }
}

TEST_F(HubTest, IsModelCachedLooksAtThatSizesFolder)
{
    makeRepository(dataRepo());
    EXPECT_TRUE(DataFolderManager::isModelCached(ModelSize::base, dataHub()));
    // No small repository was made, so only the base size is cached.
    EXPECT_FALSE(DataFolderManager::isModelCached(ModelSize::small, dataHub()));
}

TEST_F(HubTest, NoLegacyCacheCopiesNothing)
{
    migrate();
    EXPECT_FALSE(QFileInfo::exists(dataRepo()));
}

TEST_F(HubTest, CopyKeepsLinksAsLinks)
{
    makeRepository(legacyRepo());
    // A hidden folder, which the test expects to be copied along.
    writeFile(legacyRepo() + "/.no_exist/rev1/tokenizer.json", "");
    migrate();

    EXPECT_TRUE(DataFolderManager::hasCompleteSnapshot(dataRepo()));
    const QString weights = dataRepo() + "/snapshots/rev1/model.safetensors";
    ASSERT_TRUE(isLink(weights));
    EXPECT_EQ(linkText(weights), QStringLiteral("../../blobs/weights"));
    // The link text is relative, so at its new place it resolves to the copy's own blob, not back
    // into the legacy cache.
    EXPECT_EQ(QFileInfo(weights).canonicalFilePath(), QFileInfo(dataRepo() + "/blobs/weights").canonicalFilePath());
    EXPECT_EQ(readFile(weights), "weights");
    EXPECT_TRUE(QFileInfo::exists(dataRepo() + "/.no_exist/rev1/tokenizer.json"));
    // The legacy cache is only read.
    EXPECT_EQ(readFile(legacyRepo() + "/blobs/weights"), "weights");
    EXPECT_TRUE(isLink(legacyRepo() + "/snapshots/rev1/model.safetensors"));
}

TEST_F(HubTest, CompleteDataCacheIsLeftAlone)
{
    makeRepository(legacyRepo());
    // A blob that only the legacy repository has; it shows below whether anything was merged.
    writeFile(legacyRepo() + "/blobs/extra", "legacy only");
    makeRepository(dataRepo());
    migrate();
    // The data repository was already complete, so nothing was copied into it.
    EXPECT_FALSE(QFileInfo::exists(dataRepo() + "/blobs/extra"));
    EXPECT_TRUE(DataFolderManager::hasCompleteSnapshot(dataRepo()));
}

TEST_F(HubTest, IncompleteDataCacheIsReplacedByTheCopy)
{
    makeRepository(legacyRepo());
    makeRepository(dataRepo(), /*withModel=*/false);
    // Left behind as an interrupted download would leave it; its absence afterwards shows the
    // repository was replaced, not merged.
    writeFile(dataRepo() + "/blobs/partial.incomplete", "half");
    migrate();
    EXPECT_FALSE(QFileInfo::exists(dataRepo() + "/blobs/partial.incomplete"));
    EXPECT_TRUE(DataFolderManager::hasCompleteSnapshot(dataRepo()));
}

TEST_F(HubTest, LinksLeadingOutOfTheCopyAreNeitherFollowedNorRepaired)
{
    struct Case {
        const char *name;
        // The link's text must be copied exactly as it is, and mustNotExist is the place a repair
        // would have written to.
        const char *link;        // below the snapshot folder
        QString destination;
        QString mustNotExist;    // where a repair would have written
    };
    const QString elsewhere = path("elsewhere");
    // Traced from snapshots/rev1, three "../" reach the hub, so "sibling" resolves to
    // hub/models--other/blobs/x. Four reach the hub's parent, so "up" resolves to
    // home-cache/secret in the legacy cache and to data/huggingface/secret in the copy.
    const Case cases[] = {
        {"into another repository of the hub", "sibling", "../../../models--other/blobs/x",
         dataHub() + "/models--other"},
        {"absolute, to a missing place", "absolute", path("outside/missing.txt"), path("outside")},
        {"through a linked folder", "payload.bin", "store/payload.bin", elsewhere + "/payload.bin"},
        {"above the hub", "up", "../../../../secret", path("data/huggingface/secret")},
    };
    // Both targets exist in the legacy cache, so a repair that followed these links would have
    // something to copy.
    writeFile(legacyHub() + "/models--other/blobs/x", "other");
    writeFile(path("home-cache/secret"), "secret");
    QDir().mkpath(elsewhere);

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both hubs are reset for each case, so a place written in one case can't hide a repair in
        // the next.
        QDir(legacyRepo()).removeRecursively();
        QDir(dataHub()).removeRecursively();
        makeRepository(legacyRepo());
        // "store" leads out of the repository into elsewhere, so "store/payload.bin" leaves the
        // copy through a linked folder.
        makeLink(elsewhere, legacyRepo() + "/snapshots/rev1/store");
        const QString link = QStringLiteral("/snapshots/rev1/") + c.link;
        makeLink(c.destination, legacyRepo() + link);

        migrate();

        // The odd link does not make the snapshot count as incomplete.
        EXPECT_TRUE(DataFolderManager::hasCompleteSnapshot(dataRepo()));
        EXPECT_TRUE(isLink(dataRepo() + link));
        EXPECT_EQ(linkText(dataRepo() + link), c.destination);
        EXPECT_FALSE(QFileInfo::exists(c.mustNotExist));
        EXPECT_TRUE(isLink(legacyRepo() + link));
    }
}

TEST_F(HubTest, MissingTargetInsideTheCopyIsFilledFromTheLegacyCache)
{
    makeRepository(legacyRepo());
    // filesystem::copy creates only the repository folder itself, so its parent has to exist
    // first.
    ASSERT_TRUE(QDir().mkpath(dataHub()));
    // A copy that lacks a blob its snapshot points at.
    std::filesystem::copy(QFile::encodeName(legacyRepo()).toStdString(), QFile::encodeName(dataRepo()).toStdString(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    ASSERT_TRUE(QFile::remove(dataRepo() + "/blobs/weights"));

    // The missing blob is copied in from the legacy hub, and the call reports success.
    EXPECT_TRUE(DataFolderManager::repairLinks(dataRepo(), dataHub(), legacyHub()));
    const QString weights = dataRepo() + "/snapshots/rev1/model.safetensors";
    EXPECT_TRUE(isLink(weights));
    // The filled blob is a plain file in the copy, not a link into the legacy cache.
    EXPECT_FALSE(isLink(dataRepo() + "/blobs/weights"));
    EXPECT_EQ(readFile(weights), "weights");
}

TEST_F(HubTest, CopyFailingHalfWayLeavesNoTarget)
{
    makeRepository(legacyRepo());
    // Something that can't be copied, as a full disk would stop the copy.
    QDir().mkpath(legacyRepo() + "/blobs");
    ASSERT_EQ(::mkfifo(QFile::encodeName(legacyRepo() + "/blobs/zz-pipe").constData(), 0600), 0);
    migrate();
    EXPECT_FALSE(QFileInfo::exists(dataRepo()));
    // QFileInfo::exists follows links, so a dangling link at the target would pass the check
    // above; isLink catches that case.
    EXPECT_FALSE(isLink(dataRepo()));
    // Only the repository folder is gone; the data hub folder itself stays.
    EXPECT_TRUE(QFileInfo(dataHub()).isDir());
    EXPECT_EQ(readFile(legacyRepo() + "/blobs/weights"), "weights");
}

TEST_F(HubTest, RepairFailingLeavesNoTarget)
{
    makeRepository(legacyRepo());
    // Dangling in the legacy cache too, so its repair has nothing to copy.
    makeLink("../../blobs/never-downloaded", legacyRepo() + "/snapshots/rev1/tokenizer.json");
    // The repair can't fill tokenizer.json, so the migration fails and removes what it had copied.
    migrate();
    EXPECT_FALSE(QFileInfo::exists(dataRepo()));
    EXPECT_TRUE(isLink(legacyRepo() + "/snapshots/rev1/tokenizer.json"));
}

namespace {

// A training interpreter whose "packages" pass the import check and whose download
// records its command and HF_HOME, then fills the data hub like the hub client would.
QByteArray fakeTrainingPython(const QString &log)
{
    // Logs "$*|$HF_HOME" for each call, and $2 is the code given after -c. An import check
    // succeeds, while a snapshot_download call creates a model under $HF_HOME/hub, prints a
    // progress line and succeeds. Anything else exits with 1.
    return "#!/bin/sh\n"
           "echo \"$*|$HF_HOME\" >> '" + log.toUtf8() + "'\n"
           "case \"$2\" in\n"
           "  import*) exit 0 ;;\n"
           "  *snapshot_download*)\n"
           "    mkdir -p \"$HF_HOME/hub/models--openai--whisper-base/snapshots/r\"\n"
           "    echo w > \"$HF_HOME/hub/models--openai--whisper-base/snapshots/r/model.safetensors\"\n"
           "    echo 'Fetching 4 files: 100%|####|'\n"
           "    exit 0 ;;\n"
           "esac\n"
           "exit 1\n";
}

class PrefetchTest : public HalvoraTest::TempDirTest {
protected:
    // The settings store and HOME are per process and shared by all its tests, so each test sets
    // its data folder and clears the home cache, and TearDown undoes both.
    void SetUp() override
    {
        QSettings().setValue(QStringLiteral("dataFolder.path"), path("data"));
        QDir(QDir::homePath() + "/.cache/huggingface").removeRecursively();
        QDir(QDir::homePath() + "/EigeneApps").removeRecursively();
    }
    void TearDown() override
    {
        QSettings().remove(QStringLiteral("dataFolder.path"));
        QDir(QDir::homePath() + "/.cache/huggingface").removeRecursively();
    }

    QString log() const { return path("python.log"); }
    QStringList calls() const
    {
        if (!QFile::exists(log()))
            return {};
        // One line per interpreter call; without a log there were no calls.
        return QString::fromUtf8(readFile(log())).split('\n', Qt::SkipEmptyParts);
    }
    void installPython()
    {
        const QString python = path("data/venv-training/bin/python3");
        writeFile(python, fakeTrainingPython(log()));
        // The manager runs the script directly, so it has to be executable.
        QFile::setPermissions(python, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString hub() const { return path("data/huggingface/hub"); }

    // Runs the start-up work of a fresh manager to its end.
    void runStartup()
    {
        DataFolderManager manager;
        QSignalSpy migrated(&manager, &DataFolderManager::migrationFinished);
        QSignalSpy done(&manager, &DataFolderManager::startupWorkFinished);
        manager.start();
        // A second start is ignored while the work runs; with nothing to download the work
        // may already be over when start() returns, and a start after the end runs again.
        if (done.isEmpty())
            manager.start();
        // Waits at most 20000 ms for the start-up work.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty(); }, 20000));
        // Exactly one of each signal, even when start() was called twice.
        EXPECT_EQ(migrated.count(), 1);
        EXPECT_EQ(done.count(), 1);
        EXPECT_FALSE(manager.isMigrating());
    }
};

// The expected download command as $* shows it: -c followed by the code.
const QString kDownload = QStringLiteral(
    "-c from huggingface_hub import snapshot_download; snapshot_download('openai/whisper-base', "
    "allow_patterns=['*.json', '*.txt', 'model.safetensors'])");

} // namespace

TEST_F(PrefetchTest, MissingBaseIsDownloadedIntoTheDataHub)
{
    installPython();
    await(DataFolderManager::prefetchModels(hub()));
    // Two calls, the import check followed by the download, each with HF_HOME set to the hub's
    // parent folder.
    const QStringList expected{
        "-c import torch, transformers, datasets, evaluate|" + path("data/huggingface"),
        kDownload + "|" + path("data/huggingface"),
    };
    EXPECT_EQ(calls(), expected);
    EXPECT_TRUE(DataFolderManager::isModelCached(ModelSize::base, hub()));
}

TEST_F(PrefetchTest, CachedBaseNeedsNoInterpreterAtAll)
{
    installPython();
    makeRepository(hub() + "/" + kBase);
    await(DataFolderManager::prefetchModels(hub()));
    // A cached base needs no call to the interpreter, not even the import check.
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(PrefetchTest, WithoutATrainingEnvironmentNothingIsDownloaded)
{
    // No interpreter was installed, so nothing can be downloaded.
    await(DataFolderManager::prefetchModels(hub()));
    EXPECT_FALSE(DataFolderManager::isModelCached(ModelSize::base, hub()));
}

TEST_F(PrefetchTest, AFailedDownloadIsIgnored)
{
    const QString python = path("data/venv-training/bin/python3");
    // The import check passes, but the download prints an error and exits with 1.
    writeFile(python, "#!/bin/sh\necho \"$*\" >> '" + log().toUtf8() + "'\n"
                      "case \"$2\" in import*) exit 0;; esac\necho 'OSError: offline'; exit 1\n");
    QFile::setPermissions(python, QFile::ReadOwner | QFile::ExeOwner);
    await(DataFolderManager::prefetchModels(hub()));
    // The import check and the failed download were both tried, and prefetchModels still finished.
    EXPECT_EQ(calls().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(hub() + "/" + kBase));
}

TEST_F(PrefetchTest, StartCopiesFromTheHomeCacheAndSkipsTheDownload)
{
    installPython();
    makeRepository(DataFolderManager::legacyHub() + "/" + kBase);
    // The legacy hub follows HOME, which is the temporary home of the test process.
    EXPECT_EQ(DataFolderManager::legacyHub(), QDir::homePath() + "/.cache/huggingface/hub");
    EXPECT_EQ(DataFolderManager::dataHub(), hub());

    runStartup();
    EXPECT_TRUE(DataFolderManager::isModelCached(ModelSize::base, hub()));
    EXPECT_TRUE(isLink(hub() + "/" + kBase + "/snapshots/rev1/model.safetensors"));
    // The copy made the base model cached, so the interpreter was never called.
    EXPECT_TRUE(calls().isEmpty());
}

TEST_F(PrefetchTest, StartWithoutHomeCacheDownloadsOnceAcrossStarts)
{
    installPython();
    runStartup();
    EXPECT_EQ(calls().size(), 2);
    runStartup();
    // The second start finds the model cached and adds no call to the log.
    EXPECT_EQ(calls().size(), 2);
    EXPECT_TRUE(DataFolderManager::isModelCached(ModelSize::base, hub()));
}

TEST_F(PrefetchTest, MigrationCanBeAwaitedBeforeTouchingTheHub)
{
    makeRepository(DataFolderManager::legacyHub() + "/" + kBase);
    DataFolderManager manager;
    // Before start(), migration() is already finished, so waiting on it returns at once.
    EXPECT_TRUE(manager.migration().isFinished()); // nothing started yet
    QSignalSpy done(&manager, &DataFolderManager::startupWorkFinished);
    manager.start();
    // Blocks until the copy is done, which can be before startupWorkFinished is emitted.
    manager.migration().waitForFinished();
    EXPECT_TRUE(DataFolderManager::isModelCached(ModelSize::base, hub()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !done.isEmpty(); }, 20000));
}
