#include "cusbreadthread.h"

#include <QDebug>

cUsbReadThread::cUsbReadThread(QObject *parent)
    : QThread(parent)
{ }

cUsbReadThread::~cUsbReadThread()
{
    stopReading();
}

void cUsbReadThread::lockForCaller()
{
    ++mCallersWaiting;
    mMutex.lock();
    --mCallersWaiting;
}

void cUsbReadThread::unlockForCaller()
{
    mMutex.unlock();
    mWake.notify_all();
}

void cUsbReadThread::setHandle(hid_device *handle)
{
    lockForCaller();
    mHandle = handle;
    mReadFailed = false;
    if (mVerbose)
        qDebug() << (handle ? "cUsbReadThread::setHandle -> device connected"
                            : "cUsbReadThread::setHandle -> device disconnected");
    const bool stopped = mStop;
    unlockForCaller();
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
            mReadFailed = true;
            if (mVerbose)
                qDebug() << "cUsbReadThread::run -> device disconnected";
            lock.unlock();
            emit UsbHidDisconnected();
            lock.lock();
            continue;
        }
        if (count == 0)
            continue;

        QByteArray data(reinterpret_cast<const char *>(report), count);
        const int end = data.indexOf('\0');
        if (end >= 0)
            data.truncate(end);
        lock.unlock();
        emit MessageReceived(data);
        lock.lock();
    }
}
