/*
 * Keeps, per person, the practice sentences already sent, in one JSON file that maps lowercased
 * names to lists of sentences. readMap tells a missing file from one that exists but can't be read
 * or decoded. load treats both as empty. record moves only the unreadable one aside before writing
 * a fresh map. Then it merges the new sentences into the person's list and rewrites the whole
 * file.
 */
#include "SentSentences.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Halvora {

namespace {

enum class ReadState { missing, unreadable, read };

struct ReadResult {
    ReadState state = ReadState::missing;
    SentSentences::Map map;
};

// Missing means nothing at the path. Unreadable covers both a failed read and content that decode
// rejects, such as a name mapped to something other than an array.
ReadResult readMap(const QString &path)
{
    if (!Files::itemExists(path))
        return {ReadState::missing, {}};
    const std::optional<QByteArray> contents = Files::readRegularFile(path);
    if (!contents)
        return {ReadState::unreadable, {}};
    const std::optional<SentSentences::Map> map = SentSentences::decode(*contents);
    if (!map)
        return {ReadState::unreadable, {}};
    return {ReadState::read, *map};
}

} // namespace

QString SentSentences::defaultPath()
{
    return dataFolderPath() + QStringLiteral("/sent-sentences.json");
}

std::optional<SentSentences::Map> SentSentences::decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    Map map;
    const QJsonObject object = document.object();
    // One bad value anywhere rejects the whole file rather than dropping just that person's entry.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        QStringList texts;
        for (const QJsonValue &text : it.value().toArray()) {
            if (!text.isString())
                return std::nullopt;
            texts.append(text.toString());
        }
        map.insert(it.key(), texts);
    }
    return map;
}

QByteArray SentSentences::encode(const Map &map)
{
    QJsonObject object;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        object.insert(it.key(), QJsonArray::fromStringList(it.value()));
    // QJsonObject orders its keys, so the same map encodes to the same bytes whatever order the
    // QHash iterates in.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void SentSentences::record(const QString &path, const QStringList &sentences, const QString &person)
{
    if (sentences.isEmpty())
        return;

    ReadResult current = readMap(path);
    if (current.state == ReadState::unreadable) {
        // Rewriting it with only this person's list would lose everyone else's.
        if (Files::moveAsideUnreadable(path).isEmpty())
            return;
    }

    const QString key = person.toLower();
    // Stored spellings are kept as they are; only the comparison ignores case, so "Das Haus." is
    // not added beside "das haus.".
    QStringList existing = current.map.value(key);
    QSet<QString> seen;
    for (const QString &text : std::as_const(existing))
        seen.insert(text.toLower());
    for (const QString &sentence : sentences) {
        if (!seen.contains(sentence.toLower()))
            existing.append(sentence);
    }
    current.map.insert(key, existing);
    Files::writeFileAtomically(path, encode(current.map));
}

QSet<QString> SentSentences::load(const QString &path, const QString &person)
{
    QSet<QString> sent;
    const ReadResult current = readMap(path);
    for (const QString &text : current.map.value(person.toLower()))
        sent.insert(text.toLower());
    return sent;
}

} // namespace Halvora
