// The practice stage: the hard words, the recordings to make again, practice sentences.
#include "PracticeStage.h"

#include "pipeline/StageCommands.h"
#include "platform/FileServices.h"

#include "records/ModelFolders.h"
#include "records/SentenceCorpus.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace Halvora {

namespace PracticeStage {

// The words of the hard-word records, in order, which the stage joins with commas for its log
// line.
QStringList hardWordList(const QList<HardWord> &words)
{
    QStringList list;
    list.reserve(words.size());
    for (const HardWord &word : words)
        list.append(word.word);
    return list;
}

QStringList readOwnTexts(const QString &manifestPath)
{
    // A missing or unreadable file gives an empty list, not an error.
    const std::optional<QByteArray> bytes = Files::readRegularFile(manifestPath);
    if (!bytes)
        return {};
    QStringList texts;
    QSet<QString> seen;
    const QString contents = QString::fromUtf8(*bytes);
    // Each nonempty line is parsed as its own JSON document; lines that are not JSON objects are
    // skipped.
    for (const QStringView line : QStringView(contents).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        if (!document.isObject())
            continue;
        const QJsonObject entry = document.object();
        const QJsonValue text = entry.value(QLatin1String("text"));
        // Lines whose text is missing or not a string are skipped, and so are lines with category
        // "testSet".
        if (!text.isString() || entry.value(QLatin1String("category")) == QJsonValue(QStringLiteral("testSet")))
            continue;
        const QString sentence = text.toString();
        // Words are counted by splitting on single spaces: "Guten Morgen" (2) is dropped and
        // "Guten Morgen allerseits" (3) is kept; a repeat of an earlier text is dropped, so the
        // first line's order stands.
        if (sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() < 3 || seen.contains(sentence))
            continue;
        seen.insert(sentence);
        texts.append(sentence);
    }
    return texts;
}

QList<ReviewSentence> makeReviewSentences(const QList<PracticeSentence> &sentences)
{
    QList<ReviewSentence> review;
    review.reserve(sentences.size());
    for (const PracticeSentence &sentence : sentences)
        review.append({QUuid::createUuid(), sentence.text, sentence.word, true});
    return review;
}

} // namespace PracticeStage

QCoro::Task<StageEnd> practiceStage(PracticeHost &host, RunContext &run)
{
    using namespace PracticeStage;
    using Child = StageHost::Child;
    // A stop before the stage begins ends it before the stage is shown.
    if (host.endIfCancelled(run))
        co_return StageEnd::ended;
    host.showStage(PipelineStage::practice);
    host.appendLog(QStringLiteral("\n— Übungssätze für schwierige Wörter —"));
    if (!host.state().hardWords.isEmpty())
        host.appendLog(QStringLiteral("Schwierige Wörter: ")
                       + hardWordList(host.state().hardWords).join(QStringLiteral(", ")));
    else
        host.appendLog(QStringLiteral("Keine auffällig schwierigen Wörter gefunden."));
    const QString source = QStringLiteral("Satzsammlung");
    host.beginPracticeProposal(source);

    const QString checkScript = host.scriptPath(QStringLiteral("check_recordings"));
    if (QFileInfo(checkScript).isFile()) {
        host.appendLog(QStringLiteral("Prüfe die Modellsatz-Aufnahmen …"));
        // Its exit code says nothing the lines don't.
        co_await host.runChild(Child::recordingCheck, run.trainingPython,
                               StageCommands::recordingCheck(checkScript, run.manifestPath(), run.modelFolder()));
        // A stop during the check ends the stage before any proposal is built.
        if (host.endIfCancelled(run))
            co_return StageEnd::ended;
        if (!host.state().retryTexts.isEmpty())
            host.appendLog(QString::number(host.state().retryTexts.size())
                           + QStringLiteral(" Modellsätze zum erneuten Sprechen vorgemerkt."));
        else
            host.appendLog(QStringLiteral("Alle Modellsätze werden gut erkannt."));
    }

    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(run.modelName);
    // When the name does not split into a name and a version, the whole model name serves as the
    // person.
    const QString person = split ? split->name : run.modelName;
    // Reading the manifest and the sentence bank takes a while: off the main thread.
    QFuture<QList<PracticeSentence>> proposals =
        QtConcurrent::run([manifest = run.manifestPath(), person, hardWords = host.state().hardWords,
                           retries = host.state().retryTexts.size()] {
            return SentenceCorpus::buildPracticeSentences(hardWords, readOwnTexts(manifest),
                                                          SentenceCorpus::loadSentSentences(person), retries);
        });
    const QList<PracticeSentence> sentences = co_await proposals;
    host.showPracticeProposal(makeReviewSentences(sentences));
    // The logged count comes from state().reviewSentences, not from sentences.
    host.appendLog(QString::number(host.state().reviewSentences.size()) + QStringLiteral(" Übungssätze zusammengestellt (")
                   + source + QStringLiteral(")."));
    // Once the proposal is shown, the stage always moves on, even when no sentences were found.
    co_return StageEnd::next;
}

} // namespace Halvora
