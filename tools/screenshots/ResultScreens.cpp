// What a finished run shows: the placement block of the simple result screen in its
// faces, the upload states.
#include "ScreenFixture.h"
#include "ScreenPages.h"
#include "ScreenRegistry.h"

#include "environment/NetworkMonitor.h"
#include "mainwindow/ResultPlacementBlock.h"
#include "pipeline/PipelineRunner.h"


using namespace Halvora;

namespace Screenshots {

namespace {

const QString modelName = QStringLiteral("Wilhelmine-Augusta-V12");

QString finishedFolder()
{
    return ScreenFixture::userHome() + QStringLiteral("/Library/Application Support/Talvo_Trainer/work/") + modelName +
           QStringLiteral("/model");
}

void finishRun(PipelineRunner &pipeline)
{
    pipeline.setFinishedFolder(finishedFolder());
    pipeline.setFinishedModelName(modelName);
}

// The placement block as the result screen holds it.
ScreenPage placementPage(ScreenFixture &fixture, bool hasMacFolder, bool backup)
{
    ResultPlacementBlock::Actions actions;
    std::optional<QString> target;
    if (hasMacFolder)
        target = fixture.home() + QStringLiteral("/Talvo-Wilhelmine");
    actions.trainedModelFolder = [target] { return target; };
    auto *block = new ResultPlacementBlock(&fixture.pipeline(), &fixture.network(), actions);
    block->setInputs({hasMacFolder ? QStringLiteral("Talvo-Wilhelmine") : QStringLiteral("–"), modelName, backup});
    return {windowPage(nullptr, {block}), {}};
}

} // namespace

void addResultScreens(ScreenRegistry &registry)
{
    registry.add({QStringLiteral("placement-not-placed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      return placementPage(fixture, true, true);
                  }});
    registry.add({QStringLiteral("placement-no-folder-failed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      fixture.pipeline().setSaveError(QStringLiteral(
                          "Der Ordner „Talvo-Wilhelmine“ liegt in einem Mac-Ordner – bitte den Mac-Ordner selbst "
                          "wählen, nicht einen Ordner darin."));
                      return placementPage(fixture, false, false);
                  }});
    registry.add({QStringLiteral("placement-placed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      fixture.pipeline().setExportedToSharedFolder(true);
                      return placementPage(fixture, true, true);
                  }});
    registry.add({QStringLiteral("placement-uploading-slow-offline"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      fixture.pipeline().setExportedToSharedFolder(true);
                      fixture.pipeline().setUploadState(ModelUploadState::uploading(37, 148));
                      fixture.pipeline().setUploadIsSlow(true);
                      fixture.network().applyReachability(QNetworkInformation::Reachability::Disconnected);
                      return placementPage(fixture, true, true);
                  }});
    registry.add({QStringLiteral("placement-upload-failed"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      fixture.pipeline().setExportedToSharedFolder(true);
                      fixture.pipeline().setUploadState(ModelUploadState::failed(
                          QStringLiteral("Der Vorgang konnte nicht abgeschlossen werden. (NSURLErrorDomain -1009)")));
                      return placementPage(fixture, true, false);
                  }});
    registry.add({QStringLiteral("placement-uploaded"), [](ScreenFixture &fixture) {
                      finishRun(fixture.pipeline());
                      fixture.pipeline().setExportedToSharedFolder(true);
                      fixture.pipeline().setUploadState(ModelUploadState::uploaded());
                      return placementPage(fixture, false, true);
                  }});
}

} // namespace Screenshots
