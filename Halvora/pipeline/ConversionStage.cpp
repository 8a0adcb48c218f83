// The conversion for the phone, repeated once when it fails or leaves a bundle out.
#include "ConversionStage.h"
#include "PipelineRunner.h"

#include "pipeline/StageCommands.h"

#include "environment/DataFolder.h"
#include "platform/FileServices.h"
#include "records/ModelFolders.h"

#include <QDir>
#include <QFileInfo>

namespace Halvora {

namespace {

// The bundles every converted folder must hold. missingFiles checks them after each attempt that
// produced a folder.
const QStringList &compiledBundles()
{
    static const QStringList bundles{QStringLiteral("AudioEncoder.mlmodelc"), QStringLiteral("TextDecoder.mlmodelc"),
                                     QStringLiteral("MelSpectrogram.mlmodelc")};
    return bundles;
}

// The quantising script's result: the first "model_…MB" in the folder, by name.
std::optional<QString> quantizedFolder(const QString &coremlFolder)
{
    // Listed by name, so when several folders match, the alphabetically first one wins.
    const QStringList names =
        QDir(coremlFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("model_")) && name.endsWith(QLatin1String("MB")))
            return coremlFolder + QLatin1Char('/') + name;
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<StageEnd> conversionStage(StageHost &host, RunContext &run)
{
    using Child = StageHost::Child;
    host.showStage(PipelineStage::convertToDevice);
    host.appendLog(QStringLiteral("\n— Modell wird fürs iPhone aufbereitet —"));
    // The unquantised conversion lands here, and this path is also the fallback result.
    const QString unquantized = run.coremlFolder() + QStringLiteral("/model");
    run.convertedModelFolder = unquantized;
    QStringList missing;
    // Only a value for the trained size selects the quantising script. Without one, the script
    // path stays empty.
    const std::optional<int> bits = quantizationBits(host.state().trainedSize);
    // A convert-only run clears the earlier conversion first, so bundles left from before cannot
    // pass the check.
    if (run.convertOnly)
        Files::removeTree(run.coremlFolder());
    if (bits) {
        host.appendLog(QStringLiteral("Das Modell wird auf ") + QString::number(*bits)
                  + QStringLiteral(" Bit verkleinert, damit es auch auf Geräten mit 4 GB Arbeitsspeicher läuft. Das "
                                   "dauert etwa eine Viertelstunde."));
    }

    const QString failed = QStringLiteral("Umwandeln fürs iPhone fehlgeschlagen – siehe Log.");
    bool retried = false;
    // At most two attempts. retried is set after the first failed or incomplete one, and the
    // second attempt's outcome is final.
    for (;;) {
        QString script;
        if (bits) {
            script = host.scriptPath(QStringLiteral("convert_quantized"));
            // Checked on every attempt. A missing script fails the run at once, without a retry.
            if (!QFileInfo(script).isFile())
                co_return host.failRun(
                    run, QStringLiteral("Das eingebaute Umwandlungs-Skript fehlt im Programm – bitte neu installieren."));
        }
        // "-c" would put the work folder first on the module path, ahead of the installed
        // generator: safe-path mode leaves it out.
        QHash<QString, QString> environment;
        if (!bits)
            environment.insert(QStringLiteral("PYTHONSAFEPATH"), QStringLiteral("1"));
        const qint32 exitCode = co_await host.runChild(Child::conversion, run.conversionPython,
                                                  StageCommands::conversion(bits, script), run.workFolder, environment);
        // The quantising run shows success only by leaving a "model_…MB" folder. Without one, the
        // result stays the unquantised path, which the following test counts as a failure.
        if (bits)
            run.convertedModelFolder = quantizedFolder(run.coremlFolder()).value_or(unquantized);

        const bool attemptFailed = exitCode != 0 || (bits && run.convertedModelFolder == unquantized)
            || !Files::itemExists(run.convertedModelFolder);
        if (attemptFailed) {
            // On the second failure, or after a cancellation, there is no further attempt. A
            // cancelled run ends quietly; otherwise it fails with the log hint.
            if (retried || host.state().wasCancelled) {
                if (!host.state().wasCancelled)
                    co_return host.failRun(run, failed);
                co_return host.endRun(run);
            }
            host.appendLog(
                QStringLiteral("Das Umwandeln ist fehlgeschlagen (siehe oben). Ich versuche es noch einmal …"));
            missing.clear();
        } else {
            missing = ModelFolders::missingFiles(compiledBundles(), run.convertedModelFolder);
            // The loop is left when the folder is complete, on cancellation, or after the retry.
            // In the last two cases, bundles still missing are handled below.
            if (missing.isEmpty() || host.state().wasCancelled || retried)
                break;
            host.appendLog(QStringLiteral("Beim Umwandeln fehlt: ") + missing.join(QStringLiteral(", "))
                      + QStringLiteral(". Ich wandle noch einmal um …"));
        }
        retried = true;
        // Each retry starts from an empty coreml folder and resets the result path.
        Files::removeTree(run.coremlFolder());
        run.convertedModelFolder = unquantized;
    }

    // Only a complete quantised result lets the intermediate unquantised folder go; otherwise it
    // stays.
    if (bits && missing.isEmpty())
        Files::removeTree(unquantized);
    // Checked before the missing list, so a cancelled run ends instead of failing for missing
    // bundles.
    if (host.endIfCancelled(run))
        co_return StageEnd::ended;
    if (!missing.isEmpty()) {
        co_return host.failRun(run, QStringLiteral("Umwandeln fürs iPhone unvollständig – es fehlt: ")
                                   + missing.join(QStringLiteral(", "))
                                   + QStringLiteral(". Bitte das Training noch einmal starten."));
    }
    co_return StageEnd::next;
}

// True only when no run is active, the last run failed in the conversion stage, and its model's
// trained weights still exist in the work folder.
bool PipelineRunner::canConvertAgain() const
{
    if (m_state.isRunning || !m_state.errorMessage || m_state.failedStageName != title(PipelineStage::convertToDevice)
        || !m_state.lastModelName)
        return false;
    return QFileInfo::exists(dataFolderPath() + QLatin1Char('/') + DataFolderNames::work + QLatin1Char('/')
                             + *m_state.lastModelName + QStringLiteral("/model/model.safetensors"));
}

} // namespace Halvora
