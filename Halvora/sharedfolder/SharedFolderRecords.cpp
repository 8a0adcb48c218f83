/*
 * Sorts package files by modification date and provides the small value helpers of the
 * shared-folder records: the statistics summary text and the merging of statistics, the string
 * form of arrival-note kinds, and a person's id. Both public sorts use one index-tiebroken sort
 * that keeps equal dates in input order.
 */
#include "SharedFolderRecords.h"

#include "platform/FileServices.h"
#include "sharedfolder/SharedFolderFiles.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Halvora {

namespace {

enum class Order { newestFirst, oldestFirst };

// Each date is read as a number once, not compared as a date at every step of the sort:
// a scan sorts tens of thousands of packages.
void sortByDate(QList<MireldbFile> &files, Order order)
{
    struct Place {
        // The smallest qint64 puts undated files last when sorting newest first and first when
        // sorting oldest first.
        qint64 msecs; // a missing date: before every real one
        qsizetype index;
    };
    std::vector<Place> places;
    places.reserve(size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const std::optional<QDateTime> &date = files.at(i).modifiedAt;
        places.push_back({date ? date->toMSecsSinceEpoch() : std::numeric_limits<qint64>::min(), i});
    }
    std::sort(places.begin(), places.end(), [order](const Place &a, const Place &b) {
        if (a.msecs != b.msecs)
            return order == Order::newestFirst ? a.msecs > b.msecs : a.msecs < b.msecs;
        // Breaking ties by the original index makes the result stable in either direction without
        // std::stable_sort.
        return a.index < b.index;
    });
    QList<MireldbFile> sorted;
    sorted.reserve(files.size());
    // Entries are moved out of `files`, which is then replaced as a whole, so no moved-from entry
    // stays behind.
    for (const Place &place : places)
        sorted.append(std::move(files[place.index]));
    files = std::move(sorted);
}

} // namespace

void sortNewestFirst(QList<MireldbFile> &files)
{
    sortByDate(files, Order::newestFirst);
}

void sortOldestFirst(QList<MireldbFile> &files)
{
    sortByDate(files, Order::oldestFirst);
}

QString PackageStats::summary() const
{
    // Sentences and words are always shown, even at zero; the other counts only when above zero.
    // Sentences 1, words 5, deleted 2 give "1 Satz · 5 Wörter · 2 gelöscht".
    QStringList parts{
        QString::number(sentences) + (sentences == 1 ? QStringLiteral(" Satz") : QStringLiteral(" Sätze")),
        QString::number(words) + (words == 1 ? QStringLiteral(" Wort") : QStringLiteral(" Wörter")),
    };
    if (testItems > 0)
        parts.append(QString::number(testItems) + QStringLiteral(" Prüfliste"));
    if (deleted > 0)
        parts.append(QString::number(deleted) + QStringLiteral(" gelöscht"));
    return parts.join(QStringLiteral(" \u00B7 "));
}

PackageStats PackageStats::merged(const PackageStats &a, const PackageStats &b)
{
    PackageStats sum;
    sum.sentences = a.sentences + b.sentences;
    sum.words = a.words + b.words;
    sum.testItems = a.testItems + b.testItems;
    sum.deleted = a.deleted + b.deleted;
    // Keeps the smaller memory when both sides know it, else the known one; for the model, a's
    // wins whenever it has one.
    if (a.deviceMemoryGB && b.deviceMemoryGB)
        sum.deviceMemoryGB = std::min(*a.deviceMemoryGB, *b.deviceMemoryGB);
    else
        sum.deviceMemoryGB = a.deviceMemoryGB ? a.deviceMemoryGB : b.deviceMemoryGB;
    sum.deviceModel = a.deviceModel ? a.deviceModel : b.deviceModel;
    return sum;
}

QString ArrivalNote::toString(Kind kind)
{
    switch (kind) {
    case Kind::elsewhere:
        return QStringLiteral("elsewhere");
    case Kind::newDevice:
        return QStringLiteral("newDevice");
    }
    return {};
}

std::optional<ArrivalNote::Kind> ArrivalNote::fromString(const QString &raw)
{
    // Unknown text gives nullopt. Every kind round-trips through toString.
    for (const Kind kind : {Kind::elsewhere, Kind::newDevice}) {
        if (toString(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString KnownPerson::id() const
{
    // The lower-cased name lets ids match whatever the case of the name, and the standardized
    // folder makes different spellings of one path agree.
    return name.toLower() + QLatin1Char('|') + Files::standardizedPath(folder);
}

} // namespace Halvora
