/*
 * Defines the result panel's German texts and turns plain facts about the run into the set of
 * lines to show, without any widget.
 */
#include "ResultPanelContent.h"

#include "platform/NumberFormat.h"

namespace Halvora {

const QString ResultPanelTexts::title = QStringLiteral("Modell fertig trainiert!");
const QString ResultPanelTexts::testListTitle =
    QStringLiteral("Prüfliste (nie trainiert, zum fairen Vergleich der Modelle):");
const QString ResultPanelTexts::phoneTakesOver =
    QStringLiteral("Die iPhone-App übernimmt es beim nächsten Abgleich automatisch.");
const QString ResultPanelTexts::place = QStringLiteral("Automatisch im Mac-Ordner ablegen");

QString finalErrorRateText(double rate)
{
    // The rate is printed as passed, before the percent sign, and is not multiplied by 100.
    return QStringLiteral("Fehlerrate auf Prüfaufnahmen: %1 % – je niedriger, desto besser").arg(formatFixed(rate, 1));
}

QStringList testListLines(const std::optional<double> &words, const std::optional<double> &sentences)
{
    // Empty when neither rate is known; the words line always comes before the sentences line.
    QStringList lines;
    if (words)
        lines.append(QStringLiteral("Wörter: %1 % Fehler").arg(formatFixed(*words, 1)));
    if (sentences)
        lines.append(QStringLiteral("Sätze: %1 % Fehler").arg(formatFixed(*sentences, 1)));
    return lines;
}

QString placedLineText(const QString &placedPath)
{
    return QStringLiteral("Im Mac-Ordner abgelegt als \"%1\".").arg(placedPath);
}

QString savedElsewhereHint(const QString &placedPath)
{
    return QStringLiteral("Den gespeicherten Ordner \"%1\" danach in den Mac-Ordner legen – der Name sorgt dafür, dass "
                          "die iPhone-App mehrere Modelle unterscheiden und dich (falls nötig) auswählen lassen kann, "
                          "welches verwendet wird.")
        .arg(placedPath);
}

ResultLines resultLines(const ResultFacts &facts)
{
    ResultLines lines;
    lines.errorRate = facts.hasFinalErrorRate;
    lines.testList = facts.hasTestListRate;
    lines.comparison = facts.hasComparison;
    lines.plateau = facts.hasPlateauHint;
    lines.practice = facts.hasPractice;
    lines.placed = facts.exported;
    // The phone note appears only after placing and before any upload state; for example, exported
    // with no upload state gives the placed line plus the note.
    lines.phoneTakesOver = facts.exported && !facts.hasUploadState;
    // An upload state takes precedence. Otherwise the place button needs an unexported model and a
    // target folder, and every other case leaves the step at none.
    if (facts.hasUploadState)
        lines.step = ResultStep::uploadStatus;
    else if (!facts.exported && facts.hasTargetFolder)
        lines.step = ResultStep::placeButton;
    // Both flags are the same condition: without a target folder, the button shows the path and
    // the hint follows.
    lines.saveElsewhereWithPath = !facts.hasTargetFolder;
    lines.saveError = facts.hasSaveError;
    lines.savedElsewhereHint = !facts.hasTargetFolder;
    return lines;
}

} // namespace Halvora
