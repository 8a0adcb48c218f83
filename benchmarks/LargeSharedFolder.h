#pragma once

#include <QString>

// A Mac-Ordner as a family's phones leave it after a long time: five persons with one
// phone each, `packages` small packages in all, spread evenly over them.
void buildLargeSharedFolder(const QString &macFolder, int packages);
