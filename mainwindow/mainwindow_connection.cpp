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

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <initializer_list>
#include <utility>

namespace {

// Every settings group, asked for one after another when the application firmware reports.
// The limiter settings are asked for twice; the last line has no line feed.
const struct
{
    const char *line;
    cKMV7_Settings::SettingsGroup group;
} ReadOutLines[] = {
        {"limiter=*&settings=?\n", cKMV7_Settings::LimiterSettingsGroup},
        {"limiter=*&micgain=?\n", cKMV7_Settings::MicGainGroup},
        {"limiter=*&settings=?\n", cKMV7_Settings::LimiterSettingsGroup},
        {"display=*&all=?\n", cKMV7_Settings::DisplayAllGroup},
        {"display=*&settings=?\n", cKMV7_Settings::DisplaySettingsGroup},
        {"display=*&external=?\n", cKMV7_Settings::ExternalDisplayGroup},
        {"usr=*&setup=?\n", cKMV7_Settings::NetworkGroup},
        {"timeslots=*&slots=?\n", cKMV7_Settings::TimeSlotsGroup},
        {"timeslots=*&_bypass=?\n", cKMV7_Settings::BypassRowsGroup},
        {"cfg=*&timezone=?\n", cKMV7_Settings::TimeZoneGroup},
        {"admin=*&owner=?\n", cKMV7_Settings::OwnerGroup},
        {"system=*&device=?", cKMV7_Settings::SystemDeviceGroup},
};

constexpr unsigned groupBit(int group)
{
    return 1u << group;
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

void MainWindow::setConnectionLabel(const QString &link, const QString &mode)
{
    mLabelLink = link;
    mLabelMode = mode;
    ui->labelConnectText->setText(
            QStringLiteral("KMV-7: ") + (mDeviceSilent ? tr("no answer") : tr("connected"))
            + QStringLiteral(" [") + link + QStringLiteral(" - ") + mode + QLatin1Char(']'));
    ui->labelConnectState->setEnabled(true);
}

void MainWindow::deviceAnswered()
{
    mSinceAnswer.start();
    if (!mDeviceSilent)
        return;
    mDeviceSilent = false;
    qDebug().noquote() << "MainWindow::deviceAnswered -> the device answers again";
    showAnswerState();
}

void MainWindow::watchDeviceAnswers()
{
    // Only the application firmware answers the poll, and only while no update holds it back.
    const bool polled = !mClosing && !mFwUpdater->getUpdateRunning()
            && (mUsbApplication->connected() || mTcpClient->connected())
            && (mConnectionState == StateUsbApplication || mConnectionState == StateTcpApplication);
    if (!polled) {
        mSinceAnswer.invalidate();
        return;
    }
    if (!mSinceAnswer.isValid()) {
        mSinceAnswer.start();
        return;
    }
    if (mDeviceSilent || mSinceAnswer.elapsed() < NoAnswerLimitMs)
        return;
    // A link can stay up while the device behind it is gone (a cable behind the module, a hung
    // firmware): its last values must not pass for live ones.
    mDeviceSilent = true;
    qDebug().noquote() << QStringLiteral("MainWindow::watchDeviceAnswers -> no answer for %1 ms")
                                  .arg(mSinceAnswer.elapsed());
    showAnswerState();
}

void MainWindow::resetAnswerWatch()
{
    mSinceAnswer.invalidate();
    if (!mDeviceSilent)
        return;
    mDeviceSilent = false;
    if (mConnectionState != StateDisconnected)
        setConnectionLabel(mLabelLink, mLabelMode);
}

void MainWindow::showAnswerState()
{
    if (mConnectionState != StateUsbApplication && mConnectionState != StateTcpApplication)
        return;
    setConnectionLabel(mLabelLink, mLabelMode);
    if (!mDeviceSilent) {
        setControlsState(mConnectionState);
        return;
    }
    // The live page as when disconnected.
    for (QWidget *frame : std::initializer_list<QWidget *> {
                 ui->mainFrameLeq1, ui->mainFrameLeq2, ui->mainFrame_dBA, ui->mainFrame_dBC,
                 ui->mainFrameLine, ui->mainFrameLedDisplay})
        frame->setDisabled(true);
    for (cSplLcdNumber *display : {ui->lcdNumber_dBA, ui->lcdNumber_dBC, ui->lcdNumberLeq1,
                                   ui->lcdNumberLeq2, ui->lcdNumberLine})
        display->setInactive(true);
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
        mReadOutAttempts = 0;
        mUnreadGroups = 0;
        qDebug().noquote() << "MainWindow::ConnectionChange() -> send \"ver\"";
        mModeQuestionTicks = 0;
        resetAnswerWatch();
        emit TransmitMsg(QStringLiteral("ver\n"));
    }
    if (!linkUp) {
        mModeQuestionTicks = -1;
        mReadOutAttempts = 0;
        mUnreadGroups = 0;
        resetAnswerWatch();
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
    if (applicationIdle)
        disableUnreadGroups();

    if (disconnected) {
        ui->labelConnectText->setText(QStringLiteral("KMV-7 ") + tr("disconnected"));
        ui->labelConnectState->setDisabled(true);
    }
    if (mDeviceSilent)
        showAnswerState();
}

int MainWindow::settingsRepliesAccepted() const
{
    int replies = 0;
    for (int item = 0; item < cKMV7_Settings::CachedItemCount; ++item)
        replies += mDeviceSettings->acceptedReplies(cKMV7_Settings::CachedItem(item));
    return replies;
}

void MainWindow::sendReadOut()
{
    mReadOutAttempts = 1;
    mUnreadGroups = 0;
    mRepliesBeforeReadOut = settingsRepliesAccepted();
    for (const auto &item : ReadOutLines)
        emit TransmitMsg(QString::fromLatin1(item.line));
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

void MainWindow::checkReadOut()
{
    // Until the link has sent everything queued and had its answer or given up waiting, a group
    // may still be on its way.
    if (activeLinkBusy())
        return;
    unsigned missing = 0;
    QStringList names;
    for (int group = 0; group < cKMV7_Settings::SettingsGroupCount; ++group) {
        if (!mDeviceSettings->isReported(cKMV7_Settings::SettingsGroup(group))) {
            missing |= groupBit(group);
            names << QLatin1String(cKMV7_Settings::groupName(cKMV7_Settings::SettingsGroup(group)));
        }
    }
    if (missing == 0) {
        mReadOutAttempts = 0;
        return;
    }

    if (mReadOutAttempts < ReadOutAttempts) {
        // While asked again the pages of what is missing show placeholders: an edit there could
        // not be sent, and the device's answer would replace it without a word.
        if (mUnreadGroups != missing) {
            mUnreadGroups = missing;
            setControlsState(mConnectionState);
        }
        ++mReadOutAttempts;
        qDebug().noquote() << QStringLiteral("MainWindow::checkReadOut -> not read yet: %1; asked "
                                             "again (%2 of %3)")
                                      .arg(names.join(QStringLiteral(", ")))
                                      .arg(mReadOutAttempts)
                                      .arg(ReadOutAttempts);
        unsigned asked = 0;
        for (const auto &item : ReadOutLines) {
            if ((missing & groupBit(item.group)) && !(asked & groupBit(item.group))) {
                asked |= groupBit(item.group);
                emit TransmitMsg(QString::fromLatin1(item.line));
            }
        }
        return;
    }

    // Given up: the state is settled before the notice, whose box runs the event loop.
    mReadOutAttempts = 0;
    mUnreadGroups = missing;
    qWarning().noquote() << QStringLiteral("MainWindow::checkReadOut -> the device did not report "
                                           "%1 after %2 tries; their controls are disabled")
                                    .arg(names.join(QStringLiteral(", ")))
                                    .arg(ReadOutAttempts);
    setControlsState(mConnectionState);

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
    QStringList pageNames;
    for (const auto &page : pages) {
        if (missing & page.first)
            pageNames << page.second->text();
    }
    PromptRequest notice;
    notice.kind = PromptRequest::Warning;
    notice.title = tr("Settings not read");
    notice.text = tr("The KMV-7 did not report the settings of these pages: %1.")
                          .arg(pageNames.join(QStringLiteral(", ")));
    notice.informativeText = tr("Their controls stay disabled, and their changes cannot be sent "
                                "to the device until it has reported them. Connect the device "
                                "again to read them.");
    if (mSetup.prompts.message)
        mSetup.prompts.message(notice);
}

void MainWindow::groupReported(int group)
{
    if (!(mUnreadGroups & groupBit(group)))
        return;
    mUnreadGroups &= ~groupBit(group);
    setControlsState(mConnectionState);
}

void MainWindow::disableUnreadGroups()
{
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
        if (mUnreadGroups & groupBit(group.first)) {
            for (QWidget *widget : group.second)
                widget->setDisabled(true);
        }
    }
    // The clock's own button sets the clock, not the time zone: only the zone's fields are held.
    // No other state enables the zone chooser again; the daylight-saving box follows the zone's
    // next report.
    const bool zoneUnread = mUnreadGroups & groupBit(cKMV7_Settings::TimeZoneGroup);
    ui->comboBoxTimezone->setEnabled(!zoneUnread);
    if (zoneUnread)
        ui->checkBoxDst->setDisabled(true);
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
    // After a reboot the device may say twice that its application runs: its start-up line, and
    // its answer to the "ver" of the new connection. A read-out of which the device has answered
    // nothing yet is still to be answered by the firmware that runs now; a second one would only
    // come on top of it.
    if (mReadOutAttempts > 0 && settingsRepliesAccepted() == mRepliesBeforeReadOut)
        qDebug().noquote() << "MainWindow::ApplicationModeActive -> a read-out is on its way, "
                              "not sent again";
    else
        sendReadOut();
    setControlsState(mConnectionState);
}

void MainWindow::BootloaderModeActive()
{
    mModeQuestionTicks = -1;
    // The bootloader holds no settings: nothing of a read-out is awaited from it.
    mReadOutAttempts = 0;
    mUnreadGroups = 0;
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
    watchDeviceAnswers();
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
    if (mReadOutAttempts > 0)
        checkReadOut();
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
    mReadOutAttempts = 0;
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
    // Over TCP the link stays up through the reboot, and only the device's start-up line would
    // tell which firmware runs now; it may never come, and after a failed update the device may
    // not even reboot.
    mModeQuestionTicks = 0;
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
