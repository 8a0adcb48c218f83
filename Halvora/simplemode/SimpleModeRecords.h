#pragma once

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

// The selected person's newest model, as the start screen shows it.
struct CurrentModel {
    QString name;
    std::optional<qint64> recordings;
    std::optional<double> minutes;

    friend bool operator==(const CurrentModel &, const CurrentModel &) = default;
};

} // namespace SimpleStart

} // namespace Halvora
