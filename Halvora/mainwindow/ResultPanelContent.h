#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Halvora {

// Which lines the result panel of the expert page shows and what they say, without any
// widget.

struct ResultPanelTexts {
    static const QString title;          // "Modell fertig trainiert!"
    static const QString testListTitle;  // "Prüfliste (nie trainiert, zum fairen Vergleich der Modelle):"
    static const QString phoneTakesOver; // "Die iPhone-App übernimmt es beim nächsten Abgleich automatisch."
    static const QString place;          // "Automatisch im Mac-Ordner ablegen"
};

// "Fehlerrate auf Prüfaufnahmen: 12.3 % – je niedriger, desto besser"
QString finalErrorRateText(double rate);
// "Wörter: 8.5 % Fehler", then "Sätze: …", each only when known.
QStringList testListLines(const std::optional<double> &words, const std::optional<double> &sentences);
// "Im Mac-Ordner abgelegt als "<path>"."
QString placedLineText(const QString &placedPath);
// The hint for a copy saved elsewhere: put it into the Mac folder under that path.
QString savedElsewhereHint(const QString &placedPath);

struct ResultFacts {
    bool hasFinalErrorRate = false;
    bool hasTestListRate = false;  // words or sentences
    bool hasComparison = false;
    bool hasPlateauHint = false;
    bool hasPractice = false;      // hard words or review sentences
    bool exported = false;
    bool hasUploadState = false;
    bool hasTargetFolder = false;  // the trained phones have a Mac folder
    bool hasSaveError = false;
};

// Line 9: the upload status, the place button, or nothing.
enum class ResultStep { none, uploadStatus, placeButton };

struct ResultLines {
    bool errorRate = false;
    bool testList = false;
    bool comparison = false;
    bool plateau = false;
    bool practice = false;
    bool placed = false;
    bool phoneTakesOver = false; // the note after the placed line, until the watch reports
    ResultStep step = ResultStep::none;
    bool saveElsewhereWithPath = false; // the prominent form, for phones without a folder
    bool saveError = false;
    bool savedElsewhereHint = false;

    friend bool operator==(const ResultLines &, const ResultLines &) = default;
};
ResultLines resultLines(const ResultFacts &facts);

} // namespace Halvora
