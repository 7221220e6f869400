// The wiring of the links, the discovery dialog, the firmware updater and the calibrator. Every
// sender of device messages reaches every link it may use; a link keeps a message only while its
// own device is connected. The connections are made by signature, as the links' queueing slots
// are private.
#include "mainwindow.h"

#include "capplication.h"
#include "ccalibrator.h"
#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "ctcpclient.h"
#include "dialogcalibrate.h"
#include "udpbroadcast.h"
#include "ui_mainwindow.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

bool MainWindow::wire(const QObject *sender, const char *signal, const QObject *receiver,
                      const char *method)
{
    // Qt logs a connection that does not resolve as "QObject::connect: ..."; the tests fail on
    // that line.
    if (QObject::connect(sender, signal, receiver, method))
        return true;
    mWiringFailed = true;
    return false;
}

void MainWindow::connectTcpLinkAndDiscovery()
{
    wire(mTcpClient, SIGNAL(IsConnected()), this, SLOT(ConnectionChange()));
    wire(mTcpClient, SIGNAL(IsDisConnected()), this, SLOT(ConnectionChange()));
    wire(mTcpClient, SIGNAL(TimeOutInterval_1s()), this, SLOT(TimerTimeOut()));
    // Before the model: a device that answers again shows its values live at once.
    connect(mTcpClient, &cTcpClient::MsgReceived, this, &MainWindow::deviceAnswered);
    wire(mTcpClient, SIGNAL(MsgReceived(QString)), mDeviceSettings,
         SLOT(ProcessReceivedMsg(QString)));
    wire(mDeviceSettings, SIGNAL(TransmitMsg(QString)), mTcpClient,
         SLOT(TcpStoreMsgInTxBuff(QString)));
    wire(this, SIGNAL(TransmitMsg(QString)), mTcpClient, SLOT(TcpStoreMsgInTxBuff(QString)));

    wire(mUdpBroadcast, SIGNAL(SearchTimeOut()), this, SLOT(DeviceSearchTimeOut()));
    wire(mTcpClient, SIGNAL(Error(QString)), mUdpBroadcast, SLOT(setErrorInfo(QString)));
    wire(mUdpBroadcast, SIGNAL(connectToServer(QString, ushort)), mTcpClient,
         SLOT(connectToServer(QString, ushort)));
    // A connect that was refused or timed out, or a choice the user cancelled, must not end the
    // search for good.
    connect(mTcpClient, &cTcpClient::Error, this, &MainWindow::resumeDeviceSearch);
    connect(mUdpBroadcast, &UdpBroadcast::ChoiceCancelled, this, &MainWindow::resumeDeviceSearch);
    connect(mUdpBroadcast, &UdpBroadcast::ChoiceCancelled, this,
            &MainWindow::updateModuleChoiceButton);
    // The dialog tells a choice or an error once, and again after a link has gone down.
    connect(mTcpClient, &cTcpClient::IsDisConnected, mUdpBroadcast, &UdpBroadcast::linkLost);
}

void MainWindow::addModuleChoiceButton()
{
    // Beside the connection state in the status bar: the way back to a choice of modules the
    // user has cancelled, while nothing is connected.
    mModuleChoiceButton = new QPushButton(ui->frameBorderBottom);
    mModuleChoiceButton->setObjectName(QStringLiteral("pushButtonChooseModule"));
    // The form's buttons, as low as the connection text beside it.
    mModuleChoiceButton->setStyleSheet(
            QStringLiteral("QPushButton { height: 2ex; padding: 2px 10px; border-radius: 6px; }"));
    mModuleChoiceButton->hide();
    ui->horizontalLayout_37->insertWidget(
            ui->horizontalLayout_37->indexOf(ui->labelConnectText) + 1, mModuleChoiceButton);
    connect(mModuleChoiceButton, &QPushButton::clicked, this, [this] {
        mUdpBroadcast->showChoiceAgain();
        updateModuleChoiceButton();
    });
}

void MainWindow::addStatusWord()
{
    mStatusWord = new QLabel(ui->frameBorderBottom);
    mStatusWord->setObjectName(QStringLiteral("labelStatusWord"));
    mStatusWord->setTextFormat(Qt::PlainText);
    ui->horizontalLayout_37->insertWidget(
            ui->horizontalLayout_37->indexOf(mModuleChoiceButton) + 1, mStatusWord);
    mStatusWordTimer = new QTimer(this);
    mStatusWordTimer->setSingleShot(true);
    connect(mStatusWordTimer, &QTimer::timeout, mStatusWord, &QLabel::clear);
}

