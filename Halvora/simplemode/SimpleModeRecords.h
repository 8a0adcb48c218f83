#pragma once

#include "catalog/ModelSize.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace Halvora {

namespace PeoplePicker {

// One row of the people picker: a known person and the folder their phones write to.
struct Entry {
    QString id;     // the person's lower-cased name, "|", the folder's standardized path
    QString name;
    QString path;   // the folder as a readable path
    QString detail; // "Ilse-V3 · 1.234 Aufnahmen · nichts Neues"
    bool hasNewData = false;
    bool isCurrent = false;
    bool isOpenFolder = false;
    std::optional<QDateTime> modelDate;

    friend bool operator==(const Entry &, const Entry &) = default;
};

} // namespace PeoplePicker

namespace SimpleStart {

// One collection of the chosen folder, as a row of the start screen.
struct Person {
    QString key;
    QString label;
    std::optional<QString> location;

    friend bool operator==(const Person &, const Person &) = default;
};

// One phone of the selected person whose memory is known.
struct Device {
    QString id;   // device code
    QString name; // "iPhone 13 mini", or "Gerät" without a reported model
    std::optional<QString> chip;
    double memoryGB = 0;
    ModelSize suggested = ModelSize::base; // the largest size this phone and this Mac can use

    friend bool operator==(const Device &, const Device &) = default;
};

// A phone that reported in the open folder: "<person> (<kind>) · zuletzt abgeglichen <when>".
struct SyncDevice {
    QString id;
    QString text;
    bool isPad = false;

    friend bool operator==(const SyncDevice &, const SyncDevice &) = default;
};

// The selected person's newest model, as the start screen shows it.
struct CurrentModel {
    QString name;
    std::optional<qint64> recordings;
    std::optional<double> minutes;

    friend bool operator==(const CurrentModel &, const CurrentModel &) = default;
};

} // namespace SimpleStart

} // namespace Halvora
