/*
 * Turns host bytes into messages: both feed methods pass bytes through append, which emits one
 * message per "\n" and keeps the rest in mBuffer. Whatever is left is emitted by flush, either
 * when the single-shot idle timer fires or, for a HID report, at its zero padding.
 */
#include "csimframer.h"

#include <QDebug>

#include <utility>

cSimFramer::cSimFramer(QObject *parent)
    : QObject(parent)
{
    mIdleTimer.setSingleShot(true);
    mIdleTimer.setInterval(IdleGapMs);
    connect(&mIdleTimer, &QTimer::timeout, this, &cSimFramer::flush);
}

void cSimFramer::feedStream(const QByteArray &bytes)
{
    append(bytes);
    if (!mBuffer.isEmpty())
        mIdleTimer.start();
}

void cSimFramer::feedReport(const QByteArray &data)
{
    // Only the first ReportDataSize bytes count. For example, "abc" followed by zeros gives zero =
    // 3, so "abc" is appended and flushed at once; a report with no zero byte waits for "\n" or
    // the idle gap.
    const int zero = data.left(ReportDataSize).indexOf('\0');
    append(data.left(zero < 0 ? ReportDataSize : zero));
    if (zero >= 0)
        flush();
    else if (!mBuffer.isEmpty())
        mIdleTimer.start();
}

void cSimFramer::reset()
{
    mIdleTimer.stop();
    mBuffer.clear();
}

void cSimFramer::append(const QByteArray &bytes)
{
    mBuffer += bytes;
    int end;
    while ((end = mBuffer.indexOf('\n')) >= 0) {
        const QByteArray message = mBuffer.left(end);
        mBuffer.remove(0, end + 1);
        emit messageFramed(QString::fromUtf8(message));
    }
    // Checked after the "\n" loop, so only an unterminated remainder over the limit is dropped.
    if (mBuffer.size() > MaxMessageBytes) {
        qWarning() << "cSimFramer::append -> message longer than" << MaxMessageBytes
                   << "bytes thrown away";
        mBuffer.clear();
    }
}

void cSimFramer::flush()
{
    mIdleTimer.stop();
    if (mBuffer.isEmpty())
        return;
    const QByteArray message = std::exchange(mBuffer, {});
    emit messageFramed(QString::fromUtf8(message));
}