void MainWindow::showStatusWord(const QString &text)
{
    mStatusWord->setText(text);
    mStatusWordTimer->start(StatusWordMs);
}

void MainWindow::updateModuleChoiceButton()
{
    if (!mModuleChoiceButton)
        return;
    mModuleChoiceButton->setText(tr("Choose a module"));
    mModuleChoiceButton->setToolTip(
            tr("Several network modules of a KMV-7 were found: choose the one to connect to."));
    mModuleChoiceButton->setVisible(!anyLinkConnected() && !mUdpBroadcast->isVisible()
                                    && mUdpBroadcast->canShowChoiceAgain());
}

void MainWindow::connectUsbLink(cApplication *link)
{
    wire(link, SIGNAL(IsConnected()), this, SLOT(ConnectionChange()));
    wire(link, SIGNAL(IsDisConnected()), this, SLOT(ConnectionChange()));
    wire(link, SIGNAL(NoDeviceFound()), this, SLOT(USBnotFound()));
    connect(link, &cApplication::IsDisConnected, mUdpBroadcast, &UdpBroadcast::linkLost);
    wire(link, SIGNAL(TimeOutInterval_1s()), this, SLOT(TimerTimeOut()));
    connect(link, &cApplication::MsgReceived, this, &MainWindow::deviceAnswered);
    wire(link, SIGNAL(MsgReceived(QString)), mDeviceSettings, SLOT(ProcessReceivedMsg(QString)));
    wire(mDeviceSettings, SIGNAL(TransmitMsg(QString)), link, SLOT(UsbStoreMsgInTxBuff(QString)));
    wire(this, SIGNAL(TransmitMsg(QString)), link, SLOT(UsbStoreMsgInTxBuff(QString)));
}

void MainWindow::connectFirmwareUpdater()
{
    wire(mFwUpdater, SIGNAL(setProgressBar(int)), ui->progressBarFirmwareUpdate,
         SLOT(setValue(int)));
    wire(mFwUpdater, SIGNAL(UpdateStarted()), this, SLOT(UpdateStarted()));
    wire(mFwUpdater, SIGNAL(UpdateFinished()), this, SLOT(UpdateFinished()));
    wire(mFwUpdater, SIGNAL(TransmitMsg(QString)), mUsbApplication,
         SLOT(UsbStoreMsgInTxBuff(QString)));
    wire(mFwUpdater, SIGNAL(TransmitMsg(QString)), mUsbBootloader,
         SLOT(UsbStoreMsgInTxBuff(QString)));
    wire(mFwUpdater, SIGNAL(TransmitMsg(QString)), mTcpClient, SLOT(TcpStoreMsgInTxBuff(QString)));
    wire(mDeviceSettings, SIGNAL(StartAppUpdateReply(bool)), mFwUpdater,
         SLOT(ReplyStartAppUpdate(bool)));
    wire(mDeviceSettings, SIGNAL(EndAppUpdateReply(bool)), mFwUpdater,
         SLOT(ReplyEndAppUpdate(bool)));
    wire(mDeviceSettings, SIGNAL(StartBlUpdateReply(bool)), mFwUpdater,
         SLOT(ReplyStartBlUpdate(bool)));
    wire(mDeviceSettings, SIGNAL(EndBlUpdateReply(bool)), mFwUpdater, SLOT(ReplyEndBlUpdate(bool)));
    wire(mDeviceSettings, SIGNAL(FirmwareUpdateReply(QString)), mFwUpdater,
         SLOT(ReplyPrg(QString)));
    wire(mDeviceSettings, SIGNAL(FirmwareRevisionApplication(QString)), ui->lineEditAppValue,
         SLOT(setText(QString)));
    wire(mDeviceSettings, SIGNAL(FirmwareRevisionBootloader(QString)), ui->lineEditBlValue,
         SLOT(setText(QString)));

    // A failed update is told through the window's message hook like every other notice, once
    // the device shows what it runs after it.
    mFwUpdater->setFailureNotice(
            [this](const QString &title, const QString &text, const QString &reason) {
                updateFailed(title, text, reason);
            });
    mUpdateOutcomeTimer = new QTimer(this);
    mUpdateOutcomeTimer->setSingleShot(true);
    connect(mUpdateOutcomeTimer, &QTimer::timeout, this, [this] {
        // The device told its firmware, but not the version of its application.
        if (mSession->hasReported(true))
            tellUpdateOutcome(RunsApplication, QString());
        else if (mSession->hasReported(false))
            tellUpdateOutcome(RunsBootloader, QString());
        else
            tellUpdateOutcome(NotAnswering, QString());
    });
    connect(mDeviceSettings, &cKMV7_Settings::FirmwareRevisionApplication, this,
            [this](const QString &version) {
                if (mUpdateOutcome.pending && !mFwUpdater->getUpdateRunning())
                    tellUpdateOutcome(RunsApplication, version);
            });
}

