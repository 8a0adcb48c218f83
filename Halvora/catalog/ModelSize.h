#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Halvora {

class Settings;

// The Whisper sizes Halvora trains, smallest first. Raw values "base", "small", "turbo".
enum class ModelSize { base, small, turbo };

inline constexpr std::array<ModelSize, 3> allModelSizes{ModelSize::base, ModelSize::small,
                                                        ModelSize::turbo};

// Raw value.
QString toString(ModelSize size);
// Exact raw value only; anything else gives none.
std::optional<ModelSize> modelSizeFromString(const QString &raw);

QString label(ModelSize size);
QString huggingFaceID(ModelSize size);
// Bits of the on-device quantisation; none when the model is converted unquantised.
std::optional<int> quantizationBits(ModelSize size);

// The physical memory / 2^30 a training of `size` needs on this Mac. The marketed 8 and 16 GB
// with room for what the system reports of them.
double requiredMacMemoryGiB(ModelSize size);

// Why this size can't be used on this Mac and phone; none when it can. Mac memory is
// physical memory / 2^30; phone memory is in GB as the phone reports it (none: unknown);
// the device model is an identifier such as "iPhone14,5".
std::optional<QString> unsupportedReason(ModelSize size, std::optional<double> phoneMemoryGB,
                                         const std::optional<QString> &deviceModel,
                                         double macMemoryGiB);

// The user's remembered choice under "ModelSize.current"; `base` unless it holds exactly
// "small" or "turbo".
ModelSize loadCurrentModelSize(const Settings &settings);
void saveCurrentModelSize(Settings &settings, ModelSize size);

struct ModelSizeRecommendation {
    ModelSize size = ModelSize::base;
    QString sentence;
};

// The largest usable size (or `base` when none is) and the sentence explaining it.
ModelSizeRecommendation recommendedModelSize(std::optional<double> phoneMemoryGB,
                                             const std::optional<QString> &deviceModel,
                                             double macMemoryGiB);

// One target phone: memory in GB and its identifier, when reported.
struct PhoneHardware {
    double memoryGB = 0;
    std::optional<QString> model;
};

// The sizes to train, in size order, when two or more phones would each get a different
// recommendation; empty otherwise.
QList<ModelSize> deviceRecommendations(const QList<PhoneHardware> &devices, double macMemoryGiB);

// The size of a trained model folder, from "d_model" in its "config.json".
std::optional<ModelSize> modelSizeFromConfig(const QString &folder);

} // namespace Halvora
