/*
 * Checks how SharedFolder::latestModelName and currentModelDate find a person's models. Candidates
 * are the folders under Talvo/WhisperModelle/<person> in the shared folder plus finished work
 * folders, and the highest version of the person's name wins. A model's date comes from the
 * training history first and from its folder's modification time otherwise. Every test starts and
 * ends with no history file and no work folder, and the lookups are called again after each change
 * on disk, so a stale result would show.
 */
#include "environment/DataFolder.h"
#include "environment/DataFolderNames.h"
#include "records/TrainingHistory.h"
#include "sharedfolder/ModelLookups.h"
#include "sharedfolder/SharedFolderManager.h"

#include "SharedFolderTestSupport.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

#include <utime.h>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;

class ModelLookupsTest : public SharedFolderTest {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    // Run both before and after each test, so neither a leftover from an earlier run nor a failed
    // test's files can feed a later lookup.
    static void clear()
    {
        QFile::remove(TrainingHistory::historyFilePath());
        QDir(workFolder()).removeRecursively();
    }
    static QString workFolder() { return dataFolderPath() + QLatin1Char('/') + DataFolderNames::work; }

    // A model folder of the person in the shared folder's current layout, dated `made`.
    QString addModel(const QString &person, const QString &model, const QDateTime &made) const
    {
        const QString folder = makeFolder(QStringLiteral("Talvo/WhisperModelle/") + person + QLatin1Char('/') + model);
        // Both access and modification time are set to `made`, so the folder date the lookup falls
        // back on is fixed rather than the moment the test ran; a failing utime fails the test.
        const utimbuf times{time_t(made.toSecsSinceEpoch()), time_t(made.toSecsSinceEpoch())};
        EXPECT_EQ(utime(QFile::encodeName(folder).constData(), &times), 0);
        return folder;
    }
    static void addHistory(const QString &model, const QDateTime &date)
    {
        TrainingHistory::FinishedRun run;
        run.model = model;
        run.recordings = 10;
        TrainingHistory::record(TrainingHistory::historyFilePath(), run, date);
    }
    KnownPerson person(const QString &name) const
    {
        // Every person here shares the one Talvo root and the device code AB12, so only the
        // person's name decides which model folders are theirs.
        return KnownPerson{name, makeFolder(QStringLiteral("Talvo")), {QStringLiteral("AB12")}};
    }
};

// Version numbers compare as numbers, not as text: 10 > 3 > 2, so bertold_v10 wins though it sorts
// last alphabetically. Its lower case and underscore still match Bertold. Bertolda-V99 carries
// another name, so its 99 counts for nothing.
TEST_F(ModelLookupsTest, TheHighestVersionOfThePersonsNameWins)
{
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V2"), utc(2024, 5, 1));
    addModel(QStringLiteral("Bertold"), QStringLiteral("bertold_v10"), utc(2024, 5, 1));
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V3"), utc(2024, 5, 1));
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertolda-V99"), utc(2024, 5, 1));
    EXPECT_EQ(SharedFolder::latestModelName(person(QStringLiteral("Bertold"))), QStringLiteral("bertold_v10"));
}

// The safe form of Ilse Mai is Ilse-Mai. The folder Ilse Mai-V4 keeps the blank, so it is not hers
// despite V4, and V2 wins.
TEST_F(ModelLookupsTest, TheNamePartIsComparedWithTheSafeFormOfThePersonsName)
{
    addModel(QStringLiteral("Ilse-Mai"), QStringLiteral("Ilse Mai-V4"), utc(2024, 5, 1));
    addModel(QStringLiteral("Ilse-Mai"), QStringLiteral("Ilse-Mai-V2"), utc(2024, 5, 1));
    EXPECT_EQ(SharedFolder::latestModelName(person(QStringLiteral("Ilse Mai"))), QStringLiteral("Ilse-Mai-V2"));
}

// A work folder counts once it holds model/model.safetensors, so Ilse-V2 beats the V1 folder.
// Ilse-V3, with only a log, is ignored though its number is higher. V2's date is its history
// entry.
TEST_F(ModelLookupsTest, AFinishedWorkFolderIsAModelOfThePersonAndAnUnfinishedOneIsNot)
{
    addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V1"), utc(2024, 5, 1));
    HalvoraTest::writeFile(workFolder() + QStringLiteral("/Ilse-V2/model/model.safetensors"), "x");
    HalvoraTest::writeFile(workFolder() + QStringLiteral("/Ilse-V3/log.txt"), "unfinished");
    addHistory(QStringLiteral("Ilse-V2"), utc(2024, 5, 3));
    const KnownPerson ilse = person(QStringLiteral("Ilse"));
    EXPECT_EQ(SharedFolder::latestModelName(ilse), QStringLiteral("Ilse-V2"));
    EXPECT_EQ(SharedFolder::currentModelDate(ilse), utc(2024, 5, 3));
}

