/*
 * Tests the texts of the training-data list: a collection's summary, each package line, the
 * selection checks and the line for a file chosen outside the found ones. Two helpers build
 * packages and collections with fixed counts, so each case sets exactly the numbers a summary
 * reads.
 */
#include "mainwindow/TrainingDataContent.h"

#include "TestSupport.h"

#include <QTimeZone>

using namespace Halvora;

namespace {

MireldbFile package(const QString &name, double megabytes = 12.34)
{
    // The display name is the file name up to its first dot, so X-1.mireldx shows as X-1; the
    // modification time stays empty.
    return {QStringLiteral("/m/Talvo/ModellTraining/") + name, name.section(QLatin1Char('.'), 0, 0), megabytes, {}};
}

// The first `imported` packages are marked as imported by file name. Sample and new-package counts
// are set as given, not derived from the packages, so cases can combine them freely.
Collection collection(int packages, int imported, qint64 samples, qint64 newCount)
{
    Collection c;
    c.key = QStringLiteral("ilse");
    c.label = QStringLiteral("Ilse");
    for (int i = 0; i < packages; ++i) {
        c.packages.append(package(QStringLiteral("Ilse-%1.mireldx").arg(i)));
        if (i < imported)
            c.importedFileNames.insert(QStringLiteral("Ilse-%1.mireldx").arg(i));
    }
    c.sampleCount = samples;
    c.newPackageCount = newCount;
    return c;
}

} // namespace

TEST(TrainingDataContent, CollectionSummaries)
{
    PackageStats merged;
    merged.sentences = 4;
    merged.words = 20;
    struct Case {
        const char *name;
        Collection collection;
        std::optional<PackageStats> newStats;
        QString summary;
    };
    // The package count takes singular or plural, and the samples part appears only with samples
    // above zero. "nichts Neues" follows only when samples exist and nothing is new. Known
    // statistics of the new packages go in parentheses before the closing words.
    const Case cases[] = {
        {"one package, nothing else", collection(1, 1, 0, 0), std::nullopt, QStringLiteral("1 Paket")},
        {"all read", collection(3, 3, 120, 0), std::nullopt,
         QStringLiteral("3 Pakete · 120 Aufnahmen schon in der Sammlung · nichts Neues")},
        {"new, statistics not read yet", collection(2, 0, 0, 2), std::nullopt,
         QStringLiteral("2 Pakete · 2 neue Pakete wird beim Training eingelesen")},
        {"new with statistics", collection(3, 1, 1051, 2), merged,
         QStringLiteral("3 Pakete · 1051 Aufnahmen schon in der Sammlung · 2 neue Pakete (") + merged.summary() +
             QStringLiteral(") wird beim Training eingelesen")},
        {"one new", collection(1, 0, 0, 1), std::nullopt, QStringLiteral("1 Paket · 1 neues Paket wird beim Training eingelesen")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(collectionSummaryText(c.collection, c.newStats), c.summary);
    }
}

TEST(TrainingDataContent, PackageLinesUseACommaAndFileRowsAPoint)
{
    Collection ilse = collection(2, 1, 10, 1);
    MireldbFile file = ilse.packages[0];
    // Only this copy gets a time; the package inside the collection keeps none.
    file.modifiedAt = QDateTime(QDate(2024, 5, 3), QTime(14, 5));
    const PackageLine imported = packageLine(file, ilse, std::nullopt);
    EXPECT_TRUE(imported.imported);
    EXPECT_EQ(imported.symbol, QStringLiteral("checkmark.circle"));
    // Package lines write the size with one decimal and a comma, while fileRowSize below uses a
    // point for the same file.
    EXPECT_EQ(imported.size, QStringLiteral("12,3 MB"));
    EXPECT_EQ(imported.date, QStringLiteral("3. Mai 2024, 14:05"));
    // folderName is the last folder of the path, not the collection label.
    EXPECT_EQ(imported.folderName, QStringLiteral("ModellTraining"));
    EXPECT_EQ(imported.stats, std::nullopt);
    const PackageLine fresh = packageLine(ilse.packages[1], ilse, PackageStats{});
    EXPECT_FALSE(fresh.imported);
    EXPECT_EQ(fresh.symbol, QStringLiteral("sparkle"));
    EXPECT_EQ(fresh.date, std::nullopt);
    // Any given statistics, even default ones, come back as a value, while nullopt stays nullopt.
    EXPECT_TRUE(fresh.stats.has_value());
    EXPECT_EQ(fileRowSize(file), QStringLiteral("12.3 MB"));
}

TEST(TrainingDataContent, SelectionAndTheChosenFileLine)
{
    const Collection ilse = collection(1, 0, 0, 1);
    const MireldbFile single = package(QStringLiteral("Jo-ModellTraining.mireldb"));
    const std::optional<QString> none;
    EXPECT_TRUE(isCollectionSelected(ilse, QStringLiteral("ilse")));
    EXPECT_FALSE(isCollectionSelected(ilse, none));
    // A file counts as selected only while no collection is selected and its path matches.
    EXPECT_TRUE(isFileSelected(single, none, single.path));
    EXPECT_FALSE(isFileSelected(single, QStringLiteral("ilse"), single.path));

    const QList<MireldbFile> found{ilse.packages[0], single};
    // A line shows only for a chosen path that is not among the found files, and only while no
    // collection is selected. It holds just the file name.
    EXPECT_EQ(chosenFileLine(QStringLiteral("/Downloads/Anna.mireldb"), none, found), QStringLiteral("Anna.mireldb"));
    EXPECT_EQ(chosenFileLine(single.path, none, found), std::nullopt) << "a found file has its row";
    EXPECT_EQ(chosenFileLine(ilse.packages[0].path, none, found), std::nullopt) << "a package of a collection";
    EXPECT_EQ(chosenFileLine(QStringLiteral("/Downloads/Anna.mireldb"), QStringLiteral("ilse"), found), std::nullopt);
    EXPECT_EQ(trainingDataHeader(false), QStringLiteral("Noch keine Sprachdateien gefunden."));
    EXPECT_EQ(trainingDataHeader(true), QStringLiteral("Folgende Sprachdateien wurden gefunden:"));
}
