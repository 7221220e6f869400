// The connection state machine, the poll, the read-out and the hand-over of a firmware update
// from one firmware mode to the next.
#include "mainwindow.h"

#include "capplication.h"
#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "ctcpclient.h"
#include "deviceprotocol.h"
#include "udpbroadcast.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace {

// Every settings group, asked for one after another when the application firmware reports.
// The limiter settings are asked for twice; the last line has no line feed.
const char *const ReadOutLines[] = {
        "limiter=*&settings=?\n", "limiter=*&micgain=?\n",  "limiter=*&settings=?\n",
        "display=*&all=?\n",      "display=*&settings=?\n", "display=*&external=?\n",
        "usr=*&setup=?\n",        "timeslots=*&slots=?\n",  "timeslots=*&_bypass=?\n",
        "cfg=*&timezone=?\n",     "admin=*&owner=?\n",      "system=*&device=?",
};

const char *trueFalse(bool value)
{
    return value ? "true" : "false";
}

} // namespace

bool MainWindow::anyLinkConnected() const
{
    return mUsbApplication->connected() || mUsbBootloader->connected() || mTcpClient->connected();
}

int MainWindow::activeLink(EConnectionStates state)
{
    switch (state) {
    case StateUsbApplication:
        return 1;
    case StateUsbBootloader:
        return 2;
    case StateTcpApplication:
    case StateTcpBootloader:
        return 3;
    case StateDisconnected:
        break;
    }
    return 0;
}

void MainWindow::setConnectionLabel(const QString &link, const QString &mode)
{
    ui->labelConnectText->setText(QStringLiteral("KMV-7: ") + tr("connected") + QStringLiteral(" [")
                                  + link + QStringLiteral(" - ") + mode + QLatin1Char(']'));
    ui->labelConnectState->setEnabled(true);
}

void MainWindow::ConnectionChange()
{
    const EConnectionStates old = mConnectionState;
    qDebug().noquote() << QStringLiteral("MainWindow::ConnectionChange() -> USB app : ")
                    + QLatin1String(trueFalse(mUsbApplication->connected()));
    qDebug().noquote() << QStringLiteral("MainWindow::ConnectionChange() -> USB boot: ")
                    + QLatin1String(trueFalse(mUsbBootloader->connected()));
    qDebug().noquote() << QStringLiteral("MainWindow::ConnectionChange() -> TCP     : ")
                    + QLatin1String(trueFalse(mTcpClient->connected()));
    qDebug().noquote() << QStringLiteral("MainWindow::ConnectionChange() -> Cur mConnectionState: ")
                    + QString::number(old);

    bool linkUp = true;
    bool checkNewConnection = true;
    if (mUsbApplication->connected() || mUsbBootloader->connected()) {
        mUdpBroadcast->hide();
        // Dropping the TCP link may run this slot again from inside disconnectFromHost.
        if (mTcpClient->connected())
            mTcpClient->disconnectFromHost();
        if (mUsbApplication->connected()) {
            mConnectionState = StateUsbApplication;
            setConnectionLabel(tr("USB"), tr("Application"));
        } else {
            mConnectionState = StateUsbBootloader;
            setConnectionLabel(tr("USB"), tr("Bootloader"));
        }
    }
    if (mTcpClient->connected()) {
        if (old == StateTcpApplication || old == StateTcpBootloader) {
            // TCP is the only link, or its disconnection is still under way: the firmware mode
            // the device reported stands, and the USB device waits for the TCP link to go.
            checkNewConnection = false;
        } else {
            mUdpBroadcast->hide();
            mConnectionState = StateTcpApplication;
            setConnectionLabel(tr("TCP"), tr("???"));
        }
    } else if (!mUsbApplication->connected() && !mUsbBootloader->connected()) {
        linkUp = false;
    }

    if (linkUp && checkNewConnection && activeLink(mConnectionState) != mAnnouncedLink) {
        // A new connection, or another link than the one the device was last asked over: what
        // the model holds belongs to a device that may not be this one.
        mAnnouncedLink = activeLink(mConnectionState);
        mDeviceSettings->ResetReceivedFlags();
        qDebug().noquote() << "MainWindow::ConnectionChange() -> send \"ver\"";
        mModeQuestionTicks = 0;
        emit TransmitMsg(QStringLiteral("ver\n"));
    }
    if (!linkUp) {
        mModeQuestionTicks = -1;
        mUdpBroadcast->move(geometry().center() - mUdpBroadcast->rect().center());
        mConnectionState = StateDisconnected;
        mAnnouncedLink = 0;
        mUdpBroadcast->SearchDevice();
    }

    qDebug().noquote() << QStringLiteral(
                                  "MainWindow::ConnectionChange() -> New mConnectionState : ")
                    + QString::number(mConnectionState);
    setControlsState(mConnectionState);
}