void MainWindow::connectCalibrator()
{
    wire(mDeviceSettings, SIGNAL(MicCorrectionChanged(int)), mCalibrator,
         SLOT(CurrentMicCorrection(int)));
    wire(mDeviceSettings, SIGNAL(MicCorrectionTenthsChanged(int)), mCalibrator,
         SLOT(CurrentMicCorrectionTenths(int)));
    wire(mDeviceSettings, SIGNAL(MicSensitivityChanged(double)), mCalibrator,
         SLOT(CurrentMicSensitivity(double)));
    wire(mDeviceSettings, SIGNAL(MicGainChanged(int)), mCalibrator, SLOT(CurrentMicGain(int)));
    wire(mDeviceSettings, SIGNAL(MicAweighted(int)), mCalibrator, SLOT(MeasuredMicAlevel(int)));
    wire(mDeviceSettings, SIGNAL(MicAmV(double)), mCalibrator, SLOT(MeasuredMicAmV(double)));
    wire(mCalibrator, SIGNAL(MicCorrectionChanged(int)), mDeviceSettings,
         SLOT(setMicCorrection(int)));
    wire(mCalibrator, SIGNAL(MicCorrectionTenthsChanged(int)), mDeviceSettings,
         SLOT(setMicCorrectionTenths(int)));
    wire(mCalibrator, SIGNAL(MicSensitivityChanged(double)), mDeviceSettings,
         SLOT(setMicSensitivity(double)));
    wire(mCalibrator, SIGNAL(MicGainChanged(int)), mDeviceSettings, SLOT(setMicGain(int)));
    // The bootloader cannot measure: calibration messages never reach its link.
    wire(mCalibrator, SIGNAL(TransmitMsg(QString)), mTcpClient, SLOT(TcpStoreMsgInTxBuff(QString)));
    wire(mCalibrator, SIGNAL(TransmitMsg(QString)), mUsbApplication,
         SLOT(UsbStoreMsgInTxBuff(QString)));

    wire(mCalibrator, SIGNAL(CalibrationStarted(QString)), mCalibrateDialog,
         SLOT(ShowWindow(QString)));
    wire(mCalibrator, SIGNAL(CalibrationFinished()), mCalibrateDialog, SLOT(HideWindow()));
    connect(mCalibrator, &cCalibrator::CalibrationResult, this, &MainWindow::calibrationResult);
    wire(mCalibrator, SIGNAL(CalibrationAborted(QString)), mCalibrateDialog,
         SLOT(ErrorMessage(QString)));
    wire(mCalibrateDialog, SIGNAL(CalibrationCancelled()), mCalibrator, SLOT(StopCalibration()));
}

void MainWindow::disconnectFromWindow()
{
    // The owned objects may emit while they are deleted (a link that goes down), and the form's
    // widgets are deleted only after the window's own members: neither may reach a slot of a
    // window whose destruction has begun.
    const QList<QObject *> owned = {mUdpBroadcast,   mUsbApplication, mUsbBootloader,
                                    mDeviceSettings, mTcpClient,      mFwUpdater,
                                    mCalibrator,     mCalibrateDialog};
    for (QObject *object : owned)
        object->disconnect(this);
    const QList<QObject *> children = findChildren<QObject *>();
    for (QObject *child : children)
        child->disconnect(this);
}

void MainWindow::WriteBackRefused(QString item, QString reason)
{
    PromptRequest request;
    request.kind = PromptRequest::Warning;
    request.title = tr("Settings not sent");
    // The model names its groups in its own translation context.
    const QString group = QCoreApplication::translate("cKMV7_Settings", item.toUtf8().constData());
    request.text = tr("The changes to the %1 were not sent to the device.").arg(group);
    request.informativeText = reason;
    if (mSetup.prompts.message)
        mSetup.prompts.message(request);
}
