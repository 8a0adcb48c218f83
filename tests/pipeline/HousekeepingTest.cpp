/*
 * Tests Housekeeping's three cleanups: pruning old work folders per person, backing up a converted
 * model while keeping only the highest versions, and pruning older models in a shared folder. Each
 * fixture builds a folder tree through PipelineFolderTest. LogLines collects what the code logs,
 * BrokenTrash makes moves to the trash fail while it is in scope, and trashedNames lists what
 * reached the trash. Every test checks both the logged lines and what is left on disk, so a change
 * to either the wording or the selection rules shows up here.
 */
#include "pipeline/Housekeeping.h"

#include "PlacingTestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <utime.h>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

// --- Work folders ---

class WorkFolderPruningTest : public PipelineFolderTest {
protected:
    QString work() const { return path(QStringLiteral("work")); }
    // The training.log inside makes each work folder a real, non-empty directory.
    void addWorkFolder(const QString &name) { writeFile(work() + QLatin1Char('/') + name + QStringLiteral("/training.log"), "x"); }
    QStringList remaining() const
    {
        // Lists hidden entries, files and links too, so the tests can see anything that was
        // wrongly removed. The list is sorted so it compares stably.
        QStringList names = QDir(work()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    static QString trashed(const QString &name) { return QStringLiteral("Alten Arbeitsordner in den Papierkorb gelegt: ") + name; }
    static QString summary(int count, int keep)
    {
        return QString::number(count) + QStringLiteral(" alte Arbeitsordner aufgeräumt (pro Person bleiben die ")
            + QString::number(keep) + QStringLiteral(" neuesten).");
    }
};

TEST_F(WorkFolderPruningTest, KeepsTheHighestVersionsPerPersonAndTheCurrentRun)
{
    struct Case {
        const char *label;
        QStringList folders;
        QString current;
        int keep;
        QStringList expectedLog;
        QStringList expectedLeft;
    };
    // Each case resets the work folder, runs one prune and compares the log and the survivors.
    // Trashing runs from the highest pruned version down, and a summary line follows only when
    // something went.
    const QList<Case> cases{
        {"five versions, current is the newest",
         {"Bertold-V1", "Bertold-V2", "Bertold-V3", "Bertold-V4", "Bertold-V5"}, "Bertold-V5", 2,
         {trashed("Bertold-V3"), trashed("Bertold-V2"), trashed("Bertold-V1"), summary(3, 2)},
         {"Bertold-V4", "Bertold-V5"}},
        {"the current run's folder stays even when older",
         {"Bertold-V2", "Bertold-V3", "Bertold-V4", "Bertold-V5"}, "Bertold-V2", 2,
         {trashed("Bertold-V3"), summary(1, 2)},
         {"Bertold-V2", "Bertold-V4", "Bertold-V5"}},
        {"one person across letter case and separators, V10 above V9",
         {"Bertold-V10", "Bertold-V9", "bertold_v7", "Bertold-V6"}, "Bertold-V10", 2,
         {trashed("bertold_v7"), trashed("Bertold-V6"), summary(2, 2)},
         {"Bertold-V10", "Bertold-V9"}},
        {"persons are pruned apart",
         {"Ilse-V1", "Ilse-V2", "Otto-V1", "Otto-V2", "Otto-V3"}, "Otto-V3", 1,
         {trashed("Ilse-V1"), trashed("Otto-V2"), trashed("Otto-V1"), summary(3, 1)},
         {"Ilse-V2", "Otto-V3"}},
        {"nothing to prune: no summary",
         {"Ilse-V1", "Ilse-V2"}, "Ilse-V3", 2, {}, {"Ilse-V1", "Ilse-V2"}},
    };
    // Cases are ordered by label only; each starts from an empty work folder, so they are
    // independent.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(work()).removeRecursively();
        for (const QString &folder : c.folders)
            addWorkFolder(folder);
        LogLines log;
        Housekeeping::pruneWorkFolders(work(), c.keep, c.current, log.sink());
        EXPECT_EQ(log.lines, c.expectedLog);
        EXPECT_EQ(remaining(), c.expectedLeft);
    }
    // Pruned folders are moved to the trash, not deleted.
    EXPECT_TRUE(trashedNames().contains(QStringLiteral("Bertold-V1")));
}

TEST_F(WorkFolderPruningTest, LeavesFilesHiddenEntriesLinksAndOtherNamesAlone)
{
    addWorkFolder(QStringLiteral("Bertold-V9"));
    for (const char *name : {".Bertold-V1", "Test", "V3"})
        addWorkFolder(QString::fromUtf8(name));
    writeFile(work() + QStringLiteral("/Bertold-V2"), "eine Datei");
    QDir().mkpath(path(QStringLiteral("anderswo/Bertold-V1")));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("anderswo/Bertold-V1")), work() + QStringLiteral("/Bertold-V1")));
    const QStringList before = remaining();

    LogLines log;
    // With keep 0 and a current run that has no folder, every eligible folder would go. Only
    // Bertold-V9 does: the hidden name, names without a person and version, a plain file and a
    // link all stay.
    Housekeeping::pruneWorkFolders(work(), 0, QStringLiteral("Ilse-V1"), log.sink());

    // Only the real, safely named work folder went.
    EXPECT_EQ(log.lines, (QStringList{trashed("Bertold-V9"), summary(1, 0)}));
    QStringList expected = before;
    expected.removeOne(QStringLiteral("Bertold-V9"));
    EXPECT_EQ(remaining(), expected);
    // The link's target outside the work folder is untouched as well.
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("anderswo/Bertold-V1"))));
}

