#pragma once

#include "ui_mainwindow.h"

#include <QMainWindow>

// A bare main window carrying the form, as the controller will carry it.
class FormWindow : public QMainWindow
{
public:
    explicit FormWindow(const QString &objectName = QString());

    Ui::MainWindow ui;
};
