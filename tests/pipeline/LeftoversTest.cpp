/*
 * Checks how Leftovers::clear, clearBelow and clearModelFolders settle what an interrupted placing
 * or backup leaves in a person's folder. Each test builds a tree below the fixture's temporary
 * root, snapshots it with treeOf, runs one clearing call and then compares the tree and the Trash.
 * Hidden half copies ending in .wird-abgelegt, .wird-gesichert or .wird-verschoben are deleted
 * outright. An older model inside a .wird-ersetzt folder returns under its own name when that name
 * is free and goes to the Trash when it is taken. Links, foreign hidden items and anything outside
 * a person's folder stay as they are.
 */
#include "pipeline/Housekeeping.h"
#include "pipeline/Leftovers.h"

#include "PlacingTestSupport.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <cstring>
#include <optional>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

// Every test works in the person folder Sicherung/Ilse below the fixture's root, and at() joins a
// name relative to it onto that folder.
class LeftoversTest : public PipelineFolderTest {
protected:
    QString folder() const { return path(QStringLiteral("Sicherung/Ilse")); }
    QString at(const QString &relative) const { return folder() + QLatin1Char('/') + relative; }
};

TEST_F(LeftoversTest, HalfCopiesOfAnyNameGoAndEverythingElseStays)
{
    // Three half copies that must go: a folder holding model files, a name with a blank, and a
    // plain file with a different model name.
    writeFile(at(QStringLiteral(".Ilse-V1.wird-abgelegt/AudioEncoder.mlmodelc/weights.bin")), "halb");
    writeFile(at(QStringLiteral(".Ilse Mai-V7.wird-gesichert/config.json")), "halb");
    writeFile(at(QStringLiteral(".NeueSaetze-Ilse-V2.json.wird-verschoben")), "halb");
    // The phone's and the cloud's own hidden items, and names that only look alike.
    writeFile(at(QStringLiteral(".Talvo-Ilse-AB12.mireldb.icloud")), "telefon");
    writeFile(at(QStringLiteral(".DS_Store")), "system");
    // Visible despite the suffix, so it is not a leftover and stays.
    writeFile(at(QStringLiteral("Ilse-V1.wird-abgelegt")), "sichtbar");
    // A dot and a suffix with no model name in front; this must stay.
    writeFile(at(QStringLiteral(".wird-abgelegt")), "ohne Namen");
    writeModel(at(QStringLiteral("Ilse-V3")), "fertig");
    // Links under our names, and an aside folder not of our making (the item isn't inside).
    writeModel(path(QStringLiteral("anderswo/Ilse-V4")), "anderswo");
    // A link under a half-copy name: it must stay, and its target in anderswo must not be deleted
    // through it.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("anderswo/Ilse-V4")), at(QStringLiteral(".Ilse-V4.wird-abgelegt"))));
    // A .wird-ersetzt link to a folder that does hold an Ilse-V4, so clearing must not pull that
    // model out through the link.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("anderswo")), at(QStringLiteral(".Ilse-V4.wird-ersetzt"))));
    // Model files lie directly in this aside folder, with no Ilse-V5 inside, so it is not taken as
    // a set-aside model.
    writeModel(at(QStringLiteral(".Ilse-V5.wird-ersetzt")), "kein Inhalt von uns");
    // Snapshots taken before clearing; the expected result is derived from them rather than
    // written out.
    const auto kept = treeOf(folder());
    const auto elsewhere = treeOf(path(QStringLiteral("anderswo")));

    Leftovers::clear(folder());

    auto expected = kept;
    // Drops every snapshot key under the three half copies, using erase's returned iterator so
    // removal does not invalidate the loop.
    for (auto it = expected.begin(); it != expected.end();)
        it = it.key().startsWith(QStringLiteral(".Ilse-V1.")) || it.key().startsWith(QStringLiteral(".Ilse Mai-V7."))
                || it.key().startsWith(QStringLiteral(".NeueSaetze"))
            ? expected.erase(it)
            : std::next(it);
    EXPECT_EQ(treeOf(folder()), expected);
    EXPECT_EQ(treeOf(path(QStringLiteral("anderswo"))), elsewhere);
    // Half copies are deleted, not moved to the Trash.
    EXPECT_TRUE(trashedNames().isEmpty());
}