TEST_F(WorkFolderPruningTest, AMissingFolderOrABrokenTrashChangesNothingAndIsNotCounted)
{
    LogLines log;
    // A work folder that does not exist logs nothing at all.
    Housekeeping::pruneWorkFolders(work(), 2, QStringLiteral("Ilse-V3"), log.sink());
    EXPECT_TRUE(log.lines.isEmpty());

    for (const char *name : {"Ilse-V1", "Ilse-V2", "Ilse-V3"})
        addWorkFolder(QString::fromUtf8(name));
    {
        const BrokenTrash broken;
        // Every move fails, so each folder gets a failure line, V2 before V1. The summary is left
        // out because nothing was counted.
        Housekeeping::pruneWorkFolders(work(), 1, QStringLiteral("Ilse-V3"), log.sink());
    }
    EXPECT_EQ(log.lines, (QStringList{QStringLiteral("Alter Arbeitsordner konnte nicht in den Papierkorb: Ilse-V2"),
                                      QStringLiteral("Alter Arbeitsordner konnte nicht in den Papierkorb: Ilse-V1")}));
    EXPECT_EQ(remaining(), (QStringList{"Ilse-V1", "Ilse-V2", "Ilse-V3"}));
}

// --- Backups ---

class ModelBackupTest : public PipelineFolderTest {
protected:
    // Fifty decimal gigabytes of free space, far above the backup threshold.
    static constexpr qint64 plenty = 50'000'000'000;
    QString backups() const { return path(QStringLiteral("Sicherung")); }
    QString model() const { return path(QStringLiteral("work/neu/coreml")); }
    QStringList backupsOf(const QString &person) const
    {
        QStringList names = QDir(backups() + QLatin1Char('/') + person)
                                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    void addBackup(const QString &person, const QString &name)
    {
        writeModel(backups() + QLatin1Char('/') + person + QLatin1Char('/') + name, name.toUtf8());
    }
    static QString removed(const QString &name) { return QStringLiteral("Alte Sicherungskopie entfernt: ") + name; }
};

// The threshold is strictly more than 3,000,000,000 bytes. The free amount is logged in whole
// decimal gigabytes rounded down, so 2,999,999,999 shows as 2. The person folder is the name part
// before "-V".
TEST_F(ModelBackupTest, IsMadeOnlyWithMoreThanThreeGigabytesFree)
{
    writeModel(model(), "neu");
    struct Case {
        qint64 free;
        QString expectedLine;
    };
    const QList<Case> cases{
        {3'000'000'000, "Keine Sicherungskopie angelegt: nur noch 3 GB frei."},
        {2'999'999'999, "Keine Sicherungskopie angelegt: nur noch 2 GB frei."},
        {0, "Keine Sicherungskopie angelegt: nur noch 0 GB frei."},
        {3'000'000'001, "Sicherungskopie angelegt: " + backups() + "/Bertold/Bertold-V4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.free);
        LogLines log;
        Housekeeping::backupModel(backups(), model(), QStringLiteral("Bertold-V4"), 3, c.free, log.sink());
        EXPECT_EQ(log.lines, QStringList{c.expectedLine});
    }
    // Only the last case made a copy, and it matches the model tree exactly.
    EXPECT_EQ(treeOf(backups() + QStringLiteral("/Bertold/Bertold-V4")), treeOf(model()));
}

TEST_F(ModelBackupTest, ReplacesAnOlderCopyOfTheSameNameAndKeepsLinksAsLinks)
{
    addBackup(QStringLiteral("Bertold"), QStringLiteral("Bertold-V4"));
    writeModel(model(), "neu");
    writeFile(path(QStringLiteral("draussen.txt")), "geheim");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("draussen.txt")), model() + QStringLiteral("/verweis")));

    LogLines log;
    // The existing Bertold-V4 is replaced by the new model.
    Housekeeping::backupModel(backups(), model(), QStringLiteral("Bertold-V4"), 3, plenty, log.sink());

    const QString copy = backups() + QStringLiteral("/Bertold/Bertold-V4");
    EXPECT_EQ(treeOf(copy), treeOf(model()));
    // The link is copied as a link pointing at the same target, not as the file it points to.
    EXPECT_EQ(QFileInfo(copy + QStringLiteral("/verweis")).symLinkTarget(), path(QStringLiteral("draussen.txt")));
    // No staging or set-aside copy is left.
    EXPECT_EQ(backupsOf(QStringLiteral("Bertold")), QStringList{QStringLiteral("Bertold-V4")});
}

TEST_F(ModelBackupTest, KeepsTheHighestVersionsAndNeverTheCopyJustMade)
{
    struct Case {
        const char *label;
        QStringList existing;
        QString name;
        QStringList expectedRemoved;
        QStringList expectedLeft;
    };
    // Keep is 3 for every case. Removals run from the highest pruned version down. The copy just
    // made never counts as prunable, even when it is the lowest version. A name without a version
    // part is never pruned and takes no keep slot, so Probe plus V2 to V4 remain.
    const QList<Case> cases{
        {"older ones beyond three go, highest first",
         {"Bertold-V1", "Bertold-V2", "Bertold-V3", "Bertold-V4"}, "Bertold-V5",
         {removed("Bertold-V2"), removed("Bertold-V1")}, {"Bertold-V3", "Bertold-V4", "Bertold-V5"}},
        {"a new copy older than the kept ones stays",
         {"Bertold-V5", "Bertold-V6", "Bertold-V7"}, "Bertold-V4",
         {}, {"Bertold-V4", "Bertold-V5", "Bertold-V6", "Bertold-V7"}},
        {"names that don't split are never pruned",
         {"Probe", "Bertold-V1", "Bertold-V2", "Bertold-V3"}, "Bertold-V4",
         {removed("Bertold-V1")}, {"Bertold-V2", "Bertold-V3", "Bertold-V4", "Probe"}},
    };
    writeModel(model(), "neu");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QDir(backups()).removeRecursively();
        for (const QString &name : c.existing)
            addBackup(QStringLiteral("Bertold"), name);
        LogLines log;
        Housekeeping::backupModel(backups(), model(), c.name, 3, plenty, log.sink());
        ASSERT_FALSE(log.lines.isEmpty());
        // The first line is always the line reporting the new copy; the rest are the removals.
        EXPECT_EQ(log.lines.mid(1), c.expectedRemoved);
        EXPECT_EQ(backupsOf(QStringLiteral("Bertold")), c.expectedLeft);
    }
}

