// What a finished run shows: the placement block of the simple result screen in its
// faces, the expert page's training section through a run, its result panel with the
// comparison and the practice sentences, the upload states, and the saved models.
#include "ScreenFixture.h"
#include "ScreenPages.h"
#include "ScreenRegistry.h"

#include "environment/NetworkMonitor.h"
#include "mainwindow/HardWordsList.h"
#include "mainwindow/ResultPanel.h"
#include "mainwindow/ResultPlacementBlock.h"
#include "mainwindow/SavedModelsList.h"
#include "mainwindow/TrainingCard.h"
#include "mainwindow/TrainingSection.h"
#include "pipeline/PipelineRunner.h"
#include "records/ModelFolders.h"
#include "widgets/DisclosureGroup.h"
#include "PipelineRunnerProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace Halvora;

namespace Screenshots {

namespace {

// modelName is built from the raw name, while finishRun and fillResult sanitize the name first.
// The two forms only agree when sanitizing leaves the name unchanged.
const QString wilhelmine = QStringLiteral("Wilhelmine-Augusta");
const QString modelName = wilhelmine + QStringLiteral("-V12");

// The run of the person's twelfth model ended.
void finishRun(PipelineRunner &pipeline, const QString &personName = wilhelmine)
{
    // The name is sanitized so that the folder and the model name match what ModelFolders
    // produces. With the default name, the result is the sanitized name followed by -V12.
    const QString model = ModelFolders::sanitizedName(personName) + QStringLiteral("-V12");
    // The probe writes PipelineState fields directly, so the page sees a finished run without any
    // run taking place. This folder is built from the static userHome, not from the fixture's
    // home.
    PipelineRunnerProbe::set(pipeline, &PipelineState::finishedFolder,
                             ScreenFixture::userHome() + QStringLiteral("/Library/Application Support/Talvo_Trainer/work/") +
                                 model + QStringLiteral("/model"));
    PipelineRunnerProbe::set(pipeline, &PipelineState::finishedModelName, model);
}

QString macFolder(ScreenFixture &fixture)
{
    // This path is shared by the placement, result, saved-models and section pages, so they all
    // refer to the same folder under the fixture's home.
    return fixture.home() + QStringLiteral("/Talvo-Wilhelmine");
}

// The placement block as the result screen holds it.
ScreenPage placementPage(ScreenFixture &fixture, bool hasMacFolder, bool backup)
{
    // target stays empty unless hasMacFolder is set, and the block then gets no trained-model
    // folder from its action. The lambda captures target by value, so it stays valid after this
    // function returns.
    ResultPlacementBlock::Actions actions;
    std::optional<QString> target;
    if (hasMacFolder)
        target = macFolder(fixture);
    actions.trainedModelFolder = [target] { return target; };
    auto *block = new ResultPlacementBlock(&fixture.pipeline(), &fixture.modelCopies(), &fixture.network(), actions);
    // The inputs are the folder's display name (or a dash when there is no folder), the
    // unsanitized model name, and the backup flag.
    block->setInputs({hasMacFolder ? QStringLiteral("Talvo-Wilhelmine") : QStringLiteral("–"), modelName, backup});
    return {windowPage(nullptr, {block}), {}};
}

// A run that found hard words, proposed sentences and beat its predecessor on words.
void fillResult(PipelineRunner &pipeline, const QString &personName = wilhelmine)
{
    // This starts from the same finished state as finishRun and then adds error rates, a
    // comparison, hard words and review sentences.
    finishRun(pipeline, personName);
    const QString name = ModelFolders::sanitizedName(personName);
    PipelineRunnerProbe::set(pipeline, &PipelineState::finalErrorRate, 7.43);
    PipelineRunnerProbe::set(pipeline, &PipelineState::testWordsErrorRate, 8.5);
    PipelineRunnerProbe::set(pipeline, &PipelineState::testSentencesErrorRate, 6.25);
    // The comparison is V11 against V12 over a count of 120. On the first score the value goes
    // from 12.0 to 8.5, the same as testWordsErrorRate. The second score rises from 9.1 to 9.8,
    // and the third has no new value, so a missing score is shown too.
    ModelComparison comparison;
    comparison.oldName = name + QStringLiteral("-V11");
    comparison.newName = name + QStringLiteral("-V12");
    comparison.count = 120;
    comparison.oldScores = {12.0, 9.1, 10.4};
    comparison.newScores = {8.5, 9.8, std::nullopt};
    // There are three items: in one only the second text equals the first, in one only the third
    // does, and in one all three are the same. The two flags are reversed between the first two
    // items.
    comparison.items = {
        {QStringLiteral("Bitte die Quittung aufheben"), QStringLiteral("Bitte die Quittung aufheben"),
         QStringLiteral("Bitte die Kittung aufheben"), false, true},
        {QStringLiteral("Rhabarberkuchen mit Sahne"), QStringLiteral("Rabarba Kuchen mit Sahne"),
         QStringLiteral("Rhabarberkuchen mit Sahne"), true, false},
        {QStringLiteral("Guten Morgen"), QStringLiteral("Guten Morgen"), QStringLiteral("Guten Morgen"), true, true},
    };
    PipelineRunnerProbe::set(pipeline, &PipelineState::comparison, comparison);
    PipelineRunnerProbe::set(pipeline, &PipelineState::plateauHint, QStringLiteral("Die letzten drei Modelle sind kaum noch besser geworden – mehr Aufnahmen "
                                           "helfen jetzt mehr als ein weiteres Training."));
    // Only the word field is set, and every other HardWord field keeps its default.
    QList<HardWord> words;
    for (const char *word : {"Quittung", "Rhabarber", "Eichhörnchen"}) {
        HardWord hard;
        hard.word = QString::fromUtf8(word);
        words.append(hard);
    }
    PipelineRunnerProbe::set(pipeline, &PipelineState::hardWords, words);
    // Each sentence gets a fresh UUID. The last one has an empty word, and the flags are mixed, so
    // both flag values appear in the list.
    PipelineRunnerProbe::set(pipeline, &PipelineState::reviewSentences, {
        {QUuid::createUuid(), QStringLiteral("Die Quittung liegt auf dem Küchentisch."), QStringLiteral("Quittung"), true},
        {QUuid::createUuid(), QStringLiteral("Im Garten wächst der Rhabarber."), QStringLiteral("Rhabarber"), false},
        {QUuid::createUuid(), QStringLiteral("Ein Eichhörnchen springt über den Zaun und verschwindet im Wald."),
         QStringLiteral("Eichhörnchen"), true},
        {QUuid::createUuid(), QStringLiteral("Heute regnet es den ganzen Tag."), QString(), true},
    });
    PipelineRunnerProbe::set(pipeline, &PipelineState::practiceSource, QStringLiteral("Satzsammlung"));
}

// Passes the optional folder the same way placementPage does. openSentences opens or closes the
// review group inside the panel's practice part.
ScreenPage resultPage(ScreenFixture &fixture, bool hasMacFolder, bool openSentences)
{
    ResultPanel::Actions actions;
    std::optional<QString> target;
    if (hasMacFolder)
        target = macFolder(fixture);
    actions.trainedModelFolder = [target] { return target; };
    auto *panel = new ResultPanel(&fixture.pipeline(), &fixture.modelCopies(), &fixture.network(), actions);
    panel->practice()->reviewGroup()->setExpanded(openSentences);
    return {windowPage(nullptr, {panel}), {}};
}

void writeFile(const QString &path, const QByteArray &contents)
{
    // The parent folders are created first, because opening the file for writing does not create
    // them. If the file cannot be opened, nothing is written and nothing is reported.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
}

// The person's backups of V9 and V10, V10 in the Mac folder, and a trained but unconverted V11.
SavedModelsList *savedModels(ScreenFixture &fixture, const QString &personName)
{
    // Every file is created under the fixture's home, and the same data path is later given to the
    // list as its input.
    const QString data = fixture.home() + QStringLiteral("/data");
    // Folders and models carry the name as a file name may, cut to its room.
    const QString person = ModelFolders::sanitizedName(personName);
    // The backups go to data/Sicherung/<person>/<person>-V9 and -V10. Each gets every required
    // file with the single byte x as its content.
    for (const char *version : {"-V9", "-V10"}) {
        const QString folder = data + QStringLiteral("/Sicherung/") + person + QLatin1Char('/') + person +
                               QString::fromUtf8(version);
        for (const QString &file : ModelFolders::requiredFiles())
            writeFile(folder + QLatin1Char('/') + file, "x");
    }
    // V11 gets only model.safetensors and config.json in the work folder. This is the trained but
    // not yet converted model from the comment above.
    const QString unconverted = data + QStringLiteral("/work/") + person + QStringLiteral("-V11/model/");
    writeFile(unconverted + QStringLiteral("model.safetensors"), "w");
    writeFile(unconverted + QStringLiteral("config.json"), R"({"d_model": 768})");
    const QString mac = macFolder(fixture);
    // Only V10 is copied into the WhisperModelle folder under the Mac folder, with the full set of
    // required files.
    for (const QString &file : ModelFolders::requiredFiles())
        writeFile(mac + QStringLiteral("/WhisperModelle/") + person + QLatin1Char('/') + person + QStringLiteral("-V10/") +
                      file,
                  "x");

    auto *list = new SavedModelsList(&fixture.pipeline(), &fixture.modelCopies(), {});
    // The list receives the unsanitized person name, while the folders above use the sanitized
    // one. The Mac folder is passed for both of the last two inputs.
    list->setInputs({data, personName, mac, mac});
    // The list is pumped for events, at most 20 ms at a time, until it stops scanning, so the page
    // is only returned once the list is filled.
    while (list->isScanning())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return list;
}

// The expert page's training section with a small training card.
// `savedModelsOf` names the person whose saved models are listed below it.
ScreenPage sectionPage(ScreenFixture &fixture, const QStringList &problems, const QString &savedModelsOf = {})
{
    // The card shows modelName when no person is given. Otherwise it shows the given name followed
    // by -V12, unsanitized.
    auto *card = new TrainingCard(nullptr, {});
    card->setModelName(savedModelsOf.isEmpty() ? modelName : savedModelsOf + QStringLiteral("-V12"));
    TrainingSection::Parts parts;
    parts.trainingCard = card;
    // The saved-models part is only built, and its files only written, when a person is named.
    // Otherwise parts.savedModels keeps its default.
    if (!savedModelsOf.isEmpty())
        parts.savedModels = savedModels(fixture, savedModelsOf);
    TrainingSection::Actions actions;
    // The problems list is captured by value and returned unchanged each time the action is
    // called. The result folder is always the Mac folder, unlike placementPage and resultPage,
    // where it can be absent.
    actions.startProblems = [problems] { return problems; };
    const QString mac = macFolder(fixture);
    actions.result.trainedModelFolder = [mac] { return std::optional<QString>(mac); };
    auto *section = new TrainingSection(&fixture.pipeline(), &fixture.modelCopies(), &fixture.network(), parts, actions);
    return {windowPage(nullptr, {section}), {}};
}

} // namespace

void addResultScreens(ScreenRegistry &registry)
{
    // Every builder sets the pipeline state before building its page, so the widget is created
    // over the state it should show. This first case leaves exportedToSharedFolder unset, which is
    // all that separates it from placement-placed.
    registry.add({QStringLiteral("placement-not-placed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      return placementPage(fixture, true, true);
                  }});
    // This case has no folder, no backup, and a save error, shown on top of the finished run.
    registry.add({QStringLiteral("placement-no-folder-failed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::saveError, QStringLiteral(
                          "Der Ordner „Talvo-Wilhelmine“ liegt in einem Mac-Ordner – bitte den Mac-Ordner selbst "
                          "wählen, nicht einen Ordner darin."));
                      return placementPage(fixture, false, false);
                  }});
    registry.add({QStringLiteral("placement-placed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::exportedToSharedFolder, true);
                      return placementPage(fixture, true, true);
                  }});
    // The upload state is uploading(37, 148), and the slow flag is set together with a
    // disconnected network, so all three appear at once.
    registry.add({QStringLiteral("placement-uploading-slow-offline"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::exportedToSharedFolder, true);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::uploadState, ModelUploadState::uploading(37, 148));
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::uploadIsSlow, true);
                      fixture.network().applyReachability(QNetworkInformation::Reachability::Disconnected);
                      return placementPage(fixture, true, true);
                  }});
    // Unlike the cases around it, this one builds the page with the backup flag false.
    registry.add({QStringLiteral("placement-upload-failed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::exportedToSharedFolder, true);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::uploadState, ModelUploadState::failed(
                          QStringLiteral("Der Vorgang konnte nicht abgeschlossen werden. (NSURLErrorDomain -1009)")));
                      return placementPage(fixture, true, false);
                  }});
    // This is the only uploaded placement without a folder, so the uploaded state is shown without
    // one.
    registry.add({QStringLiteral("placement-uploaded"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::exportedToSharedFolder, true);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::uploadState, ModelUploadState::uploaded());
                      return placementPage(fixture, false, true);
                  }});

    registry.add({QStringLiteral("result-finished"), [](ScreenFixture &fixture) {
                      fillResult(fixture.pipeline());
                      return resultPage(fixture, true, true);
                  }});
    // This case is the same as result-finished, except that the name comes from
    // ScreenFixture::longName and passes through sanitizing in fillResult.
    registry.add({QStringLiteral("result-finished-longname"), [](ScreenFixture &fixture) {
                      fillResult(fixture.pipeline(), ScreenFixture::longName());
                      return resultPage(fixture, true, true);
                  }});
    // Only finishRun is used here, so no comparison, hard words or sentences are set. The page
    // shows just an error rate of 11.04 and the save error, with no folder.
    registry.add({QStringLiteral("result-no-folder-failed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::finalErrorRate, 11.04);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::saveError, 
                          QStringLiteral("Kopieren fehlgeschlagen: Auf dem Zielvolume ist nicht genug Platz."));
                      return resultPage(fixture, false, false);
                  }});
    // The full result is shown with the upload in progress and the review sentences closed.
    registry.add({QStringLiteral("result-uploading"), [](ScreenFixture &fixture) {
                      fillResult(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::exportedToSharedFolder, true);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::uploadState, ModelUploadState::uploading(37, 148));
                      return resultPage(fixture, true, false);
                  }});
    // The network is disconnected as well, so the failed upload is shown while offline.
    registry.add({QStringLiteral("result-upload-failed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::exportedToSharedFolder, true);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::uploadState, ModelUploadState::failed(QStringLiteral("Zeitüberschreitung")));
                      fixture.network().applyReachability(QNetworkInformation::Reachability::Disconnected);
                      return resultPage(fixture, true, false);
                  }});
    registry.add({QStringLiteral("result-uploaded"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::exportedToSharedFolder, true);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::uploadState, ModelUploadState::uploaded());
                      return resultPage(fixture, true, false);
                  }});

    // The two problems are returned by the start action. No person is given, so no saved-models
    // list is built.
    registry.add({QStringLiteral("section-before-run"), [](ScreenFixture &fixture) {
                      return sectionPage(fixture,
                                         {QStringLiteral("Es fehlt noch: Python 3.11, ffmpeg."),
                                          QStringLiteral("Keine Trainingsdaten gewählt – bitte oben eine Sammlung oder "
                                                         "Datei auswählen.")});
                  }});
    // A save error is set, and the saved-models list for the person is built and scanned below the
    // card.
    registry.add({QStringLiteral("section-saved-models"), [](ScreenFixture &fixture) {
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::saveError, QStringLiteral(
                          "Das Modell ist unvollständig – es fehlen: tokenizer.json"));
                      return sectionPage(fixture, {}, QStringLiteral("Wilhelmine-Augusta"));
                  }});
    registry.add({QStringLiteral("section-saved-models-longname"), [](ScreenFixture &fixture) {
                      return sectionPage(fixture, {}, ScreenFixture::longName());
                  }});
    // The pipeline is marked as running in the train stage, with 30 sample log lines.
    registry.add({QStringLiteral("section-running"), [](ScreenFixture &fixture) {
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::isRunning, true);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::currentStage, PipelineStage::train);
                      fixture.pipeline().appendLog(ScreenFixture::sampleLog(30));
                      return sectionPage(fixture, {});
                  }});
    // The log lines are added before the cancel flag is set.
    registry.add({QStringLiteral("section-cancelled"), [](ScreenFixture &fixture) {
                      fixture.pipeline().appendLog(ScreenFixture::sampleLog(12));
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::wasCancelled, true);
                      return sectionPage(fixture, {});
                  }});
    registry.add({QStringLiteral("section-error"), [](ScreenFixture &fixture) {
                      fixture.pipeline().appendLog(ScreenFixture::sampleLog(12));
                      // A fresh log file is opened under the fixture's home, for modelName, before
                      // the error message is set.
                      fixture.pipeline().openLogFile(fixture.home(), modelName, RunLog::Start::fresh);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::errorMessage, QStringLiteral(
                          "Training fehlgeschlagen (Exit-Code 1): RuntimeError: MPS backend out of memory"));
                      return sectionPage(fixture, {});
                  }});
    // The log comes first, then the full result, then the export and upload flags, so the section
    // shows a finished run with everything set.
    registry.add({QStringLiteral("section-finished"), [](ScreenFixture &fixture) {
                      fixture.pipeline().appendLog(ScreenFixture::sampleLog(12));
                      fillResult(fixture.pipeline());
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::exportedToSharedFolder, true);
                      PipelineRunnerProbe::set(fixture.pipeline(), &PipelineState::uploadState, ModelUploadState::uploaded());
                      return sectionPage(fixture, {});
                  }});
}

} // namespace Screenshots