TEST_F(ModelLookupsTest, AModelAddedOrRemovedOnDiskShowsAtTheNextCall)
{
    const QString second = addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V2"), utc(2024, 5, 2));
    const KnownPerson ilse = person(QStringLiteral("Ilse"));
    ASSERT_EQ(SharedFolder::latestModelName(ilse), QStringLiteral("Ilse-V2"));

    // The steps run in order on one disk state, and an empty optional means the lookup must give
    // nothing. The second step shows that a work-folder model without a history entry has a name
    // but no date.
    const struct {
        const char *step;
        std::function<void()> change;
        std::optional<QString> latest;
        std::optional<QDateTime> made;
    } steps[] = {
        {"placed in the folder",
         [&] { addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V3"), utc(2024, 5, 3)); },
         QStringLiteral("Ilse-V3"), utc(2024, 5, 3)},
        {"trained into a work folder",
         [&] { HalvoraTest::writeFile(workFolder() + QStringLiteral("/Ilse-V4/model/model.safetensors"), "x"); },
         QStringLiteral("Ilse-V4"), std::nullopt},
        {"entered in the history", [&] { addHistory(QStringLiteral("Ilse-V4"), utc(2024, 5, 4)); },
         QStringLiteral("Ilse-V4"), utc(2024, 5, 4)},
        {"work folder removed", [&] { QDir(workFolder() + QStringLiteral("/Ilse-V4")).removeRecursively(); },
         QStringLiteral("Ilse-V3"), utc(2024, 5, 3)},
        {"folders removed",
         [&] {
             QDir(path(QStringLiteral("Talvo/WhisperModelle/Ilse/Ilse-V3"))).removeRecursively();
             QDir(second).removeRecursively();
         },
         std::nullopt, std::nullopt},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.step);
        step.change();
        EXPECT_EQ(SharedFolder::latestModelName(ilse), step.latest);
        EXPECT_EQ(SharedFolder::currentModelDate(ilse), step.made);
    }
}

// With only folders, V3's folder date of 5 May is the date. Once the history names Bertold-V3, its
// 2 May entry wins though it is earlier. V2's entry concerns an older model. The bertold-v3 entry
// of 12 May is not matched, because history names must match exactly, unlike the folder names
// above.
TEST_F(ModelLookupsTest, TheHistoryDatesAModelBeforeItsFolderDoes)
{
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V3"), utc(2024, 5, 5));
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V2"), utc(2024, 4, 1));
    const KnownPerson bertold = person(QStringLiteral("Bertold"));
    // Only the folder knows it.
    EXPECT_EQ(SharedFolder::currentModelDate(bertold), utc(2024, 5, 5));

    addHistory(QStringLiteral("Bertold-V3"), utc(2024, 5, 2));
    addHistory(QStringLiteral("Bertold-V2"), utc(2024, 5, 9));
    addHistory(QStringLiteral("bertold-v3"), utc(2024, 5, 12)); // another spelling is another model
    EXPECT_EQ(SharedFolder::currentModelDate(bertold), utc(2024, 5, 2));
}

// A history entry alone is no model: Bertold-V1 exists only in the history, so Bertold gets
// neither a name nor a date. A root that does not exist gives the same empty results rather than
// an error.
TEST_F(ModelLookupsTest, APersonWithoutModelsHasNeitherNameNorDate)
{
    addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V1"), utc(2024, 5, 1));
    addHistory(QStringLiteral("Bertold-V1"), utc(2024, 5, 2));
    const KnownPerson bertold = person(QStringLiteral("Bertold"));
    EXPECT_FALSE(SharedFolder::latestModelName(bertold));
    EXPECT_FALSE(SharedFolder::currentModelDate(bertold));
    const KnownPerson nowhere{QStringLiteral("Ilse"), path(QStringLiteral("weg")), {}};
    EXPECT_FALSE(SharedFolder::latestModelName(nowhere));
    EXPECT_FALSE(SharedFolder::currentModelDate(nowhere));
}

} // namespace
