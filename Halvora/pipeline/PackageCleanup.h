#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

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

} // namespace Halvora::PackageCleanup
