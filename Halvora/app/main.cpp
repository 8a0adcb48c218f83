#include "HalvoraApp.h"
#include "platform/AppIdentity.h"
#include "platform/Settings.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Halvora::applyAppIdentity();
    Halvora::Settings settings;
    Halvora::HalvoraApp::prepareSettings(settings);

    Halvora::HalvoraApp window(settings);
    window.show();
    return app.exec();
}
