#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// "sent-sentences.json": per person (name lowercased), every practice sentence already
// sent, so that no later practice file proposes it again.
class SentSentences {
public:
    using Map = QHash<QString, QStringList>;

    // "sent-sentences.json" in the data folder.
    static QString defaultPath();

    // Appends the sentences not yet listed for the person (ignoring letter case) and
    // rewrites the file atomically. An empty list leaves the file untouched. A file that
    // exists but can't be read is moved aside first, so other persons' lists survive.
    static void record(const QString &path, const QStringList &sentences, const QString &person);
    // The person's sentences, lowercased; empty when the file is missing or unreadable.
    static QSet<QString> load(const QString &path, const QString &person);

    // The file's map; none when it can't be read or is not an object of string lists.
    static std::optional<Map> decode(const QByteArray &data);
    static QByteArray encode(const Map &map);
};

} // namespace Halvora