TEST_F(ModelBackupTest, PersonFolderIsTheSanitisedNamePartAndUnsafeNamesAreRefused)
{
    writeModel(model(), "neu");
    LogLines log;
    // A name without a version part is its own person folder. "Ilse_v2" splits at the underscore
    // and lowercase v, so it goes under Ilse.
    Housekeeping::backupModel(backups(), model(), QStringLiteral("Probe"), 3, plenty, log.sink());
    Housekeeping::backupModel(backups(), model(), QStringLiteral("Ilse_v2"), 3, plenty, log.sink());
    EXPECT_EQ(backupsOf(QStringLiteral("Probe")), QStringList{QStringLiteral("Probe")});
    EXPECT_EQ(backupsOf(QStringLiteral("Ilse")), QStringList{QStringLiteral("Ilse_v2")});

    // maxNameBytes - 2 letters plus "-V3" is one byte over the limit.
    const QString tooLong = QString(ModelFolders::maxNameBytes - 2, QLatin1Char('a')) + QStringLiteral("-V3");
    // Path parts, an empty name, "..", a slash, an embedded NUL and the over-long name are each
    // refused with exactly one log line.
    for (const QString &name : {QStringLiteral("../Bertold-V3"), QString(), QStringLiteral(".."),
                                QStringLiteral("Bertold/Neu-V3"), QStringLiteral("Bertold") + QChar(0) + QStringLiteral("-V3"),
                                tooLong}) {
        SCOPED_TRACE(name.toStdString());
        log.lines.clear();
        Housekeeping::backupModel(backups(), model(), name, 3, plenty, log.sink());
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("Sicherungskopie nicht möglich: Der Name „")));
    }
    QStringList people = QDir(backups()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    people.sort();
    // Refused names create no folder: only the two accepted persons exist.
    EXPECT_EQ(people, (QStringList{"Ilse", "Probe"}));
}

