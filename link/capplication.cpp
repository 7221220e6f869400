/*
 * Runs one USB-HID link on a single poll timer. Without a device handle, each tick rescans and
 * tries to open the device. With a handle, each tick hands on the lines the reading thread
 * delivered, then either sends the next queued message or counts the reply wait in the channel.
 * Each message is written as 65-byte reports while a cUsbReadThread::HandleAccess on the reading
 * thread is held. A failed write or read drops the handle, empties the channel and emits
 * IsDisConnected(). hidapi is set up by the first instance and shut down after the last.
 */
#include "capplication.h"

#include "logtext.h"

#include <QDebug>

#include <cstring>
#include <string>

int cApplication::sReplyWaitTicks = 0;
int cApplication::sOneSecondTicks = 0;
int cApplication::sLinkCount = 0;

namespace {

// hidapi's strings are wchar_t (32 bits on Linux) and may be missing.
QString wideText(const wchar_t *text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

} // namespace

cApplication::cApplication(QObject *parent)
    : QObject(parent)
{
    // sLinkCount is counted up even when hid_init fails, so the destructor's count down stays
    // balanced and hid_exit still runs after the last link.
    if (sLinkCount++ == 0 && hid_init() != 0)
        qDebug().noquote() << "cApplication::cApplication -> hid_init failed: "
                        + wideText(hid_error(nullptr));
    // Reports from the reading thread are only buffered in setMessageReceived(); lines are handed
    // on from TimeOut() on this timer.
    connect(&mPollTimer, &QTimer::timeout, this, &cApplication::TimeOut);
    connect(&mReadThread, &cUsbReadThread::MessageReceived, this,
            &cApplication::setMessageReceived);
    connect(&mReadThread, &cUsbReadThread::UsbHidDisconnected, this, &cApplication::onReadFailed);
}

cApplication::~cApplication()
{
    // The timer is stopped and the reading thread told to stop before the handle is closed.
    mPollTimer.stop();
    mReadThread.stopReading();
    if (mDevHandle)
        hid_close(mDevHandle);
    if (--sLinkCount == 0)
        hid_exit();
}

void cApplication::setPollUsbEnabled(bool enabled)
{
    // Enabling starts at the link tick rate; a first tick without a device rescans, and the rescan
    // itself slows the timer to RescanIntervalMs.
    mPollUsbEnabled = enabled;
    if (enabled)
        mPollTimer.start(cLinkChannel::TickIntervalMs);
    else
        mPollTimer.stop();
}

// While polling is off the timer stays stopped and only its interval changes.
void cApplication::setPollInterval(int intervalMs)
{
    if (mPollUsbEnabled)
        mPollTimer.start(intervalMs);
    else
        mPollTimer.setInterval(intervalMs);
}

void cApplication::TimeOut()
{
    // Without a handle a tick is only a rescan: the return comes before the one-second counter, so
    // TimeOutInterval_1s() is not emitted then.
    if (!mDevHandle) {
        UsbRescan();
        return;
    }
    // Lines are collected before the wait is ticked. A reply that came since the last tick has
    // already ended the wait, so the next message can go out on this same tick.
    UsbProcessRxBuffer();
    switch (mChannel.tickReplyWait(sReplyWaitTicks)) {
    // On a time-out nothing is sent this tick; the next tick finds the channel free.
    case cLinkChannel::WaitTick::TimedOut:
        qDebug() << "cApplication::TimeOut-> no reply from last transmitted message!!!";
        break;
    case cLinkChannel::WaitTick::Free:
        UsbWriteNextPacket();
        break;
    case cLinkChannel::WaitTick::Waiting:
        break;
    }
    // The counter is static. With two links ticking, every tick of either counts, and whichever
    // link's tick reaches TicksPerSecond emits the signal and resets it.
    if (++sOneSecondTicks >= cLinkChannel::TicksPerSecond) {
        sOneSecondTicks = 0;
        emit TimeOutInterval_1s();
    }
}

void cApplication::UsbStoreMsgInTxBuff(QString msg)
{
    // Every message of the program reaches every link; only the one that is up keeps it.
    if (!mConnected || !mDevHandle)
        return;
    // One blank before the message, which the debug stream writes in quotes.
    if (const char *reason = cLinkChannel::dropReason(mChannel.store(msg)))
        qDebug().nospace() << "cApplication::UsbStoreMsgInTxBuff -> " << reason << msg;
}

void cApplication::setMessageReceived(QByteArray data)
{
    if (!mChannel.appendReceived(data))
        qDebug() << "cApplication::setMessageReceived, receive buffer full";
}

void cApplication::UsbProcessRxBuffer()
{
    mChannel.collectLines();
    QString line;
    while (mChannel.takeLine(&line))
        emit MsgReceived(line);
}

void cApplication::UsbWriteNextPacket()
{
    // hasMessageToSend() is false while a reply is awaited, so at most one message is in flight.
    if (!mDevHandle || !mChannel.hasMessageToSend())
        return;
    // takeNextMessage() also records the reply keys that collectLines() will match against.
    const QByteArray bytes = mChannel.takeNextMessage().toUtf8();
    bool failed = false;
    {
        cUsbReadThread::HandleAccess access(mReadThread);
        // Each report is a zero report-id byte and 64 bytes of text. For example, a 150-byte
        // message goes out as three reports carrying 64, 64 and 22 bytes, the last padded with
        // zeros.
        for (int offset = 0; offset < bytes.size() && !failed; offset += ReportDataSize) {
            unsigned char report[ReportSize] = {}; // report id 0, zero after the text
            std::memcpy(report + 1, bytes.constData() + offset,
                        size_t(qMin(ReportDataSize, bytes.size() - offset)));
            // The loop stops at the first failed write; the remaining reports are not sent.
            failed = hid_write(mDevHandle, report, ReportSize) < 0;
        }
    }
    // On failure no reply wait starts, and the dropped handle makes the next tick rescan.
    if (failed) {
        UsbDisableOnError();
        qDebug() << "cApplication::UsbWriteNextPacket -> Write Failed";
        return;
    }
    // The wait starts only after every report of the message is written.
    mChannel.startReplyWait();
}

void cApplication::UsbRescan()
{
    hid_device_info *devices = hid_enumerate(mVID, mPID);
    std::wstring serial;
    QString path;
    bool hasSerial = false;
    // Each matching entry overwrites serial and path, so the last one enumerated is the one
    // opened. Its details are printed each scan until an open failure has been logged.
    for (hid_device_info *entry = devices; entry; entry = entry->next) {
        if (!mOpenFailureLogged) {
            qDebug().noquote() << QString::asprintf("Device Found - type: %04hx %04hx",
                                                    entry->vendor_id, entry->product_id);
            qDebug().noquote() << QStringLiteral(" Path          : %1,")
                                          .arg(QString::fromLocal8Bit(entry->path));
            // The descriptor strings are the device's own text.
            qDebug().noquote() << " Serial number : "
                            + LogText::fromText(wideText(entry->serial_number));
            qDebug().noquote() << " Manufacturer  : "
                            + LogText::fromText(wideText(entry->manufacturer_string));
            qDebug().noquote() << " Product       : "
                            + LogText::fromText(wideText(entry->product_string));
        }
        hasSerial = entry->serial_number != nullptr;
        serial = hasSerial ? std::wstring(entry->serial_number) : std::wstring();
        path = QString::fromLocal8Bit(entry->path);
    }
    hid_free_enumeration(devices);

    // An empty enumeration and a last entry without a serial number both count as an empty scan.
    if (!hasSerial) {
        // Cleared so that an open failure after the device comes back is logged again.
        mOpenFailureLogged = false;
        setPollInterval(RescanIntervalMs);
        // The count stops at ScansUntilNoDevice, so NoDeviceFound() comes once per run of empty
        // scans; a scan that finds a device resets it.
        if (mFailedScans < ScansUntilNoDevice && ++mFailedScans == ScansUntilNoDevice) {
            qDebug().noquote() << QString::asprintf(
                    "cApplication::UsbRescan -> no device %04hx:%04hx found", mVID, mPID);
            emit NoDeviceFound();
        }
        return;
    }
    mFailedScans = 0;
    hid_device *handle = hid_open(mVID, mPID, serial.c_str());
    if (!handle) {
        // Usually a missing udev rule: say so once, and try again at the slow rate.
        if (!mOpenFailureLogged) {
            const QString reason = wideText(hid_error(nullptr));
            qDebug().noquote() << "cApplication::UsbRescan -> hid_open failed: " + reason;
            if (reason.contains(QLatin1String("Permission denied"), Qt::CaseInsensitive))
                qDebug().noquote()
                        << QStringLiteral("cApplication::UsbRescan -> permission denied: "
                                          "this user may not open %1; install the udev "
                                          "rule %2 (see the README) and plug the device in "
                                          "again")
                                   .arg(path, QLatin1String(UdevRuleName));
        }
        mOpenFailureLogged = true;
        setPollInterval(RescanIntervalMs);
        return;
    }
    mOpenFailureLogged = false;
    // In non-blocking mode hid_read returns at once when no report is waiting.
    hid_set_nonblocking(handle, 1);
    qDebug() << "UsbRescan-> application device connected!";
    mDevHandle = handle;
    mConnected = true;
    // Anything queued or half-received from an earlier connection is discarded before receivers of
    // IsConnected() queue their first messages.
    mChannel.clear();
    emit IsConnected();
    // A receiver of IsConnected() may have run an event loop in which the device went away.
    if (mDevHandle != handle)
        return;
    // The reading thread gets the handle only after the signal and the check, so it is never
    // handed one that was already given up.
    mReadThread.setHandle(handle);
    // A wait left from before is ended, so the next tick is free and sends what the receivers
    // queued.
    mChannel.endReplyWait();
    setPollInterval(cLinkChannel::TickIntervalMs);
}

void cApplication::onReadFailed()
{
    // Only a failure of the handle held now counts, not one of a handle a failed write gave up.
    if (mDevHandle && mReadThread.readFailed())
        UsbDisableOnError();
}

void cApplication::UsbDisableOnError()
{
    // The handle is taken out of mDevHandle first, so sends and ticks stop using it; then the
    // reading thread leaves it, and only then is it closed. The next tick rescans.
    hid_device *handle = mDevHandle;
    mConnected = false;
    mChannel.endReplyWait();
    mDevHandle = nullptr;
    mChannel.clear();
    // Once setHandle() returns the thread is out of any read on the handle, so it can be closed.
    mReadThread.setHandle(nullptr);
    if (handle)
        hid_close(handle);
    qDebug() << "cApplication::UsbDisableOnError-> application device disconnected!";
    emit IsDisConnected();
}
