#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

// A named pipe whose writer comes only some seconds after it was made. A program that opens the
// pipe to read it is held in open() until then and reads `text`; one that never opens it lets the
// test end all the same, as the writer does not wait for a reader that is not there.
class LateFifo
{
public:
    static constexpr int WriterDelayMs = 3000;

    LateFifo(const QString &path, const QByteArray &text);
    // Stops a writer that has not come yet.
    ~LateFifo();
    LateFifo(const LateFifo &) = delete;
    LateFifo &operator=(const LateFifo &) = delete;

    QString path() const { return mPath; }
    // The path names a named pipe: it was made, and nothing has replaced it since.
    bool isFifo() const;
    // The writer came and found a reader.
    bool wasRead() const { return mRead; }

private:
    void write(const QByteArray &text);

    const QString mPath;
    std::mutex mMutex;
    std::condition_variable mStopped;
    bool mStop = false;
    std::atomic<bool> mRead {false};
    std::thread mWriter;
};
