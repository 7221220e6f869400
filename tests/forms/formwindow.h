#pragma once

#include "ui_mainwindow.h"

#include <QMainWindow>

// A bare main window carrying the form, with the owner fields' validators the controller adds:
// built by setupUi on the window itself, or `scrollable` as the controller builds it, in a scroll
// area (setupScrollableForm).
class FormWindow : public QMainWindow
{
public:
    explicit FormWindow(const QString &objectName = QString(), bool scrollable = false);

    Ui::MainWindow ui;
};