TEST_F(ModelBackupTest, ANameWithABlankIsBackedUpUnderItsSanitisedPersonAndPruned)
{
    addBackup(QStringLiteral("Bertold-Neu"), QStringLiteral("Bertold Neu-V1"));
    addBackup(QStringLiteral("Bertold-Neu"), QStringLiteral("Bertold Neu-V2"));
    writeModel(model(), "neu");

    LogLines log;
    // The person part "Bertold Neu" becomes the folder Bertold-Neu, and with keep 1 both older
    // copies in it are removed, the highest first.
    Housekeeping::backupModel(backups(), model(), QStringLiteral("Bertold Neu-V3"), 1, plenty, log.sink());

    EXPECT_EQ(log.lines, (QStringList{"Sicherungskopie angelegt: " + backups() + "/Bertold-Neu/Bertold Neu-V3",
                                      removed(QStringLiteral("Bertold Neu-V2")), removed(QStringLiteral("Bertold Neu-V1"))}));
    EXPECT_EQ(backupsOf(QStringLiteral("Bertold-Neu")), QStringList{QStringLiteral("Bertold Neu-V3")});
}

TEST_F(ModelBackupTest, LeftoversOfInterruptedBackupsOfAnyNameGoWithTheNextBackup)
{
    addBackup(QStringLiteral("Bertold"), QStringLiteral("Bertold-V1"));
    // A hidden staging leftover of a different version is cleared too.
    writeFile(backups() + QStringLiteral("/Bertold/.Bertold-V2.wird-gesichert/config.json"), "halb");
    writeModel(model(), "neu");

    LogLines log;
    Housekeeping::backupModel(backups(), model(), QStringLiteral("Bertold-V3"), 3, plenty, log.sink());

    // The leftover is gone, and V1 stays because keep is 3.
    EXPECT_EQ(backupsOf(QStringLiteral("Bertold")), (QStringList{"Bertold-V1", "Bertold-V3"}));
}

