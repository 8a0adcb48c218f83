/*
 * Drives the file operations of `Files` into failures and checks that each one leaves the old
 * state whole, reports the failure and leaves no stray files. The failures are a per-process file
 * size limit, a tiny tmpfs that is full or fills up, a writer killed mid-write, an entry that
 * cannot be copied, and broken or odd Trash layouts. A move or copy onto another file system goes
 * through a second folder from `otherFileSystemFolder`. Calls that could crash or hang run through
 * `runWithFileSizeLimit` or `runWithTimeLimit`, which hand back an int or an empty optional.
 */
#include "platform/FileServices.h"

#include "FaultInjection.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QUuid>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>

#include <sys/stat.h>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

namespace fs = std::filesystem;

// Relative path → contents of every regular file below `root`; other entries by kind.
QMap<QString, QByteArray> treeContents(const QString &root)
{
    QMap<QString, QByteArray> contents;
    std::error_code error;
    const fs::path base(QFile::encodeName(root).toStdString());
    // The iterator reports problems through `error`, so a walk that fails ends early and returns
    // only the entries gathered so far instead of throwing.
    for (auto it = fs::recursive_directory_iterator(base, error); !error && it != fs::recursive_directory_iterator();
         it.increment(error)) {
        const QString relative = QString::fromStdString(fs::relative(it->path(), base).string());
        // `symlink_status` keeps links from being followed, so a symlink is recorded as "<other>"
        // rather than as its target's contents.
        const fs::file_status status = it->symlink_status();
        if (fs::is_regular_file(status))
            contents.insert(relative, readFile(QString::fromStdString(it->path().string())));
        else if (fs::is_directory(status))
            contents.insert(relative, "<folder>");
        else
            contents.insert(relative, "<other>");
    }
    return contents;
}

// The result is `size` + 5 bytes: for example, `pattern('o', 1000)` is 1005 bytes. The trailing
// "\nend\n" makes a cut-off copy differ from the full one even when the fill bytes match.
QByteArray pattern(char fill, qsizetype size)
{
    QByteArray bytes(size, fill);
    bytes.append("\nend\n");
    return bytes;
}

// Each test's files live under `path()`. The fixture adds a second file system for cross-device
// moves and removes it again in TearDown.
class WriteFaultTest : public TempDirTest {
protected:
    // A fresh folder on a file system other than the test folder's, or empty when there is none.
    QString otherFileSystemFolder()
    {
        // /dev/shm is used only when it is a writable folder on a different file system from the
        // test folder. Each call makes a unique subfolder under it, recorded in `m_other` so
        // TearDown can delete it.
        const QString shm = QStringLiteral("/dev/shm");
        if (QFileInfo(shm).isDir() && QFileInfo(shm).isWritable() && !sameFileSystem(shm, path())) {
            m_other = shm + QStringLiteral("/halvora-fault-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
            if (QDir().mkpath(m_other))
                return m_other;
            m_other.clear();
        }
        // Otherwise a small tmpfs is mounted inside the test folder. An empty return tells the
        // caller to skip.
        m_tmpfs = std::make_unique<SmallTmpfs>(path(QStringLiteral("anderes-dateisystem")), 4096);
        return m_tmpfs->mounted() ? path(QStringLiteral("anderes-dateisystem")) : QString();
    }

    // Only the /dev/shm subfolder needs explicit removal. The tmpfs object is released here so it
    // does not outlive the test.
    void TearDown() override
    {
        if (!m_other.isEmpty())
            QDir(m_other).removeRecursively();
        m_tmpfs.reset();
    }

    // A source tree worth keeping whole: a few files, one of them large, in subfolders.
    static void buildSource(const QString &root)
    {
        writeFile(root + QStringLiteral("/a.txt"), "erste Datei");
        // At 256 KiB + 5 bytes this file exceeds the 16 KiB file size limit used by the move and
        // copy tests, so copying it trips the limit.
        writeFile(root + QStringLiteral("/unten/b.bin"), pattern('b', 256 * 1024));
        writeFile(root + QStringLiteral("/unten/tiefer/c.txt"), "dritte Datei");
    }

    // For a target ".../ziel/Paket" this yields ".../ziel/.Paket.wird-verschoben", the hidden
    // staging name that must not survive a failed move.
    static QString stagingOf(const QString &target)
    {
        const QFileInfo info(target);
        return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".wird-verschoben");
    }

