#pragma once

#include "SimpleModeRecords.h"
#include "catalog/ModelSize.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Halvora::SimpleStart {

// What the start screen says and shows, as plain functions of its inputs.

// Rounded to the nearest whole number, halves away from zero, in plain digits: memory in
// GB and minutes of speech.
QString wholeNumber(double value);
// "Base", "Small", "Turbo".
QString sizeName(ModelSize size);

// The tablets with an M1 have identifiers the chip table does not list one by one.
std::optional<QString> deviceChip(const QString &identifier);
// One phone of the selected person for the device rows; the Mac's memory is in GiB.
Device startScreenDevice(const DeviceInfo &info, double macMemoryGiB);

// A text of two runs: the first semibold, the second in the secondary colour.
struct TextRuns {
    QString strong;
    QString weak;

    friend bool operator==(const TextRuns &, const TextRuns &) = default;
};

TextRuns macMemoryText(double macMemoryGiB);
TextRuns deviceSpecText(const Device &device);
// "bis Turbo"; green for turbo, else the secondary colour.
QString deviceLimitText(const Device &device);
bool deviceLimitIsGreen(const Device &device);
// "ipad" for tablets, else "iphone".
QString deviceSymbol(const QString &deviceName);
// Labels of the rows for phones without memory data: "Gerät <code>" each, or the one
// placeholder "Gerät" when no phone is known at all.
QStringList unknownDeviceLabels(int knownDevices, const QStringList &unknownDevices);

// The content of the Mac-folder row.
struct FolderDetails {
    QString title;                 // semibold, wrapping
    std::optional<QString> suffix; // "  (nicht geteilt)", secondary colour
    std::optional<QString> toolTip;
    bool showsSyncDevices = false;
    bool warnsNoPhone = false;

    friend bool operator==(const FolderDetails &, const FolderDetails &) = default;
};
FolderDetails folderDetails(const std::optional<QString> &folderReadable, bool folderShared, bool hasSyncDevices,
                            const std::optional<QString> &folderPath, const QString &folderName);
QString noPhoneWarning();

// The content of the profiles row: one name, none found, or a choice among several.
enum class PeopleDetails { single, none, choice };
PeopleDetails peopleDetails(int people);
QString severalPeopleWarning();
QString waitingDeviceLine(const QString &name);

// The model box, line by line.
std::optional<QString> currentModelLine(const std::optional<CurrentModel> &model, const QString &personName);
QString freshDataLine(const std::optional<CurrentModel> &model, const std::optional<QString> &freshSummary,
                      const QString &personName, qint64 sampleCount);
QStringList modelInfoLines(const std::optional<CurrentModel> &model, const std::optional<QString> &freshSummary,
                           const QString &personName, qint64 sampleCount, const QString &modelName);

// The size options.
struct SizeInputs {
    QList<ModelSize> plan;
    QList<Device> devices;
    std::optional<double> phoneMemoryGB;
    std::optional<QString> phoneModel;
    double macMemoryGiB = 0;
    bool runBoth = true;
    ModelSize size = ModelSize::base;
    std::function<std::optional<QString>(ModelSize)> reasonFor;
};

int trainingHours(ModelSize size);
QString durationLine(ModelSize size);
QString descriptionLine(ModelSize size);

ModelSize recommendedSize(const SizeInputs &inputs);
QString recommendationText(const SizeInputs &inputs);
QString planPart(ModelSize size, const QList<Device> &devices);
std::optional<QString> recommendedDevicesText(ModelSize size, const QList<Device> &devices);
// The badge's second line: only with a plan of two or more sizes.
std::optional<QString> badgeDetail(ModelSize size, const SizeInputs &inputs);

struct SizeFlags {
    bool recommended = false;
    bool selected = false;
    bool impossible = false;

    friend bool operator==(const SizeFlags &, const SizeFlags &) = default;
};
SizeFlags sizeFlags(ModelSize size, const SizeInputs &inputs);
// "Nicht möglich" or "Ausgewählt"; none when the card shows no status.
std::optional<QString> sizeStatusText(const SizeFlags &flags);

// The two values the size options write.
struct SizeChoice {
    ModelSize size = ModelSize::base;
    bool runBoth = true;

    friend bool operator==(const SizeChoice &, const SizeChoice &) = default;
};
// A click on a size card: an impossible size changes nothing; any other is chosen and
// ends the run of several sizes.
SizeChoice chooseSize(ModelSize size, const SizeInputs &inputs);
bool showsRunBothChoice(const QList<ModelSize> &plan);
QString runBothText();
QString runBothSymbol(bool runBoth);

} // namespace Halvora::SimpleStart
