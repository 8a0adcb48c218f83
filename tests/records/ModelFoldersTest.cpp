/*
 * Tests the ModelFolders lookups over a shared folder. These cover which files a model needs,
 * which of them a folder lacks, which person folders lie under "WhisperModelle", finding or
 * creating a person's folder, and listing models in each folder layout. Each test builds a tree
 * under a temporary "shared" folder with the folder and file helpers. The last test checks that
 * links below the shared folder leading out of it are not followed, while a link that is itself
 * the shared folder is followed.
 */
#include "records/ModelFolders.h"

#include <QFile>
#include <QFileInfo>

#include "RecordsTestSupport.h"

using namespace Halvora;
using namespace Halvora::ModelFolders;

class ModelFoldersTest : public HalvoraTest::TempDirTest {
protected:
    QString shared() const { return path(QStringLiteral("shared")); }
    QString inShared(const QString &relative) const { return shared() + QLatin1Char('/') + relative; }
    void folder(const QString &relative) const { QDir().mkpath(inShared(relative)); }
    void file(const QString &relative) const { HalvoraTest::writeFile(inShared(relative), "x"); }

    // Each model becomes name|person|last part of path|last part of container. The lines are
    // sorted so that the check does not depend on the order findModels returns.
    static QStringList describe(const QList<Model> &models)
    {
        QStringList lines;
        for (const Model &model : models)
            lines.append(model.name + QLatin1Char('|') + model.person + QLatin1Char('|')
                         + QFileInfo(model.path).fileName() + QLatin1Char('|')
                         + QFileInfo(model.container).fileName());
        lines.sort();
        return lines;
    }
};

TEST_F(ModelFoldersTest, RequiredFilesInOrder)
{
    // The first three entries are exactly the Core ML bundles.
    EXPECT_EQ(requiredFiles(),
              (QStringList{QStringLiteral("AudioEncoder.mlmodelc"), QStringLiteral("TextDecoder.mlmodelc"),
                           QStringLiteral("MelSpectrogram.mlmodelc"), QStringLiteral("tokenizer.json"),
                           QStringLiteral("config.json")}));
    EXPECT_EQ(requiredFiles().mid(0, 3), coreMLBundles());
}

TEST_F(ModelFoldersTest, MissingFiles)
{
    folder(QStringLiteral("model"));
    // An empty model folder lacks every required file, in the order given.
    EXPECT_EQ(missingFiles(requiredFiles(), inShared(QStringLiteral("model"))), requiredFiles());

    folder(QStringLiteral("model/AudioEncoder.mlmodelc"));
    // The bundle counts as a folder and config.json as a plain file.
    file(QStringLiteral("model/config.json"));
    // A link counts by what it points to.
    QFile::link(inShared(QStringLiteral("model/nowhere")), inShared(QStringLiteral("model/tokenizer.json")));
    // The dangling tokenizer link counts as missing, and the result keeps the order of the
    // required list.
    EXPECT_EQ(missingFiles(requiredFiles(), inShared(QStringLiteral("model"))),
              (QStringList{QStringLiteral("TextDecoder.mlmodelc"), QStringLiteral("MelSpectrogram.mlmodelc"),
                           QStringLiteral("tokenizer.json")}));
    // With nothing required, nothing is missing.
    EXPECT_TRUE(missingFiles({}, inShared(QStringLiteral("model"))).isEmpty());
}

TEST_F(ModelFoldersTest, PersonFoldersLeaveOutFilesAndHiddenFolders)
{
    // No "WhisperModelle" folder yet gives an empty list.
    EXPECT_TRUE(personFolders(shared()).isEmpty());
    folder(QStringLiteral("WhisperModelle/Ilse"));
    folder(QStringLiteral("WhisperModelle/.versteckt"));
    file(QStringLiteral("WhisperModelle/notiz.txt"));
    // Full paths are returned; hidden folders and plain files are left out.
    EXPECT_EQ(personFolders(shared()), QStringList{inShared(QStringLiteral("WhisperModelle/Ilse"))});
}

TEST_F(ModelFoldersTest, PersonModelFolderLookup)
{
    // Created, with "WhisperModelle" itself, under the sanitised name.
    EXPECT_EQ(personModelFolder(shared(), QStringLiteral(" Ilse Mai ")),
              inShared(QStringLiteral("WhisperModelle/Ilse-Mai")));
    EXPECT_TRUE(QFileInfo(inShared(QStringLiteral("WhisperModelle/Ilse-Mai"))).isDir());

    // An existing folder that differs in letter case is used under its own name.
    folder(QStringLiteral("WhisperModelle/ilse"));
    // An existing folder is matched without regard to case, and the ü/Ü case shows this holds
    // beyond ASCII.
    EXPECT_EQ(personModelFolder(shared(), QStringLiteral("Ilse")),
              inShared(QStringLiteral("WhisperModelle/ilse")));
    EXPECT_FALSE(QFileInfo::exists(inShared(QStringLiteral("WhisperModelle/Ilse"))));

    folder(QStringLiteral("WhisperModelle/JÜRGEN"));
    EXPECT_EQ(personModelFolder(shared(), QStringLiteral("jürgen")),
              inShared(QStringLiteral("WhisperModelle/JÜRGEN")));
}

TEST_F(ModelFoldersTest, PersonModelFolderReportsWhenItCantCreate)
{
    file(QStringLiteral("WhisperModelle")); // a file where the folder should be
    QString error;
    // On failure the result is nullopt, and the German message names the full path of the person
    // folder.
    EXPECT_EQ(personModelFolder(shared(), QStringLiteral("Ilse"), &error), std::nullopt);
    EXPECT_EQ(error, QStringLiteral("Ein Teil von „%1“ ist kein Ordner.").arg(inShared(QStringLiteral("WhisperModelle/Ilse"))));
}