void MainWindow::setControlsState(EConnectionStates State)
{
    if (State < StateDisconnected || State > StateTcpBootloader) {
        qDebug().noquote() << QString::asprintf(
                "MainWindow::setControlsState -> illegal state mConnectionState: %u",
                unsigned(mConnectionState));
        return;
    }
    const bool disconnected = State == StateDisconnected;
    const bool application = State == StateUsbApplication || State == StateTcpApplication;
    const bool updating = mFwUpdater->getUpdateRunning();
    // Groups that need the application firmware and no running update.
    const bool applicationIdle = application && !updating;

    ui->groupBoxFirmware->setDisabled(disconnected);

    for (QWidget *group : std::initializer_list<QWidget *> {
                 ui->groupBoxService, ui->groupBoxMicSensitivity, ui->groupBoxSerialNumber,
                 ui->groupBoxClearNvm, ui->groupBoxMicSerialNumber, ui->groupBoxSettings})
        group->setDisabled(!applicationIdle);

    ui->groupBoxLimiterMode->setDisabled(!applicationIdle);
    ui->groupBoxLimiterSettings->setDisabled(!applicationIdle);
    // The fields inside the limiter group follow the mode again.
    on_comboBoxLimiterMode_currentIndexChanged(ui->comboBoxLimiterMode->currentIndex());

    for (QWidget *group : std::initializer_list<QWidget *> {
                 ui->groupBoxSanctionSettings, ui->groupBoxMicrophoneSettings,
                 ui->groupBoxDisplayView, ui->groupBoxExternalDisplay, ui->groupBoxLeqValue1,
                 ui->groupBoxLeqValue2, ui->groupBoxBypass, ui->groupBoxTimeSlots, ui->groupBoxTime,
                 ui->groupBoxOwner, ui->groupBoxSelectGraph, ui->groupBoxSelectDate,
                 ui->groupBoxGraph, ui->pushButtonPrintGraph, ui->pushButtonExportGraph})
        group->setDisabled(!applicationIdle);
    if (!application || updating)
        ui->customPlot->ClearGraph();
    ui->groupBoxEventLogging->setDisabled(!applicationIdle);
    ui->groupBoxSelectEventDate->setDisabled(!applicationIdle);

    if (!disconnected) {
        for (QWidget *widget : std::initializer_list<QWidget *> {
                     ui->groupBoxNetwork, ui->pusbhButtonReboot, ui->pushButtonLoadHexFile,
                     ui->pushButtonUpdateFirmware})
            widget->setDisabled(updating);
    }
    ui->checkBoxDHCP->setDisabled(disconnected || updating);

    for (QWidget *frame : std::initializer_list<QWidget *> {
                 ui->mainFrameLeq1, ui->mainFrameLeq2, ui->mainFrame_dBA, ui->mainFrame_dBC,
                 ui->mainFrameLine, ui->mainFrameLedDisplay})
        frame->setDisabled(!applicationIdle);
    for (cSplLcdNumber *display : {ui->lcdNumber_dBA, ui->lcdNumber_dBC, ui->lcdNumberLeq1,
                                   ui->lcdNumberLeq2, ui->lcdNumberLine})
        display->setInactive(!applicationIdle);
    if (!application) {
        ui->lcdTimeLeq1->display(0);
        ui->lcdTimeLeq2->display(0);
    }

    if (disconnected) {
        ui->labelConnectText->setText(QStringLiteral("KMV-7 ") + tr("disconnected"));
        ui->labelConnectState->setDisabled(true);
    }
}

void MainWindow::sendReadOut()
{
    for (const char *line : ReadOutLines)
        emit TransmitMsg(QString::fromLatin1(line));
}

void MainWindow::openSystemPage()
{
    ui->pushButtonConfiguration->animateClick(100);
    ui->radioButtonSystem->animateClick(100);
}

void MainWindow::ApplicationModeActive()
{
    mModeQuestionTicks = -1;
    if (mFwUpdater->getUpdateRunning()) {
        openSystemPage();
        switch (mFwUpdater->getHexFileType()) {
        case cFwUpdater::HexApplication:
            emit TransmitMsg(QStringLiteral("rebootstay\n"));
            break;
        case cFwUpdater::HexBootloader:
            emit TransmitMsg(QStringLiteral("prg BL_START\n"));
            break;
        default:
            break;
        }
        return;
    }
    if (mTcpClient->connected()) {
        mConnectionState = StateTcpApplication;
        setConnectionLabel(tr("TCP"), tr("Applicaton"));
    }
    sendReadOut();
    setControlsState(mConnectionState);
}

