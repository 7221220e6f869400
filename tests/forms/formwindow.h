#pragma once

#include "ui_mainwindow.h"

#include <QMainWindow>

// A bare main window carrying the form, set up as the controller sets it up.
class FormWindow : public QMainWindow
{
public:
    explicit FormWindow(const QString &objectName = QString());

    Ui::MainWindow ui;
};
