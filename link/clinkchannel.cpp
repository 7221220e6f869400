/*
 * Holds one link's traffic state: a bounded queue of outgoing messages, reply keys taken from the
 * message last sent, a reply wait counted in link ticks, and a receive buffer cut into lines. The
 * first two '='-separated fields of a sent message become its keys. collectLines() ends the wait
 * when a received line matches those keys; tickReplyWait() ends it on time-out.
 */
#include "clinkchannel.h"

namespace {

// The key pair of a message with fewer than three '='-separated fields; such a message takes any
// line with fewer than three fields as its reply.
const QString AnyKey = QStringLiteral("*");

} // namespace

cLinkChannel::StoreResult cLinkChannel::store(const QString &message)
{
    // The checks run in order (length, poll-line duplicate, room), so an over-long message reports
    // TooLong even when the queue is full.
    if (message.size() > MaxMessageLength)
        return StoreResult::TooLong;
    // Only the poll line is deduplicated; any other message is queued again.
    if (message == QLatin1String(DeviceProtocol::PollLine) && mQueue.contains(message))
        return StoreResult::AlreadyQueued;
    if (mQueue.size() >= MaxQueuedMessages)
        return StoreResult::QueueFull;
    mQueue.append(message);
    return StoreResult::Queued;
}

const char *cLinkChannel::dropReason(StoreResult result)
{
    switch (result) {
    case StoreResult::Queued:
        break;
    case StoreResult::AlreadyQueued:
        return "poll line already queued, message dropped: ";
    case StoreResult::TooLong:
        return "message to long: ";
    case StoreResult::QueueFull:
        return "transmit buffer full, message dropped: ";
    }
    return nullptr;
}

QString cLinkChannel::takeNextMessage()
{
    // The queue must not be empty here; callers check hasMessageToSend() first. For example,
    // "a=b=c" gives keys "a" and "b", while "x=1" gets AnyKey for both.
    const QString message = mQueue.takeFirst();
    const QStringList parts = message.split(QLatin1Char('='));
    if (parts.size() >= 3) {
        mReplyKey0 = parts.at(0);
        mReplyKey1 = parts.at(1);
    } else {
        mReplyKey0 = AnyKey;
        mReplyKey1 = AnyKey;
    }
    return message;
}

void cLinkChannel::startReplyWait()
{
    mReplyTimeoutMs = ReplyTimeoutMs;
    mWaiting = true;
}

bool cLinkChannel::appendReceived(const QByteArray &bytes)
{
    // Only the unfinished line after the last line end counts against the limit: the complete
    // lines before it are handed on whatever their number.
    const int tailStart = mReceived.lastIndexOf('\n') + 1;
    // The tail is checked as it stands before this append. For example, "ok\nabc" has tailStart 3
    // and a tail of 3 bytes.
    const bool overflow = mReceived.size() - tailStart > ReceiveBufferLimit;
    if (overflow) {
        mReceived.truncate(tailStart);
        mDiscardToLineEnd = true;
    }
    if (!mDiscardToLineEnd) {
        mReceived.append(bytes);
        return !overflow;
    }
    // While discarding, bytes up to and including the first line end are dropped and the rest
    // kept; a chunk without a line end is dropped whole.
    const int end = bytes.indexOf('\n');
    if (end >= 0) {
        mDiscardToLineEnd = false;
        mReceived.append(bytes.mid(end + 1));
    }
    return !overflow;
}

void cLinkChannel::collectLines()
{
    // Only complete lines are taken: from "a\nb\nc", the lines "a" and "b" go out and "c" waits
    // for more bytes.
    const int end = mReceived.lastIndexOf('\n');
    if (end < 0)
        return;
    const QList<QByteArray> lines = mReceived.left(end).split('\n');
    mReceived.remove(0, end + 1);
    for (const QByteArray &bytes : lines) {
        // A line may end in "\r\n": the carriage return belongs to the line end, not the value.
        const QString line =
                QString::fromUtf8(bytes.endsWith('\r') ? bytes.left(bytes.size() - 1) : bytes);
        // A matching line ends the wait; every line, reply or not, is still queued for takeLine().
        if (isReply(line, mReplyKey0, mReplyKey1)) {
            mWaiting = false;
            mReplyKey0.clear();
            mReplyKey1.clear();
        }
        mLines.append(line);
    }
}

bool cLinkChannel::takeLine(QString *line)
{
    if (mLines.isEmpty())
        return false;
    *line = mLines.takeFirst();
    return true;
}

void cLinkChannel::clear()
{
    mQueue.clear();
    mReceived.clear();
    mDiscardToLineEnd = false;
    mLines.clear();
}

bool cLinkChannel::isReply(const QString &line, const QString &key0, const QString &key1)
{
    const QStringList parts = line.split(QLatin1Char('='));
    if (parts.size() < 3)
        return key0 == AnyKey && key1 == AnyKey;
    // This is a substring match, so the line "ab=cd=9" answers the keys "a" and "c".
    return parts.at(0).contains(key0) && parts.at(1).contains(key1);
}

cLinkChannel::WaitTick cLinkChannel::tickReplyWait(int &waitTicks)
{
    if (!mWaiting) {
        waitTicks = 0;
        return WaitTick::Free;
    }
    // With 100 ms ticks and an 800 ms time-out, the count runs 1 to 9; the tick that finds 9 (900
    // > 800) times out.
    if (waitTicks * TickIntervalMs > mReplyTimeoutMs) {
        endReplyWait();
        waitTicks = 0;
        return WaitTick::TimedOut;
    }
    ++waitTicks;
    return WaitTick::Waiting;
}
