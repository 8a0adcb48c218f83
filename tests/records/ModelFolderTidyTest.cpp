/*
 * Tests tidySharedFolder and mergeOldPersonFolders. These move models from older layouts of the
 * shared folder into "WhisperModelle/<person>". The old layouts are a "WhisperModelle <person>"
 * folder, and loose "WhisperModell-<model>" folders and "NeueSaetze-<model>.json" files at the top
 * level. Each test builds a tree under a temporary "shared" folder and runs the tidy with a sink
 * that collects its log lines. It then checks where the files are, that nothing was overwritten,
 * and what was moved to the desktop Trash. A repeated run is expected to log nothing.
 */
#include "records/ModelFolders.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>

#include "RecordsTestSupport.h"

using namespace Halvora;
using namespace Halvora::ModelFolders;

// All helpers take paths relative to the temporary shared folder.
class ModelFolderTidyTest : public HalvoraTest::TempDirTest {
protected:
    // The Trash outlives a test when the suite runs in one process.
    void SetUp() override
    {
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash")).removeRecursively();
    }

    QString shared() const { return path(QStringLiteral("shared")); }
    QString inShared(const QString &relative) const { return shared() + QLatin1Char('/') + relative; }
    void folder(const QString &relative) const { QDir().mkpath(inShared(relative)); }
    void file(const QString &relative, const QByteArray &contents = "x") const
    {
        HalvoraTest::writeFile(inShared(relative), contents);
    }
    bool exists(const QString &relative) const { return QFileInfo::exists(inShared(relative)); }
    QByteArray read(const QString &relative) const { return HalvoraTest::readFile(inShared(relative)); }

    // The items of the Trash whose name begins with `name`, as paths.
    static QStringList inTrash(const QString &name)
    {
        // Trashed items are looked for in the "files" subfolder of the Trash, including hidden
        // entries.
        const QString files = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/Trash/files");
        QStringList found;
        for (const QString &entry : QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.startsWith(name))
                found.append(files + QLatin1Char('/') + entry);
        }
        return found;
    }

    QStringList tidy(const QStringList &persons = {})
    {
        QStringList lines;
        // The sink appends each log line, so the result keeps the order in which the tidy reported
        // its moves.
        tidySharedFolder(shared(), persons, [&lines](const QString &line) { lines.append(line); });
        return lines;
    }
};

TEST_F(ModelFolderTidyTest, MovesOldLayoutsIntoTheCurrentOne)
{
    // Old person folder holding a model, a practice file and a hidden leftover.
    file(QStringLiteral("WhisperModelle Ilse/Ilse-V1/config.json"), "v1");
    file(QStringLiteral("WhisperModelle Ilse/NeueSaetze-Ilse-V1.json"), "p1");
    file(QStringLiteral("WhisperModelle Ilse/.DS_Store"), "hidden");
    // A loose model folder and its loose practice file at the top level.
    file(QStringLiteral("WhisperModell-Ilse-V2/config.json"), "v2");
    file(QStringLiteral("NeueSaetze-Ilse-V2.json"), "p2");
    // A folder in no model layout, which must stay where it is.
    file(QStringLiteral("Talvo-Ilse-AB12/paket.mireldb"), "phone");

    const QStringList lines = tidy();
    // One line per moved folder or loose model. The loose practice file moves along with its model
    // without a line of its own.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("Modellordner einsortiert: WhisperModelle Ilse \u2192 WhisperModelle/Ilse"),
                         QStringLiteral("Altes Modell einsortiert: WhisperModell-Ilse-V2 \u2192 Ilse"),
                     }));

    EXPECT_EQ(read(QStringLiteral("WhisperModelle/Ilse/Ilse-V1/config.json")), "v1");
    EXPECT_EQ(read(QStringLiteral("WhisperModelle/Ilse/NeueSaetze-Ilse-V1.json")), "p1");
    EXPECT_EQ(read(QStringLiteral("WhisperModelle/Ilse/Ilse-V2/config.json")), "v2");
    EXPECT_EQ(read(QStringLiteral("WhisperModelle/Ilse/NeueSaetze-Ilse-V2.json")), "p2");
    // The old folder is gone even though the hidden .DS_Store was in it.
    EXPECT_FALSE(exists(QStringLiteral("WhisperModelle Ilse")));
    EXPECT_FALSE(exists(QStringLiteral("WhisperModell-Ilse-V2")));
    EXPECT_FALSE(exists(QStringLiteral("NeueSaetze-Ilse-V2.json")));
    EXPECT_TRUE(exists(QStringLiteral("Talvo-Ilse-AB12/paket.mireldb")));

    // The emptied old folder really went to the Trash, with its hidden leftover.
    const QStringList trashed = inTrash(QStringLiteral("WhisperModelle Ilse"));
    ASSERT_EQ(trashed.size(), 1);
    // The hidden file went to the Trash inside the old folder.
    EXPECT_EQ(HalvoraTest::readFile(trashed.first() + QStringLiteral("/.DS_Store")), "hidden");

    // A second run finds nothing left to do.
    EXPECT_TRUE(tidy().isEmpty());
}

