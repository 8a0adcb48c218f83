/*
 * Holds the texts and widget-free functions for the upload status lines, the placed model path and
 * the save-elsewhere label. uploadStatusFace turns an upload state plus the slow and online flags
 * into a title and ordered notes. UploadStatusView renders them.
 */
#include "UploadStatusContent.h"

#include "records/ModelFolders.h"

namespace Halvora {

const QString UploadStatusTexts::slow =
    QStringLiteral("iCloud braucht gerade länger als sonst. Es wird weiter versucht.");
const QString UploadStatusTexts::offline =
    QStringLiteral("Der Mac ist gerade offline. Das Hochladen geht weiter, sobald das WLAN wieder da ist.");
const QString UploadStatusTexts::uploadingNote = QStringLiteral(
    "Das dauert meist einige Minuten. Das iPhone findet das Modell erst, wenn es ganz oben ist. Ein im Finder "
    "geöffnetes Fenster dieses Ordners kann sich währenddessen schließen – einfach danach wieder öffnen.");
const QString UploadStatusTexts::failedNote = QStringLiteral(
    "Das Modell liegt fertig im Mac-Ordner und ist auf diesem Mac gesichert. Das iPhone bekommt es, sobald iCloud "
    "es hochgeladen hat. Talvo prüft weiter und zeigt „In iCloud hochgeladen“, sobald alles oben ist. Hilft Warten "
    "nicht, hilft oft ein Neustart des Macs.");
const QString UploadStatusTexts::recheck = QStringLiteral("WLAN ist wieder da – noch einmal prüfen");
const QString UploadStatusTexts::uploaded = QStringLiteral("In iCloud hochgeladen");
const QString UploadStatusTexts::uploadedNote = QStringLiteral(
    "Jetzt die App auf dem iPhone öffnen: Sie lädt das Modell herunter und übernimmt es. Bei einem großen Modell "
    "kann es nötig sein, die App nach ein paar Minuten noch einmal zu öffnen.");
const QString UploadStatusTexts::saveElsewhere = QStringLiteral("Woanders speichern unter …");

QString placedModelPath(const std::optional<QString> &finishedModelName)
{
    // With no model name there is no path, only an empty string.
    if (!finishedModelName)
        return {};
    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(*finishedModelName);
    // If splitNameVersion cannot split the name, the whole model name serves as the person part.
    const QString person = split ? split->name : *finishedModelName;
    // Only the person folder is sanitised; the model name is inserted unchanged as the last
    // segment. The two-argument arg fills %1 and %2 in one pass, so a percent sign in either value
    // is not read as a placeholder.
    return QStringLiteral("WhisperModelle/%1/%2").arg(ModelFolders::sanitizedName(person), *finishedModelName);
}

QString saveElsewherePathLabel(const QString &placedPath)
{
    return QStringLiteral("Woanders speichern unter … (als \"%1\")").arg(placedPath);
}

UploadStatusFace uploadStatusFace(const ModelUploadState &state, bool uploadIsSlow, bool isOnline)
{
    UploadStatusFace face;
    face.kind = state.kind;
    switch (state.kind) {
    case ModelUploadState::Kind::uploading:
        // The two chained arg calls fill doneMB, then totalMB. For example, 12 and 80 give "(12
        // von 80 MB)".
        face.title = QStringLiteral("Wird in iCloud hochgeladen … (%1 von %2 MB)").arg(state.doneMB).arg(state.totalMB);
        // Note order is slow first, then offline in orange, and the general uploading note always
        // last. Slow and offline can both appear.
        if (uploadIsSlow)
            face.notes.append({UploadStatusTexts::slow, NoteTone::secondary});
        if (!isOnline)
            face.notes.append({UploadStatusTexts::offline, NoteTone::orange});
        face.notes.append({UploadStatusTexts::uploadingNote, NoteTone::secondary});
        break;
    case ModelUploadState::Kind::failed:
        face.title = QStringLiteral("iCloud meldet gerade ein Problem: %1").arg(state.message);
        // The failed form has exactly one note. When offline, the offline text replaces the
        // failure explanation, here in the secondary tone rather than the orange used while
        // uploading.
        face.notes.append({isOnline ? UploadStatusTexts::failedNote : UploadStatusTexts::offline, NoteTone::secondary});
        // Only the failed form sets showsRecheck.
        face.showsRecheck = true;
        break;
    case ModelUploadState::Kind::uploaded:
        // The uploaded form has a fixed title and a single note.
        face.title = UploadStatusTexts::uploaded;
        face.notes.append({UploadStatusTexts::uploadedNote, NoteTone::secondary});
        break;
    }
    return face;
}

} // namespace Halvora
