// The move to the Trash: bounded whatever the Trash's disk says, a note that records where
// the person had the item, and nothing left by a killed move that the next one can't settle.
#include "platform/FileServices.h"

#include "FaultInjection.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QUrl>

#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

// Empties the Trash folder before and after each test, so trashed() and notes() list only what the
// test itself put there.
class TrashTest : public TempDirTest {
protected:
    void SetUp() override { QDir(trashFolder()).removeRecursively(); }
    void TearDown() override { QDir(trashFolder()).removeRecursively(); }

    // As the Trash specification lays out, items go into files and their .trashinfo notes into
    // info.
    static QStringList trashed() { return entryNames(trashFolder() + QStringLiteral("/files")); }
    static QStringList notes() { return entryNames(trashFolder() + QStringLiteral("/info")); }
};

// Makes the note for real, then the process dies before the item's rename.
int createNoteAndDie(const char *path)
{
    // O_EXCL makes the note a newly created file, as the move's own creation would be.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    ::raise(SIGKILL);
    return fd;
}

} // namespace

// While FailingTrashNotes is in scope, note creation fails with the given errno. The move must
// return false in time and leave nothing in files or info, and the item must keep its content.
TEST_F(TrashTest, ANoteThatCannotBeMadeFailsTheMoveAtOnceAndTheItemStays)
{
    // EEXIST for every name: a Trash that holds every name tried.
    for (const int error : {ENOSPC, EDQUOT, EIO, EEXIST}) {
        SCOPED_TRACE(::strerror(error));
        const QString item = path(QStringLiteral("Ilse-V1"));
        writeFile(item + QStringLiteral("/gewicht.bin"), "alt");

        std::optional<int> result;
        {
            const FailingTrashNotes failing(error);
            // runWithTimeLimit gives an empty optional when the call does not return in time.
            result = runWithTimeLimit([&] { return Files::moveToTrash(item) ? 1 : 0; });
        }

        ASSERT_TRUE(result.has_value()) << "the move did not return";
        EXPECT_EQ(*result, 0) << "the item must not count as trashed";
        EXPECT_EQ(readFile(item + QStringLiteral("/gewicht.bin")), QByteArray("alt"));
        EXPECT_TRUE(trashed().isEmpty());
        EXPECT_TRUE(notes().isEmpty());
    }
}

TEST_F(TrashTest, OnADiskWithoutAFreeInodeTheMoveFailsAtOnceAndTheItemStays)
{
    const QString top = path(QStringLiteral("ohne-inodes"));
    // A 1024 size and 64 inodes are passed to SmallTmpfs, with read-write access.
    const SmallTmpfs tmpfs(top, 1024, SmallTmpfs::Access::readWrite, 64);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();
    const QString item = top + QStringLiteral("/Paket.mireldx");
    writeFile(item, "paket");
    // The volume's Trash is whole and writable: every check passes, only the note finds no inode.
    const QString trash = top + QStringLiteral("/.Trash-") + QString::number(::getuid());
    ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/files")));
    ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/info")));
    // The inodes are used up only after the Trash folders exist, so creating the note is the only
    // step that fails.
    ASSERT_GT(useUpInodes(top), 0);

    const std::optional<int> result = runWithTimeLimit([&] { return Files::moveToTrash(item) ? 1 : 0; });

    ASSERT_TRUE(result.has_value()) << "the move did not return";
    EXPECT_EQ(*result, 0);
    EXPECT_EQ(readFile(item), QByteArray("paket"));
    EXPECT_TRUE(entryNames(trash + QStringLiteral("/files")).isEmpty());
    EXPECT_TRUE(entryNames(trash + QStringLiteral("/info")).isEmpty());
}

TEST_F(TrashTest, TheNoteRecordsWhereThePersonHadTheItemAndWhen)
{
    // Set aside under a hidden name while its replacement went in.
    const QString visible = path(QStringLiteral("Jürgen Mai-V1"));
    const QString aside = path(QStringLiteral(".Jürgen Mai-V1.wird-ersetzt/Jürgen Mai-V1"));
    writeFile(aside + QStringLiteral("/gewicht.bin"), "alt");
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);

    QString inTrash;
    // The third argument is the path the note records instead of the item's current hidden path,
    // and the item keeps the visible name in the Trash.
    ASSERT_TRUE(Files::moveToTrash(aside, &inTrash, visible));

    EXPECT_EQ(inTrash, trashFolder() + QStringLiteral("/files/Jürgen Mai-V1"));
    EXPECT_EQ(readFile(inTrash + QStringLiteral("/gewicht.bin")), QByteArray("alt"));
    const QList<QByteArray> lines = trashNote(QStringLiteral("Jürgen Mai-V1")).split('\n');
    ASSERT_EQ(lines.size(), 4) << lines.join('|').toStdString();
    EXPECT_EQ(lines.at(0), QByteArray("[Trash Info]"));
    // Path is percent-encoded except for slashes, so ü becomes %C3%BC and the space %20.
    EXPECT_EQ(lines.at(1), "Path=" + QUrl::toPercentEncoding(path(), "/") + "/J%C3%BCrgen%20Mai-V1");
    ASSERT_TRUE(lines.at(2).startsWith("DeletionDate="));
    // mid(13) skips the 13 characters of DeletionDate=. The date is local time without a zone and
    // must fall between one second before the move and now.
    const QDateTime deleted =
        QDateTime::fromString(QString::fromLatin1(lines.at(2).mid(13)), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    EXPECT_TRUE(deleted >= before && deleted <= QDateTime::currentDateTime()) << lines.at(2).toStdString();
    // The note ends with a newline, so split yields an empty fourth element.
    EXPECT_EQ(lines.at(3), QByteArray());
}

