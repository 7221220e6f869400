// The event and sample history pages, printing the graph and its CSV export.
#include "mainwindow.h"

#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "cuserfile.h"
#include "graphoutput.h"
#include "ui_mainwindow.h"

#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>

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
    showEventsNoAnswer(false);
    mEventsDay = dayNumber(date);
    mEventsTries = 0;
    mEventsAnswered = false;
    mEventsDeadline->stop();
    sendEventsRequest();
}

void MainWindow::sendEventsRequest()
{
    const QString request = QStringLiteral("events=%1&events=?\n").arg(mEventsDay);
    qDebug().noquote() << request;
    if (mConnectionState != StateUsbApplication && mConnectionState != StateTcpApplication)
        return;
    emit TransmitMsg(request);
    ++mEventsTries;
    mEventsDeadline->start(EventsAnswerDeadlineMs);
}

void MainWindow::eventsAnswered(int day)
{
    if (day != 0 && day != mEventsDay)
        return;
    // A day without events is answered too: its table stays empty, without a word.
    mEventsAnswered = true;
    mEventsDeadline->stop();
    showEventsNoAnswer(false);
}

void MainWindow::eventsDeadlinePassed()
{
    if (mEventsAnswered)
        return;
    if (mEventsTries < EventsRequestTries) {
        qDebug().noquote() << QStringLiteral("MainWindow::eventsDeadlinePassed -> no answer for "
                                             "the events of %1, asked again")
                                      .arg(mEventsDay);
        sendEventsRequest();
        return;
    }
    qWarning().noquote() << QStringLiteral("MainWindow::eventsDeadlinePassed -> no answer for the "
                                           "events of %1 after %2 tries")
                                    .arg(mEventsDay)
                                    .arg(mEventsTries);
    showEventsNoAnswer(true);
}

void MainWindow::showEventsNoAnswer(bool shown)
{
    mEventsNoAnswer->setText(shown ? tr("No answer from the KMV-7 for this day") : QString());
    mEventsNoAnswer->setVisible(shown);
}

void MainWindow::askHistoryAgain()
{
    // What was asked before the session began may have been lost with the device's restart or
    // silence.
    const QWidget *page = ui->stackedWidgetControls->currentWidget();
    if (page == ui->pageEventLogging || (mEventsTries > 0 && !mEventsAnswered))
        on_dateEditEventDate_userDateChanged(ui->dateEditEventDate->date());
    if (page == ui->pageHistory || ui->customPlot->dayUnfinished())
        on_dateEditSampleDate_userDateChanged(ui->dateEditSampleDate->date());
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
    // The day's events are in the table already: this is the answer to the same day asked
    // again.
    if (mEventsAnswered) {
        qDebug().noquote() << QStringLiteral("MainWindow::AddEventsDataToTableWidget -> event of "
                                             "%1 dropped, the day is answered already")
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
    // An empty text is no request: the graph holds a request while a reply to an earlier one is
    // still awaited, and hands it out later through RequestReady.
    if (!request.isEmpty())
        emit TransmitMsg(request);
}

void MainWindow::on_dateEditSampleDate_userDateChanged(QDate date)
{
    ui->customPlot->ClearGraph();
    ui->customPlot->setDate(date);
    // Sent whatever the connection: the links drop it while none is up.
    sendGraphRequest(ui->customPlot->GetCmdFirstGraphData(date));
    // Without the application nothing answers: the day is not asked again until a session
    // begins.
    if (mConnectionState != StateUsbApplication && mConnectionState != StateTcpApplication)
        ui->customPlot->StopRequests();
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
    } else {
        const QString shownName = QDir::toNativeSeparators(fileName);
        showStatusWord(tr("Graph exported to %1").arg(shownName));
        // Their fields in the file are empty: a gap in the file must not be taken for silence.
        const QStringList missing = ui->customPlot->missingCurves();
        if (!missing.isEmpty())
            showWarning(tr("Graph exported in part"),
                        tr("The KMV-7 has not sent these curves of the day: %1.")
                                .arg(missing.join(QStringLiteral(", "))),
                        tr("Their fields in %1 are empty.").arg(shownName));
    }
}