    // Non-empty only while a /dev/shm subfolder exists.
    QString m_other;
    std::unique_ptr<SmallTmpfs> m_tmpfs;
};

} // namespace

// With a 4096-byte limit both sizes fail: 6005 and 65541 bytes.
TEST_F(WriteFaultTest, AWriteCutShortByTheFileSizeLimitLeavesTheOldFileAndNoTemporaryFile)
{
    // A small file fails only when the buffered bytes are flushed on commit, a large one
    // already while it is written.
    for (const qsizetype size : {qsizetype(6000), qsizetype(64 * 1024)}) {
        SCOPED_TRACE(size);
        const QString file = path(QStringLiteral("ordner/datei.json"));
        const QByteArray old = pattern('o', 1000);
        writeFile(file, old);
        // The listing is taken after the old file exists, so any leftover temporary file shows up
        // as an extra name.
        const QStringList before = entryNames(path(QStringLiteral("ordner")));

        // The lambda's int is what comes back as `result`, so the bool is turned into 1 for
        // success and 0 for failure.
        const int result = runWithFileSizeLimit(4096, [&file, size] {
            return Files::writeFileAtomically(file, pattern('n', size)) ? 1 : 0;
        });

        EXPECT_EQ(result, 0) << "the failed write must be reported";
        EXPECT_EQ(readFile(file), old);
        EXPECT_EQ(entryNames(path(QStringLiteral("ordner"))), before);
    }
}

TEST_F(WriteFaultTest, AFullFileSystemLeavesTheOldFileAndNoTemporaryFile)
{
    const QString mountPoint = path(QStringLiteral("klein"));
    // The tmpfs lives until the end of this test. Everything below runs on it.
    const SmallTmpfs tmpfs(mountPoint, 64);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();

    const QString file = mountPoint + QStringLiteral("/datei.json");
    const QByteArray old = pattern('o', 1000);
    writeFile(file, old);
    // After filling, no new data fits, so any temporary copy of a 6 KB or 64 KB write must fail.
    fillUp(mountPoint + QStringLiteral("/fueller"));
    const QStringList before = entryNames(mountPoint);

    for (const qsizetype size : {qsizetype(6000), qsizetype(64 * 1024)}) {
        SCOPED_TRACE(size);
        QString error;
        EXPECT_FALSE(Files::writeFileAtomically(file, pattern('n', size), &error));
        EXPECT_FALSE(error.isEmpty()) << "the failure must say why";
        EXPECT_EQ(readFile(file), old);
        EXPECT_EQ(entryNames(mountPoint), before);
    }
}

// The two versions differ in fill byte and size (2 MiB + 5 vs 3 MiB + 5), so any mix or truncation
// matches neither.
TEST_F(WriteFaultTest, AKilledWriterLeavesEitherTheOldOrTheNewFileNeverATornOne)
{
    const QString file = path(QStringLiteral("gross.bin"));
    const QByteArray first = pattern('A', 2 * 1024 * 1024);
    const QByteArray second = pattern('B', 3 * 1024 * 1024);
    ASSERT_TRUE(Files::writeFileAtomically(file, first));

    // The fixed seed makes the sequence of random draws, and so the kill moments, repeat from run
    // to run.
    std::mt19937 random(20240601);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        // The writer loops forever, alternating the two versions, until it is killed. Each round
        // then checks the file is exactly one whole version.
        ASSERT_TRUE(killAtRandomMoment(random, 1, 40, [&] {
            for (int i = 0;; ++i)
                Files::writeFileAtomically(file, i % 2 ? first : second);
        }));
        const QByteArray now = readFile(file);
        EXPECT_TRUE(now == first || now == second) << "torn file of " << now.size() << " bytes";
    }
}

