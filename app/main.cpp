#include "ckmv7_settings.h"
#include "logmessagehandler.h"
#include "mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // typeTimeZone travels in signals connected by name.
    cKMV7_Settings::registerMetaTypes();
    // Installed before the application object, so that its own messages are logged too.
    installLogMessageHandler();

    QApplication app(argc, argv);
    int result = 0;
    {
        MainWindow window;
        window.showMaximized();
        result = app.exec();
    } // the window writes the ini file as it goes
    return result;
}
