#pragma once

#include "sharedfolder/SharedFolderFiles.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// What the phones leave in a Mac-Ordner: their items, device files and exports. Every
// listing that fails counts as empty.
namespace Halvora::SharedFolder {

// Device code → person name of the phone items found in `folder`, by their names alone:
// no item is opened, so one that can't be read counts too. A phone always has a code.
QMap<QString, QString> scanDeviceNames(const QString &folder);
QMap<QString, QString> scanDeviceNames(const QString &folder, SharedFolderFiles::FolderListings &listings);
// Moves loose exports of `folder` into one subfolder per person label; a label whose
// subfolder is a link keeps its exports loose.
void sortExportsIntoPersonFolders(const QString &folder);
void sortExportsIntoPersonFolders(const QString &folder, SharedFolderFiles::FolderListings &listings);
// What the device files of these folders report, each phone once: the newest report
// wins, and on equal dates the one found later.
QList<DeviceReport> readDeviceReports(const QStringList &folders);
QList<DeviceReport> readDeviceReports(const QStringList &folders, SharedFolderFiles::FolderListings &listings);
// Top-level items of `folder` that are not a phone's own items.
QStringList rootItemsExceptDeviceItems(const QString &folder);
// Which of a phone's exchange files newestDeviceFileDate looks at.
enum class PhoneFiles { deviceFilesOnly, all };
// The newest date among the phone's files in the folder's "TelefonAustausch" (its device
// files only, or all of them); placeholders count for the file they stand for.
std::optional<QDateTime> newestDeviceFileDate(const QString &code, const QString &folder, PhoneFiles files);
// Other persons whose phone items lie in `folder`, in plain text order.
QStringList otherPeopleInFolder(const QString &folder, const QString &name);

} // namespace Halvora::SharedFolder
