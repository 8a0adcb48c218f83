#pragma once

#include <QString>
#include <QWidget>

namespace Halvora {

class SpinningSymbol;

// A status symbol: the circling arrows turn, every other symbol stands still.
class SpinningOrImage : public QWidget {
    Q_OBJECT
public:
    // Only exactly this name turns.
    static bool turns(const QString &systemName);

    explicit SpinningOrImage(const QString &systemName, QWidget *parent = nullptr);

    QString systemName() const;
    void setSystemName(const QString &name);
    SpinningSymbol *symbol() const { return m_symbol; }

private:
    SpinningSymbol *m_symbol = nullptr;
};

} // namespace Halvora
