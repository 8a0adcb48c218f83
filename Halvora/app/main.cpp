#include "HalvoraApp.h"
#include "platform/AppIdentity.h"
#include "platform/AppLocale.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Halvora::applyAppIdentity();
    Halvora::applyAppLocale();

    Halvora::HalvoraApp halvora;
    halvora.start();
    return app.exec();
}
