// The links' receive side on arbitrary bytes: the input is cut into chunks, some collected at
// once (as the TCP link does on each arrival) and some left to pile up (as USB reports do between
// two ticks), and the lines handed on are compared with the lines of the whole stream.
//
// Input: byte 0 picks the message whose reply is awaited, bytes 1 and 2 the chunk sizes and when
// lines are collected, byte 3 whether and where a run without a line end longer than the receive
// buffer's limit is put in; the rest is the received stream.
#include "clinkchannel.h"
#include "fuzzsupport.h"

#include <QStringList>

namespace {

constexpr int HeaderSize = 4;

const char *const SentMessages[] = {
        "limiter=*&settings=?\n",
        "ver\n",
        "",
        DeviceProtocol::PollLine,
        "display=*&all=0x0a0d0201",
        "system=*&device=?",
        "events=20261210&events=?\n",
        "a=b=c=d",
};
constexpr int SentMessageCount = int(sizeof(SentMessages) / sizeof(SentMessages[0]));

// The keys a reply must contain, as the link derives them from the message it sent.
QStringList replyKeys(const QString &message)
{
    const QStringList parts = message.split(QLatin1Char('='));
    if (parts.size() >= 3)
        return {parts.at(0), parts.at(1)};
    return {QStringLiteral("*"), QStringLiteral("*")};
}

// A small deterministic sequence of chunk sizes, 0 (an empty arrival) up to a few hundred bytes.
class ChunkSizes
{
public:
    ChunkSizes(quint8 sizeByte, quint8 stepByte)
        : mState(quint32(sizeByte) << 8 | stepByte)
        , mLargest(1 + (sizeByte & 0x3F) * (sizeByte & 0x40 ? 8 : 1))
    { }
    int next()
    {
        mState = mState * 1103515245u + 12345u;
        return int((mState >> 16) % quint32(mLargest + 1));
    }
    // Whether the chunk just taken is followed by collecting the lines.
    bool collectNow() { return ((mState >> 8) & 3) != 0; }

private:
    quint32 mState;
    int mLargest;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::quietMessages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const quint8 *data, size_t size)
{
    if (size < size_t(HeaderSize))
        return 0;
    const QString message = QString::fromLatin1(SentMessages[data[0] % SentMessageCount]);
    ChunkSizes sizes(data[1], data[2]);
    const bool withLongRun = data[3] & 0x80;
    const int longRunAfterChunk = data[3] & 0x0F;
    QByteArray stream = FuzzSupport::bytes(data + HeaderSize, size - HeaderSize);

    cLinkChannel channel;
    FUZZ_CHECK(channel.store(message) == cLinkChannel::StoreResult::Queued, message.toUtf8());
    FUZZ_CHECK(channel.takeNextMessage() == message, message.toUtf8());
    channel.startReplyWait();
    const QStringList keys = replyKeys(message);

    QByteArray received; // everything appended, in order
    QStringList handedOn;
    bool overflowed = false;
    bool replySeen = false;
    auto collect = [&]() {
        channel.collectLines();
        QString line;
        while (channel.takeLine(&line)) {
            FUZZ_CHECK(!line.contains(QLatin1Char('\n')), line.toUtf8());
            replySeen = replySeen || cLinkChannel::isReply(line, keys.at(0), keys.at(1));
            handedOn << line;
        }
        // The wait ends with the first reply and only with one.
        FUZZ_CHECK(channel.isWaiting() == !replySeen, handedOn.join(QLatin1Char('|')).toUtf8());
    };
    auto append = [&](const QByteArray &chunk) {
        overflowed = !channel.appendReceived(chunk) || overflowed;
        received += chunk;
    };

    int position = 0;
    for (int chunk = 0; position < stream.size() || (withLongRun && chunk <= longRunAfterChunk);
         ++chunk) {
        if (withLongRun && chunk == longRunAfterChunk)
            append(QByteArray(cLinkChannel::ReceiveBufferLimit + 1, 'x'));
        const int length = qMin(sizes.next(), int(stream.size()) - position);
        append(stream.mid(position, length));
        position += length;
        if (sizes.collectNow())
            collect();
    }
    collect();

    // The complete lines of everything received, decoded as whole lines; a line ending in
    // "\r\n" is handed on without its carriage return.
    QList<QByteArray> expectedBytes = received.split('\n');
    expectedBytes.removeLast(); // the unterminated rest stays in the buffer
    QStringList expected;
    for (QByteArray &line : expectedBytes) {
        if (line.endsWith('\r'))
            line.chop(1);
        expected << QString::fromUtf8(line);
    }

    if (!overflowed) {
        FUZZ_CHECK(handedOn == expected, QByteArray("lines differ from the stream's lines"));
        return 0;
    }
    // With an overflow some lines are lost, but only whole ones: what was handed on is the
    // stream's lines in order with some left out.
    int next = 0;
    for (const QString &line : handedOn) {
        while (next < expected.size() && expected.at(next) != line)
            ++next;
        FUZZ_CHECK(next < expected.size(),
                   "a line that the stream does not hold: " + line.toUtf8());
        ++next;
    }
    return 0;
}
