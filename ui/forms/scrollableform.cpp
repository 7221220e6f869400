#include "scrollableform.h"

#include "ui_mainwindow.h"

#include <QMainWindow>
#include <QScrollArea>

void installFormScrollArea(QMainWindow &window, Ui::MainWindow &ui)
{
    auto *scrollArea = new QScrollArea(&window);
    scrollArea->setObjectName(QStringLiteral("scrollAreaForm"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setWidgetResizable(true);
    // Taken out first: setCentralWidget deletes the widget it replaces.
    window.takeCentralWidget();
    scrollArea->setWidget(ui.centralwidget);
    // setWidget makes the form fill its own background; it leaves that to the window, as before.
    ui.centralwidget->setAutoFillBackground(false);
    window.setCentralWidget(scrollArea);
}
