#pragma once

#include "ui_mainwindow.h"

#include <QMainWindow>

// A bare main window carrying the form, with the owner fields' validators the controller adds;
// the form's central widget is left where setupUi puts it (the controller also wraps it in a
// scroll area, installFormScrollArea).
class FormWindow : public QMainWindow
{
public:
    explicit FormWindow(const QString &objectName = QString());

    Ui::MainWindow ui;
};