TEST_F(WriteFaultTest, AMoveAcrossFileSystemsThatHitsAnUncopyableEntryLeavesTheSourceWhole)
{
    // Without a second file system a cross-device move cannot be made, so the test is skipped
    // rather than run as a plain rename.
    const QString other = otherFileSystemFolder();
    if (other.isEmpty())
        GTEST_SKIP() << "no second file system here";
    const QString source = other + QStringLiteral("/Paket");
    buildSource(source);
    // Copying a named pipe fails; put it deep so part of the tree is copied first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(source + QStringLiteral("/unten/tiefer/rohr")).constData(), 0644), 0);
    // The snapshot includes the pipe as "<other>", so the comparison also proves the pipe stayed
    // in place.
    const QMap<QString, QByteArray> before = treeContents(source);
    const QString target = path(QStringLiteral("ziel/Paket"));
    // The target's parent exists up front, so the move's failure can only come from the copy.
    QDir().mkpath(path(QStringLiteral("ziel")));

    EXPECT_FALSE(Files::moveItem(source, target));
    EXPECT_EQ(treeContents(source), before);
    EXPECT_FALSE(Files::itemExists(target));
    // The target folder's parent must be empty afterwards: neither the target nor a staging copy
    // may remain.
    EXPECT_TRUE(entryNames(path(QStringLiteral("ziel"))).isEmpty()) << "a staging copy was left behind";
}

TEST_F(WriteFaultTest, AMoveAcrossFileSystemsCutShortByTheFileSizeLimitLeavesTheSourceWhole)
{
    const QString other = otherFileSystemFolder();
    if (other.isEmpty())
        GTEST_SKIP() << "no second file system here";
    const QString source = other + QStringLiteral("/Paket");
    buildSource(source);
    const QMap<QString, QByteArray> before = treeContents(source);
    const QString target = path(QStringLiteral("ziel/Paket"));
    QDir().mkpath(path(QStringLiteral("ziel")));

    // The limit applies inside the run, so b.bin (about 256 KiB) cannot be copied in full, while
    // a.txt and c.txt can.
    const int result = runWithFileSizeLimit(16 * 1024, [&] { return Files::moveItem(source, target) ? 1 : 0; });

    EXPECT_EQ(result, 0) << "the failed move must be reported";
    EXPECT_EQ(treeContents(source), before);
    EXPECT_FALSE(Files::itemExists(target));
    // Besides the target, the hidden staging name from `stagingOf` must be gone too.
    EXPECT_FALSE(Files::itemExists(stagingOf(target)));
}

TEST_F(WriteFaultTest, AMoveOntoAFileSystemThatFillsUpLeavesTheSourceWholeAndACopySaysTheDiskIsFull)
{
    const QString mountPoint = path(QStringLiteral("klein"));
    const SmallTmpfs tmpfs(mountPoint, 64);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();
    const QString source = path(QStringLiteral("quelle/Paket"));
    buildSource(source);
    const QMap<QString, QByteArray> before = treeContents(source);
    const QString target = mountPoint + QStringLiteral("/Paket");

    // The tree is not pre-filled here. The copy itself runs the tmpfs out of room partway through.
    EXPECT_FALSE(Files::moveItem(source, target));
    EXPECT_EQ(treeContents(source), before);
    EXPECT_FALSE(Files::itemExists(target));
    // An empty mount point shows that the partial copy was removed.
    EXPECT_TRUE(entryNames(mountPoint).isEmpty()) << "a staging copy was left behind";

    // A copy there says why it failed, naming the folder it went to.
    QDir().mkpath(mountPoint + QStringLiteral("/Ilse"));
    QString error;
    EXPECT_FALSE(Files::copyItem(source, mountPoint + QStringLiteral("/Ilse/Paket"), &error));
    // The message names the folder the copy was aimed at (".../Ilse"), not the full target path
    // ".../Ilse/Paket".
    EXPECT_EQ(error, QStringLiteral("Nicht genug freier Speicherplatz auf dem Laufwerk von „%1/Ilse“.").arg(mountPoint));
}

TEST_F(WriteFaultTest, AFileMovedAsideOntoAFullFileSystemStaysWhereItWas)
{
    // Moving aside renames in place, so it needs no room; it must work on a full disk.
    const QString mountPoint = path(QStringLiteral("klein"));
    // The file and filler are written before the call, so the disk is already full when the file
    // is moved aside.
    const SmallTmpfs tmpfs(mountPoint, 64);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();
    const QString file = mountPoint + QStringLiteral("/kaputt.json");
    writeFile(file, "{kaputt");
    fillUp(mountPoint + QStringLiteral("/fueller"));

    // The returned path is the file's new name. Empty would mean the move failed.
    const QString aside = Files::moveAsideUnreadable(file);
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_EQ(readFile(aside), QByteArray("{kaputt"));
    EXPECT_FALSE(Files::itemExists(file));
}

