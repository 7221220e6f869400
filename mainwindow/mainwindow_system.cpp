// The buttons of the system, service, owner and information pages.
#include "mainwindow.h"

#include "ui_mainwindow.h"

void MainWindow::on_pushButtonCmdDebug_clicked() { }

void MainWindow::on_pusbhButtonReboot_clicked() { }

void MainWindow::on_pushButtonLoadHexFile_clicked() { }

void MainWindow::on_pushButtonUpdateFirmware_clicked() { }

void MainWindow::on_pushButtonServicePassword_clicked() { }

void MainWindow::on_lineEditService_editingFinished() { }

void MainWindow::on_pushButtonSaveSerialNumber_clicked() { }

void MainWindow::on_pushButtonClearNvm_clicked() { }

void MainWindow::on_pushButtonDefaultParameters_clicked() { }

void MainWindow::on_pushButtonSyncTime_clicked() { }

void MainWindow::on_pushButtonTovelWebsite_clicked() { }

void MainWindow::on_pushButtonUpdateOwner_clicked() { }

void MainWindow::on_pushButtonMicSensitivity_clicked() { }

void MainWindow::on_pushButtonSaveMicSerialNumber_clicked() { }
