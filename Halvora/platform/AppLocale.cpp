#include "AppLocale.h"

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

} // namespace Halvora
