#include "HalvoraApp.h"
#include "platform/AppIdentity.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Halvora::applyAppIdentity();
    Halvora::HalvoraApp::prepareSettings();

    Halvora::HalvoraApp window;
    window.show();
    return app.exec();
}
