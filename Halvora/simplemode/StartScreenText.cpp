/*
 * Turns start-screen state into display strings, flags and choices, with no widgets or side
 * effects. startScreenDevice builds each device row: it names the device, finds its chip and takes
 * a suggested size from recommendedModelSize. The row texts then read that Device. The size cards
 * are driven by one SizeInputs. With a plan of two or more sizes, the recommendation, badges,
 * flags and clicks follow the plan and runBoth; otherwise they follow the single recommended size
 * and the chosen size.
 */
#include "StartScreenText.h"

#include "catalog/PhoneModels.h"
#include "platform/NumberFormat.h"

#include <cmath>

namespace Halvora::SimpleStart {

namespace {

bool isPadName(const QString &name)
{
    return name.startsWith(QStringLiteral("iPad"));
}

bool isPhoneName(const QString &name)
{
    return name.startsWith(QStringLiteral("iPhone"));
}

// Keeps the devices whose suggested size equals size, in input order; it feeds both the plan
// sentences and the badge texts.
QList<Device> suggestedFor(ModelSize size, const QList<Device> &devices)
{
    QList<Device> matching;
    for (const Device &device : devices) {
        if (device.suggested == size)
            matching.append(device);
    }
    return matching;
}

} // namespace

// For example, 15.6 becomes 16 and 2.5 becomes 3.
QString wholeNumber(double value)
{
    // std::llround rounds halves away from zero.
    return QString::number(std::llround(value));
}

QString sizeName(ModelSize size)
{
    QString name = toString(size);
    // Only the first character is upper-cased; an empty name from toString is returned as is
    // rather than indexed.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

std::optional<QString> deviceChip(const QString &identifier)
{
    static const QString m1Tablets = QStringLiteral("iPad13,");
    // Identifiers with the m1Tablets prefix are decided here. The digits after the prefix must
    // parse as a number in 4–11 or 16–17, so a remainder of 8 gives M1. A remainder of 12, or one
    // that does not parse, falls through to deviceChipName.
    if (identifier.startsWith(m1Tablets)) {
        const std::optional<qint64> number = parseDecimalInteger(QStringView(identifier).mid(m1Tablets.size()));
        if (number && ((*number >= 4 && *number <= 11) || (*number >= 16 && *number <= 17)))
            return QStringLiteral("M1");
    }
    return deviceChipName(identifier);
}

Device startScreenDevice(const DeviceInfo &info, double macMemoryGiB)
{
    Device device;
    device.id = info.id;
    device.memoryGB = info.memoryGB;
    // Without a model identifier there is no name or chip to look up, so the row shows the generic
    // placeholder and chip stays empty. The suggested size is still computed.
    if (info.model) {
        device.name = deviceModelName(*info.model);
        device.chip = deviceChip(*info.model);
    } else {
        device.name = QStringLiteral("Gerät");
    }
    device.suggested = recommendedModelSize(info.memoryGB, info.model, macMemoryGiB).size;
    return device;
}

TextRuns macMemoryText(double macMemoryGiB)
{
    return {wholeNumber(macMemoryGiB) + QStringLiteral(" GB"), QStringLiteral(" Arbeitsspeicher")};
}

TextRuns deviceSpecText(const Device &device)
{
    const QString memory = wholeNumber(device.memoryGB) + QStringLiteral(" GB");
    // With a chip, the chip is the strong run and the memory follows after a separator; without
    // one, the memory is strong and the weak run is empty.
    if (device.chip)
        return {QStringLiteral("Chip ") + *device.chip, QStringLiteral(" · ") + memory};
    return {memory, QString()};
}

QString deviceLimitText(const Device &device)
{
    return QStringLiteral("bis ") + sizeName(device.suggested);
}

bool deviceLimitIsGreen(const Device &device)
{
    return device.suggested == ModelSize::turbo;
}

QString deviceSymbol(const QString &deviceName)
{
    return isPadName(deviceName) ? QStringLiteral("ipad") : QStringLiteral("iphone");
}

QStringList unknownDeviceLabels(int knownDevices, const QStringList &unknownDevices)
{
    // The placeholder row appears only when nothing at all is known; with known devices and no
    // unknown codes the list is empty.
    if (knownDevices == 0 && unknownDevices.isEmpty())
        return {QStringLiteral("Gerät")};
    QStringList labels;
    for (const QString &code : unknownDevices)
        labels.append(QStringLiteral("Gerät ") + code);
    return labels;
}

FolderDetails folderDetails(const std::optional<QString> &folderReadable, bool folderShared, bool hasSyncDevices,
                            const std::optional<QString> &folderPath, const QString &folderName)
{
    FolderDetails details;
    // No readable folder: only the title is set, so there is no suffix, tool tip, device list or
    // warning.
    if (!folderReadable) {
        details.title = QStringLiteral("keiner (nur auf diesem Mac)");
        return details;
    }
    details.title = *folderReadable;
    if (!folderShared)
        details.suffix = QStringLiteral("  (nicht geteilt)");
    // The full path is the tool tip when known, else the bare folder name.
    details.toolTip = folderPath.value_or(folderName);
    details.showsSyncDevices = true;
    // An unshared folder never warns, whatever hasSyncDevices says.
    details.warnsNoPhone = folderShared && !hasSyncDevices;
    return details;
}

QString noPhoneWarning()
{
    return QStringLiteral("In diesem Ordner hat sich noch kein iPhone gemeldet. In der Talvo-App denselben Ordner wählen.");
}

PeopleDetails peopleDetails(int people)
{
    // Any count other than 0 and 1, a negative one included, counts as a choice among several.
    if (people == 1)
        return PeopleDetails::single;
    return people == 0 ? PeopleDetails::none : PeopleDetails::choice;
}

QString severalPeopleWarning()
{
    return QStringLiteral("In diesem Ordner liegen mehrere Personen. Sie können gegenseitig ihre Aufnahmen lesen. "
                          "Besser bekommt jede Person einen eigenen Ordner.");
}

QString waitingDeviceLine(const QString &name)
{
    return name + QStringLiteral(": noch keine Trainingsdaten. In der Talvo-App „Neue Trainingsdaten an den Mac "
                                 "senden“ wählen.");
}

std::optional<QString> currentModelLine(const std::optional<CurrentModel> &model, const QString &personName)
{
    // There is no line without a model or without a recording count. Minutes are optional and only
    // add a parenthesised part; 95.6 minutes shows as 96.
    if (!model || !model->recordings)
        return std::nullopt;
    const QString minutes =
        model->minutes ? QStringLiteral(" (") + wholeNumber(*model->minutes) + QStringLiteral(" Minuten)") : QString();
    return QStringLiteral("Im aktuellen Modell von ") + personName + QStringLiteral(" wurden ") +
           formatGrouped(*model->recordings) + QStringLiteral(" Aufnahmen") + minutes + QStringLiteral(" trainiert.");
}

QString freshDataLine(const std::optional<CurrentModel> &model, const std::optional<QString> &freshSummary,
                      const QString &personName, qint64 sampleCount)
{
    // Three cases in order. With no model yet, the line reports the raw sample count. A model
    // without a fresh summary says nothing new arrived. Otherwise the summary follows the person's
    // name.
    if (!model)
        return QStringLiteral("Für ") + personName + QStringLiteral(" gibt es noch kein Modell. Es sind ") +
               QString::number(sampleCount) + QStringLiteral(" Aufnahmen da.");
    if (!freshSummary)
        return QStringLiteral("Seit dem letzten Modell ist nichts Neues dazugekommen. Ein neues Training ändert dann "
                              "kaum etwas.");
    return QStringLiteral("Seit dem letzten Modell hat ") + personName + QLatin1Char(' ') + *freshSummary +
           QStringLiteral(" gesprochen.");
}

QStringList modelInfoLines(const std::optional<CurrentModel> &model, const std::optional<QString> &freshSummary,
                           const QString &personName, qint64 sampleCount, const QString &modelName)
{
    QStringList lines;
    // The lines come in a fixed order: the current model's name (only with a model), its recording
    // line (only when currentModelLine gives one), the fresh-data line, and the next model's name.
    // That last line reads as the first model when there is none yet.
    if (model)
        lines.append(QStringLiteral("Das aktuelle Modell von ") + personName + QStringLiteral(" ist: ") + model->name +
                     QLatin1Char('.'));
    if (const std::optional<QString> recordings = currentModelLine(model, personName))
        lines.append(*recordings);
    lines.append(freshDataLine(model, freshSummary, personName, sampleCount));
    // An empty name shows a dash rather than a gap.
    const QString name = modelName.isEmpty() ? QStringLiteral("–") : modelName;
    lines.append((model ? QStringLiteral("Das nächste Modell bekommt den Namen ")
                        : QStringLiteral("Das erste Modell bekommt den Namen ")) +
                 name + QLatin1Char('.'));
    return lines;
}

int trainingHours(ModelSize size)
{
    // A value outside the three cases falls back to 1 hour, the same as base.
    switch (size) {
    case ModelSize::base:
        return 1;
    case ModelSize::small:
        return 2;
    case ModelSize::turbo:
        return 5;
    }
    return 1;
}

QString durationLine(ModelSize size)
{
    switch (size) {
    case ModelSize::base:
        return QStringLiteral("meist unter einer Stunde");
    case ModelSize::small:
        return QStringLiteral("etwa 2 Stunden");
    case ModelSize::turbo:
        return QStringLiteral("etwa 5 Stunden, am besten über Nacht");
    }
    return {};
}

QString descriptionLine(ModelSize size)
{
    switch (size) {
    case ModelSize::base:
        return QStringLiteral("Erkennt kurze Wörter gut. Läuft auf allen Geräten.");
    case ModelSize::small:
        return QStringLiteral("Noch genauer, braucht mehr Speicher.");
    case ModelSize::turbo:
        return QStringLiteral("Am genauesten, braucht am meisten Speicher.");
    }
    return {};
}

ModelSize recommendedSize(const SizeInputs &inputs)
{
    return recommendedModelSize(inputs.phoneMemoryGB, inputs.phoneModel, inputs.macMemoryGiB).size;
}

QString recommendationText(const SizeInputs &inputs)
{
    static const QString lead = QStringLiteral("Daraus ergibt sich die Empfehlung: ");
    // With fewer than two planned sizes, the sentence names only the recommended size; otherwise
    // each planned size becomes a planPart.
    if (inputs.plan.size() < 2)
        return lead + sizeName(recommendedSize(inputs));
    QStringList parts;
    int hours = 0;
    // The plan runs smallest first; the sentence names the larger size first.
    for (auto it = inputs.plan.crbegin(); it != inputs.plan.crend(); ++it) {
        parts.append(planPart(*it, inputs.devices));
        // A plan of small then turbo lists turbo first, then small, and sums 5 + 2 = 7 hours.
        hours += trainingHours(*it);
    }
    return lead + parts.join(QStringLiteral(", ")) + QStringLiteral(". Beide werden nacheinander trainiert, zusammen etwa ") +
           QString::number(hours) + QStringLiteral(" Stunden.");
}

QString planPart(ModelSize size, const QList<Device> &devices)
{
    QStringList targets;
    for (const Device &device : suggestedFor(size, devices)) {
        // Devices are named by the kind their name prefix shows, with an article; any other device
        // gets "dein" and its full name.
        if (isPadName(device.name))
            targets.append(QStringLiteral("das iPad"));
        else if (isPhoneName(device.name))
            targets.append(QStringLiteral("das iPhone"));
        else
            targets.append(QStringLiteral("dein ") + device.name);
    }
    return sizeName(size) + QStringLiteral(" für ") + targets.join(QStringLiteral(" und "));
}

std::optional<QString> recommendedDevicesText(ModelSize size, const QList<Device> &devices)
{
    QStringList names;
    for (const Device &device : suggestedFor(size, devices)) {
        const QString name = isPadName(device.name)     ? QStringLiteral("iPad")
                             : isPhoneName(device.name) ? QStringLiteral("iPhone")
                                                        : device.name;
        // Names are reduced to their kind and deduplicated, so two phones give one entry. The
        // result is none when no device suggests this size.
        if (!names.contains(name))
            names.append(name);
    }
    if (names.isEmpty())
        return std::nullopt;
    return names.join(QStringLiteral(" und "));
}

std::optional<QString> badgeDetail(ModelSize size, const SizeInputs &inputs)
{
    if (inputs.plan.size() < 2)
        return std::nullopt;
    const std::optional<QString> devices = recommendedDevicesText(size, inputs.devices);
    // When no device matches, this gives a lone space rather than none, so a card in a multi-size
    // plan still gets a second line.
    return devices ? QStringLiteral("für ") + *devices : QStringLiteral(" ");
}

SizeFlags sizeFlags(ModelSize size, const SizeInputs &inputs)
{
    const bool severalSizes = inputs.plan.size() >= 2;
    SizeFlags flags;
    // With a multi-size plan, every planned size counts as recommended; otherwise only the size
    // from recommendedSize does.
    flags.recommended = severalSizes ? inputs.plan.contains(size) : size == recommendedSize(inputs);
    // The selection follows the whole plan only while runBoth is on and the plan has several
    // sizes; otherwise it is the single chosen size.
    flags.selected = severalSizes && inputs.runBoth ? inputs.plan.contains(size) : size == inputs.size;
    // An unset reasonFor makes no size impossible; a set one marks a size impossible whenever it
    // returns a reason.
    flags.impossible = inputs.reasonFor && inputs.reasonFor(size).has_value();
    return flags;
}

std::optional<QString> sizeStatusText(const SizeFlags &flags)
{
    // Impossible outranks selected, so a selected impossible size shows "Nicht möglich".
    if (flags.impossible)
        return QStringLiteral("Nicht möglich");
    if (flags.selected)
        return QStringLiteral("Ausgewählt");
    return std::nullopt;
}

SizeChoice chooseSize(ModelSize size, const SizeInputs &inputs)
{
    // Clicking an impossible size returns the current size and runBoth unchanged; any other size
    // becomes the only choice, with runBoth off.
    if (sizeFlags(size, inputs).impossible)
        return {inputs.size, inputs.runBoth};
    return {size, false};
}

bool showsRunBothChoice(const QList<ModelSize> &plan)
{
    return plan.size() >= 2;
}

QString runBothText()
{
    return QStringLiteral("Beide nacheinander trainieren (empfohlen)");
}

QString runBothSymbol(bool runBoth)
{
    return runBoth ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle");
}

} // namespace Halvora::SimpleStart
