#include "ckmv7_settings.h"
#include "formstyle.h"
#include "logmessagehandler.h"
#include "mainwindow.h"
#include "servicecodecommand.h"

#include <QApplication>

#include <cstring>

namespace {

bool hasArgument(int argc, char *argv[], const char *argument)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], argument) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // typeTimeZone travels in signals connected by name.
    cKMV7_Settings::registerMetaTypes();

    // A command for the terminal: no window, and its messages go to the terminal.
    if (hasArgument(argc, argv, "--set-service-code")) {
        QCoreApplication app(argc, argv);
        return setServiceCodeFromTerminal(MainWindowSetup::defaultIniFileName());
    }

    // Installed before the application object, so that its own messages are logged too.
    installLogMessageHandler();

    QApplication app(argc, argv);
    installFormStyle();
    int result = 0;
    {
        MainWindow window;
        window.showMaximized();
        result = app.exec();
    } // the window writes the ini file as it goes
    return result;
}