TEST_F(TrashTest, OnAnotherVolumeTheNoteRecordsThePathBelowItsTop)
{
    const QString top = path(QStringLiteral("anderes-dateisystem"));
    const SmallTmpfs tmpfs(top, 256);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();
    writeFile(top + QStringLiteral("/Mac/Paket 1.mireldx"), "paket");

    QString inTrash;
    // The item lies on a separate tmpfs, so it goes to that volume's own Trash rather than
    // trashFolder().
    ASSERT_TRUE(Files::moveToTrash(top + QStringLiteral("/Mac/Paket 1.mireldx"), &inTrash));

    const QString trash = top + QStringLiteral("/.Trash-") + QString::number(::getuid());
    EXPECT_EQ(inTrash, trash + QStringLiteral("/files/Paket 1.mireldx"));
    // Path is relative to the volume top: Mac/Paket 1.mireldx becomes Mac/Paket%201.mireldx.
    EXPECT_TRUE(readFile(trash + QStringLiteral("/info/Paket 1.mireldx.trashinfo")).contains("\nPath=Mac/Paket%201.mireldx\n"));
}

TEST_F(TrashTest, ANoteLeftWithoutItsItemByAKilledMoveIsReplacedAndTheItemKeepsItsName)
{
    const QString item = path(QStringLiteral("Ilse-V3"));
    writeFile(item + QStringLiteral("/gewicht.bin"), "alt");
    // Killed right after making the note, before the rename.
    {
        // The hook is cleared right after the run, so the next moves create notes normally.
        Files::setNoteCreation(&createNoteAndDie);
        const std::optional<int> result = runWithTimeLimit([&] { return Files::moveToTrash(item) ? 1 : 0; });
        Files::setNoteCreation(nullptr);
        ASSERT_TRUE(result.has_value());
        // The test expects -1 when the run was killed rather than finished.
        ASSERT_EQ(*result, -1) << "the move must have been killed";
    }
    ASSERT_EQ(notes(), QStringList{QStringLiteral("Ilse-V3.trashinfo")});
    EXPECT_TRUE(trashed().isEmpty());
    EXPECT_EQ(readFile(item + QStringLiteral("/gewicht.bin")), QByteArray("alt"));

    // The next move replaces the orphaned note, and the item goes into the Trash under its own
    // name without a suffix.
    ASSERT_TRUE(Files::moveToTrash(item));

    EXPECT_EQ(trashed(), QStringList{QStringLiteral("Ilse-V3")});
    EXPECT_EQ(notes(), QStringList{QStringLiteral("Ilse-V3.trashinfo")});
    EXPECT_EQ(trashedFrom(QStringLiteral("Ilse-V3")), item);

    // A note with its item is a name taken.
    writeFile(item + QStringLiteral("/gewicht.bin"), "neu");
    ASSERT_TRUE(Files::moveToTrash(item));
    // A note whose item is present blocks the name, so the second move takes the -0001 suffix and
    // the first item keeps its content.
    EXPECT_EQ(trashed(), (QStringList{QStringLiteral("Ilse-V3"), QStringLiteral("Ilse-V3-0001")}));
    EXPECT_EQ(readFile(trashFolder() + QStringLiteral("/files/Ilse-V3/gewicht.bin")), QByteArray("alt"));
    EXPECT_EQ(trashedFrom(QStringLiteral("Ilse-V3-0001")), item);
}

// Trashing the folder that contains the Trash means renaming a folder into itself, which fails.
// The note made before the rename must be removed, and the folder's content must stay.
TEST_F(TrashTest, ARenameThatFailsTakesTheNoteAwayAndLeavesTheItem)
{
    // The folder holding the Trash can't be renamed into it.
    const QString holder = QFileInfo(trashFolder()).path();
    writeFile(holder + QStringLiteral("/bleibt.txt"), "da");

    EXPECT_FALSE(Files::moveToTrash(holder));

    EXPECT_EQ(readFile(holder + QStringLiteral("/bleibt.txt")), QByteArray("da"));
    EXPECT_TRUE(notes().isEmpty());
    EXPECT_TRUE(trashed().isEmpty());
    // Removes the test file from the Trash's parent folder, which lies outside this test's temp
    // folder.
    QFile::remove(holder + QStringLiteral("/bleibt.txt"));
}
