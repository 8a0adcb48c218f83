#pragma once

#include <QLocale>

namespace Halvora {

// The locale the app formats with: the system's, except that the C/POSIX locale of
// containers and minimal systems gives way to German, the language of every text.
QLocale appLocale(const QLocale &system);

// Makes appLocale(QLocale::system()) the default of every QLocale().
void applyAppLocale();

} // namespace Halvora
