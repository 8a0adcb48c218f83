/*
 * Picks the formatting locale, using German in place of the C locale, and loads Qt's German texts
 * from the system's Qt translations.
 */
#include "AppLocale.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace Halvora {

QLocale appLocale(const QLocale &system)
{
    if (system.language() == QLocale::C)
        return QLocale(QLocale::German, QLocale::Germany);
    return system;
}

void applyAppLocale()
{
    QLocale::setDefault(appLocale(QLocale::system()));
}

bool loadGermanQtTexts(QTranslator &translator)
{
    // The file is looked up in Qt's installed translations directory; load returns false when it
    // is absent.
    return translator.load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace Halvora
