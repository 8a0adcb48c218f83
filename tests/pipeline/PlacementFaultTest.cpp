// Placing, backing up and publishing when the disk fills up, a file-size limit cuts a
// write short, or the Trash takes nothing: what was there before stays complete and the
// failure is reported, never a success.
#include "pipeline/Housekeeping.h"
#include "pipeline/Leftovers.h"
#include "pipeline/ModelPlacement.h"
#include "pipeline/PracticePublishing.h"

#include "FaultInjection.h"
#include "PlacingTestSupport.h"

#include <QDir>
#include <QRegularExpression>

#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

// Helpers shared by the fault tests: a new model under work/Ilse-V3/coreml, a listing of hidden
// leftovers, a placing run in a child, and a large practice request.
class PlacementFaultTest : public PipelineFolderTest {
protected:
    static constexpr qint64 plenty = 50'000'000'000;

    QString model() const { return path(QStringLiteral("work/Ilse-V3/coreml")); }
    // A new model whose weights need far more room than is left.
    void writeLargeModel() const
    {
        writeModel(model(), "neu");
        // A 512 KiB weight file, eight times the 64 KiB file-size limit used below, so copying it
        // is certain to be cut short.
        writeFile(model() + QStringLiteral("/TextDecoder.mlmodelc/gross.bin"), QByteArray(512 * 1024, 'n'));
    }
    static QStringList hiddenEntries(const QString &folder)
    {
        // Only dot-named entries, so the tests can prove no hidden temporary file was left beside
        // the practice file.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(QRegularExpression(QStringLiteral("^\\.")));
    }
    // Places the new model over "Ilse-V3" in a child given hangLimit to return: 0 when the
    // placing failed and wrote its message to `said` (so the message travels back).
    std::optional<int> failedPlacing(const QString &said) const
    {
        // The child's exit value is 0 only when the placing failed and its message reached `said`.
        // The result stays empty when the child does not return in time.
        return runWithTimeLimit([&] {
            const auto outcome = ModelPlacement::place(model(), QStringLiteral("Ilse-V3"), path(QStringLiteral("Mac")));
            // The message goes through a file because nothing in the child's memory comes back to
            // the test.
            return !outcome.placed() && Files::writeFileAtomically(said, outcome.error->description.toUtf8()) ? 0 : 1;
        });
    }
    static PracticePublishing::Request practice(const QString &sentence)
    {
        PracticePublishing::Request request;
        request.modelName = QStringLiteral("Ilse-V3");
        // Repeating the sentence makes the file large. For example, "neu " is 4 characters times
        // 2000, which is 8000, past the 4096-byte limit used when publishing.
        request.review = {{sentence.repeated(2000), QStringLiteral("Wort"), true}};
        request.now = QDateTime::currentDateTimeUtc();
        return request;
    }
};

TEST_F(PlacementFaultTest, PlacingOntoAFullDiskKeepsTheOldModel)
{
    const QString mountPoint = path(QStringLiteral("klein"));
    // A small tmpfs gives a disk that really fills up; without permission to mount one, the test
    // is skipped.
    const SmallTmpfs tmpfs(mountPoint, 256);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();
    const QString person = mountPoint + QStringLiteral("/Mac/WhisperModelle/Ilse");
    writeModel(person + QStringLiteral("/Ilse-V3"), "alt");
    // A snapshot of the person folder, compared afterwards to prove the old model is untouched.
    const auto before = treeOf(person);
    writeLargeModel();

    const ModelPlacement::Outcome outcome = ModelPlacement::place(model(), QStringLiteral("Ilse-V3"), mountPoint + QStringLiteral("/Mac"));

    ASSERT_FALSE(outcome.placed());
    EXPECT_EQ(outcome.error->description,
              QStringLiteral("Nicht genug freier Speicherplatz auf dem Laufwerk von „%1“.").arg(person));
    EXPECT_EQ(treeOf(person), before);
    // A failed placing must not have moved the old model to the Trash either.
    EXPECT_TRUE(trashedNames().isEmpty());
}

TEST_F(PlacementFaultTest, PlacingCutShortByTheFileSizeLimitKeepsTheOldModel)
{
    const QString person = path(QStringLiteral("Mac/WhisperModelle/Ilse"));
    writeModel(person + QStringLiteral("/Ilse-V3"), "alt");
    const auto before = treeOf(person);
    writeLargeModel();

    // The child returns 0 for a failure with a reason, 1 for a wrong success and 2 for a failure
    // without a reason.
    const int result = runWithFileSizeLimit(64 * 1024, [&] {
        const auto outcome = ModelPlacement::place(model(), QStringLiteral("Ilse-V3"), path(QStringLiteral("Mac")));
        return outcome.placed() ? 1 : outcome.error->description.isEmpty() ? 2 : 0;
    });

    EXPECT_EQ(result, 0) << "the failed placing must be reported with a reason";
    EXPECT_EQ(treeOf(person), before);
}