TEST_F(ModelFoldersTest, FindsModelsInEveryLayout)
{
    folder(QStringLiteral("WhisperModelle/Ilse/Ilse-V3"));
    file(QStringLiteral("WhisperModelle/Ilse/Ilse-V4"));          // no extension: listed
    folder(QStringLiteral("WhisperModelle/Ilse/Ilse.V5"));        // extension "V5": not listed
    // These are not listed: a file with an extension, a practice file, and an iCloud placeholder
    // inside a person folder.
    file(QStringLiteral("WhisperModelle/Ilse/Lernkurve.csv"));
    file(QStringLiteral("WhisperModelle/Ilse/NeueSaetze-Ilse-V3.json"));
    file(QStringLiteral("WhisperModelle/Ilse/.Bertold-V2.icloud"));
    folder(QStringLiteral("WhisperModelle Ilse/Ilse-V2"));
    folder(QStringLiteral("WhisperModell-Ilse-V1"));
    // An iCloud placeholder at the top level does count as a model.
    file(QStringLiteral(".WhisperModell-Bertold-V2.icloud"));
    file(QStringLiteral("NeueSaetze-Ilse-V1.json"));
    // "Sonstiges" is no model layout, so its contents are ignored.
    folder(QStringLiteral("Sonstiges/Ilse-V9"));

    // The container is the shared folder for loose items, the old folder for the old layout, and
    // the person folder for the current layout. The person comes from the folder or model name.
    EXPECT_EQ(describe(findModels(shared())),
              (QStringList{
                  QStringLiteral("Bertold-V2|Bertold|.WhisperModell-Bertold-V2.icloud|shared"),
                  QStringLiteral("Ilse-V1|Ilse|WhisperModell-Ilse-V1|shared"),
                  QStringLiteral("Ilse-V2|Ilse|Ilse-V2|WhisperModelle Ilse"),
                  QStringLiteral("Ilse-V3|Ilse|Ilse-V3|Ilse"),
                  QStringLiteral("Ilse-V4|Ilse|Ilse-V4|Ilse"),
              }));
}

TEST_F(ModelFoldersTest, ModelDatesAndPaths)
{
    folder(QStringLiteral("WhisperModelle/Ilse/Ilse-V3"));
    const QList<Model> models = findModels(shared());
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models.first().path, inShared(QStringLiteral("WhisperModelle/Ilse/Ilse-V3")));
    EXPECT_EQ(models.first().container, inShared(QStringLiteral("WhisperModelle/Ilse")));
    // The folder was just made, so its date is expected to be recent.
    EXPECT_GT(models.first().date, QDateTime::currentDateTimeUtc().addSecs(-600));
    // distantPast is 0001-01-01 00:00 at UTC offset 0.
    EXPECT_EQ(distantPast().date(), QDate(1, 1, 1));
    EXPECT_EQ(distantPast().time(), QTime(0, 0));
    EXPECT_EQ(distantPast().offsetFromUtc(), 0);
}

TEST_F(ModelFoldersTest, OddEntriesListNothing)
{
    // A missing shared folder lists nothing and raises no failure.
    EXPECT_TRUE(findModels(shared()).isEmpty()); // not even there
    // A file named "WhisperModelle", a bare ".icloud" and a loose name without a version.
    file(QStringLiteral("WhisperModelle"));
    file(QStringLiteral(".icloud"));
    file(QStringLiteral("WhisperModell-ohneVersion"));
    EXPECT_TRUE(findModels(shared()).isEmpty());
}

TEST_F(ModelFoldersTest, ALinkInPlaceOfAModelsFolderLeadsNowhere)
{
    // The shared folder reached through a link is the user's choice and is used as it is.
    folder(QStringLiteral("WhisperModelle/Ilse/Ilse-V3"));
    // The link itself serves as the shared folder and is followed.
    ASSERT_TRUE(QFile::link(shared(), path(QStringLiteral("verweis"))));
    EXPECT_EQ(personFolders(path(QStringLiteral("verweis"))).size(), 1);
    EXPECT_EQ(findModels(path(QStringLiteral("verweis"))).size(), 1);
    // This removes the real models folder, so below the shared folder only the links made next
    // remain.
    QDir(inShared(QStringLiteral("WhisperModelle"))).removeRecursively();

    // Below it, "WhisperModelle" and an old person folder lead out of the shared folder.
    const QString outside = path(QStringLiteral("draussen"));
    QDir().mkpath(outside + QStringLiteral("/Ilse/Ilse-V3"));
    QDir().mkpath(outside + QStringLiteral("/Ilse-V2"));
    const QString models = inShared(QStringLiteral("WhisperModelle"));
    // Both the models folder and an old person folder become links to an outside tree that holds a
    // person folder and a model.
    ASSERT_TRUE(QFile::link(outside, models));
    ASSERT_TRUE(QFile::link(outside, inShared(QStringLiteral("WhisperModelle Ilse"))));

    // Neither link is followed, so nothing is found through them.
    EXPECT_TRUE(personFolders(shared()).isEmpty());
    EXPECT_TRUE(findModels(shared()).isEmpty());
    for (const QString &person : {QStringLiteral("Ilse"), QStringLiteral("Otto")}) {
        SCOPED_TRACE(person.toStdString());
        QString error;
        // This is refused whether or not the person exists outside. The message names the path as
        // it looks inside the shared folder.
        EXPECT_EQ(personModelFolder(shared(), person, &error), std::nullopt);
        EXPECT_EQ(error, QStringLiteral("Ein Teil von „%1/%2“ ist kein Ordner.").arg(models, person));
    }
    // Nothing was created outside; it still holds only the test's two entries.
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{QStringLiteral("Ilse"), QStringLiteral("Ilse-V2")}));
}
