/*
 * Exercises the file helpers in Files inside a temporary folder, where path() names entries. The
 * tests pin down the rules the helpers keep: moves never overwrite, copies keep symbolic links as
 * links, and the inside check passes only through real folders below a root. They also check that
 * writes replace a file whole, and that reads open only regular files and return instead of
 * blocking on pipes or endless devices.
 */
#include "platform/FileServices.h"

#include "FaultInjection.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Halvora;
using HalvoraTest::readFile;
using HalvoraTest::writeFile;

class FileServicesTest : public HalvoraTest::TempDirTest {};

TEST_F(FileServicesTest, MoveNeverReplacesAnExistingItem)
{
    writeFile(path("a.txt"), "new");
    writeFile(path("b.txt"), "old");

    // The move fails when the target exists, and neither file changes.
    EXPECT_FALSE(Files::moveItem(path("a.txt"), path("b.txt")));
    EXPECT_EQ(readFile(path("b.txt")), "old");
    EXPECT_EQ(readFile(path("a.txt")), "new");

    QDir().mkpath(path("empty"));
    // An existing empty folder counts as an occupied target too.
    EXPECT_FALSE(Files::moveItem(path("a.txt"), path("empty")));
    EXPECT_TRUE(Files::moveItem(path("a.txt"), path("c.txt")));
    EXPECT_EQ(readFile(path("c.txt")), "new");
    EXPECT_FALSE(QFile::exists(path("a.txt")));
}

TEST_F(FileServicesTest, CopyKeepsSymbolicLinksAsLinks)
{
    writeFile(path("tree/blob"), "data");
    // The link target is relative, and the copy keeps it relative, so copy/link resolves to
    // copy/blob and not back into tree.
    ASSERT_TRUE(QFile::link(QStringLiteral("blob"), path("tree/link")));

    ASSERT_TRUE(Files::copyItem(path("tree"), path("copy")));
    EXPECT_EQ(QFile::symLinkTarget(path("copy/link")), path("copy/blob"));
    EXPECT_EQ(readFile(path("copy/link")), "data");
}

