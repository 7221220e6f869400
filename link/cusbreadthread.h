#pragma once

#include <QByteArray>
#include <QThread>

#include <hidapi/hidapi.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

class QSocketNotifier;

// The reading side of one USB link: reads the device's input reports in a thread of its own and
// hands their bytes to the thread the object lives in (the link's), where its signals are
// emitted.
//
// hidapi's hidraw backend is not safe for a read and a write on one handle at once, so every call
// on the handle goes under this thread's mutex: the reads here, the link's writes through
// HandleAccess. A read waits at most ReadTimeoutMs, so a writer never waits long and the stop flag
// is looked at every round. The standard mutex and condition, unlike Qt's, are visible to
// ThreadSanitizer.
//
// No data crosses the threads in Qt's queued events, whose hand-over ThreadSanitizer cannot see:
// the reading loop appends each report's text to a buffer under the mutex and wakes the owner
// thread through an event file descriptor; there the buffer is taken under the same mutex.
class cUsbReadThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int ReportSize = 65; // report id and 64 data bytes
    static constexpr int ReadTimeoutMs = 10;

    explicit cUsbReadThread(QObject *parent = nullptr);
    ~cUsbReadThread() override;

    // Gives the thread a handle to read, or none, and drops what was read from the handle before.
    // Returns once the thread is out of any read on the handle it had, so that handle may be
    // closed right after. Starts the thread the first time.
    void setHandle(hid_device *handle);
    // Whether the read on the present handle has failed.
    bool readFailed();
    // Sets the stop flag and waits for the thread to end.
    void stopReading();

    // Holds the handle for the link's own calls (the writes) while it lives; the thread reads
    // nothing meanwhile.
    class HandleAccess
    {
    public:
        explicit HandleAccess(cUsbReadThread &thread);
        ~HandleAccess();
        HandleAccess(const HandleAccess &) = delete;
        HandleAccess &operator=(const HandleAccess &) = delete;

    private:
        cUsbReadThread &mThread;
    };

signals:
    // Both come in the object's own thread: the text of the reports read since the last
    // MessageReceived(), and, once per handle, the failed read.
    void UsbHidDisconnected();
    void MessageReceived(QByteArray data);

protected:
    void run() override;

private:
    // Locks the mutex ahead of the reading loop, which lets callers from other threads go first.
    void lockForCaller();
    void unlockForCaller();
    // Reading loop: tells the owner thread that text or a failure waits. Called under the mutex.
    void wakeOwner();
    // Owner thread: takes what the reading loop left and emits it.
    void deliver();

    std::mutex mMutex;
    std::condition_variable mWake;
    std::atomic<int> mCallersWaiting {0};
    bool mStop = false;
    const bool mVerbose = false;
    hid_device *mHandle = nullptr;
    bool mReadFailed = false;
    bool mFailureDelivered = false;
    QByteArray mReceived; // read and not yet delivered

    int mOwnerWakeFd = -1;
    QSocketNotifier *mOwnerWakeNotifier = nullptr;
};
