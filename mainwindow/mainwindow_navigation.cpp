// Page navigation: the menu stack and the content stack.
#include "mainwindow.h"

#include "ui_mainwindow.h"

void MainWindow::ShowPageMenu(int index)
{
    Q_UNUSED(index)
}

void MainWindow::ShowPageMenuControl(int index)
{
    Q_UNUSED(index)
}