// The three kill points of a replacement: only the old model set aside, old aside with the new
// copy in place, and an empty aside folder.
TEST_F(LeftoversTest, AnOlderModelSetAsideReturnsWhenItsNameIsFreeAndGoesToTheTrashOtherwise)
{
    // A placing was killed after setting Ilse-V1 aside and before the new copy went in.
    writeModel(at(QStringLiteral(".Ilse-V1.wird-ersetzt/Ilse-V1")), "alt-eins");
    // One was killed after the new copy of Ilse-V2 was in place.
    writeModel(at(QStringLiteral(".Ilse-V2.wird-ersetzt/Ilse-V2")), "alt-zwei");
    writeModel(at(QStringLiteral("Ilse-V2")), "neu-zwei");
    // One was killed after making the aside folder, before the old model went in.
    QDir().mkpath(at(QStringLiteral(".Ilse-V3.wird-ersetzt")));

    Leftovers::clear(folder());

    // Ilse-V1's name was free, so the old copy moved back.
    EXPECT_EQ(readFile(at(QStringLiteral("Ilse-V1/AudioEncoder.mlmodelc/weights.bin"))), "alt-eins");
    // Ilse-V2's name was taken, so the new copy wins.
    EXPECT_EQ(readFile(at(QStringLiteral("Ilse-V2/AudioEncoder.mlmodelc/weights.bin"))), "neu-zwei");
    // No hidden entry remains, and the empty aside folder for Ilse-V3 produced no Ilse-V3.
    EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"Ilse-V1", "Ilse-V2"}));
    // Under its own name, not the hidden one.
    EXPECT_EQ(trashedNames(), QStringList{QStringLiteral("Ilse-V2")});
    // The trashed old copy keeps its content, so it was moved, not rebuilt.
    EXPECT_EQ(readFile(trashFolder() + QStringLiteral("/files/Ilse-V2/AudioEncoder.mlmodelc/weights.bin")), "alt-zwei");
    // And a restore puts it where it was placed.
    EXPECT_EQ(trashedFrom(QStringLiteral("Ilse-V2")), at(QStringLiteral("Ilse-V2")));
}

// When the Trash cannot take the old model, the whole tree stays as it was, nothing shows as
// trashed, and clear must still return.
TEST_F(LeftoversTest, AnOlderModelSetAsideThatTheTrashRefusesStaysAsideAndTheClearingEnds)
{
    // A placing killed after the new copy went in: the old one must go to the Trash.
    const auto killedPlacing = [](const QString &person) {
        writeModel(person + QStringLiteral("/.Ilse-V2.wird-ersetzt/Ilse-V2"), "alt");
        writeModel(person + QStringLiteral("/Ilse-V2"), "neu");
    };
    // True only when the optional holds 0, the value the lambda returns once clear has finished.
    const auto clearsInTime = [](const QString &person) {
        const std::optional<int> result = runWithTimeLimit([&] {
            Leftovers::clear(person);
            return 0;
        });
        return result == 0;
    };

    // For each error in noteCreationErrors, the folder is rebuilt and a FailingTrashNotes for that
    // error is set up, so rounds do not affect each other.
    for (const int error : noteCreationErrors) {
        SCOPED_TRACE(::strerror(error));
        QDir(folder()).removeRecursively();
        killedPlacing(folder());
        const auto before = treeOf(folder());
        const FailingTrashNotes failing(error);

        EXPECT_TRUE(clearsInTime(folder()));

        EXPECT_EQ(treeOf(folder()), before);
        EXPECT_TRUE(trashedNames().isEmpty());
    }

    // A real disk without a free inode for the note, its Trash whole and writable.
    const QString top = path(QStringLiteral("ohne-inodes"));
    // A small tmpfs at top; the test skips where none can be mounted.
    const SmallTmpfs tmpfs(top, 2048, SmallTmpfs::Access::readWrite, 256);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();
    const QString person = top + QStringLiteral("/Mac/WhisperModelle/Ilse");
    killedPlacing(person);
    // The Trash on that disk is .Trash- plus the user id, as the freedesktop Trash specification
    // lays out for other volumes; files and info are made before the inodes run out.
    const QString trash = top + QStringLiteral("/.Trash-") + QString::number(::getuid());
    ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/files")));
    ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/info")));
    // A positive count is required so that the note really cannot be created.
    ASSERT_GT(useUpInodes(top), 0);
    const auto before = treeOf(person);

    EXPECT_TRUE(clearsInTime(person));

    EXPECT_EQ(treeOf(person), before);
    // No note is left behind in info either.
    EXPECT_TRUE(entryNames(trash + QStringLiteral("/info")).isEmpty());
}

