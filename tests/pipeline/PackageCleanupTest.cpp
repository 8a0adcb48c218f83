/*
 * Tests how old phone packages are chosen and moved to the Trash. The pure choice,
 * PackageCleanup::packagesToTrash, is checked over name and date pairs. The runner's
 * trashImportedPackages is checked against real files and a per-phone library.json record. The
 * fixture gives each package a modification time and an "imported" entry, keyed by file name, with
 * a full flag and a size. writeRecord has to follow every recorded call, because it serialises
 * whatever m_imported holds at that moment. Each test then checks which files survive, where
 * trashed files land, and the exact log lines.
 */
#include "DriverTestSupport.h"
#include "FaultInjection.h"

#include "pipeline/PackageCleanup.h"
#include "records/ModelFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Halvora;

namespace HalvoraTest {
namespace {

// Noon UTC on day d of March 2026, so day(2) < day(3) and equal days compare equal; the cases rely
// only on this ordering.
QDateTime day(int d)
{
    return QDateTime(QDate(2026, 3, d), QTime(12, 0), Qt::UTC);
}

TEST(PackageCleanup, EveryFullyImportedPackageOlderThanTheNewestGoes)
{
    // The table expects this value to rank below every real day, so a package with an unreadable
    // date counts as the oldest.
    const QDateTime unreadable = ModelFolders::distantPast();
    const struct Case {
        const char *name;
        QList<PackageCleanup::ImportedPackage> imported;
        QList<QString> trashed;
    } cases[] = {
        {"none", {}, {}},
        {"one", {{"a", day(2)}}, {}},
        {"Monday, Wednesday, Tuesday", {{"mon", day(2)}, {"wed", day(4)}, {"tue", day(3)}}, {"mon", "tue"}},
        {"the same date, nothing later", {{"a", day(2)}, {"b", day(2)}}, {}},
        {"a tie with the newest stays", {{"a", day(1)}, {"b", day(5)}, {"c", day(5)}}, {"a"}},
        {"an unreadable date is oldest", {{"x", unreadable}, {"a", day(2)}}, {"x"}},
        {"every date unreadable", {{"x", unreadable}, {"y", unreadable}}, {}},
    };
    // Worked case: in "Monday, Wednesday, Tuesday" the newest is day 4, so mon (2) and tue (3) go,
    // listed in input order. Anything tied with the newest stays. When all dates are equal or all
    // unreadable, nothing is older than the newest and the list is empty.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PackageCleanup::packagesToTrash(c.imported), c.trashed);
    }
}

class PackageCleanupTest : public DriverTest {
protected:
    // A package of phone AB12 dated `d`, recorded in the phone's import record.
    QString recorded(const QString &stamp, int d, bool full, std::optional<qint64> recordedSize = std::nullopt)
    {
        // The package's content is the four bytes "1234", which is why the recorded size defaults
        // to 4.
        const QString file = package(QStringLiteral("AB12"), stamp, "1234");
        QFile handle(file);
        EXPECT_TRUE(handle.open(QIODevice::ReadWrite));
        // The modification time is the date the cleanup compares, so each package gets the day it
        // stands for.
        handle.setFileTime(day(d), QFileDevice::FileModificationTime);
        // Passing a size other than 4, such as 99, makes the record disagree with the file on
        // disk.
        QJsonObject entry{{QStringLiteral("full"), full}, {QStringLiteral("size"), recordedSize.value_or(4)}};
        // Entries are keyed by bare file name, not full path, matching how the record names
        // packages.
        m_imported.insert(QFileInfo(file).fileName(), entry);
        return file;
    }
    void writeRecord()
    {
        writeFile(m_data + QStringLiteral("/library/AB12/library.json"),
                  QJsonDocument(QJsonObject{{QStringLiteral("imported"), m_imported}}).toJson());
    }
    // Collects every recorded() entry until writeRecord serialises them as the "imported" object.
    QJsonObject m_imported;
};

TEST_F(PackageCleanupTest, OnlyOlderPackagesImportedCompletelyAndUnchangedGoToTheTrash)
{
    // Wednesday (day 4) is the newest. Monday and Tuesday are older, full and unchanged, so they
    // go. The day-1 partial package (full false) and the changed one (size 99 against 4 bytes) are
    // older too, but they must stay.
    const QString monday = recorded(QStringLiteral("20260302-100000"), 2, true);
    const QString wednesday = recorded(QStringLiteral("20260304-100000"), 4, true);
    const QString tuesday = recorded(QStringLiteral("20260303-100000"), 3, true);
    const QString partial = recorded(QStringLiteral("20260301-100000"), 1, false);
    const QString changed = recorded(QStringLiteral("20260301-110000"), 1, true, 99);
    writeRecord();

    await(m_runner->trashImportedPackages(QStringLiteral("AB12"), {monday, wednesday, tuesday, partial, changed}));

    EXPECT_FALSE(QFile::exists(monday));
    EXPECT_FALSE(QFile::exists(tuesday));
    for (const QString &kept : {wednesday, partial, changed})
        EXPECT_TRUE(QFile::exists(kept)) << kept.toStdString();
    // The trashed package appears under its own name in the user's Trash files folder below the
    // generic data location.
    EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files/") + QFileInfo(monday).fileName()));
    // Exactly one line per trashed package, Monday before Tuesday.
    EXPECT_EQ(logLines(), (QStringList{QStringLiteral("Altes Paket in den Papierkorb gelegt: ") + QFileInfo(monday).fileName(),
                                       QStringLiteral("Altes Paket in den Papierkorb gelegt: ") + QFileInfo(tuesday).fileName()}));
}

TEST_F(PackageCleanupTest, WithoutAReadableRecordNothingHappens)
{
    const QString older = recorded(QStringLiteral("20260302-100000"), 2, true);
    const QString newer = recorded(QStringLiteral("20260304-100000"), 4, true);
    // Four bad records: none at all (the empty array means no file is written), a JSON array,
    // "imported" as an array, and malformed JSON. Each must leave the files and the log untouched.
    for (const QByteArray &record : {QByteArray(), QByteArray("[1,2]"), QByteArray("{\"imported\":[]}"), QByteArray("{kaputt")}) {
        SCOPED_TRACE(record.toStdString());
        // Removing first makes each round start without the previous round's record.
        QFile::remove(m_data + QStringLiteral("/library/AB12/library.json"));
        if (!record.isEmpty())
            writeFile(m_data + QStringLiteral("/library/AB12/library.json"), record);
        await(m_runner->trashImportedPackages(QStringLiteral("AB12"), {older, newer}));
        EXPECT_TRUE(QFile::exists(older));
        EXPECT_TRUE(m_runner->log().isEmpty());
    }
}

TEST_F(PackageCleanupTest, APackageTheTrashRefusesStaysAndTheLogSaysSoWithoutTheWindowWaiting)
{
    const QString older = recorded(QStringLiteral("20260302-100000"), 2, true);
    const QString newer = recorded(QStringLiteral("20260304-100000"), 4, true);
    writeRecord();
    // Each error in noteCreationErrors is applied by FailingTrashNotes while it is in scope, so
    // every round sees the Trash refuse the move in a different way.
    for (const int error : noteCreationErrors) {
        SCOPED_TRACE(error);
        // Counting lines first means only this round's lines are compared below.
        const qsizetype before = logLines().size();
        const FailingTrashNotes failing(error);
        await(m_runner->trashImportedPackages(QStringLiteral("AB12"), {older, newer}));

        // The fake counts tries and notes whether any came from the main thread. This proves the
        // move was attempted, and attempted off the main thread.
        EXPECT_GT(FailingTrashNotes::tries(), 0);
        EXPECT_FALSE(FailingTrashNotes::triedOnMainThread()) << "the move to the Trash must run on the pool";
        // The refused package keeps its original content "1234".
        EXPECT_EQ(readFile(older), QByteArray("1234"));
        EXPECT_EQ(logLines().mid(before),
                  QStringList{QStringLiteral("Altes Paket konnte nicht in den Papierkorb: ") + QFileInfo(older).fileName()});
    }
}

TEST_F(PackageCleanupTest, TheRecordingsStageTidiesEachPhoneAfterTheManifestIsWritten)
{
    const QString older = recorded(QStringLiteral("20260302-100000"), 2, true);
    const QString newer = recorded(QStringLiteral("20260304-100000"), 4, true);
    writeRecord();
    // A full run on a collection of both packages; the older one must be trashed as part of it.
    runToEnd(TrainingSource::collection(QStringLiteral("Ilse"), {older, newer}));

    EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
    EXPECT_FALSE(QFile::exists(older));
    EXPECT_TRUE(QFile::exists(newer));
    const QStringList lines = logLines();
    // The cleanup line must come directly after the manifest import line, so tidying happens only
    // once the manifest is written.
    EXPECT_EQ(lines.indexOf(QStringLiteral("Altes Paket in den Papierkorb gelegt: ") + QFileInfo(older).fileName()),
              lines.indexOf(QStringLiteral("importiert: manifest-AB12.jsonl")) + 1);
}

} // namespace
} // namespace HalvoraTest
