/*
 * Tests how saved models are found under a data folder and how each row is then described.
 * scanSavedModels collects one person's versioned backups and trained work folders, lists a name
 * only once, marks the names it is given as already in the shared folder, and orders the result by
 * version. The helpers build backup and work folders in a temporary folder. Other tests cover
 * rejecting person names that are not a single path component, and choosing a row's status text
 * and button from its readiness, size and target.
 */
#include "mainwindow/SavedModelsContent.h"

#include "records/ModelFolders.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

using namespace Halvora;

namespace {

class SavedModelsScan : public HalvoraTest::TempDirTest {
protected:
    // Writes every required model file into the backup folder for the given person and name. When
    // complete is false, tokenizer.json is left out, so the backup is incomplete.
    void backup(const QString &person, const QString &name, bool complete)
    {
        const QString folder = path(QStringLiteral("Sicherung/%1/%2").arg(person, name));
        QDir().mkpath(folder);
        for (const QString &file : ModelFolders::requiredFiles()) {
            if (complete || file != QStringLiteral("tokenizer.json"))
                HalvoraTest::writeFile(folder + QLatin1Char('/') + file, "x");
        }
    }
    // Creates the model folder of a work run. Trained adds a weights file, and a non-empty config
    // is written as config.json.
    void work(const QString &name, bool trained, const QByteArray &config = {})
    {
        const QString model = path(QStringLiteral("work/%1/model").arg(name));
        QDir().mkpath(model);
        if (trained)
            HalvoraTest::writeFile(model + QStringLiteral("/model.safetensors"), "w");
        if (!config.isEmpty())
            HalvoraTest::writeFile(model + QStringLiteral("/config.json"), config);
    }
    // Extracts the names in scan order, so a test can compare order and membership in one check.
    QStringList names(const QList<SavedModel> &models)
    {
        QStringList result;
        for (const SavedModel &model : models)
            result.append(model.name);
        return result;
    }
};

} // namespace

TEST_F(SavedModelsScan, BackupsThenTrainedWorkFoldersByVersion)
{
    // The backup without a version suffix, and the work runs that are untrained, belong to another
    // person or have an extra name part, are all left out. The rest are ordered by version number
    // from high to low, so V10 comes before V3 although "V3" sorts after "V10" as text.
    backup(QStringLiteral("Bertold"), QStringLiteral("Bertold-V3"), true);
    backup(QStringLiteral("Bertold"), QStringLiteral("Bertold-V10"), true);
    backup(QStringLiteral("Bertold"), QStringLiteral("Notizen"), true);
    // This name starts in lowercase and is still listed.
    work(QStringLiteral("bertold-V11"), true, R"({"d_model": 768})");
    // Listed once, as the backup copy.
    work(QStringLiteral("Bertold-V10"), true);
    // Another person, an untrained run, a longer name part.
    work(QStringLiteral("Ilse-V12"), true);
    work(QStringLiteral("Bertold-V12"), false);
    work(QStringLiteral("Bertold-Test-V2"), true);

    // The third argument names the models already in the shared folder.
    const QList<SavedModel> models =
        scanSavedModels(path(), QStringLiteral("Bertold"), {QStringLiteral("Bertold-V10")});
    EXPECT_EQ(names(models), (QStringList{QStringLiteral("bertold-V11"), QStringLiteral("Bertold-V10"),
                                          QStringLiteral("Bertold-V3")}));
    ASSERT_EQ(models.size(), 3);
    // The work entry is not ready. Its size is derived from the d_model of 768 in its config, and
    // its folder is the run folder, not the model subfolder inside it.
    EXPECT_FALSE(models[0].ready);
    EXPECT_EQ(models[0].size, ModelSize::small);
    EXPECT_EQ(models[0].folder, path(QStringLiteral("work/bertold-V11")));
    // V10 appears once, as the ready backup, and it is in the shared folder because its name was
    // passed.
    EXPECT_TRUE(models[1].ready);
    EXPECT_TRUE(models[1].inSharedFolder);
    EXPECT_FALSE(models[2].inSharedFolder);
}

TEST_F(SavedModelsScan, IncompleteBackupsAndMissingFolders)
{
    // A data folder with nothing in it gives an empty list rather than an error.
    EXPECT_TRUE(scanSavedModels(path(), QStringLiteral("Bertold"), {}).isEmpty());
    backup(QStringLiteral("Bertold"), QStringLiteral("Bertold-V4"), false);
    const QList<SavedModel> models = scanSavedModels(path(), QStringLiteral("Bertold"), {});
    ASSERT_EQ(models.size(), 1);
    // An incomplete backup is still listed, but it is not ready and reads as trained but not
    // converted.
    EXPECT_FALSE(models[0].ready);
    EXPECT_EQ(savedModelStatus(models[0]), QStringLiteral("trainiert, noch nicht fürs iPhone umgewandelt"));
}

TEST_F(SavedModelsScan, APersonNameNeverLeadsOutOfTheBackups)
{
    // "../.." would name the data folder's parent; as a folder name it is "Modell".
    backup(QStringLiteral("Modell"), QStringLiteral("Modell-V1"), true);
    // The person name "../.." finds only the backup under the folder named in the comment above,
    // not anything outside the backups.
    const QList<SavedModel> models = scanSavedModels(path(), QStringLiteral("../.."), {});
    EXPECT_EQ(names(models), QStringList{QStringLiteral("Modell-V1")});

    struct Case {
        const char *name;
        bool single;
    };
    // A leading dot is accepted. Empty, ".", ".." and names with either kind of slash are
    // rejected.
    const Case cases[] = {{"Bertold-V2", true}, {".Bertold-V2", true}, {"", false}, {".", false},
                          {"..", false},        {"a/b", false},        {"a\\b", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSinglePathComponent(QString::fromUtf8(c.name)), c.single);
    }
}

// The button depends on the model and the target. A model already in the shared folder has none. A
// ready model gets place only when there is a target. A model that is not ready gets convert only
// when its size is known.
TEST(SavedModelsContent, StatusAndButtonOfARow)
{
    using A = SavedModelAction;
    struct Case {
        const char *name;
        SavedModel model;
        bool hasTarget;
        const char *status;
        A action;
    };
    // The SavedModel fields are given positionally: name, folder, ready, in shared folder, size.
    const Case cases[] = {
        {"in the Mac folder", {QStringLiteral("B-V1"), {}, true, true, ModelSize::base}, true, "liegt im Mac-Ordner",
         A::none},
        {"ready", {QStringLiteral("B-V2"), {}, true, false, std::nullopt}, true, "nur auf diesem Mac, nicht im Mac-Ordner",
         A::place},
        {"ready, no folder for the phones", {QStringLiteral("B-V2"), {}, true, false, std::nullopt}, false,
         "nur auf diesem Mac, nicht im Mac-Ordner", A::none},
        {"trained, known size", {QStringLiteral("B-V3"), {}, false, false, ModelSize::turbo}, true,
         "trainiert, noch nicht fürs iPhone umgewandelt", A::convert},
        {"trained, unknown size", {QStringLiteral("B-V4"), {}, false, false, std::nullopt}, true,
         "trainiert, noch nicht fürs iPhone umgewandelt", A::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savedModelStatus(c.model), QString::fromUtf8(c.status));
        EXPECT_EQ(savedModelAction(c.model, c.hasTarget), c.action);
    }
    // The intro names the person at its start.
    EXPECT_TRUE(savedModelsIntro(QStringLiteral("Bertold")).startsWith(QStringLiteral("Fertige Modelle von Bertold ")));
}
