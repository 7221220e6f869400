// The event and sample history pages, printing the graph and its CSV export.
#include "mainwindow.h"

#include "ui_mainwindow.h"

void MainWindow::on_pushButtonPrintGraph_clicked() { }

void MainWindow::on_pushButtonExportGraph_clicked() { }

void MainWindow::renderPlot(QPrinter *printer)
{
    Q_UNUSED(printer)
}

void MainWindow::on_dateEditSampleDate_userDateChanged(QDate date)
{
    Q_UNUSED(date)
}

void MainWindow::onSampleDataReceived(QList<int> value)
{
    Q_UNUSED(value)
}

void MainWindow::on_radioButtonSampleLogging_clicked() { }

void MainWindow::on_radioButtonEventLogging_clicked() { }

void MainWindow::on_dateEditEventDate_userDateChanged(QDate date)
{
    Q_UNUSED(date)
}

void MainWindow::AddEventsDataToTableWidget(QString timestamp, QString description)
{
    Q_UNUSED(timestamp)
    Q_UNUSED(description)
}
