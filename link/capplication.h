#pragma once

#include "clinkchannel.h"
#include "cusbreadthread.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <hidapi/hidapi.h>

// The USB-HID link to a KMV-7. The main window builds one for the device's application firmware
// and one for its bootloader (they differ in the product id). While it has no device it scans
// for one and opens it; while it has one it hands received lines on, sends one queued message per
// tick after the reply to the one before (or its time-out), and cuts each message into 65-byte
// output reports. Its reading thread reads the input reports.
class cApplication : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool PollUsbEnabled READ pollUsbEnabled WRITE setPollUsbEnabled)
    Q_PROPERTY(bool Connected READ connected)
    Q_PROPERTY(ushort PID READ PID WRITE setPID)
    Q_PROPERTY(ushort VID READ VID WRITE setVID)

public:
    static constexpr ushort VendorId = 0x22F1;
    static constexpr ushort ApplicationProductId = 0x0EA9;
    static constexpr ushort BootloaderProductId = 0x0EAA;
    static constexpr int ReportSize = cUsbReadThread::ReportSize;
    static constexpr int ReportDataSize = ReportSize - 1;
    static constexpr int RescanIntervalMs = 1000;
    // The rule that lets the user at the seat open the device on Linux, installed with the
    // program (packaging/linux).
    static constexpr const char *UdevRuleName = "70-kmv7.rules";
    // NoDeviceFound() comes on this many empty scans in a row.
    static constexpr int ScansUntilNoDevice = 3;

    explicit cApplication(QObject *parent = nullptr);
    ~cApplication() override;

    bool pollUsbEnabled() const { return mPollUsbEnabled; }
    void setPollUsbEnabled(bool enabled);
    bool connected() const { return mConnected; }
    // A connected link still has messages to send or awaits a reply.
    bool transmitPending() const { return mConnected && mChannel.isBusy(); }
    ushort PID() const { return mPID; }
    void setPID(ushort pid) { mPID = pid; }
    ushort VID() const { return mVID; }
    void setVID(ushort vid) { mVID = vid; }

signals:
    void IsConnected();
    void IsDisConnected();
    void MsgReceived(QString msg);
    void TimeOutInterval_1s();
    void NoDeviceFound();

private slots:
    void TimeOut();
    void setMessageReceived(QByteArray data);
    void UsbStoreMsgInTxBuff(QString msg);

private:
    void UsbProcessRxBuffer();
    void UsbWriteNextPacket();
    void UsbRescan();
    void UsbDisableOnError();
    void onReadFailed();
    // Restarts the poll timer with `intervalMs` while polling is wanted.
    void setPollInterval(int intervalMs);

    QTimer mPollTimer;
    bool mPollUsbEnabled = false;
    bool mConnected = false;
    int mFailedScans = 0;
    // A device that is found but cannot be opened is logged on the first try only.
    bool mOpenFailureLogged = false;
    cLinkChannel mChannel;
    hid_device *mDevHandle = nullptr;
    cUsbReadThread mReadThread;
    ushort mVID = VendorId;
    ushort mPID = ApplicationProductId;

    // Shared by every link that has an open device: both links count the reply wait and the
    // one-second tick on the same two counters.
    static int sReplyWaitTicks;
    static int sOneSecondTicks;
    // hidapi is set up with the first link and shut down after the last.
    static int sLinkCount;
};
