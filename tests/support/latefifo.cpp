/*
 * Makes a named pipe and starts one thread that, after WriterDelayMs, opens it for writing without
 * blocking and writes the text once if a reader has it open. The destructor sets mStop under
 * mMutex and wakes the condition variable, so a writer still in its delay returns without opening
 * the pipe, and then joins the thread.
 */
#include "latefifo.h"

#include <QFile>

#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LateFifo::LateFifo(const QString &path, const QByteArray &text)
    : mPath(path)
{
    // The writer thread starts only if mkfifo succeeds; if the path already exists, mWriter stays
    // unjoinable and the destructor skips the join.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) == 0)
        mWriter = std::thread([this, text] { write(text); });
}

LateFifo::~LateFifo()
{
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mStop = true;
    }
    mStopped.notify_all();
    if (mWriter.joinable())
        mWriter.join();
}

bool LateFifo::isFifo() const
{
    struct stat status;
    // lstat rather than stat, so a symlink left at the path does not count as the pipe.
    return ::lstat(QFile::encodeName(mPath).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

void LateFifo::write(const QByteArray &text)
{
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (mStopped.wait_for(lock, std::chrono::milliseconds(WriterDelayMs),
                              [this] { return mStop; }))
            return;
    }
    // Without a reader the open fails at once instead of waiting for one.
    const int fd = ::open(QFile::encodeName(mPath).constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return;
    mRead = true;
    const ssize_t written = ::write(fd, text.constData(), size_t(text.size()));
    Q_UNUSED(written)
    ::close(fd);
}
