// The event and sample history pages, printing the graph and its CSV export.
#include "mainwindow.h"

#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "cuserfile.h"
#include "graphoutput.h"
#include "ui_mainwindow.h"

#include <QDebug>
#include <QDir>
#include <QPrinter>

namespace {

int dayNumber(const QDate &date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

} // namespace

void MainWindow::on_radioButtonEventLogging_clicked()
{
    ui->pushButtonPrintGraph->hide();
    ui->pushButtonExportGraph->hide();
    ui->tableWidgetEventsLogging->setRowCount(0);
    on_dateEditEventDate_userDateChanged(ui->dateEditEventDate->date());
}

void MainWindow::on_dateEditEventDate_userDateChanged(QDate date)
{
    ui->tableWidgetEventsLogging->setRowCount(0);
    const QString request = QStringLiteral("events=%1&events=?\n").arg(dayNumber(date));
    qDebug().noquote() << request;
    if (mConnectionState == StateUsbApplication || mConnectionState == StateTcpApplication)
        emit TransmitMsg(request);
}

void MainWindow::AddEventsDataToTableWidget(QString timestamp, QString description)
{
    // The reply to a day asked for before the user chose another one.
    const int day = mDeviceSettings->eventsDay();
    if (day != 0 && day != dayNumber(ui->dateEditEventDate->date())) {
        qDebug().noquote() << QStringLiteral("MainWindow::AddEventsDataToTableWidget -> event of "
                                             "%1 dropped, the page shows another day")
                                      .arg(day);
        return;
    }
    QTableWidget *table = ui->tableWidgetEventsLogging;
    const int row = table->rowCount();
    table->insertRow(row);
    auto *time = new QTableWidgetItem(timestamp);
    time->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    table->setItem(row, 0, time);
    table->setItem(row, 1, new QTableWidgetItem(description));
}

void MainWindow::on_radioButtonSampleLogging_clicked()
{
    if (mFwUpdater->getUpdateRunning())
        return;
    ui->pushButtonPrintGraph->show();
    ui->pushButtonExportGraph->show();
    on_dateEditSampleDate_userDateChanged(ui->dateEditSampleDate->date());
}

void MainWindow::sendGraphRequest(const QString &request)
{
    // An empty text is no request: the graph holds the first one of a newly chosen day while a
    // reply of the day before is still awaited, and hands it out later through HeldRequestReady.
    if (!request.isEmpty())
        emit TransmitMsg(request);
}

void MainWindow::on_dateEditSampleDate_userDateChanged(QDate date)
{
    ui->customPlot->ClearGraph();
    ui->customPlot->setDate(date);
    // Sent whatever the connection: the links drop it while none is up.
    sendGraphRequest(ui->customPlot->GetCmdFirstGraphData(date));
}

void MainWindow::onSampleDataReceived(QList<int> value)
{
    ui->customPlot->SetGraphData(value);
    sendGraphRequest(ui->customPlot->GetCmdNextGraphData());
}

void MainWindow::on_pushButtonPrintGraph_clicked()
{
    QPrinter printer(QPrinter::ScreenResolution);
    if (mSetup.prompts.printPreview)
        mSetup.prompts.printPreview(this, &printer,
                                    [this](QPrinter *target) { renderPlot(target); });
}

void MainWindow::renderPlot(QPrinter *printer)
{
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Landscape);

    QCPPainter painter(printer);
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    painter.setMode(QCPPainter::pmNonCosmetic);

    QSoundPressureGraph *plot = ui->customPlot;
    const int width = plot->width();
    const int height = plot->height();
    // The whole plot on the page, however tall it is on screen.
    const double scale = GraphOutput::printScale(printer->pageRect(QPrinter::DevicePixel).size(),
                                                 QSizeF(width, height));
    painter.scale(scale, scale);

    plot->legend->setVisible(true);
    plot->toPainter(&painter, width, height);
    plot->legend->setVisible(false);
}

void MainWindow::on_pushButtonExportGraph_clicked()
{
    FileDialogRequest request;
    request.mode = FileDialogRequest::Save;
    request.caption = tr("Save file");
    request.directory = GraphOutput::proposedExportName(ui->lineEditSerialNumber->text(),
                                                        ui->customPlot->Date());
    request.filter = tr("Comma separated values") + QStringLiteral(" (*.csv)");
    request.defaultSuffix = QStringLiteral("csv");
    const QString fileName = chooseFile(request);
    if (fileName.isEmpty())
        return;
    const auto failed = [this, &fileName](const QString &reason) {
        showWarning(
                tr("Export failed"),
                tr("The graph could not be written to %1.").arg(QDir::toNativeSeparators(fileName)),
                reason);
    };
    // The export would put a regular file in place of a pipe or a device.
    if (const char *refused = cUserFile::refusal(fileName)) {
        qWarning().noquote() << QStringLiteral("MainWindow::on_pushButtonExportGraph_clicked -> "
                                               "%1 is not written: %2")
                                        .arg(fileName, QLatin1String(refused));
        failed(cUserFile::tr(refused));
    } else if (!ui->customPlot->ExportGraphDataToCSV(fileName)) {
        failed(QString());
    }
}
