#pragma once

#include "pipeline/Housekeeping.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace Halvora::PackageCleanup {

// One fully imported package of a phone, in the collection's order.
struct ImportedPackage {
    QString path;
    // Content modification date; the distant past when it cannot be read.
    QDateTime date;
};

// The packages to move to the Trash, in order: every one dated strictly before the newest.
// The newest is the first of those with the latest date, so packages of the same date as
// the newest stay.
QList<QString> packagesToTrash(const QList<ImportedPackage> &imported);

// Moves the packages of phone `code` that its import record in `dataFolder` lists as read
// completely, and that haven't changed since, to the Trash, except the newest. Says each
// move, or its failure, through `log`; never fails otherwise. Waits for the disk: meant
// for a pool thread.
void trashImported(const QString &dataFolder, const QString &code, const QStringList &packages,
                   const Housekeeping::LogSink &log);

} // namespace Halvora::PackageCleanup
