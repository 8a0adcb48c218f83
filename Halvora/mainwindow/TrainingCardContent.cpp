/*
 * Holds the training card's German texts and its model size rules, without any widget.
 * sizeUnavailableReason folds unsupportedReason over the phones of the chosen data;
 * replacementSize and sizeButtonFace build on such reasons, and notPossibleLine joins the per-size
 * reasons that the widget passes in base, small, turbo order. SizeSectionWatch keeps the previous
 * inputs so that update reports only changes and nothing on its first call.
 */
#include "TrainingCardContent.h"

#include <QStringList>

namespace Halvora {

const QString TrainingCardTexts::title = QStringLiteral("Modell trainieren");
const QString TrainingCardTexts::sizeTitle = QStringLiteral("Modellgröße");
const QString TrainingCardTexts::recommended = QStringLiteral("empfohlen");

QList<InfoItem> trainingCardInfoItems()
{
    // Each item pairs a symbol name with its explanation for the card's InfoButton.
    return {
        {QStringLiteral("doc.text"),
         QStringLiteral("Export-Datei (.mireldb): die komplette Datenbank eines Telefons aus der Talvo-App – alle "
                        "bisherigen Aufnahmen zusammen mit dem jeweils korrigierten/bestätigten Text dazu. Genau "
                        "diese Paare (Aufnahme + richtiger Text) sind die Trainingsgrundlage.")},
        {QStringLiteral("tag"),
         QStringLiteral("Name des Modells: ergibt sich automatisch aus dem Namen auf dem Telefon und der nächsten "
                        "Versionsnummer (z.B. „Bertold-V5“) – so lassen sich die Modelle gut vergleichen. Unter "
                        "diesem Namen liegt es im Mac-Ordner und taucht in der iPhone-App auf.")},
        {QStringLiteral("play.fill"),
         QStringLiteral("Training starten: wandelt die Aufnahmen auf, trainiert das Sprachmodell darauf und bereitet "
                        "es fürs iPhone auf – dauert am längsten (oft 30–90 Minuten).")},
    };
}

QString sizeDescription(ModelSize size)
{
    switch (size) {
    case ModelSize::base:
        return QStringLiteral("Das kleinste Modell: Training meist unter einer Stunde, Modell ca. 140 MB auf dem "
                              "iPhone. Läuft auf allen Geräten und erkennt auch kurze Wörter gut.");
    case ModelSize::small:
        return QStringLiteral("Etwa dreimal so groß wie base: Training dauert entsprechend länger (grob ein bis zwei "
                              "Stunden), das Modell auf dem iPhone ca. 0,5 GB. Erkennt undeutliche Wörter noch besser, "
                              "braucht aber mehr Arbeitsspeicher und ist langsamer.");
    case ModelSize::turbo:
        return QStringLiteral("Whisper large-v3-turbo mit LoRA: erkennt deutlich besser als small (auf Mirels "
                              "Prüfliste etwa halb so viele Fehler, auch auf einem iPhone 13), das Training dauert aber "
                              "gut 4 Stunden (am besten über Nacht). Das Modell wird fürs Gerät auf 6 Bit verkleinert "
                              "(rund 0,7 GB) und läuft ab etwa 4 GB Arbeitsspeicher. Das erste Laden auf dem Gerät "
                              "dauert einige Minuten.");
    }
    // Reached only for a value outside the three enumerators, giving an empty description.
    return {};
}

QString storageSentence(const QString &modelName)
{
    // Only an empty name is missing; blanks count as a name.
    const QString name = modelName.isEmpty() ? QStringLiteral("…") : modelName;
    return QStringLiteral("Das neue Sprachmodell wird als %1 im Mac-Ordner gespeichert und von Talvo automatisch auf "
                          "dem iPhone erkannt.")
        .arg(name);
}

std::optional<QString> sizeUnavailableReason(ModelSize size, const SizeInputs &inputs)
{
    // With zero or one listed devices the chosen phone's own fields are used, not the list entry.
    if (inputs.devices.size() < 2)
        return unsupportedReason(size, inputs.phoneMemoryGB, inputs.phoneModel, inputs.macMemoryGiB);
    std::optional<QString> first;
    // Example: phone A has a reason, phone B none, so the result is none; if both have one, A's
    // reason is returned, being first in list order.
    for (const DeviceInfo &device : inputs.devices) {
        const auto reason = unsupportedReason(size, device.memoryGB, device.model, inputs.macMemoryGiB);
        if (!reason)
            return std::nullopt;
        if (!first)
            first = reason;
    }
    return first;
}

std::optional<ModelSize> replacementSize(ModelSize chosen, const SizeInputs &inputs)
{
    // A possible choice needs no replacement, so nothing is returned.
    if (!sizeUnavailableReason(chosen, inputs))
        return std::nullopt;
    // The recommendation is taken from the chosen phone's fields and the Mac's memory only, not
    // from the device list.
    return recommendedModelSize(inputs.phoneMemoryGB, inputs.phoneModel, inputs.macMemoryGiB).size;
}

SizeButtonFace sizeButtonFace(ModelSize size, ModelSize chosen, ModelSize recommended,
                              const std::optional<QString> &reason, bool running)
{
    // Field order is label, showsRecommended, tinted, enabled, toolTip: the mark needs the
    // recommended size to be possible, enabling needs no reason and no run, and the chosen size
    // stays tinted even while disabled.
    return {label(size), size == recommended && !reason, size == chosen, !reason && !running,
            reason.value_or(sizeDescription(size))};
}

std::optional<QString> notPossibleLine(const std::array<std::optional<QString>, 3> &reasons)
{
    // Must keep the same order as the reasons array it is paired with.
    static constexpr std::array<ModelSize, 3> sizes{ModelSize::base, ModelSize::small, ModelSize::turbo};
    QStringList parts;
    for (size_t i = 0; i < sizes.size(); ++i) {
        if (reasons[i])
            parts.append(QStringLiteral("%1 (%2)").arg(label(sizes[i]), *reasons[i]));
    }
    if (parts.isEmpty())
        return std::nullopt;
    return QStringLiteral("Nicht möglich: ") + parts.join(QLatin1Char(' '));
}

SizeSectionWatch::Reactions SizeSectionWatch::update(const Values &values)
{
    Reactions reactions;
    // On the first call only the values are stored and every reaction stays false.
    if (m_last) {
        reactions.saveSize = values.modelSize != m_last->modelSize;
        const bool newCollection = values.selectedCollection != m_last->selectedCollection;
        // A new collection sets both setRunBoth and replaceImpossibleSize.
        reactions.setRunBoth = newCollection;
        // The fields are optionals, so gaining or losing a value counts as a change as well.
        reactions.replaceImpossibleSize = newCollection || values.phoneMemoryGB != m_last->phoneMemoryGB ||
                                          values.phoneModel != m_last->phoneModel;
    }
    m_last = values;
    return reactions;
}

} // namespace Halvora
