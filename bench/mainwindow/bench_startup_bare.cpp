// The yardstick of the configurator's start-up: a bare main window, built like the program, shown
// maximized; it prints "shown" once the window is on screen and ends.
#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <QWindow>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            std::puts("shown");
            std::fflush(stdout);
            app.quit();
        }
    });
    poll.start(0);
    return app.exec();
}
