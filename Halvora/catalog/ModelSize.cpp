/*
 * Maps the three sizes to raw strings, labels, repository IDs and memory needs, and decides which
 * sizes a Mac and a phone can use. `unsupportedReason` is the one check. `recommendedModelSize`
 * takes the largest size that passes it, and `deviceRecommendations` gathers those picks across
 * phones. Numbers in the German messages go through `formatWhole`, so they do not depend on the C
 * locale. `modelSizeFromConfig` maps a trained folder back to a size through its `d_model` value.
 */
#include "ModelSize.h"

#include "PhoneModels.h"
#include "platform/FileServices.h"
#include "platform/Settings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <charconv>
#include <cmath>

namespace Halvora {

namespace {

// "%.0f" with a point, whatever the C locale says (printf rounds a tie to even).
QString formatWhole(double value)
{
    // Fixed notation with no decimals needs at most 309 digits plus a sign for any double, so 400
    // chars always suffice.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, 0);
    // `to_chars` writes no terminating nul; `result.ptr` marks the end of the digits.
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

double phoneMemoryNeeded(ModelSize size)
{
    // `base` needs 2.4 GB and both larger sizes 3.4 GB. The messages state these as about 3 and 4
    // GB.
    return size == ModelSize::base ? 2.4 : 3.4;
}

} // namespace

QString toString(ModelSize size)
{
    switch (size) {
    case ModelSize::base:
        return QStringLiteral("base");
    case ModelSize::small:
        return QStringLiteral("small");
    case ModelSize::turbo:
        return QStringLiteral("turbo");
    }
    // A value outside the enum falls back to the raw value of `base`.
    return QStringLiteral("base");
}

std::optional<ModelSize> modelSizeFromString(const QString &raw)
{
    // Comparison is exact and case-sensitive, so "Base" or " small" gives none.
    for (ModelSize size : allModelSizes) {
        if (toString(size) == raw)
            return size;
    }
    return std::nullopt;
}

QString label(ModelSize size)
{
    switch (size) {
    case ModelSize::base:
        return QStringLiteral("Klein (Base)");
    case ModelSize::small:
        return QStringLiteral("Noch genauer (small)");
    case ModelSize::turbo:
        return QStringLiteral("Am genauesten (Turbo)");
    }
    return {};
}

QString huggingFaceID(ModelSize size)
{
    if (size == ModelSize::turbo)
        return QStringLiteral("openai/whisper-large-v3-turbo");
    // Sizes other than `turbo` get the prefix followed by their raw value; for example `small`
    // ends in "-small".
    return QStringLiteral("openai/whisper-") + toString(size);
}

double requiredMacMemoryGiB(ModelSize size)
{
    // `turbo` needs 15.5 GiB and the other sizes 7.5 GiB, thresholds set below the marketed 16 and
    // 8 GB.
    return size == ModelSize::turbo ? 15.5 : 7.5;
}

std::optional<int> quantizationBits(ModelSize size)
{
    if (size == ModelSize::turbo)
        return 6;
    return std::nullopt;
}

std::optional<QString> unsupportedReason(ModelSize size, std::optional<double> phoneMemoryGB,
                                         const std::optional<QString> &deviceModel,
                                         double macMemoryGiB)
{
    // The messages name the marketed sizes (8 and 16 GB), the thresholds leave room for
    // what the system reports of them.
    if (!(macMemoryGiB >= requiredMacMemoryGiB(size))) {
        // The negated `>=` also rejects a NaN memory figure. Example: a Mac with 7.2 GiB asking
        // for `small` (which needs 7.5) gets "…dieser Mac hat 7 GB."; with 7.8 GiB it passes.
        return QStringLiteral("Braucht mindestens ")
            + QLatin1String(size == ModelSize::turbo ? "16" : "8")
            + QStringLiteral(" GB Arbeitsspeicher, dieser Mac hat ")
            + formatWhole(std::round(macMemoryGiB)) + QStringLiteral(" GB.");
    }
    // An unknown phone memory skips this check. Example: 3.0 GB with `small` fails against 3.4 and
    // reads "Das iPhone hat 3 GB, nötig sind etwa 4 GB."
    if (phoneMemoryGB && !(*phoneMemoryGB >= phoneMemoryNeeded(size))) {
        return QStringLiteral("Das iPhone hat ") + formatWhole(std::round(*phoneMemoryGB))
            + QStringLiteral(" GB, nötig sind etwa ")
            + QLatin1String(size == ModelSize::base ? "3" : "4") + QStringLiteral(" GB.");
    }
    // The chip check applies only to `turbo`, and only when the model is known. The identifier's
    // number decides: "iPhone13,2" gives 13 and is refused, "iPhone14,5" gives 14 and passes. M1
    // tablets report 14.
    if (size == ModelSize::turbo && deviceModel) {
        const std::optional<qint64> generation = deviceGeneration(*deviceModel);
        if (generation && *generation <= 13) {
            // An identifier missing from the name table is shown as it is.
            const QString name = deviceNameTable().value(*deviceModel, *deviceModel);
            return QStringLiteral("Läuft nicht auf dem ") + name
                + QStringLiteral(": Der Chip ist zu alt (nötig ab A15, z. B. iPhone 13 oder "
                                 "iPad mini 6).");
        }
    }
    return std::nullopt;
}

// An empty or unknown raw value gives `base`.
ModelSize loadCurrentModelSize(const Settings &settings)
{
    return modelSizeFromString(settings.modelSize()).value_or(ModelSize::base);
}

void saveCurrentModelSize(Settings &settings, ModelSize size)
{
    settings.setModelSize(toString(size));
}

ModelSizeRecommendation recommendedModelSize(std::optional<double> phoneMemoryGB,
                                             const std::optional<QString> &deviceModel,
                                             double macMemoryGiB)
{
    // A phone that hasn't told its memory raises no objection; only the sentence says so.
    ModelSize best = ModelSize::base;
    // Sizes are tried smallest first, so the last one that passes is the largest usable. If none
    // passes, `best` stays `base`.
    for (ModelSize size : allModelSizes) {
        if (!unsupportedReason(size, phoneMemoryGB, deviceModel, macMemoryGiB))
            best = size;
    }

    // The Mac's figure is printed as is; the phone's is rounded half up first.
    QString sentence;
    // Example: a phone reporting 16.5 GB rounds half up and shows 17, while a Mac at 16.5 GiB
    // shows 16, because `formatWhole` breaks the tie to even.
    if (phoneMemoryGB) {
        sentence = QStringLiteral("Empfohlen für dieses iPhone (")
            + formatWhole(std::round(*phoneMemoryGB)) + QStringLiteral(" GB) und diesen Mac (")
            + formatWhole(macMemoryGiB) + QStringLiteral(" GB): ") + label(best)
            + QStringLiteral(".");
    } else {
        sentence = QStringLiteral("Empfohlen für diesen Mac (") + formatWhole(macMemoryGiB)
            + QStringLiteral(" GB): ") + label(best)
            + QStringLiteral(". Der Speicher des iPhones ist noch unbekannt; er wird mit dem "
                             "nächsten Trainingspaket der neuen iPhone-App erkannt.");
    }
    return {best, sentence};
}

QList<ModelSize> deviceRecommendations(const QList<PhoneHardware> &devices, double macMemoryGiB)
{
    // One phone or none gives no list.
    if (devices.size() < 2)
        return {};
    // Flags are indexed by the enum's value, which relies on `base`, `small` and `turbo` being 0,
    // 1 and 2.
    bool seen[allModelSizes.size()] = {};
    for (const PhoneHardware &device : devices) {
        // A phone's memory is always passed as known here, so a phone with 0 GB fails every phone
        // check and gets `base`.
        const ModelSize size =
            recommendedModelSize(device.memoryGB, device.model, macMemoryGiB).size;
        seen[static_cast<int>(size)] = true;
    }
    QList<ModelSize> sizes;
    for (ModelSize size : allModelSizes) {
        if (seen[static_cast<int>(size)])
            sizes.append(size);
    }
    // If every phone got the same pick, nothing is returned. Example: with a 16 GiB Mac, phones of
    // 4 GB and 3 GB (no model) give `turbo` and `base`, and the list is {base, turbo}.
    if (sizes.size() < 2)
        return {};
    return sizes;
}

std::optional<ModelSize> modelSizeFromConfig(const QString &folder)
{
    const std::optional<QByteArray> contents = Files::readRegularFile(folder + QStringLiteral("/config.json"));
    // A missing or unreadable config gives none, as does a config that is not a JSON object or
    // whose `d_model` is not a number.
    if (!contents)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(*contents);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(QStringLiteral("d_model"));
    if (!value.isDouble())
        return std::nullopt;
    // Only a whole number counts, as an integer decoder would insist.
    const double dModel = value.toDouble();
    // Each width maps to one size: 512 to `base`, 768 to `small`, 1280 to `turbo`. The comparison
    // is exact, so 512.5 or any other width gives none.
    if (dModel == 512)
        return ModelSize::base;
    if (dModel == 768)
        return ModelSize::small;
    if (dModel == 1280)
        return ModelSize::turbo;
    return std::nullopt;
}

} // namespace Halvora
