#pragma once

#include "pipeline/PipelineRecords.h"

#include <QList>
#include <QString>

#include <optional>

namespace Halvora {

// What the upload status lines and the save-elsewhere button say, without any widget.
// The result panel of the expert page and the simple result screen's placement block
// both show them.

struct UploadStatusTexts {
    static const QString slow;            // "iCloud braucht gerade länger als sonst. …"
    static const QString offline;         // "Der Mac ist gerade offline. …"
    static const QString uploadingNote;   // "Das dauert meist einige Minuten. …"
    static const QString failedNote;      // "Das Modell liegt fertig im Mac-Ordner …"
    static const QString recheck;         // "WLAN ist wieder da – noch einmal prüfen"
    static const QString uploaded;        // "In iCloud hochgeladen"
    static const QString uploadedNote;    // "Jetzt die App auf dem iPhone öffnen: …"
    static const QString saveElsewhere;   // "Woanders speichern unter …"
};

// Where the model lies relative to the Mac folder: "WhisperModelle/<person folder>/<model>",
// the person part made a safe folder name; empty without a model name.
QString placedModelPath(const std::optional<QString> &finishedModelName);

// "Woanders speichern unter … (als "<path>")": the prominent form, for phones without a
// Mac folder.
QString saveElsewherePathLabel(const QString &placedPath);

// The tone of a small line below an upload state.
enum class NoteTone { secondary, orange };

struct UploadNote {
    QString text;
    NoteTone tone = NoteTone::secondary;

    friend bool operator==(const UploadNote &, const UploadNote &) = default;
};

// The lines of one upload state: the spinner with the MB counts while uploading, the
// orange iCloud problem with the re-check button, or the green "uploaded".
struct UploadStatusFace {
    ModelUploadState::Kind kind = ModelUploadState::Kind::uploaded;
    QString title;
    QList<UploadNote> notes; // in their order below the title
    bool showsRecheck = false;

    friend bool operator==(const UploadStatusFace &, const UploadStatusFace &) = default;
};
UploadStatusFace uploadStatusFace(const ModelUploadState &state, bool uploadIsSlow, bool isOnline);

} // namespace Halvora
