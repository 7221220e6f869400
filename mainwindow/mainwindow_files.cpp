// Settings files: the device's last reported settings saved to a file and replayed from one.
#include "mainwindow.h"

#include "ui_mainwindow.h"

void MainWindow::on_pushButtonSaveSettings_clicked() { }

void MainWindow::on_pushButtonLoadSettings_clicked() { }
