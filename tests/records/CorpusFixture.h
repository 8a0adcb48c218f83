#pragma once

#include "records/SentenceCorpus.h"

#include "TestSupport.h"

#include <memory>

namespace HalvoraTest {

// A small bank where "Hund" stands at the start, in the middle and at the end, with and
// without commas, and several sentences share their opening.
inline const QByteArray smallBank =
    "Der Hund bellt laut.\n"
    "Der Hund schläft im Korb.\n"
    "Der Hund frisst gern Käse.\n"
    "Der Hund, der dort läuft, gehört uns.\n"
    "Unser Hund, ein Dackel, ist alt.\n"
    "Hund!\n"
    "Ich sehe einen Hund.\n"
    "Wo ist der Hund?\n"
    "Morgen gehe ich mit dem Hund spazieren.\n"
    "Am Abend bellt der Hund, wenn es klingelt.\n"
    "Hunde sind treue Tiere.\n"
    "Die Katze schläft.\n"
    "Die Katze, die miaut, hat Hunger.\n"
    "Heute scheint die Sonne.\n"
    "Heute regnet es, also bleiben wir drinnen.\n"
    "Im Garten blühen Rosen.\n"
    "Wir essen Suppe.\n"
    "Die Straße ist nass, weil es regnet.\n"
    "Mein Bruder wohnt in Köln.\n"
    "Der Zug kommt gleich.\n"
    "Im Winter schneit es oft.\n"
    "Schön, dass du da bist.\n"
    "Das Wetter ist schön.\n"
    "Hund und Katze spielen zusammen.\n"
    "Der Hund wartet, bis alle da sind.\n";

// Each test gets its own corpus, loaded from a bank file that MIREL_CORPUS names.
class CorpusTest : public TempDirTest {
protected:
    void TearDown() override { qunsetenv("MIREL_CORPUS"); }

    std::unique_ptr<Halvora::SentenceCorpus> corpusFrom(const QByteArray &bank,
                                                        const QString &name = QStringLiteral("bank.txt"))
    {
        writeFile(path(name), bank);
        qputenv("MIREL_CORPUS", path(name).toUtf8());
        auto corpus = std::make_unique<Halvora::SentenceCorpus>();
        corpus->loadIfNeeded();
        return corpus;
    }
};

} // namespace HalvoraTest
