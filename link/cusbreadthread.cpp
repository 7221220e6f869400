/*
 * Reads the device's input reports on a worker thread and passes their text to the owner thread.
 * setHandle() hands over a handle and starts the loop in run(). The loop reads under the mutex and
 * appends the text to mReceived. It then bumps an event counter, whose notifier calls deliver() in
 * the owner thread; deliver() takes the buffer and emits it. Callers from other threads enter
 * through lockForCaller(), whose waiting count makes the loop step aside.
 */
#include "cusbreadthread.h"

#include <QDebug>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

cUsbReadThread::cUsbReadThread(QObject *parent)
    : QThread(parent)
{
    // Non-blocking, so deliver()'s read never stalls when the counter is already zero.
    mOwnerWakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (mOwnerWakeFd < 0) {
        qWarning().noquote() << "cUsbReadThread::cUsbReadThread -> no event descriptor, nothing "
                                "can be received: "
                        + QString::fromLocal8Bit(std::strerror(errno));
        // Without the descriptor no notifier exists, so deliver() never runs; wakeOwner() skips
        // the write.
        return;
    }
    mOwnerWakeNotifier = new QSocketNotifier(mOwnerWakeFd, QSocketNotifier::Read, this);
    connect(mOwnerWakeNotifier, &QSocketNotifier::activated, this, &cUsbReadThread::deliver);
}

cUsbReadThread::~cUsbReadThread()
{
    // The loop is joined before the descriptor is closed, since the loop writes to it.
    stopReading();
    delete mOwnerWakeNotifier;
    if (mOwnerWakeFd >= 0)
        ::close(mOwnerWakeFd);
}

void cUsbReadThread::lockForCaller()
{
    // The count rises before the lock is taken, so the loop's wait predicate turns false after its
    // current read and it yields the mutex instead of reading again.
    ++mCallersWaiting;
    mMutex.lock();
    --mCallersWaiting;
}

void cUsbReadThread::unlockForCaller()
{
    mMutex.unlock();
    // Notify after unlocking so the loop re-checks the count, handle and stop flag.
    mWake.notify_all();
}

void cUsbReadThread::setHandle(hid_device *handle)
{
    lockForCaller();
    mHandle = handle;
    // Clearing both flags gives each new handle its own single failure signal.
    mReadFailed = false;
    mFailureDelivered = false;
    mReceived.clear();
    if (mVerbose)
        qDebug() << (handle ? "cUsbReadThread::setHandle -> device connected"
                            : "cUsbReadThread::setHandle -> device disconnected");
    const bool stopped = mStop;
    unlockForCaller();
    // Reads mStop under the lock, so a thread once stopped is never started again.
    if (!stopped && !isRunning())
        start(QThread::LowPriority);
}

bool cUsbReadThread::readFailed()
{
    lockForCaller();
    const bool failed = mReadFailed;
    unlockForCaller();
    return failed;
}

void cUsbReadThread::stopReading()
{
    lockForCaller();
    const bool first = !mStop;
    mStop = true;
    unlockForCaller();
    if (first && mVerbose)
        qDebug() << "cUsbReadThread-> class terminated";
    // Returns at once if the thread never started.
    wait();
}

cUsbReadThread::HandleAccess::HandleAccess(cUsbReadThread &thread)
    : mThread(thread)
{
    mThread.lockForCaller();
}

cUsbReadThread::HandleAccess::~HandleAccess()
{
    mThread.unlockForCaller();
}

void cUsbReadThread::wakeOwner()
{
    // The counter adds up; the owner's one read takes every wake-up that came before it.
    const std::uint64_t one = 1;
    if (mOwnerWakeFd >= 0 && ::write(mOwnerWakeFd, &one, sizeof one) < 0 && errno != EAGAIN)
        qWarning().noquote() << "cUsbReadThread::run -> cannot wake the link: "
                        + QString::fromLocal8Bit(std::strerror(errno));
}

void cUsbReadThread::deliver()
{
    // Resets the counter; what it held does not matter, the buffer does.
    std::uint64_t wakeUps = 0;
    const ssize_t drained = ::read(mOwnerWakeFd, &wakeUps, sizeof wakeUps);
    Q_UNUSED(drained)
    QByteArray received;
    bool failed = false;
    lockForCaller();
    // Emitting outside the lock lets connected slots call setHandle() or take HandleAccess without
    // deadlock.
    received.swap(mReceived);
    if (mReadFailed && !mFailureDelivered) {
        mFailureDelivered = true;
        failed = true;
    }
    unlockForCaller();
    if (!received.isEmpty())
        emit MessageReceived(received);
    if (failed)
        emit UsbHidDisconnected();
}

void cUsbReadThread::run()
{
    unsigned char report[ReportSize];
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        // Without a usable handle, and while a caller waits for the handle, sleep.
        mWake.wait(lock, [this] {
            return mStop || (mHandle && !mReadFailed && mCallersWaiting.load() == 0);
        });
        if (mStop)
            return;

        const int count = hid_read_timeout(mHandle, report, sizeof report, ReadTimeoutMs);
        if (count < 0) {
            // Reading stops on this handle until setHandle() replaces it.
            mReadFailed = true;
            if (mVerbose)
                qDebug() << "cUsbReadThread::run -> device disconnected";
            wakeOwner();
            continue;
        }
        if (count == 0)
            continue;

        // A report's text ends at its first zero byte.
        const char *text = reinterpret_cast<const char *>(report);
        // strnlen stops at count, so a report "OK\r\n" followed by zeros appends four bytes.
        mReceived.append(text, int(::strnlen(text, size_t(count))));
        wakeOwner();
    }
}