TEST_F(LeftoversTest, AKilledBackupLeavesTheOldCopyUnderItsOwnNameWhichReturnsOrGoesToTheTrashAsSuch)
{
    const QString backups = path(QStringLiteral("Sicherung"));
    writeModel(at(QStringLiteral("Ilse-V3")), "alt");
    writeModel(path(QStringLiteral("work/Ilse-V3/coreml")), "neu");
    LogLines log;
    // A completed backup over an existing Ilse-V3 first shows that a normal run leaves only the
    // visible model.
    Housekeeping::backupModel(backups, path(QStringLiteral("work/Ilse-V3/coreml")), QStringLiteral("Ilse-V3"), 3,
                              50'000'000'000, log.sink());
    ASSERT_EQ(readFile(at(QStringLiteral("Ilse-V3/AudioEncoder.mlmodelc/weights.bin"))), "neu");
    EXPECT_EQ(entryNames(folder()), QStringList{QStringLiteral("Ilse-V3")}) << "nothing hidden stays behind";

    // What a kill leaves after the old copy was set aside, before and after the new one went in.
    for (const bool newCopyInPlace : {false, true}) {
        SCOPED_TRACE(newCopyInPlace);
        QDir(folder()).removeRecursively();
        QDir(trashFolder()).removeRecursively();
        writeModel(at(QStringLiteral(".Ilse-V3.wird-ersetzt/Ilse-V3")), "alt");
        if (newCopyInPlace)
            writeModel(at(QStringLiteral("Ilse-V3")), "neu");

        // clearBelow on the backup root reaches the person folder Sicherung/Ilse.
        Leftovers::clearBelow(backups);

        EXPECT_EQ(entryNames(folder()), QStringList{QStringLiteral("Ilse-V3")});
        EXPECT_EQ(readFile(at(QStringLiteral("Ilse-V3/AudioEncoder.mlmodelc/weights.bin"))), newCopyInPlace ? "neu" : "alt");
        EXPECT_EQ(trashedNames(), newCopyInPlace ? QStringList{QStringLiteral("Ilse-V3")} : QStringList{});
        // A restore of the trashed old copy would put it back at the visible Ilse-V3, not in the
        // hidden folder.
        EXPECT_EQ(trashedFrom(QStringLiteral("Ilse-V3")), newCopyInPlace ? at(QStringLiteral("Ilse-V3")) : QString());
    }
}

// clearModelFolders on a Mac folder works only on person folders directly below WhisperModelle.
TEST_F(LeftoversTest, EveryPersonsModelFolderInASharedFolderIsSettledAndNothingElse)
{
    const QString mac = path(QStringLiteral("Mac"));
    const QString ilse = mac + QStringLiteral("/WhisperModelle/Ilse");
    // A placing killed right after the old model was set aside: the phone sees no Ilse-V1.
    writeModel(ilse + QStringLiteral("/.Ilse-V1.wird-ersetzt/Ilse-V1"), "alt");
    // This half copy holds a whole model yet is still removed, so the set-aside old Ilse-V1
    // returns in its place.
    writeModel(ilse + QStringLiteral("/.Ilse-V1.wird-abgelegt"), "neu");
    writeFile(ilse + QStringLiteral("/NeueSaetze-Ilse-V1.json"), "{}");
    // A person folder whose name has a blank is cleared too and ends up empty.
    writeFile(mac + QStringLiteral("/WhisperModelle/Bertold Neu/.Bertold Neu-V2.wird-gesichert/config.json"), "halb");
    // Not where models are placed: a hidden folder, the phone's exchange, the top.
    const QString untouched[] = {
        mac + QStringLiteral("/WhisperModelle/.Papierkorb/.Ilse-V1.wird-abgelegt/config.json"),
        mac + QStringLiteral("/TelefonAustausch/Ilse/.Ilse-V1.wird-abgelegt/config.json"),
        mac + QStringLiteral("/.Ilse-V1.wird-abgelegt/config.json"),
    };
    for (const QString &file : untouched)
        writeFile(file, "nicht von hier");

    Leftovers::clearModelFolders(mac);

    // The visible JSON beside the model stays.
    EXPECT_EQ(entryNames(ilse), (QStringList{"Ilse-V1", "NeueSaetze-Ilse-V1.json"}));
    EXPECT_EQ(readFile(ilse + QStringLiteral("/Ilse-V1/AudioEncoder.mlmodelc/weights.bin")), "alt");
    EXPECT_EQ(entryNames(mac + QStringLiteral("/WhisperModelle/Bertold Neu")), QStringList{});
    for (const QString &file : untouched)
        EXPECT_EQ(readFile(file), "nicht von hier") << file.toStdString();
    EXPECT_TRUE(trashedNames().isEmpty());
}

// With WhisperModelle replaced by a link to an outside folder, its leftovers must not be cleared
// or trashed.
TEST_F(LeftoversTest, NothingIsClearedThroughALinkInPlaceOfTheModelsFolder)
{
    const QString outside = path(QStringLiteral("draussen"));
    writeModel(outside + QStringLiteral("/Ilse/.Ilse-V1.wird-ersetzt/Ilse-V1"), "alt");
    writeFile(outside + QStringLiteral("/Ilse/.Ilse-V2.wird-abgelegt/x"), "halb");
    QDir().mkpath(path(QStringLiteral("Mac")));
    ASSERT_TRUE(QFile::link(outside, path(QStringLiteral("Mac/WhisperModelle"))));
    const auto before = treeOf(outside);

    Leftovers::clearModelFolders(path(QStringLiteral("Mac")));

    EXPECT_EQ(treeOf(outside), before);
    EXPECT_TRUE(trashedNames().isEmpty());
}

// Only folders one level below the root are cleared; a half copy lying in the root itself stays.
TEST_F(LeftoversTest, ClearingBelowARootReachesEveryPersonButNotTheRootItself)
{
    writeFile(path(QStringLiteral("Sicherung/Ilse/.Ilse-V1.wird-gesichert/x")), "halb");
    writeFile(path(QStringLiteral("Sicherung/Bertold/.Bertold-V4.wird-gesichert/x")), "halb");
    writeFile(path(QStringLiteral("Sicherung/.Sonst-V1.wird-gesichert/x")), "nicht unser Platz");

    Leftovers::clearBelow(path(QStringLiteral("Sicherung")));

    EXPECT_EQ(entryNames(path(QStringLiteral("Sicherung/Ilse"))), QStringList{});
    EXPECT_EQ(entryNames(path(QStringLiteral("Sicherung/Bertold"))), QStringList{});
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Sicherung/.Sonst-V1.wird-gesichert/x"))));
}

} // namespace