namespace {

// Runs the next test once for each BrokenTrash kind.
class BrokenTrashPlacementTest : public PlacementFaultTest, public ::testing::WithParamInterface<BrokenTrash::Kind> {
};

} // namespace

TEST_P(BrokenTrashPlacementTest, PlacingOverAnOldModelFailsAtOnceWithTheTrashMessageAndLeavesTheOldModel)
{
    const QString person = path(QStringLiteral("Mac/WhisperModelle/Ilse"));
    writeModel(person + QStringLiteral("/Ilse-V3"), "alt");
    const auto before = treeOf(person);
    writeModel(model(), "neu");
    const QString working = path(QStringLiteral("arbeit"));
    const QString said = path(QStringLiteral("meldung.txt"));

    std::optional<int> result;
    {
        // The broken Trash and working folder live only in this block, so they are undone before
        // the checks run.
        const BrokenTrash broken(GetParam());
        if (!broken.holds())
            GTEST_SKIP() << broken.reason();
        const WorkingFolder inside(working);
        result = failedPlacing(said);
    }

    ASSERT_TRUE(result.has_value()) << "the placing did not return";
    ASSERT_EQ(*result, 0) << "the placing must fail";
    EXPECT_EQ(QString::fromUtf8(readFile(said)),
              QStringLiteral("Das vorhandene Modell „Ilse-V3“ konnte nicht in den Papierkorb gelegt werden."));
    EXPECT_EQ(treeOf(person), before);
    // Nothing may be left in the working folder the placing ran in.
    EXPECT_TRUE(entryNames(working).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryKind, BrokenTrashPlacementTest, ::testing::ValuesIn(allBrokenTrashKinds), brokenTrashName);

TEST_F(PlacementFaultTest, PlacingOverAnOldModelWhoseTrashNoteCannotBeMadeFailsAndKeepsTheOldModelInView)
{
    const QString person = path(QStringLiteral("Mac/WhisperModelle/Ilse"));
    writeModel(model(), "neu");
    const QString said = path(QStringLiteral("meldung.txt"));
    // Each round clears the person folder and the message file, then writes a fresh old model, so
    // the rounds do not affect one another.
    for (const int error : noteCreationErrors) {
        SCOPED_TRACE(::strerror(error));
        QDir(person).removeRecursively();
        QFile::remove(said);
        writeModel(person + QStringLiteral("/Ilse-V3"), "alt");
        const auto before = treeOf(person);

        std::optional<int> result;
        {
            const FailingTrashNotes failing(error);
            result = failedPlacing(said);
        }

        ASSERT_TRUE(result.has_value()) << "the placing did not return";
        ASSERT_EQ(*result, 0) << "the placing must fail";
        EXPECT_EQ(QString::fromUtf8(readFile(said)),
                  QStringLiteral("Das vorhandene Modell „Ilse-V3“ konnte nicht in den Papierkorb gelegt werden."));
        // Even though the old model had to be moved aside, it must be back under its name.
        EXPECT_EQ(treeOf(person), before) << "the old model is back under its name, nothing hidden stays";
        EXPECT_TRUE(trashedNames().isEmpty());
    }
}

TEST_F(PlacementFaultTest, ABackupOntoAFullDiskKeepsTheOldBackup)
{
    const QString mountPoint = path(QStringLiteral("klein"));
    const SmallTmpfs tmpfs(mountPoint, 256);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();
    const QString backups = mountPoint + QStringLiteral("/Sicherung");
    writeModel(backups + QStringLiteral("/Ilse/Ilse-V3"), "alt");
    writeModel(backups + QStringLiteral("/Ilse/Ilse-V1"), "eins");
    const auto before = treeOf(backups);
    writeLargeModel();

    LogLines log;
    // A backup that does not fit must log exactly one line with the failure prefix and leave the
    // existing backups as they were.
    Housekeeping::backupModel(backups, model(), QStringLiteral("Ilse-V3"), 1, plenty, log.sink());

    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_TRUE(log.lines.first().startsWith(QStringLiteral("Sicherungskopie nicht möglich: ")));
    EXPECT_EQ(treeOf(backups), before);
}

TEST_F(PlacementFaultTest, ABackupCutShortByTheFileSizeLimitKeepsTheOldBackup)
{
    const QString backups = path(QStringLiteral("Sicherung"));
    writeModel(backups + QStringLiteral("/Ilse/Ilse-V3"), "alt");
    const auto before = treeOf(backups);
    writeLargeModel();

    const int result = runWithFileSizeLimit(64 * 1024, [&] {
        LogLines log;
        Housekeeping::backupModel(backups, model(), QStringLiteral("Ilse-V3"), 3, plenty, log.sink());
        const QString prefix = QStringLiteral("Sicherungskopie nicht möglich: ");
        // 0 only when there is exactly one line, and that line has the failure prefix followed by
        // a reason.
        return log.lines.size() == 1 && log.lines.first().startsWith(prefix) && log.lines.first().size() > prefix.size()
            ? 0
            : 1;
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(treeOf(backups), before);
}

TEST_F(PlacementFaultTest, PublishingOntoAFullDiskKeepsTheOldPracticeFile)
{
    const QString mountPoint = path(QStringLiteral("klein"));
    const SmallTmpfs tmpfs(mountPoint, 64);
    if (!tmpfs.mounted())
        GTEST_SKIP() << "no tmpfs can be mounted here: " << tmpfs.error().toStdString();
    const QString mac = mountPoint + QStringLiteral("/Mac");
    const QString file = mac + QStringLiteral("/WhisperModelle/Ilse/NeueSaetze-Ilse-V3.json");
    // A first publish must succeed, so there is an old file to protect.
    ASSERT_TRUE(PracticePublishing::publish(mac, practice(QStringLiteral("alt "))).written);
    const QByteArray old = readFile(file);
    // Takes up the rest of the tmpfs, so the second publish has no room.
    fillUp(mountPoint + QStringLiteral("/fueller"));

    const PracticePublishing::Outcome outcome = PracticePublishing::publish(mac, practice(QStringLiteral("neu ")));

    EXPECT_FALSE(outcome.written);
    ASSERT_TRUE(outcome.error.has_value());
    EXPECT_FALSE(outcome.error->description.isEmpty());
    EXPECT_EQ(readFile(file), old);
    EXPECT_TRUE(hiddenEntries(QFileInfo(file).path()).isEmpty());
}

TEST_F(PlacementFaultTest, PublishingCutShortByTheFileSizeLimitKeepsTheOldPracticeFile)
{
    const QString mac = path(QStringLiteral("Mac"));
    const QString file = mac + QStringLiteral("/WhisperModelle/Ilse/NeueSaetze-Ilse-V3.json");
    ASSERT_TRUE(PracticePublishing::publish(mac, practice(QStringLiteral("alt "))).written);
    const QByteArray old = readFile(file);

    const int result = runWithFileSizeLimit(4096, [&] {
        const auto outcome = PracticePublishing::publish(mac, practice(QStringLiteral("neu ")));
        return !outcome.written && outcome.error ? 0 : 1;
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(readFile(file), old);
    EXPECT_TRUE(hiddenEntries(QFileInfo(file).path()).isEmpty());
}

TEST_F(PlacementFaultTest, AfterAKillAtAnyMomentOfReplacingAModelTheStartUpClearingLeavesOneWholeModelUnderItsName)
{
    const QString mac = path(QStringLiteral("Mac"));
    const QString backups = path(QStringLiteral("Sicherung"));
    const QString versions[] = {path(QStringLiteral("work/a")), path(QStringLiteral("work/b"))};
    writeModel(versions[0], "a");
    writeModel(versions[1], "b");
    const struct {
        const char *what;
        QString folder;
        std::function<void(const QString &model)> replace;
        std::function<void()> clearAtStartUp;
    } cases[] = {
        {"placing", mac + QStringLiteral("/WhisperModelle/Ilse"),
         [&](const QString &model) { ModelPlacement::place(model, QStringLiteral("Ilse-V3"), mac); },
         [&] { Leftovers::clearModelFolders(mac); }},
        {"backup", backups + QStringLiteral("/Ilse"),
         [&](const QString &model) { Housekeeping::backupModel(backups, model, QStringLiteral("Ilse-V3"), 3, plenty, {}); },
         [&] { Leftovers::clearBelow(backups); }},
    };
    // A fixed seed makes every run kill the children at the same moments.
    std::mt19937 random(45);
    for (const auto &c : cases) {
        // One replacement first, so a whole model already exists under the name before any kill.
        c.replace(versions[0]);
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE(std::string(c.what) + " " + std::to_string(round));
            QDir(trashFolder()).removeRecursively();
            // The child keeps replacing the model with a and b in turn until it is killed at a
            // random moment.
            ASSERT_TRUE(killAtRandomMoment(random, 1, 25, [&] {
                for (int i = 0;; ++i)
                    c.replace(versions[i % 2]);
            }));

            // Clears as at start-up after a crash, the step that must restore one whole model.
            c.clearAtStartUp();

            // Exactly one entry may remain, named Ilse-V3.
            ASSERT_EQ(entryNames(c.folder), QStringList{QStringLiteral("Ilse-V3")});
            const QString model = c.folder + QStringLiteral("/Ilse-V3");
            EXPECT_TRUE(ModelFolders::missingFiles(ModelFolders::requiredFiles(), model).isEmpty());
            const QByteArray marker = readFile(model + QStringLiteral("/AudioEncoder.mlmodelc/weights.bin"));
            // The weights marker tells which version survived, and the whole tree must match that
            // version, so no mix of a and b is left.
            EXPECT_EQ(treeOf(model), treeOf(versions[marker == "a" ? 0 : 1]));
            // Anything moved to the Trash must carry the model's name.
            for (const QString &trashed : trashedNames())
                EXPECT_TRUE(trashed.startsWith(QStringLiteral("Ilse-V3"))) << trashed.toStdString();
        }
    }
}

} // namespace
