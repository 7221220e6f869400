// The widget set-up that the form itself does not hold.
#include "mainwindow.h"

#include "ui_mainwindow.h"

void MainWindow::InitGui() { }
