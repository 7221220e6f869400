#pragma once

#include "deviceprotocol.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What the USB and the TCP link share: the transmit queue, the wait for the reply to the message
// last sent, and the receive buffer that turns received bytes into lines. It knows no transport,
// no timer and no log; the links log with their own names.
class cLinkChannel
{
public:
    static constexpr int MaxQueuedMessages = 100;
    static constexpr int MaxMessageLength = DeviceProtocol::MaxMessageLength;
    // Received bytes are refused once the unfinished line at the buffer's end is longer than this.
    static constexpr int ReceiveBufferLimit = DeviceProtocol::MaxReceivedLineLength;
    static constexpr int ReplyTimeoutMs = 800;
    static constexpr int TickIntervalMs = 100;
    // TimeOutInterval_1s() comes on every tenth tick.
    static constexpr int TicksPerSecond = 10;

    enum class StoreResult { Queued, AlreadyQueued, TooLong, QueueFull };

    // Queues one message as it is, without a terminator. The poll line is kept once: a second one
    // while the first still waits in the queue is AlreadyQueued.
    StoreResult store(const QString &message);
    // Why a message was dropped, as a link logs it after its own name and before the message;
    // null for a queued message.
    static const char *dropReason(StoreResult result);
    bool hasMessageToSend() const { return !mWaiting && !mQueue.isEmpty(); }
    // Something is still to be sent or its reply still awaited.
    bool isBusy() const { return mWaiting || !mQueue.isEmpty(); }
    // Takes the first message off the queue and derives the reply keys from it.
    QString takeNextMessage();

    // After a message has gone out: nothing else goes until a reply or the time-out.
    void startReplyWait();
    void endReplyWait() { mWaiting = false; }
    bool isWaiting() const { return mWaiting; }
    int replyTimeoutMs() const { return mReplyTimeoutMs; }

    enum class WaitTick { Free, Waiting, TimedOut };
    // One link tick of the reply wait, counted on `waitTicks` (the USB links share theirs). While
    // a reply is awaited the tick is counted, and the wait ends (TimedOut) once it has lasted
    // longer than the time-out; otherwise the count starts again and the link may send (Free).
    WaitTick tickReplyWait(int &waitTicks);

    // Appends received bytes. False when the unfinished line was over the limit: it has been
    // dropped, and its rest up to its line end with it, so no torn line is handed on; the complete
    // lines before it stay.
    bool appendReceived(const QByteArray &bytes);
    // Moves every complete line out of the buffer (decoded as UTF-8 as a whole) and applies the
    // reply rule to it; takeLine() then hands them out in order. Taking a line out before it is
    // handed on means a receiver that runs a nested event loop cannot be given it twice.
    void collectLines();
    bool takeLine(QString *line);

    void clearQueue() { mQueue.clear(); }
    // Empties the queue and the receive side; the reply wait is left as it is.
    void clear();

    // The reply rule: whether `line` answers a message whose keys are `key0` and `key1`.
    static bool isReply(const QString &line, const QString &key0, const QString &key1);

private:
    QStringList mQueue;
    bool mWaiting = false;
    int mReplyTimeoutMs = 0;
    QString mReplyKey0;
    QString mReplyKey1;

    QByteArray mReceived;
    bool mDiscardToLineEnd = false;
    QStringList mLines; // complete lines not yet handed on
};