TEST_F(WriteFaultTest, ACopyCutShortByTheFileSizeLimitNamesTheFileThatGrewTooLarge)
{
    const QString source = path(QStringLiteral("quelle/Paket"));
    buildSource(source);
    const QString target = path(QStringLiteral("ziel"));

    // The reason travels back as the child's exit code: 0 when it reads as expected.
    const int result = runWithFileSizeLimit(16 * 1024, [&] {
        QString error;
        if (Files::copyItem(source, target, &error))
            return 1;
        // Exit codes: 1 means the copy wrongly succeeded, 2 means it failed with another message,
        // and 0 means the message names a file inside `target`.
        return error.startsWith(QStringLiteral("„") + target + QLatin1Char('/'))
                && error.endsWith(QStringLiteral("“ wird zu groß für das Dateisystem."))
            ? 0
            : 2;
    });

    EXPECT_EQ(result, 0);
    // This check runs in the test process after the limited run has ended, so it sees what the
    // copy left on disk.
    EXPECT_FALSE(Files::itemExists(target));
}

TEST_F(WriteFaultTest, CreatingAFolderThatCannotBeMadeSaysWhy)
{
    writeFile(path(QStringLiteral("datei")), "kein Ordner");
    // 256 characters is one past the usual 255-byte limit for a single name.
    const QString tooLong = QString(256, QLatin1Char('a'));
    const struct {
        QString folder;
        QString error;
    } cases[] = {
        {path(QStringLiteral("datei/innen")), QStringLiteral("Ein Teil von „%1“ ist kein Ordner.").arg(path(QStringLiteral("datei/innen")))},
        {path(tooLong), QStringLiteral("Der Name „%1“ ist zu lang für das Dateisystem.").arg(tooLong)},
        {path(QStringLiteral("neu/tiefer")), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        QString error;
        // A folder counts as made exactly when no error is expected. For the nested "neu/tiefer"
        // both the result and the empty error are checked.
        EXPECT_EQ(Files::makeFolder(c.folder, &error), c.error.isEmpty());
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(Files::isRealFolder(path(QStringLiteral("neu/tiefer"))));
}

namespace {

// Each instance runs the test with one `BrokenTrash::Kind`, taken from `allBrokenTrashKinds`.
class BrokenTrashTest : public TempDirTest, public ::testing::WithParamInterface<BrokenTrash::Kind> {
};

} // namespace

TEST_P(BrokenTrashTest, TakesNothingReturnsAtOnceAndLeavesNothingInTheWorkingFolder)
{
    const QString item = path(QStringLiteral("alt/Ilse-V1"));
    writeFile(item + QStringLiteral("/gewicht.bin"), "alt");
    const QString working = path(QStringLiteral("arbeit"));

    std::optional<int> result;
    {
        // The inner block ends the lifetimes of `broken` and `inside` before anything is checked.
        const BrokenTrash broken(GetParam());
        if (!broken.holds())
            GTEST_SKIP() << broken.reason();
        const WorkingFolder inside(working);
        // An empty optional means the call did not return within the time limit.
        result = runWithTimeLimit([&] { return Files::moveToTrash(item) ? 1 : 0; });
    }

    // Checked first, because dereferencing `result` below requires a value.
    ASSERT_TRUE(result.has_value()) << "moving to the broken Trash did not return";
    EXPECT_EQ(*result, 0) << "the item must not count as trashed";
    EXPECT_EQ(readFile(item + QStringLiteral("/gewicht.bin")), QByteArray("alt"));
    // On failure the message lists the leftover names.
    EXPECT_TRUE(entryNames(working).isEmpty()) << entryNames(working).join(QLatin1Char(' ')).toStdString();
}

// `brokenTrashName` turns each kind into the instance's test name.
INSTANTIATE_TEST_SUITE_P(EveryKind, BrokenTrashTest, ::testing::ValuesIn(allBrokenTrashKinds), brokenTrashName);

TEST_F(WriteFaultTest, AnItemWhoseNameLeavesNoRoomForItsTrashNoteStaysAndTheCallReturns)
{
    // "<name>-0000.trashinfo" must fit the file system's 255 bytes.
    const QString fits = QString(255 - 15, QLatin1Char('a'));
    // 241 'b's plus the 15 characters of "-0000.trashinfo" give 256 bytes, one too many. The 240
    // 'a's give exactly 255.
    const QString tooLong = QString(255 - 14, QLatin1Char('b'));
    writeFile(path(fits), "passt");
    writeFile(path(tooLong), "zu lang");

    // The sum is 0 only when the fitting item is trashed (adds 0, else 1) and the long one is
    // refused (adds 0, else 2).
    const std::optional<int> result = runWithTimeLimit([&] {
        return (Files::moveToTrash(path(fits)) ? 0 : 1) + (Files::moveToTrash(path(tooLong)) ? 2 : 0);
    });

    ASSERT_TRUE(result.has_value()) << "moving to the Trash did not return";
    EXPECT_EQ(*result, 0);
    EXPECT_FALSE(Files::itemExists(path(fits)));
    EXPECT_EQ(readFile(path(tooLong)), QByteArray("zu lang"));
}

TEST_F(WriteFaultTest, OnAnotherVolumeAnItemGoesToThatVolumesTrashOrIsRefusedAtOnce)
{
    const QString top = path(QStringLiteral("anderes-dateisystem"));
    // The item and every Trash folder are on this tmpfs, so moving to the home Trash would cross
    // file systems.
    const SmallTmpfs tmpfs(top, 256);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();
    const QString uid = QString::number(::getuid());
    const QString own = QStringLiteral(".Trash-") + uid;
    const QString shared = QStringLiteral(".Trash/") + uid;
    // The chmod after mkpath sets the exact mode, including the sticky bit 01777, which mkpath's
    // own permissions do not give.
    const auto folder = [&top](const QString &relative, mode_t mode = 0700) {
        QDir().mkpath(top + QLatin1Char('/') + relative);
        ::chmod(QFile::encodeName(top + QLatin1Char('/') + relative).constData(), mode);
    };
    // Expected outcomes: with no Trash yet, the volume's own ".Trash-<uid>" is used. A shared
    // ".Trash" is used only with the sticky bit. A blocked "info" refuses the item rather than
    // falling back.
    const struct {
        const char *layout;
        std::function<void()> prepare;
        QString trash; // empty: the item is refused
    } cases[] = {
        {"none yet", [] {}, own},
        {"a shared .Trash with the sticky bit", [&] { folder(QStringLiteral(".Trash"), 01777); }, shared},
        {"a shared .Trash without it", [&] { folder(QStringLiteral(".Trash"), 0777); }, own},
        {"info of the own Trash a file",
         [&] {
             folder(own + QStringLiteral("/files"));
             writeFile(top + QLatin1Char('/') + own + QStringLiteral("/info"), "kein Ordner");
         },
         QString()},
        {"info of the shared Trash a file",
         [&] {
             folder(QStringLiteral(".Trash"), 01777);
             folder(shared + QStringLiteral("/files"));
             writeFile(top + QLatin1Char('/') + shared + QStringLiteral("/info"), "kein Ordner");
         },
         QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        // Both Trash layouts are removed before each case, so one case's folders cannot decide the
        // next.
        QDir(top + QStringLiteral("/.Trash")).removeRecursively();
        QDir(top + QLatin1Char('/') + own).removeRecursively();
        c.prepare();
        const QString item = top + QStringLiteral("/Paket.mireldx");
        writeFile(item, "paket");

        const std::optional<int> result = runWithTimeLimit([&] { return Files::moveToTrash(item) ? 0 : 1; });

        ASSERT_TRUE(result.has_value()) << "moving to the Trash did not return";
        // A refused item counts as a failure (1). A trashed one returns 0.
        EXPECT_EQ(*result, c.trash.isEmpty() ? 1 : 0);
        if (c.trash.isEmpty()) {
            EXPECT_EQ(readFile(item), QByteArray("paket"));
            continue;
        }
        const QString trash = top + QLatin1Char('/') + c.trash;
        EXPECT_EQ(readFile(trash + QStringLiteral("/files/Paket.mireldx")), QByteArray("paket"));
        // A successful move must also write the matching .trashinfo note in the same Trash.
        EXPECT_TRUE(QFileInfo(trash + QStringLiteral("/info/Paket.mireldx.trashinfo")).isFile());
    }
}