TEST_F(FileServicesTest, CopyNeverFollowsALinkToAFolderAndSaysWhyItFailed)
{
    writeFile(path("outside/secret"), "outside");
    writeFile(path("tree/inner/blob"), "data");
    // This is an absolute link to a folder outside the tree. The copy recreates the link with the
    // same target and does not copy the folder's contents.
    ASSERT_TRUE(QFile::link(path("outside"), path("tree/inner/elsewhere")));

    QString error;
    ASSERT_TRUE(Files::copyItem(path("tree"), path("copy"), &error));
    EXPECT_TRUE(QFileInfo(path("copy/inner/elsewhere")).isSymLink());
    EXPECT_EQ(QFile::symLinkTarget(path("copy/inner/elsewhere")), path("outside"));
    EXPECT_EQ(readFile(path("copy/inner/blob")), "data");

    // Copying onto an existing target fails and fills `error`.
    EXPECT_FALSE(Files::copyItem(path("tree"), path("copy"), &error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    // A missing source fails without creating the target.
    EXPECT_FALSE(Files::copyItem(path("missing"), path("copy2"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("copy2")));
}

TEST_F(FileServicesTest, MoveToTrashReallyLandsInTheTrash)
{
    writeFile(path("old.txt"), "x");
    QString trashed;
    ASSERT_TRUE(Files::moveToTrash(path("old.txt"), &trashed));
    EXPECT_FALSE(QFile::exists(path("old.txt")));
    EXPECT_TRUE(QFile::exists(trashed));
    // The trash lies under the home folder, in the freedesktop layout with items under
    // Trash/files.
    EXPECT_TRUE(trashed.startsWith(QDir::homePath())) << trashed.toStdString();
    EXPECT_TRUE(trashed.contains(QStringLiteral("/Trash/files/"))) << trashed.toStdString();
}

TEST_F(FileServicesTest, ResolvedPathFollowsLinksOnTheWay)
{
    QDir().mkpath(path("real/inner"));
    ASSERT_TRUE(QFile::link(path("real"), path("alias")));
    // resolvedPath follows the link, so both spellings give the same real folder. standardizedPath
    // only folds . and .. and keeps the link name.
    EXPECT_EQ(Files::resolvedPath(path("alias/inner/../inner")), Files::resolvedPath(path("real/inner")));
    EXPECT_EQ(Files::standardizedPath(path("alias/./x/..")), path("alias"));
}

TEST_F(FileServicesTest, StaysInsideOnlyThroughRealFoldersBelowTheRoot)
{
    // The root itself is reached through a link, as a user may have set it up.
    QDir().mkpath(path("real/Mac/Ordner/tief"));
    QDir().mkpath(path("draussen/tief"));
    // The root is itself a link to real/Mac.
    ASSERT_TRUE(QFile::link(path("real/Mac"), path("Mac")));
    ASSERT_TRUE(QFile::link(path("draussen"), path("real/Mac/Verweis")));
    // This link loops: innen points back at Ordner, its own parent.
    ASSERT_TRUE(QFile::link(path("real/Mac/Ordner"), path("real/Mac/Ordner/innen")));
    writeFile(path("real/Mac/Datei"), "x");
    const struct {
        const char *below;
        bool inside;
    } cases[] = {
        {"", true},
        {"Ordner", true},
        {"Ordner/tief", true},
        {"Ordner/fehlt/auch", true}, // made as folders later
        {"fehlt", true},
        {"Verweis", false},
        {"Verweis/tief", false},
        {"Verweis/fehlt", false},
        {"Ordner/innen/tief", false}, // even a link that stays inside
        {"Datei", false},
        {"Datei/fehlt", false},
        {"../draussen", false},
        {"Ordner/../../draussen", false},
    };
    const QString root = path("Mac");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.below);
        const QString below = QString::fromUtf8(c.below);
        // An empty `below` checks the root itself.
        EXPECT_EQ(Files::staysInside(root, below.isEmpty() ? root : root + QLatin1Char('/') + below), c.inside);
    }
    // A trailing slash on the root does not change the result.
    EXPECT_TRUE(Files::staysInside(root + QLatin1Char('/'), root + QStringLiteral("/Ordner")));
    // Mac2 starts with the root's text but is a sibling folder, so it is outside.
    EXPECT_FALSE(Files::staysInside(root, path("Mac2")));
    // The same folder reached through its resolved path does not count as inside the root as
    // written.
    EXPECT_FALSE(Files::staysInside(root, path("real/Mac/Ordner"))); // the same place, another way in
}

TEST_F(FileServicesTest, AtomicWriteReplacesContentsAndCreatesParents)
{
    ASSERT_TRUE(Files::writeFileAtomically(path("deep/er/file.json"), "one"));
    ASSERT_TRUE(Files::writeFileAtomically(path("deep/er/file.json"), "two"));
    EXPECT_EQ(readFile(path("deep/er/file.json")), "two");
    // Only the final file remains: no temporary file is left beside it, hidden files included.
    EXPECT_EQ(QDir(path("deep/er")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(FileServicesTest, UnreadableFileIsMovedAsideAndKept)
{
    writeFile(path("history.json"), "{broken");
    const QString aside = Files::moveAsideUnreadable(path("history.json"));
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_FALSE(QFile::exists(path("history.json")));
    EXPECT_EQ(readFile(aside), "{broken");
    // The kept copy is named after the original, followed by ".unlesbar-" and a suffix.
    EXPECT_TRUE(aside.startsWith(path("history.json.unlesbar-")));

    writeFile(path("history.json"), "{again");
    const QString second = Files::moveAsideUnreadable(path("history.json"));
    // A second move gets a new name and leaves the first kept file untouched.
    EXPECT_NE(second, aside);
    EXPECT_EQ(readFile(aside), "{broken");
}

TEST_F(FileServicesTest, ExecutableFileIsARunnableFileOrALinkToOne)
{
    writeFile(path("tool"), "#!/bin/sh\n");
    QFile::setPermissions(path("tool"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    writeFile(path("plain"), "x");
    QDir().mkpath(path("folder"));
    QFile::link(path("tool"), path("link"));
    // The target "gone" never exists, so this link dangles.
    QFile::link(path("gone"), path("dangling"));

    const struct {
        const char *name;
        bool executable;
    } cases[] = {{"tool", true}, {"link", true}, {"plain", false}, {"folder", false}, {"dangling", false}, {"missing", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Files::isExecutableFile(path(c.name)), c.executable);
    }
}

TEST_F(FileServicesTest, OnlyARegularFileIsEverOpenedForReading)
{
    writeFile(path("plain"), "inhalt");
    ASSERT_TRUE(QFile::link(path("plain"), path("link")));
    // A named pipe: opening it for reading would wait for a writer.
    ASSERT_TRUE(HalvoraTest::makePipe(path("pipe")));
    ASSERT_TRUE(QFile::link(path("pipe"), path("link-to-pipe")));
    ASSERT_TRUE(QFile::link(path("gone"), path("dangling")));
    QDir().mkpath(path("folder"));

    const struct {
        QString path;
        std::optional<QByteArray> contents;
    } cases[] = {
        {path("plain"), QByteArray("inhalt")},
        {path("link"), QByteArray("inhalt")},
        {path("pipe"), std::nullopt},
        {path("link-to-pipe"), std::nullopt},
        {path("dangling"), std::nullopt},
        {path("missing"), std::nullopt},
        {path("folder"), std::nullopt},
        // A device that never ends.
        {QStringLiteral("/dev/zero"), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        std::optional<QByteArray> read;
        bool opened = true;
        // Both calls must return within endsInTime's limit, so neither may wait on the pipe or
        // keep reading /dev/zero.
        EXPECT_TRUE(HalvoraTest::endsInTime([&] {
                read = Files::readRegularFile(c.path);
                QFile file;
                opened = Files::openRegularFile(file, c.path);
            },
            {path("pipe")}));
        EXPECT_EQ(read, c.contents);
        // openRegularFile succeeds exactly where readRegularFile returns contents.
        EXPECT_EQ(opened, c.contents.has_value());
    }
    // The second argument caps the bytes read: 3 gives "inh".
    EXPECT_EQ(Files::readRegularFile(path("plain"), 3), QByteArray("inh"));
}
