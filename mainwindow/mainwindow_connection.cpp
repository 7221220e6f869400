// The connection state machine, the poll, the read-out and the hand-over of a firmware update
// from one firmware mode to the next.
#include "mainwindow.h"

#include "capplication.h"
#include "ccalibrator.h"
#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "ctcpclient.h"
#include "deviceprotocol.h"
#include "dialogcalibrate.h"
#include "logtext.h"
#include "udpbroadcast.h"
#include "ui_mainwindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <initializer_list>
#include <iterator>
#include <utility>

namespace {

constexpr unsigned groupBit(int group)
{
    return cDeviceSession::groupBit(group);
}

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

void MainWindow::connectDeviceSession()
{
    connect(mSession, &cDeviceSession::TransmitMsg, this, &MainWindow::TransmitMsg);
    connect(mSession, &cDeviceSession::HeldGroupsChanged, this, [this] {
        // Nothing is held while disconnected, nor after an update before the device tells its
        // firmware.
        if (mConnectionState != StateDisconnected)
            setControlsState(mConnectionState);
    });
    connect(mSession, &cDeviceSession::SilenceChanged, this, &MainWindow::deviceSilenceChanged);
    connect(mSession, &cDeviceSession::ReadOutGaveUp, this, &MainWindow::readOutGaveUp);
    connect(mSession, &cDeviceSession::ReadOutComplete, this, &MainWindow::readOutComplete);
    // Before the session hears of the group: the correction goes back before the read-out's
    // notices, which wait for the user.
    connect(mDeviceSettings, &cKMV7_Settings::GroupReported, this,
            [this] { settleEndedCalibration(false); });
    connect(mDeviceSettings, &cKMV7_Settings::GroupReported, mSession,
            &cDeviceSession::groupReported);
    connect(mDeviceSettings, &cKMV7_Settings::DeviceStarted, this,
            [this] { startDeviceSession(DeviceStarted); });
    connect(mDeviceSettings, &cKMV7_Settings::FactoryDefaultsRestored, this, [this] {
        mFactoryDefaultsRestored = true;
        startDeviceSession(FactoryDefaults);
    });
    // After the page's own connection, which enables the box whenever the zone allows it.
    connect(mDeviceSettings, &cKMV7_Settings::HasDstChanged, this, &MainWindow::zoneHasDstChanged);
}

void MainWindow::setConnectionLabel(const QString &link, const QString &mode)
{
    mLabelLink = link;
    mLabelMode = mode;
    const bool silent = mSession->isSilent();
    ui->labelConnectText->setText(
            QStringLiteral("KMV-7: ") + (silent ? tr("no answer") : tr("connected"))
            + QStringLiteral(" [") + link + QStringLiteral(" - ") + mode + QLatin1Char(']'));
    // A device that does not answer is not shown as live.
    ui->labelConnectState->setEnabled(!silent);
}

void MainWindow::startDeviceSession(SessionEvent event)
{
    static const char *const reasons[] = {
            "a new connection",     "the device has started",   "its factory defaults restored",
            "the update has ended", "the device answers again", "the device runs other firmware"};
    static_assert(std::size(reasons) == FirmwareChanged + 1, "a reason for every event");
    qDebug().noquote() << QStringLiteral("MainWindow::startDeviceSession -> %1: what was known of "
                                         "the device is dropped, it is read again")
                                  .arg(QLatin1String(reasons[event]));
    // The device may be another unit, or have lost them: such changes are not sent again, but
    // the user is told which pages to check.
    const unsigned dropped = mDeviceSettings->unconfirmedGroups();
    if (dropped != 0)
        qWarning().noquote() << QStringLiteral("MainWindow::startDeviceSession -> changes the "
                                               "device has not reported back are dropped: %1")
                                        .arg(pageNames(dropped).join(QStringLiteral(", ")));
    mDroppedChanges |= dropped;
    // What a running calibration saved belongs to the device as it was: it goes back only to the
    // same unit, and not after its factory defaults, which bring their own correction.
    if (event == FactoryDefaults)
        mEndedCalibration.pending = false;
    else if (mCalibrator->correctionSaved() && !mEndedCalibration.pending)
        mEndedCalibration = {true, mCalibrator->savedCorrectionTenths(),
                             mDeviceSettings->ownSerialNumber()};
    mDeviceSettings->ResetReceivedFlags();
    mCalibrator->CancelForNewDevice();
    // After an update the device comes back as over a new connection, on whichever link.
    const int link = event == NewConnection ? activeLink(mConnectionState)
            : event == UpdateEnded          ? 0
                                            : mSession->link();
    mSession->start(link, event != NewConnection);
    // The device may have restarted: in an update, the firmware it tells next takes its step.
    mUpdateStepsSent = 0;
    if (event == NewConnection || event == AnswersAgain) {
        qDebug().noquote() << (event == NewConnection
                                       ? "MainWindow::ConnectionChange() -> send \"ver\""
                                       : "MainWindow::startDeviceSession -> send \"ver\"");
        emit TransmitMsg(QStringLiteral("ver\n"));
    }
    // The end of an update leaves the state as it is until the device tells its firmware.
    if (mConnectionState != StateDisconnected) {
        setConnectionLabel(mLabelLink, mLabelMode);
        setControlsState(mConnectionState);
    }
}

void MainWindow::deviceAnswered()
{
    mSession->answered();
}

void MainWindow::deviceSilenceChanged(bool silent)
{
    // The device may have restarted meanwhile, or another unit answers behind the same link. In
    // an update it answers the update's own steps, and the update begins a session of its own
    // when it ends.
    if (!silent && !mFwUpdater->getUpdateRunning()) {
        startDeviceSession(AnswersAgain);
        return;
    }
    // After an update the state is 0 with the link still up until the device tells its firmware;
    // only the label shows it then.
    if (mConnectionState == StateDisconnected && !anyLinkConnected())
        return;
    setConnectionLabel(mLabelLink, mLabelMode);
    if (mConnectionState != StateDisconnected)
        setControlsState(mConnectionState);
}

void MainWindow::resumeDeviceSearch()
{
    if (!anyLinkConnected())
        mUdpBroadcast->SearchDevice();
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
        takeUsbLinkState();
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

    // A new connection, or another link than the one the session began over: what the window
    // knows belongs to a device that may not be this one.
    if (linkUp && checkNewConnection && activeLink(mConnectionState) != mSession->link())
        startDeviceSession(NewConnection);
    if (!linkUp) {
        mSession->stop();
        mUdpBroadcast->move(geometry().center() - mUdpBroadcast->rect().center());
        mConnectionState = StateDisconnected;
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

    // The live page shows values only while they come: not without the application, during an
    // update, nor while the device does not answer.
    const bool live = applicationIdle && !mSession->isSilent();
    for (QWidget *frame : std::initializer_list<QWidget *> {
                 ui->mainFrameLeq1, ui->mainFrameLeq2, ui->mainFrame_dBA, ui->mainFrame_dBC,
                 ui->mainFrameLine, ui->mainFrameLedDisplay})
        frame->setDisabled(!live);
    for (cSplLcdNumber *display : {ui->lcdNumber_dBA, ui->lcdNumber_dBC, ui->lcdNumberLeq1,
                                   ui->lcdNumberLeq2, ui->lcdNumberLine})
        display->setInactive(!live);
    // The form's own text, without a value; the next status answer sets it again.
    if (!live)
        ui->labelReduction4->setText(tr("dB"));
    if (!application) {
        ui->lcdTimeLeq1->display(0);
        ui->lcdTimeLeq2->display(0);
    }
    if (applicationIdle)
        applyHeldGroups();

    if (disconnected) {
        ui->labelConnectText->setText(QStringLiteral("KMV-7 ") + tr("disconnected"));
        ui->labelConnectState->setDisabled(true);
    }
    updateModuleChoiceButton();
}

bool MainWindow::activeLinkBusy() const
{
    switch (activeLink(mConnectionState)) {
    case 1:
        return mUsbApplication->transmitPending();
    case 3:
        return mTcpClient->transmitPending();
    default:
        return true;
    }
}

QStringList MainWindow::pageNames(unsigned groups) const
{
    // The pages by the names their menu buttons show.
    const std::pair<unsigned, const QAbstractButton *> pages[] = {
            {groupBit(cKMV7_Settings::LimiterSettingsGroup)
                     | groupBit(cKMV7_Settings::MicGainGroup),
             ui->radioButtonLimiter},
            {groupBit(cKMV7_Settings::TimeSlotsGroup) | groupBit(cKMV7_Settings::TimeZoneGroup),
             ui->radioButtonTimeSlots},
            {groupBit(cKMV7_Settings::BypassRowsGroup), ui->radioButtonBypass},
            {groupBit(cKMV7_Settings::DisplayAllGroup)
                     | groupBit(cKMV7_Settings::DisplaySettingsGroup)
                     | groupBit(cKMV7_Settings::ExternalDisplayGroup),
             ui->radioButtonDisplay},
            {groupBit(cKMV7_Settings::OwnerGroup), ui->radioButtonOwner},
            {groupBit(cKMV7_Settings::NetworkGroup), ui->radioButtonSystem},
            {groupBit(cKMV7_Settings::SystemDeviceGroup), ui->radioButtonService},
    };
    QStringList names;
    for (const auto &page : pages) {
        if (groups & page.first)
            names << page.second->text();
    }
    return names;
}

void MainWindow::readOutGaveUp(unsigned groups)
{
    // Before the notices, which wait for the user.
    settleEndedCalibration(true);
    PromptRequest notice;
    notice.kind = PromptRequest::Warning;
    notice.title = tr("Settings not read");
    notice.text = tr("The KMV-7 did not report the settings of these pages: %1.")
                          .arg(pageNames(groups).join(QStringLiteral(", ")));
    notice.informativeText = tr("Their controls stay disabled, and their changes cannot be sent "
                                "to the device until it has reported them. The program goes on "
                                "asking the device for them.");
    if (mSetup.prompts.message)
        mSetup.prompts.message(notice);
    // What the device did report can be checked now; the rest stays held.
    tellDroppedChanges();
}

void MainWindow::readOutComplete()
{
    if (mFactoryDefaultsRestored) {
        mFactoryDefaultsRestored = false;
        showNotice(PromptRequest::Information, tr("Default settings"),
                   tr("The KMV-7 has restored its factory defaults."),
                   tr("It has restarted and been read again: the pages show its settings now."));
    }
    tellDroppedChanges();
}

void MainWindow::tellDroppedChanges()
{
    if (mDroppedChanges == 0)
        return;
    const QStringList pages = pageNames(mDroppedChanges);
    mDroppedChanges = 0;
    showWarning(tr("Changes not confirmed"),
                tr("The KMV-7 was connected anew before it had confirmed your changes on these "
                   "pages: %1.")
                        .arg(pages.join(QStringLiteral(", "))),
                tr("They may not have reached the device, and were not sent again. The pages now "
                   "show the device's own settings: check them, and make the changes again "
                   "where they are missing."));
}

void MainWindow::settleEndedCalibration(bool readOutEnded)
{
    if (!mEndedCalibration.pending)
        return;
    const bool read = mDeviceSettings->isReported(cKMV7_Settings::LimiterSettingsGroup)
            && mDeviceSettings->isReported(cKMV7_Settings::SystemDeviceGroup);
    if (!read && !readOutEnded)
        return;
    mEndedCalibration.pending = false;
    const QString correction = mLocale.toString(mEndedCalibration.correctionTenths / 10.0, 'f', 1);
    const QString serial = mEndedCalibration.serialNumber;
    if (read && !serial.isEmpty() && serial == mDeviceSettings->ownSerialNumber()) {
        qDebug().noquote() << QStringLiteral("MainWindow::settleEndedCalibration -> %1 again: its "
                                             "microphone correction is given back")
                                      .arg(LogText::fromText(serial));
        mCalibrator->GiveBackCorrection(mEndedCalibration.correctionTenths);
        tellCalibration(PromptRequest::Information,
                        tr("Calibration cancelled: the KMV-7 was connected anew. Its microphone "
                           "correction of %1 dB was given back.")
                                .arg(correction));
        return;
    }
    qWarning().noquote() << "MainWindow::settleEndedCalibration -> not the unit calibrated, or "
                            "it is not known which: nothing is given back";
    const QString unit = serial.isEmpty() ? tr("the unit that was calibrated")
                                          : tr("the unit %1 that was calibrated").arg(serial);
    tellCalibration(PromptRequest::Warning,
                    tr("Calibration cancelled: the KMV-7 was connected anew, and it is not known "
                       "to be the unit calibrated. The microphone correction of %1 may have been "
                       "left at 0 dB (it was %2 dB): connect it and check its correction.")
                            .arg(unit, correction));
}

void MainWindow::tellCalibration(PromptRequest::Kind kind, const QString &text)
{
    if (mCalibrateDialog->isVisible()) {
        QMetaObject::invokeMethod(mCalibrateDialog, "ErrorMessage", Q_ARG(QString, text));
        return;
    }
    showNotice(kind, tr("Microphone calibration"), text, QString());
}

void MainWindow::calibrationResult(double sensitivity, int correctionTenths, bool measured)
{
    // A cancelled calibration gives the values back without a word; a measured one says what it
    // found.
    if (!measured)
        return;
    showNotice(PromptRequest::Information, tr("Microphone calibration"),
               tr("The calibration is done: the microphone sensitivity is now %1 mV/Pa.")
                       .arg(mLocale.toString(sensitivity, 'f', 1)),
               tr("The microphone correction of %1 dB was given back.")
                       .arg(mLocale.toString(correctionTenths / 10.0, 'f', 1)));
}

void MainWindow::applyHeldGroups()
{
    const unsigned held = mSession->heldGroups();
    // The widget lists are owned by the table: an initializer_list member would not outlive it.
    const std::pair<cKMV7_Settings::SettingsGroup, QList<QWidget *>> controls[] = {
            {cKMV7_Settings::LimiterSettingsGroup,
             {ui->groupBoxLimiterMode, ui->groupBoxLimiterSettings, ui->groupBoxSanctionSettings,
              ui->groupBoxMicrophoneSettings, ui->groupBoxMicSensitivity}},
            {cKMV7_Settings::MicGainGroup,
             {ui->groupBoxMicrophoneSettings, ui->groupBoxMicSensitivity}},
            {cKMV7_Settings::DisplayAllGroup, {ui->groupBoxDisplayView}},
            {cKMV7_Settings::DisplaySettingsGroup, {ui->groupBoxLeqValue1, ui->groupBoxLeqValue2}},
            {cKMV7_Settings::ExternalDisplayGroup, {ui->groupBoxExternalDisplay}},
            {cKMV7_Settings::NetworkGroup, {ui->groupBoxNetwork}},
            {cKMV7_Settings::TimeSlotsGroup, {ui->groupBoxTimeSlots}},
            {cKMV7_Settings::BypassRowsGroup, {ui->groupBoxBypass}},
            {cKMV7_Settings::OwnerGroup, {ui->groupBoxOwner}},
            {cKMV7_Settings::SystemDeviceGroup,
             {ui->groupBoxSerialNumber, ui->groupBoxMicSerialNumber}},
    };
    for (const auto &group : controls) {
        if (held & groupBit(group.first)) {
            for (QWidget *widget : group.second)
                widget->setDisabled(true);
        }
    }
    // The clock's own button sets the clock, not the time zone: only the zone's fields are held.
    // No other state enables the zone chooser again; the daylight-saving box follows what the
    // zone allows.
    const bool zoneHeld = held & groupBit(cKMV7_Settings::TimeZoneGroup);
    ui->comboBoxTimezone->setEnabled(!zoneHeld);
    ui->checkBoxDst->setEnabled(!zoneHeld && mZoneHasDst);
}

void MainWindow::zoneHasDstChanged(bool hasDst)
{
    mZoneHasDst = hasDst;
    // A reply or a settings file enables the box only where the zone is not held.
    if (hasDst && (mSession->heldGroups() & groupBit(cKMV7_Settings::TimeZoneGroup)))
        ui->checkBoxDst->setEnabled(false);
}

void MainWindow::openSystemPage()
{
    ui->pushButtonConfiguration->animateClick(100);
    ui->radioButtonSystem->animateClick(100);
}

bool MainWindow::takeUsbLinkState()
{
    if (mUsbApplication->connected()) {
        mConnectionState = StateUsbApplication;
        setConnectionLabel(tr("USB"), tr("Application"));
    } else if (mUsbBootloader->connected()) {
        mConnectionState = StateUsbBootloader;
        setConnectionLabel(tr("USB"), tr("Bootloader"));
    } else {
        return false;
    }
    return true;
}

void MainWindow::sendUpdateStep(bool application)
{
    // The device may tell its firmware more than once before it restarts (its answers to a
    // "ver" asked before the update and to the update's own): each firmware takes its step once.
    const unsigned step = application ? 1u : 2u;
    if (mUpdateStepsSent & step) {
        qDebug().noquote() << QStringLiteral("MainWindow::sendUpdateStep -> the %1 has had its "
                                             "step of the update")
                                      .arg(QLatin1String(application ? "application"
                                                                     : "bootloader"));
        return;
    }
    mUpdateStepsSent |= step;
    const char *message = nullptr;
    switch (mFwUpdater->getHexFileType()) {
    case cFwUpdater::HexApplication:
        message = application ? "rebootstay\n" : "prg AP_START\n";
        break;
    case cFwUpdater::HexBootloader:
        message = application ? "prg BL_START\n" : "reboot\n";
        break;
    default:
        break;
    }
    if (message)
        emit TransmitMsg(QString::fromLatin1(message));
}

void MainWindow::ApplicationModeActive()
{
    // The bootloader before, without a start-up line in between: the device has restarted.
    if (mSession->firmwareReported(true)) {
        startDeviceSession(FirmwareChanged);
        mSession->firmwareReported(true);
    }
    // After an update the state waits for the device to tell its firmware; over USB the link
    // tells which it is.
    if (mConnectionState == StateDisconnected)
        takeUsbLinkState();
    if (mFwUpdater->getUpdateRunning()) {
        openSystemPage();
        sendUpdateStep(true);
        return;
    }
    if (mTcpClient->connected()) {
        mConnectionState = StateTcpApplication;
        setConnectionLabel(tr("TCP"), tr("Applicaton"));
    }
    // The device may say more than once that its application runs (its start-up line, its
    // answers to "ver"): a session is read out once, and what it did not answer is asked again.
    const bool newReadOut = mSession->sendReadOut();
    if (!newReadOut)
        qDebug().noquote() << "MainWindow::ApplicationModeActive -> a read-out is on its way, "
                              "not sent again";
    setControlsState(mConnectionState);
    // After an update the user is told the version the application reports. The device's answer
    // to "ver" names it right after this, in the same line; its start-up line does not, and then
    // it is asked.
    if (mUpdateOutcome.pending) {
        QTimer::singleShot(0, this, [this] {
            if (mUpdateOutcome.pending && !mFwUpdater->getUpdateRunning()) {
                qDebug().noquote() << "MainWindow::ApplicationModeActive -> after the update, "
                                      "send \"ver\" for its version";
                emit TransmitMsg(QStringLiteral("ver\n"));
            }
        });
    }
    if (newReadOut)
        askHistoryAgain();
}

void MainWindow::BootloaderModeActive()
{
    // The bootloader answers "ver" in place of the poll: told again, nothing changes.
    const bool toldBefore = mSession->hasReported(false);
    // The application before, without a start-up line in between: the device has restarted.
    if (mSession->firmwareReported(false)) {
        startDeviceSession(FirmwareChanged);
        mSession->firmwareReported(false);
    }
    if (mTcpClient->connected() && mConnectionState != StateTcpBootloader) {
        mConnectionState = StateTcpBootloader;
        setConnectionLabel(tr("TCP"), tr("Bootloader"));
        setControlsState(StateTcpBootloader);
    } else if (mConnectionState == StateDisconnected && takeUsbLinkState()) {
        // After an update the state waits for the device to tell its firmware.
        setControlsState(mConnectionState);
    }
    if (!toldBefore)
        openSystemPage();
    if (mFwUpdater->getUpdateRunning())
        sendUpdateStep(false);
    else if (mUpdateOutcome.pending)
        tellUpdateOutcome(RunsBootloader, QString());
}

void MainWindow::TimerTimeOut()
{
    const bool updating = mFwUpdater->getUpdateRunning();
    const bool polled = mUsbApplication->connected() || mTcpClient->connected();
    const bool application =
            mConnectionState == StateUsbApplication || mConnectionState == StateTcpApplication;
    // The application answers the poll, the bootloader over TCP "ver" asked in its place, and in
    // an update the device answers the update's steps; after an update it is asked "ver" until it
    // tells its firmware. Only the USB bootloader is asked nothing, and its link goes with it.
    const bool watched =
            !mClosing && anyLinkConnected() && (updating || mConnectionState != StateUsbBootloader);
    mSession->tick(watched, !mClosing && !updating, application, !activeLinkBusy());
    // The bootloader does not answer the poll, and an update must not be slowed by it.
    if (mClosing || updating)
        return;
    if (polled)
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
        // A choice the user has seen already is not put before the window again: the search
        // goes on.
        if (!mUdpBroadcast->offerChoice())
            resumeDeviceSearch();
        updateModuleChoiceButton();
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
    // An earlier update not told yet is over: what the device shows now belongs to this one.
    mUpdateOutcome = UpdateOutcome();
    mUpdateOutcomeTimer->stop();
    mUpdateStepsSent = 0;
    setControlsState(mConnectionState);
    qDebug().noquote() << "MainWindow::UpdateStarted() -> send \"ver\"";
    emit TransmitMsg(QStringLiteral("ver\n"));
}

void MainWindow::UpdateFinished()
{
    // The device reboots into its new firmware, or after a failed update may not reboot at all;
    // whichever link brings it back is a new connection. Over TCP the link stays up through the
    // reboot, and only the device's start-up line would tell which firmware runs now: it may
    // never come, so "ver" is asked until the device answers.
    // A device that stopped answering before a failure is told at once; otherwise the outcome
    // waits for the device to show what it runs.
    const bool silent = mSession->isSilent();
    if (!mUpdateOutcome.pending) {
        mUpdateOutcome = UpdateOutcome();
        mUpdateOutcome.pending = true;
    }
    mUpdateOutcome.bootloaderImage = mFwUpdater->getHexFileType() == cFwUpdater::HexBootloader;
    mConnectionState = StateDisconnected;
    startDeviceSession(UpdateEnded);
    emit TransmitMsg(QStringLiteral("reboot\n"));
    if (mUpdateOutcome.failed && silent) {
        tellUpdateOutcome(NotAnswering, QString());
        return;
    }
    mUpdateOutcomeTimer->start(mSetup.updateRebootTimeoutMs);
}

void MainWindow::updateFailed(const QString &title, const QString &text, const QString &reason)
{
    // UpdateFinished() follows at once.
    mUpdateOutcome = UpdateOutcome();
    mUpdateOutcome.pending = true;
    mUpdateOutcome.failed = true;
    mUpdateOutcome.title = title;
    mUpdateOutcome.text = text;
    mUpdateOutcome.reason = reason;
}

void MainWindow::tellUpdateOutcome(DeviceAfterUpdate device, const QString &version)
{
    if (!mUpdateOutcome.pending)
        return;
    const UpdateOutcome outcome = std::exchange(mUpdateOutcome, UpdateOutcome());
    mUpdateOutcomeTimer->stop();
    static const char *const devices[] = {"its application", "its bootloader", "no answer"};
    qDebug().noquote() << QStringLiteral("MainWindow::tellUpdateOutcome -> the update %1, the "
                                         "device runs %2 %3")
                                  .arg(QLatin1String(outcome.failed ? "failed" : "succeeded"),
                                       QLatin1String(devices[device]), version);

    QString runs;
    switch (device) {
    case RunsApplication:
        runs = version.isEmpty() ? tr("The KMV-7 runs its application.")
                                 : tr("The KMV-7 runs its application, version %1.").arg(version);
        break;
    case RunsBootloader:
        runs = tr("The KMV-7 runs its bootloader.");
        if (!outcome.bootloaderImage)
            runs += QLatin1Char(' ') + tr("Update the application to start it again.");
        break;
    case NotAnswering:
        runs = tr("The KMV-7 does not answer. Check its connection and its power supply.");
        break;
    }
    if (outcome.failed) {
        showNotice(PromptRequest::Critical, outcome.title, outcome.text,
                   outcome.reason + QStringLiteral("\n\n") + runs);
        return;
    }
    const QString done = outcome.bootloaderImage ? tr("The bootloader of the KMV-7 was updated.")
                                                 : tr("The application of the KMV-7 was updated.");
    showNotice(device == RunsApplication ? PromptRequest::Information : PromptRequest::Warning,
               tr("Firmware updated"), done, runs);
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
