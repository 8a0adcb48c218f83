#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>

// The names the phone gives its files: device items, exports and device files.
namespace Halvora::SharedFolder {

// "Talvo-<person>-<code>": a phone's own item at the top of its folder.
const QRegularExpression &deviceItemPattern();
// "<prefix>-ModellTraining[-<date>-<time>]": a training export.
const QRegularExpression &exportNamePattern();
// "Talvo-<person>-<code>": a device file, with the person and the code captured.
const QRegularExpression &deviceFilePattern();

// "^[0-9A-Za-z]{4}$": only such codes ever name a path.
bool isValidDeviceCode(const QString &code);
// The folder of a label's exports: one visible folder name inside its parent. Leading dots
// become "_" (".versteckt" gives "_versteckt"); "Sonstige" for "", "." and "..". Only
// this folder is renamed so: the label itself stays the person's name.
QString folderNameForLabel(const QString &label);

// Group 1 of the export-name pattern (the part before "-ModellTraining"); absent when
// `base` is no export name.
std::optional<QString> exportNamePrefix(const QString &base);
std::optional<QString> deviceIDFromExportName(const QString &base);
// The person of an export as its name carries it; "Sonstige" when it carries none.
QString collectionLabelFromExportName(const QString &base);
// The same two, from a prefix that exportNamePrefix gave.
QString deviceIDFromPrefix(const QString &prefix);
QString labelFromPrefix(const QString &prefix);

} // namespace Halvora::SharedFolder