TEST_F(ModelFolderTidyTest, NeverOverwrites)
{
    // Each of these old-layout items, except Ilse-V1, clashes with something already in the target
    // layout.
    file(QStringLiteral("WhisperModelle/Ilse/Ilse-V2/config.json"), "new");
    file(QStringLiteral("WhisperModelle Ilse/Ilse-V1/config.json"), "v1");
    file(QStringLiteral("WhisperModelle Ilse/Ilse-V2/config.json"), "old");
    file(QStringLiteral("WhisperModell-Ilse-V2/config.json"), "loose");
    file(QStringLiteral("WhisperModelle/Ilse/NeueSaetze-Ilse-V2.json"), "new");
    file(QStringLiteral("NeueSaetze-Ilse-V2.json"), "loose");

    // Nothing is logged, though Ilse-V1 still moves across. Every clashing item stays where it
    // was, with its contents unchanged.
    EXPECT_TRUE(tidy().isEmpty());
    EXPECT_EQ(read(QStringLiteral("WhisperModelle/Ilse/Ilse-V1/config.json")), "v1");
    EXPECT_EQ(read(QStringLiteral("WhisperModelle/Ilse/Ilse-V2/config.json")), "new");
    EXPECT_EQ(read(QStringLiteral("WhisperModelle Ilse/Ilse-V2/config.json")), "old");
    EXPECT_EQ(read(QStringLiteral("WhisperModell-Ilse-V2/config.json")), "loose");
    EXPECT_EQ(read(QStringLiteral("WhisperModelle/Ilse/NeueSaetze-Ilse-V2.json")), "new");
    EXPECT_EQ(read(QStringLiteral("NeueSaetze-Ilse-V2.json")), "loose");
    // The old folder still holds the clashing Ilse-V2, so it is not trashed.
    EXPECT_TRUE(inTrash(QStringLiteral("WhisperModelle Ilse")).isEmpty());

    // Running again leaves the clashing files as they are.
    EXPECT_TRUE(tidy().isEmpty());
    EXPECT_EQ(read(QStringLiteral("WhisperModelle Ilse/Ilse-V2/config.json")), "old");
}

TEST_F(ModelFolderTidyTest, KnownPersonsDecideTheFolder)
{
    folder(QStringLiteral("WhisperModelle/Ilse"));
    folder(QStringLiteral("WhisperModell-ILSE-V1"));
    // The person is given in lower case. The loose "ILSE-V1" still goes into the existing "Ilse"
    // folder, under its name without the "WhisperModell-" prefix.
    const QStringList lines = tidy({QStringLiteral("ilse")});
    EXPECT_EQ(lines, QStringList{QStringLiteral("Altes Modell einsortiert: WhisperModell-ILSE-V1 \u2192 Ilse")});
    EXPECT_TRUE(QFileInfo(inShared(QStringLiteral("WhisperModelle/Ilse/ILSE-V1"))).isDir());
}

TEST_F(ModelFolderTidyTest, LeavesWhatIsNoModel)
{
    // None of these counts as an old layout: an iCloud placeholder, practice files without a
    // version or without a person, a model folder without a version, a file named like an old
    // person folder, and an old folder with an empty person.
    file(QStringLiteral(".WhisperModell-Ilse-V1.icloud"));
    file(QStringLiteral("NeueSaetze-Ilse.json"));
    file(QStringLiteral("NeueSaetze-.json"));
    folder(QStringLiteral("WhisperModell-ohneVersion"));
    file(QStringLiteral("WhisperModelle Bertold")); // a file, not an old folder
    folder(QStringLiteral("WhisperModelle "));      // no person

    EXPECT_TRUE(tidy().isEmpty());
    for (const char *name : {".WhisperModell-Ilse-V1.icloud", "NeueSaetze-Ilse.json", "NeueSaetze-.json",
                             "WhisperModell-ohneVersion", "WhisperModelle Bertold", "WhisperModelle "}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(exists(QString::fromUtf8(name)));
    }
    // With nothing moved, the "WhisperModelle" folder is not even created.
    EXPECT_FALSE(exists(QStringLiteral("WhisperModelle")));
}

TEST_F(ModelFolderTidyTest, WorksWithoutALogSink)
{
    folder(QStringLiteral("WhisperModelle Bertold/Bertold-V1"));
    folder(QStringLiteral("WhisperModell-Bertold-V2"));
    // Called without a sink; the moves happen just the same.
    tidySharedFolder(shared(), {});
    EXPECT_TRUE(exists(QStringLiteral("WhisperModelle/Bertold/Bertold-V1")));
    EXPECT_TRUE(exists(QStringLiteral("WhisperModelle/Bertold/Bertold-V2")));
    EXPECT_FALSE(exists(QStringLiteral("WhisperModelle Bertold")));
}

TEST_F(ModelFolderTidyTest, MergeAloneLeavesLooseItems)
{
    // The person "Ilse Mai" lands in the sanitised folder "Ilse-Mai".
    folder(QStringLiteral("WhisperModelle Ilse Mai/Ilse-Mai-V1"));
    folder(QStringLiteral("WhisperModell-Ilse-V2"));
    QStringList lines;
    // Only old person folders are merged; the loose model folder stays at the top level.
    mergeOldPersonFolders(shared(), [&lines](const QString &line) { lines.append(line); });
    EXPECT_EQ(lines, QStringList{QStringLiteral(
                         "Modellordner einsortiert: WhisperModelle Ilse Mai \u2192 WhisperModelle/Ilse-Mai")});
    EXPECT_TRUE(exists(QStringLiteral("WhisperModelle/Ilse-Mai/Ilse-Mai-V1")));
    EXPECT_TRUE(exists(QStringLiteral("WhisperModell-Ilse-V2")));
}
