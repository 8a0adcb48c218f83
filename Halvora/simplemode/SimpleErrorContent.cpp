/*
 * Builds the error screen's texts and its one or two buttons from the facts of a failed run, as
 * plain functions without widgets. `errorCase` sorts the failure into one of four cases, and
 * `content` fills a `Content` from that case. The helpers each supply one part: the note about the
 * phone's model, the subtitle, and the smaller size to offer after a memory failure.
 * `previousModelName` is called on its own to find the model the note names.
 */
#include "SimpleErrorContent.h"

#include "StartScreenText.h"
#include "records/ModelFolders.h"

namespace Halvora::SimpleError {

namespace {

// The opening words of `previousModelNote`, which `unchangedNote` looks for.
const QString replacedStart = QStringLiteral("Das bisherige Modell");

// Puts "Es wurde nichts verändert." in front of the previous-model note. The note "Auf dem iPhone
// ändert sich nichts." does not contain `replacedStart`, so it comes back unchanged.
QString unchangedNote(const QString &note)
{
    QString text = note;
    return text.replace(replacedStart, QStringLiteral("Es wurde nichts verändert. Das bisherige Modell"));
}

} // namespace

Case errorCase(const Facts &facts)
{
    // Both facts are needed for the conversion case, because its texts and the convert-again
    // action refer to the trained model. Any network error, even with an empty message, then wins
    // over the message text.
    if (facts.canConvertAgain && facts.lastModelName)
        return Case::conversion;
    if (facts.networkError)
        return Case::offline;
    if (facts.errorMessage.contains(QStringLiteral("Arbeitsspeicher")))
        return Case::memory;
    return Case::other;
}

// Only two values come out of this: 16 GB for turbo and 8 GB for every other size.
int macMemoryNeedGB(ModelSize size)
{
    return size == ModelSize::turbo ? 16 : 8;
}

std::optional<ModelSize> smallerSize(ModelSize failedSize,
                                     const std::function<std::optional<QString>(ModelSize)> &reasonFor)
{
    // Walks `allModelSizes` from its end. The first size that needs less memory and has no reason
    // against it is returned. Since every non-turbo size needs 8 GB, only a failed turbo run can
    // yield a size; any other failed size gives none.
    for (auto size = allModelSizes.crbegin(); size != allModelSizes.crend(); ++size) {
        if (*size == failedSize || macMemoryNeedGB(*size) >= macMemoryNeedGB(failedSize))
            continue;
        // A size with a reason against it is skipped. Without a `reasonFor` function no size is
        // skipped.
        if (reasonFor && reasonFor(*size))
            continue;
        return *size;
    }
    return std::nullopt;
}

QString previousModelNote(const QString &modelName, const QString &folderName)
{
    return QStringLiteral("Das bisherige Modell ") + modelName + QStringLiteral(" ist unverändert und liegt im Ordner ") +
           folderName + QStringLiteral(". Das iPhone benutzt es weiter.");
}

QString baseModelNote(const std::optional<QString> &previousModel, const QString &folderName)
{
    if (previousModel)
        return previousModelNote(*previousModel, folderName);
    return QStringLiteral("Auf dem iPhone ändert sich nichts.");
}

std::optional<QString> previousModelName(const QStringList &modelNames, const QString &personName)
{
    // The person's name is passed through `sanitizedName` before the comparison, and the
    // comparison ignores case.
    const QString person = ModelFolders::sanitizedName(personName);
    std::optional<QString> best;
    // `best` being empty, not `bestVersion`, decides whether the first match is taken. So a first
    // match with version 0 or below is still kept; for versions 2, 3, 3 the first name with 3
    // wins.
    qint64 bestVersion = 0;
    for (const QString &name : modelNames) {
        const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(name);
        if (!split || split->name.compare(person, Qt::CaseInsensitive) != 0)
            continue;
        // The first of equal versions stays.
        if (!best || split->version > bestVersion) {
            best = name;
            bestVersion = split->version;
        }
    }
    return best;
}

// For example "Ilse-V3 · <size name>"; without a last model name, only the size name.
QString subtitle(const std::optional<QString> &lastModelName, ModelSize failedSize)
{
    QStringList parts;
    if (lastModelName)
        parts.append(*lastModelName);
    parts.append(SimpleStart::sizeName(failedSize));
    return parts.join(QStringLiteral(" · "));
}

Content content(const Facts &facts)
{
    Content c;
    c.kind = errorCase(facts);
    c.subtitle = subtitle(facts.lastModelName, facts.failedSize);
    // The memory and other cases show the run's own message. The conversion and offline cases
    // replace it below.
    c.whatHappened = facts.errorMessage;
    const QString note = baseModelNote(facts.previousModel, facts.folderName);
    switch (c.kind) {
    case Case::conversion:
        c.whatHappened = QStringLiteral("Das Training selbst war erfolgreich. Nur das Umwandeln fürs iPhone ist "
                                        "fehlgeschlagen, auch beim zweiten Versuch.");
        c.aboutModel = note + QStringLiteral(" Das neue Modell ist trainiert und auf diesem Mac gespeichert.");
        c.help = QStringLiteral("Versuch nur die Umwandlung noch einmal. Das Training muss dafür nicht wiederholt "
                                "werden. Klappt es wieder nicht, schick eine Mail an den Support.");
        c.mainTitle = QStringLiteral("Umwandlung wiederholen");
        c.main = Action::convertAgain;
        c.secondTitle = QStringLiteral("Neu trainieren");
        c.second = Action::trainAgain;
        break;
    case Case::offline:
        c.whatHappened = QStringLiteral("Der Mac hatte keine Verbindung zum Internet. Das Training lädt beim ersten Mal "
                                        "das Basismodell aus dem Internet, und das ging nicht.\n\nMeldung: ") +
                         facts.networkError.value_or(QString());
        c.aboutModel = unchangedNote(note);
        c.help = (facts.isOnline ? QStringLiteral("Der Mac ist jetzt wieder online. ")
                                 : QStringLiteral("Der Mac ist gerade noch offline. ")) +
                 QStringLiteral("Sobald das WLAN wieder da ist, tippe unten auf den Knopf. Bereits geladene Teile "
                                "bleiben auf dem Mac und müssen nicht noch einmal geholt werden.");
        c.mainTitle = QStringLiteral("WLAN ist wieder da – noch einmal versuchen");
        c.main = Action::retryPlanned;
        break;
    case Case::memory:
        c.aboutModel = unchangedNote(note);
        // `smallerSize` stays empty in every case except memory, so `trainSmaller` only ever comes
        // with a size.
        c.smallerSize = smallerSize(facts.failedSize, facts.reasonFor);
        if (c.smallerSize) {
            const ModelSize size = *c.smallerSize;
            c.help = QStringLiteral("Wähle eine kleinere Größe. ") + SimpleStart::sizeName(size) +
                     QStringLiteral(" läuft ab ") + QString::number(macMemoryNeedGB(size)) +
                     QStringLiteral(" GB Arbeitsspeicher und dauert ") + SimpleStart::durationLine(size) + QLatin1Char('.');
            c.mainTitle = SimpleStart::sizeName(size) + QStringLiteral(" trainieren");
            c.main = Action::trainSmaller;
        } else {
            // No smaller size helps here: only more free memory or another Mac does.
            c.help = QStringLiteral("Auf diesem Mac passt keine kleinere Größe. Schließ andere Programme, damit mehr "
                                    "Arbeitsspeicher frei wird, und versuch es noch einmal – oder trainiere auf einem "
                                    "Mac mit mehr Arbeitsspeicher.");
            c.mainTitle = QStringLiteral("Zum Start");
            c.main = Action::leave;
        }
        c.secondTitle = QStringLiteral("Andere Größe wählen");
        c.second = Action::leave;
        break;
    case Case::other:
        // The offline and other cases set no second title, so the view shows no second button for
        // them.
        c.aboutModel = note;
        c.help = QStringLiteral("Versuch es noch einmal. Hilft das nicht, schick eine Mail an den Support: Sie enthält "
                                "den Fehler und das Protokoll.");
        c.mainTitle = QStringLiteral("Noch einmal versuchen");
        c.main = Action::retryPlanned;
        break;
    }
    return c;
}

} // namespace Halvora::SimpleError
