/*
 * Wraps a SpinningSymbol in a fixed-size box without margins, and switches its turning on or off
 * from the symbol name, both at construction and on every rename.
 */
#include "SpinningOrImage.h"

#include "SpinningSymbol.h"

#include <QHBoxLayout>

namespace Halvora {

bool SpinningOrImage::turns(const QString &systemName)
{
    return systemName == QLatin1String("arrow.triangle.2.circlepath");
}

SpinningOrImage::SpinningOrImage(const QString &systemName, QWidget *parent)
    : QWidget(parent)
    , m_symbol(new SpinningSymbol(systemName, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_symbol);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_symbol->setTurns(turns(systemName));
}

QString SpinningOrImage::systemName() const
{
    return m_symbol->systemName();
}

void SpinningOrImage::setSystemName(const QString &name)
{
    m_symbol->setSystemName(name);
    m_symbol->setTurns(turns(name));
}

} // namespace Halvora
