/*
 * Builds a practice file for a finished model and writes it into the person's folder in the shared
 * folder. publish checks its inputs first: without a model name it returns an empty Outcome, and a
 * shared folder inside a Mac folder or an unsafe model name returns a PipelineError. It then
 * filters the review list with selectedSentences, finds or creates the person's folder, and writes
 * the encoded file atomically. Only after that write succeeds are the sent sentences recorded in
 * the sentence corpus.
 */
#include "PracticePublishing.h"

#include "ItemNames.h"
#include "platform/FileServices.h"
#include "records/ModelFolders.h"
#include "records/SentenceCorpus.h"
#include "records/TextCompare.h"
#include "sharedfolder/SharedFolderPaths.h"

#include <QFileInfo>

namespace Halvora::PracticePublishing {

namespace {

// The person's folder when it exists already; nothing is created.
std::optional<QString> existingPersonFolder(const QString &sharedFolder, const QString &person)
{
    // The exact match on the sanitized name is tried across all folders before the
    // case-insensitive pass, so with both "Anna" and "anna" present, "Anna" wins for the name
    // Anna.
    const QString name = ModelFolders::sanitizedName(person);
    for (const QString &folder : ModelFolders::personFolders(sharedFolder)) {
        if (QFileInfo(folder).fileName() == name)
            return folder;
    }
    for (const QString &folder : ModelFolders::personFolders(sharedFolder)) {
        if (equalIgnoringCase(QFileInfo(folder).fileName(), name))
            return folder;
    }
    return std::nullopt;
}

// An Outcome with written false, carrying the given code and text.
Outcome failure(int code, const QString &description)
{
    return Outcome{false, PipelineError{code, description}};
}

} // namespace

QString insideMacFolderText(const QString &innerPath, const QString &macFolderName)
{
    return QStringLiteral("Übungssätze nicht abgelegt: Der Zielordner „%1“ liegt innerhalb des Mac-Ordners. "
                          "Bitte den Mac-Ordner „%2“ wählen.")
        .arg(innerPath, macFolderName);
}

QList<PracticeSentence> selectedSentences(const QList<Choice> &review)
{
    QList<PracticeSentence> sentences;
    for (const Choice &choice : review) {
        if (!choice.include)
            continue;
        // Included entries are trimmed, and a text of only spaces is then dropped.
        const QString text = choice.text.trimmed();
        if (!text.isEmpty())
            sentences.append(PracticeSentence{text, choice.word});
    }
    return sentences;
}

Outcome publish(const QString &sharedFolder, const Request &request)
{
    // Written false and no error: the caller sees neither a success nor a failure.
    if (!request.modelName)
        return {};
    const QString &modelName = *request.modelName;
    if (const auto finding = SharedFolder::enclosingMacFolder(sharedFolder)) {
        return failure(PipelineError::insideMacFolder,
                       insideMacFolderText(finding->subPath, QFileInfo(finding->macFolder).fileName()));
    }
    // Checked before any folder is looked up or created, so an unsafe name touches nothing on
    // disk.
    if (!ItemNames::isSafeName(modelName))
        return failure(PipelineError::fileError,
                       QStringLiteral("Übungssätze nicht abgelegt: ") + ItemNames::unsafeNameText(modelName));

    const QList<PracticeSentence> sentences = selectedSentences(request.review);
    const QString person = ItemNames::personOfModel(modelName);
    const QString fileName = PracticeFile::fileName(modelName);
    const bool nothingToSend = sentences.isEmpty() && request.hardWords.isEmpty() && request.retryTexts.isEmpty();

    std::optional<QString> personFolder;
    // With nothing to send, no folder is created, because existingPersonFolder only finds folders
    // that are already there.
    if (nothingToSend) {
        // Only an earlier file of this model needs replacing; none means nothing to do.
        personFolder = existingPersonFolder(sharedFolder, person);
        if (!personFolder || !Files::itemExists(*personFolder + QLatin1Char('/') + fileName))
            return {};
    } else {
        QString error;
        // Creates the person's folder when needed; on failure its message becomes the error text.
        personFolder = ModelFolders::personModelFolder(sharedFolder, person, &error);
        if (!personFolder)
            return failure(PipelineError::fileError, error);
    }

    PracticeFile file;
    file.version = 1;
    file.model = modelName;
    file.createdAt = request.now;
    file.source = request.source.value_or(QStringLiteral("Vorlagen"));
    file.hardWords = request.hardWords;
    file.sentences = sentences;
    // retry is set only when there are retry texts; otherwise the file keeps its default for that
    // field.
    if (!request.retryTexts.isEmpty())
        file.retry = request.retryTexts;

    // The model name was checked above, so the file name is one plain component.
    const QString target = *personFolder + QLatin1Char('/') + fileName;
    QString error;
    if (!Files::writeFileAtomically(target, file.encoded(), &error))
        return failure(PipelineError::fileError, error);

    QStringList texts;
    for (const PracticeSentence &sentence : sentences)
        texts.append(sentence.text);
    // Runs only after a successful write, so sentences from a failed write are never marked as
    // sent; with nothing to send, texts is empty.
    SentenceCorpus::recordSentSentences(texts, person);
    return Outcome{true, std::nullopt};
}

} // namespace Halvora::PracticePublishing
