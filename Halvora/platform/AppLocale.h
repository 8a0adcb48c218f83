#pragma once

#include <QLocale>

class QTranslator;

namespace Halvora {

// The locale the app formats with: the system's, except that the C/POSIX locale of
// containers and minimal systems gives way to German, the language of every text.
QLocale appLocale(const QLocale &system);

// Makes appLocale(QLocale::system()) the default of every QLocale().
void applyAppLocale();

// Loads Qt's own texts in German (standard buttons, the file dialog, the context menus of
// text fields) from the system's Qt translations into `translator`, whatever the system's
// language: the app's own texts are German everywhere. False when they are not installed.
bool loadGermanQtTexts(QTranslator &translator);

} // namespace Halvora
