#include "HalvoraApp.h"
#include "platform/AppIdentity.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Halvora::applyAppIdentity();

    Halvora::HalvoraApp halvora;
    halvora.start();
    return app.exec();
}
