#pragma once

#include <QString>
#include <QStringList>

// The folder a new person gets, and why a folder can't take one more person.
namespace Halvora::SharedFolder {

// Documents/Talvo/<name made safe>; nothing is created.
QString proposedFolder(const QString &name);
// "In diesem Ordner arbeitet schon …": why a folder can't take one more person.
QString otherPeopleWarning(const QStringList &others);

} // namespace Halvora::SharedFolder