TEST_F(ModelBackupTest, AFailedCopyLeavesNoPartialBackupAndPrunesNothing)
{
    addBackup(QStringLiteral("Bertold"), QStringLiteral("Bertold-V1"));
    addBackup(QStringLiteral("Bertold"), QStringLiteral("Bertold-V2"));
    const auto before = treeOf(backups());
    writeModel(model(), "neu");
    // A named pipe can't be copied; it sits deep, after files that were copied already.
    ASSERT_EQ(::mkfifo(QFile::encodeName(model() + QStringLiteral("/TextDecoder.mlmodelc/rohr")).constData(), 0644), 0);

    LogLines log;
    Housekeeping::backupModel(backups(), model(), QStringLiteral("Bertold-V3"), 1, plenty, log.sink());

    // A single failure line that carries a reason after the prefix.
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("Sicherungskopie nicht möglich: ")));
    EXPECT_GT(log.lines.first().size(), QStringLiteral("Sicherungskopie nicht möglich: ").size());
    // No partial copy remains, and V1 and V2 survive even though keep is 1.
    EXPECT_EQ(treeOf(backups()), before);
}

// --- Models in a shared folder ---

class SharedFolderPruningTest : public PipelineFolderTest {
protected:
    // Person folders sit in Mac/WhisperModelle.
    QString person(const QString &name) const { return path(QStringLiteral("Mac/WhisperModelle/") + name); }
    // A model with its practice file, modified at `minutesAgo`.
    QString addModel(const QString &owner, const QString &name, int dModel, int minutesAgo = 0)
    {
        const QString folder = person(owner) + QLatin1Char('/') + name;
        writeModel(folder, name.toUtf8(), dModel);
        // The practice file NeueSaetze-<name>.json belongs to the model and is expected to move
        // with it.
        writeFile(person(owner) + QStringLiteral("/NeueSaetze-") + name + QStringLiteral(".json"), "{}");
        const QDateTime when = QDateTime::currentDateTime().addSecs(-60 * minutesAgo);
        // Sets both access and modification time of the model folder, which decides the order at
        // equal versions.
        const utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
        ::utime(QFile::encodeName(folder).constData(), &times);
        return folder;
    }
    QStringList left(const QString &owner) const
    {
        QStringList names = QDir(person(owner)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    static QString trashed(const QString &name) { return QStringLiteral("Altes Modell in den Papierkorb gelegt: ") + name; }
    QString mac() const { return path(QStringLiteral("Mac")); }
};

TEST_F(SharedFolderPruningTest, KeepsTheNewestByCountAndTheNewestOfEachSize)
{
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V7"), 512);
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V6"), 512);
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V5"), 512);
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V4"), 1280);
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V3"), 768);
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V2"), 512);
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V1"), 0);
    // Another person, in another case, with a hidden leftover.
    addModel(QStringLiteral("ilse"), QStringLiteral("Ilse-V1"), 512);
    addModel(QStringLiteral("ilse"), QStringLiteral("ilse_v2"), 512);
    writeFile(person(QStringLiteral("ilse")) + QStringLiteral("/.Ilse-V0.wird-abgelegt/x"), "halb");

    LogLines log;
    // Keep 3 spares the three newest (V7, V6, V5) plus the newest of each other dModel (V4 at
    // 1280, V3 at 768). V2 shares 512 with V7. V1 has a dModel of 0 and earns no size slot.
    Housekeeping::pruneSharedFolderModels(mac(), 3, log.sink());

    EXPECT_EQ(log.lines, (QStringList{trashed("Bertold-V2"), trashed("Bertold-V1")}));
    EXPECT_EQ(left(QStringLiteral("Bertold")),
              (QStringList{"Bertold-V3", "Bertold-V4", "Bertold-V5", "Bertold-V6", "Bertold-V7", "NeueSaetze-Bertold-V3.json",
                           "NeueSaetze-Bertold-V4.json", "NeueSaetze-Bertold-V5.json", "NeueSaetze-Bertold-V6.json",
                           "NeueSaetze-Bertold-V7.json"}));
    // Each trashed model takes its practice file with it.
    EXPECT_EQ(trashedNames(), (QStringList{"Bertold-V1", "Bertold-V2", "NeueSaetze-Bertold-V1.json",
                                           "NeueSaetze-Bertold-V2.json"}));
    // Ilse's two models, two practice files and the hidden leftover all stay, since two models do
    // not exceed the keep count.
    EXPECT_EQ(left(QStringLiteral("ilse")).size(), 5);
}

TEST_F(SharedFolderPruningTest, AtEqualVersionsTheLaterDateIsNewer)
{
    addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V2"), 512, 10);
    addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse_v2"), 512, 5);
    LogLines log;
    // Both folders are version 2 of the same person, so the older modification time (10 minutes
    // ago) loses.
    Housekeeping::pruneSharedFolderModels(mac(), 1, log.sink());
    EXPECT_EQ(log.lines, QStringList{trashed("Ilse-V2")});
}

TEST_F(SharedFolderPruningTest, AModelJustPlacedIsNeverPrunedByTheSameRun)
{
    for (int v = 3; v <= 7; ++v)
        addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V%1").arg(v), 512);
    const QString placed = addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V2"), 512);

    LogLines log;
    // The placed folder is exempt and takes no keep slot. V7, V6 and V5 stay, and V4 and V3 go,
    // even though the placed V2 is the lowest version.
    Housekeeping::pruneSharedFolderModels(mac(), 3, log.sink(), {placed});

    EXPECT_EQ(log.lines, (QStringList{trashed("Ilse-V4"), trashed("Ilse-V3")}));
    EXPECT_TRUE(QFileInfo::exists(placed));
    EXPECT_TRUE(QFileInfo::exists(person(QStringLiteral("Ilse")) + QStringLiteral("/NeueSaetze-Ilse-V2.json")));
}

TEST_F(SharedFolderPruningTest, AMissingPracticeFileIsNoErrorAndAFailedMoveKeepsBoth)
{
    addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V2"), 512);
    addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V1"), 512);
    const QStringList before = left(QStringLiteral("Ilse"));
    LogLines log;
    {
        const BrokenTrash broken;
        // The move fails, so a failure line is logged and neither the model nor its practice file
        // moves.
        Housekeeping::pruneSharedFolderModels(mac(), 1, log.sink());
    }
    EXPECT_EQ(log.lines, QStringList{QStringLiteral("Altes Modell konnte nicht in den Papierkorb: Ilse-V1")});
    EXPECT_EQ(left(QStringLiteral("Ilse")), before);

    QFile::remove(person(QStringLiteral("Ilse")) + QStringLiteral("/NeueSaetze-Ilse-V1.json"));
    log.lines.clear();
    // Without its practice file the model is still trashed, and no error is logged.
    Housekeeping::pruneSharedFolderModels(mac(), 1, log.sink());
    EXPECT_EQ(log.lines, QStringList{trashed("Ilse-V1")});
    EXPECT_EQ(left(QStringLiteral("Ilse")), (QStringList{"Ilse-V2", "NeueSaetze-Ilse-V2.json"}));
}

TEST_F(SharedFolderPruningTest, NothingIsTrashedThroughALinkOutOfTheSharedFolder)
{
    // Old models behind a link in place of "WhisperModelle" and of an old person folder.
    for (int v = 1; v <= 4; ++v) {
        writeModel(path(QStringLiteral("draussen/Ilse/Ilse-V%1").arg(v)));
        writeModel(path(QStringLiteral("alt/Otto-V%1").arg(v)));
    }
    const auto before = treeOf(path(QStringLiteral("draussen")));
    const auto oldBefore = treeOf(path(QStringLiteral("alt")));
    QDir().mkpath(mac());
    ASSERT_TRUE(QFile::link(path(QStringLiteral("draussen")), mac() + QStringLiteral("/WhisperModelle")));
    // Two links lead out of the shared area: one replacing WhisperModelle itself, and one named
    // "WhisperModelle Otto".
    ASSERT_TRUE(QFile::link(path(QStringLiteral("alt")), mac() + QStringLiteral("/WhisperModelle Otto")));

    LogLines log;
    Housekeeping::pruneSharedFolderModels(mac(), 1, log.sink());

    // Nothing behind either link is touched and nothing is logged.
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(trashedNames().isEmpty());
    EXPECT_EQ(treeOf(path(QStringLiteral("draussen"))), before);
    EXPECT_EQ(treeOf(path(QStringLiteral("alt"))), oldBefore);
}

} // namespace