void MainWindow::BootloaderModeActive()
{
    mModeQuestionTicks = -1;
    if (mTcpClient->connected()) {
        mConnectionState = StateTcpBootloader;
        setConnectionLabel(tr("TCP"), tr("Bootloader"));
        setControlsState(StateTcpBootloader);
    }
    openSystemPage();
    if (!mFwUpdater->getUpdateRunning())
        return;
    switch (mFwUpdater->getHexFileType()) {
    case cFwUpdater::HexApplication:
        emit TransmitMsg(QStringLiteral("prg AP_START\n"));
        break;
    case cFwUpdater::HexBootloader:
        emit TransmitMsg(QStringLiteral("reboot\n"));
        break;
    default:
        break;
    }
}

void MainWindow::TimerTimeOut()
{
    // The bootloader does not answer the poll, and an update must not be slowed by it.
    if (mClosing || mFwUpdater->getUpdateRunning())
        return;
    // Until the device tells its firmware it is not read out, and the pages show nothing of it:
    // an answer that was lost must not leave the connection there for good.
    if (mModeQuestionTicks >= 0 && ++mModeQuestionTicks >= ModeQuestionRepeatTicks) {
        mModeQuestionTicks = 0;
        qDebug().noquote() << "MainWindow::TimerTimeOut -> no answer to \"ver\", asked again";
        emit TransmitMsg(QStringLiteral("ver\n"));
    }
    if (mUsbApplication->connected() || mTcpClient->connected())
        emit TransmitMsg(QString::fromLatin1(DeviceProtocol::PollLine));
}

void MainWindow::DeviceSearchTimeOut()
{
    const QList<FoundDevice> devices = mUdpBroadcast->foundDevices();
    qDebug().noquote() << QStringLiteral("MainWindow::DeviceSearchTimeOut -> device(s) found: ")
                    + QString::number(devices.size());
    for (int n = 1; n <= devices.size(); ++n) {
        qDebug().noquote() << QStringLiteral(
                                      "MainWindow::DeviceSearchTimeOut -> device:%1, IP:  %2")
                                      .arg(n)
                                      .arg(devices.at(n - 1).IP);
        qDebug().noquote() << QStringLiteral(
                                      "MainWindow::DeviceSearchTimeOut -> device:%1, MAC: %2")
                                      .arg(n)
                                      .arg(devices.at(n - 1).MAC);
    }
    if (devices.size() == 1) {
        if (mTcpClient->connected())
            mTcpClient->disconnectFromHost();
        mTcpClient->connectToServer(devices.first().IP, cTcpClient::DevicePort);
    } else if (devices.size() > 1) {
        mUdpBroadcast->show();
    } else if (!anyLinkConnected()) {
        // While a link is up nothing is searched for; the next disconnection searches again.
        mUdpBroadcast->SearchDevice();
    }
}

void MainWindow::USBnotFound()
{
    if (!anyLinkConnected())
        openSystemPage();
}

void MainWindow::UpdateStarted()
{
    setControlsState(mConnectionState);
    qDebug().noquote() << "MainWindow::UpdateStarted() -> send \"ver\"";
    emit TransmitMsg(QStringLiteral("ver\n"));
}

void MainWindow::UpdateFinished()
{
    // The device reboots into its new firmware; whichever link brings it back is a new
    // connection.
    mConnectionState = StateDisconnected;
    mAnnouncedLink = 0;
    emit TransmitMsg(QStringLiteral("reboot\n"));
}

void MainWindow::EndApplication()
{
    QCoreApplication::quit();
}

void MainWindow::flushBeforeClosing()
{
    if (mClosing)
        return;
    mClosing = true;
    // A value typed into a field that still has the focus is committed by the focus loss.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    if (!mDeviceSettings->FlushWriteBack())
        return;

    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer check;
    connect(&check, &QTimer::timeout, &loop, [&] {
        const bool busy = mUsbApplication->transmitPending() || mUsbBootloader->transmitPending()
                || mTcpClient->transmitPending();
        if (!busy || elapsed.elapsed() >= CloseFlushLimitMs)
            loop.quit();
    });
    check.start(20);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    qDebug().noquote() << QStringLiteral("MainWindow::closeEvent -> pending settings sent, %1 ms")
                                  .arg(elapsed.elapsed());
}
