#include "environment/DataFolder.h"
#include "environment/DataFolderNames.h"
#include "records/ModelFolders.h"
#include "records/TrainingHistory.h"
#include "sharedfolder/ModelLookups.h"
#include "sharedfolder/SharedFolderManager.h"

#include "SharedFolderTestSupport.h"

#include <QDir>
#include <QFile>

#include <utime.h>

using namespace Halvora;
using namespace HalvoraTest;

namespace {

using Manager = SharedFolderManager;

class ModelLookupsTest : public SharedFolderTest {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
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
        return KnownPerson{name, makeFolder(QStringLiteral("Talvo")), {QStringLiteral("AB12")}};
    }
    // The person's model as a scan finds it.
    static SharedFolder::PersonModel modelOf(const KnownPerson &person)
    {
        return SharedFolder::readModelFacts({person}, {}).people.value(person.id());
    }
};

TEST_F(ModelLookupsTest, TheHighestVersionOfThePersonsNameWins)
{
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V2"), utc(2024, 5, 1));
    addModel(QStringLiteral("Bertold"), QStringLiteral("bertold_v10"), utc(2024, 5, 1));
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V3"), utc(2024, 5, 1));
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertolda-V99"), utc(2024, 5, 1));
    EXPECT_EQ(modelOf(person(QStringLiteral("Bertold"))).latestName, QStringLiteral("bertold_v10"));
}

TEST_F(ModelLookupsTest, TheNamePartIsComparedWithTheSafeFormOfThePersonsName)
{
    addModel(QStringLiteral("Ilse-Mai"), QStringLiteral("Ilse Mai-V4"), utc(2024, 5, 1));
    addModel(QStringLiteral("Ilse-Mai"), QStringLiteral("Ilse-Mai-V2"), utc(2024, 5, 1));
    EXPECT_EQ(modelOf(person(QStringLiteral("Ilse Mai"))).latestName, QStringLiteral("Ilse-Mai-V2"));
}

TEST_F(ModelLookupsTest, TheNamesFoundAreThoseOfTheWorkFoldersThenOfTheSharedFolder)
{
    addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V1"), utc(2024, 5, 1));
    HalvoraTest::writeFile(workFolder() + QStringLiteral("/Ilse-V2/model/model.safetensors"), "x");
    HalvoraTest::writeFile(workFolder() + QStringLiteral("/Ilse-V3/log.txt"), "unfinished");
    const QString talvo = path(QStringLiteral("Talvo"));
    const SharedFolder::ModelFacts facts = SharedFolder::readModelFacts({}, {talvo});

    EXPECT_EQ(facts.knownModelNames(talvo), (QStringList{QStringLiteral("Ilse-V2"), QStringLiteral("Ilse-V1")}));
    EXPECT_EQ(facts.knownModelNames(talvo), ModelFolders::knownModelNames(talvo));
    EXPECT_EQ(facts.knownModelNames(std::nullopt), ModelFolders::knownModelNames(std::nullopt));
    // A folder the scan didn't look at adds nothing.
    EXPECT_EQ(facts.knownModelNames(path(QStringLiteral("Anderswo"))), QStringList{QStringLiteral("Ilse-V2")});
}

TEST_F(ModelLookupsTest, TheHistoryDatesAModelBeforeItsFolderDoes)
{
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V3"), utc(2024, 5, 5));
    addModel(QStringLiteral("Bertold"), QStringLiteral("Bertold-V2"), utc(2024, 4, 1));
    const KnownPerson bertold = person(QStringLiteral("Bertold"));
    // Only the folder knows it.
    EXPECT_EQ(modelOf(bertold).date, utc(2024, 5, 5));

    addHistory(QStringLiteral("Bertold-V3"), utc(2024, 5, 2));
    addHistory(QStringLiteral("Bertold-V2"), utc(2024, 5, 9));
    addHistory(QStringLiteral("bertold-v3"), utc(2024, 5, 12)); // another spelling is another model
    EXPECT_EQ(modelOf(bertold).date, utc(2024, 5, 2));
}

TEST_F(ModelLookupsTest, APersonWithoutModelsHasNeitherNameNorDate)
{
    addModel(QStringLiteral("Ilse"), QStringLiteral("Ilse-V1"), utc(2024, 5, 1));
    addHistory(QStringLiteral("Bertold-V1"), utc(2024, 5, 2));
    const KnownPerson bertold = person(QStringLiteral("Bertold"));
    EXPECT_FALSE(modelOf(bertold).latestName);
    EXPECT_FALSE(modelOf(bertold).date);
    const KnownPerson nowhere{QStringLiteral("Ilse"), path(QStringLiteral("weg")), {}};
    EXPECT_FALSE(modelOf(nowhere).latestName);
    EXPECT_FALSE(modelOf(nowhere).date);
}

} // namespace
