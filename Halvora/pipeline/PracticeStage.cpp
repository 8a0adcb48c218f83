// The practice stage: the hard words, the recordings to make again, practice sentences.
#include "PipelineRunner.h"

#include "pipeline/StageCommands.h"

#include "records/ModelFolders.h"
#include "records/SentenceCorpus.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace Halvora {

QStringList PipelineRunner::hardWordList(const QList<HardWord> &words)
{
    QStringList list;
    list.reserve(words.size());
    for (const HardWord &word : words)
        list.append(word.word);
    return list;
}

QStringList PipelineRunner::readOwnTexts(const QString &manifestPath)
{
    QFile file(manifestPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    QSet<QString> seen;
    const QString contents = QString::fromUtf8(file.readAll());
    for (const QStringView line : QStringView(contents).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8());
        if (!document.isObject())
            continue;
        const QJsonObject entry = document.object();
        const QJsonValue text = entry.value(QLatin1String("text"));
        if (!text.isString() || entry.value(QLatin1String("category")) == QJsonValue(QStringLiteral("testSet")))
            continue;
        const QString sentence = text.toString();
        if (sentence.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() < 3 || seen.contains(sentence))
            continue;
        seen.insert(sentence);
        texts.append(sentence);
    }
    return texts;
}

QList<ReviewSentence> PipelineRunner::makeReviewSentences(const QList<PracticeSentence> &sentences)
{
    QList<ReviewSentence> review;
    review.reserve(sentences.size());
    for (const PracticeSentence &sentence : sentences)
        review.append({QUuid::createUuid(), sentence.text, sentence.word, true});
    return review;
}

QCoro::Task<PipelineRunner::StageEnd> PipelineRunner::practiceStage(RunContext &run)
{
    if (endIfCancelled(run))
        co_return StageEnd::ended;
    set(&PipelineState::currentStage, PipelineStage::practice);
    appendLog(QStringLiteral("\n— Übungssätze für schwierige Wörter —"));
    if (!m_state.hardWords.isEmpty())
        appendLog(QStringLiteral("Schwierige Wörter: ") + hardWordList(m_state.hardWords).join(QStringLiteral(", ")));
    else
        appendLog(QStringLiteral("Keine auffällig schwierigen Wörter gefunden."));
    const QString source = QStringLiteral("Satzsammlung");
    set(&PipelineState::practiceSource, source);
    set(&PipelineState::retryTexts, {});

    const QString checkScript = scriptPath(QStringLiteral("check_recordings"));
    if (QFileInfo(checkScript).isFile()) {
        appendLog(QStringLiteral("Prüfe die Modellsatz-Aufnahmen …"));
        // Its exit code says nothing the lines don't.
        co_await runChild(Child::recordingCheck, run.trainingPython,
                          StageCommands::recordingCheck(checkScript, run.manifestPath(), run.modelFolder()));
        if (endIfCancelled(run))
            co_return StageEnd::ended;
        if (!m_state.retryTexts.isEmpty())
            appendLog(QString::number(m_state.retryTexts.size()) + QStringLiteral(" Modellsätze zum erneuten Sprechen vorgemerkt."));
        else
            appendLog(QStringLiteral("Alle Modellsätze werden gut erkannt."));
    }

    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(run.modelName);
    const QString person = split ? split->name : run.modelName;
    // Reading the manifest and the sentence bank takes a while: off the main thread.
    QFuture<QList<PracticeSentence>> proposals =
        QtConcurrent::run([manifest = run.manifestPath(), person, hardWords = m_state.hardWords, retries = m_state.retryTexts.size()] {
            return SentenceCorpus::buildPracticeSentences(hardWords, readOwnTexts(manifest),
                                                          SentenceCorpus::loadSentSentences(person), retries);
        });
    const QList<PracticeSentence> sentences = co_await proposals;
    set(&PipelineState::reviewSentences, makeReviewSentences(sentences));
    appendLog(QString::number(m_state.reviewSentences.size()) + QStringLiteral(" Übungssätze zusammengestellt (") + source
              + QStringLiteral(")."));
    co_return StageEnd::next;
}

} // namespace Halvora
