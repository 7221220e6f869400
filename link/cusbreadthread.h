#pragma once

#include <QByteArray>
#include <QThread>

#include <hidapi/hidapi.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

// The reading side of one USB link: reads the device's input reports in a thread of its own and
// passes each report's bytes to the link through a queued signal.
//
// hidapi's hidraw backend is not safe for a read and a write on one handle at once, so every call
// on the handle goes under this thread's mutex: the reads here, the link's writes through
// HandleAccess. A read waits at most ReadTimeoutMs, so a writer never waits long and the stop flag
// is looked at every round. The standard mutex and condition, unlike Qt's, are visible to
// ThreadSanitizer.
class cUsbReadThread : public QThread
{
    Q_OBJECT

public:
    static constexpr int ReportSize = 65; // report id and 64 data bytes
    static constexpr int ReadTimeoutMs = 10;

    explicit cUsbReadThread(QObject *parent = nullptr);
    ~cUsbReadThread() override;

    // Gives the thread a handle to read, or none. Returns once the thread is out of any read on
    // the handle it had, so that handle may be closed right after. Starts the thread the first
    // time.
    void setHandle(hid_device *handle);
    // Whether the read on the present handle has failed (and UsbHidDisconnected() was emitted).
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
    void UsbHidDisconnected();
    void MessageReceived(QByteArray data);

protected:
    void run() override;

private:
    // Locks the mutex ahead of the reading loop, which lets callers from other threads go first.
    void lockForCaller();
    void unlockForCaller();

    std::mutex mMutex;
    std::condition_variable mWake;
    std::atomic<int> mCallersWaiting {0};
    bool mStop = false;
    const bool mVerbose = false;
    hid_device *mHandle = nullptr;
    bool mReadFailed = false;
};
