// The rules both links share: queue limits, the reply rule, line reassembly (also of "\r\n"
// line ends) and the receive buffer limit. The links' own tests show each link applies them over
// its transport.
#include "clinkchannel.h"

#include <QtTest>

namespace {

// Sends `message` the way a link does and reports whether `line` then ends the reply wait.
bool endsWait(const QString &message, const QString &line)
{
    // The message must be taken out as the one sent and the wait started before the line is
    // collected, because the reply rule checks the line against that sent message. The "\n" is
    // added so that the line is complete and collectLines hands it on.
    cLinkChannel channel;
    channel.store(message);
    channel.takeNextMessage();
    channel.startReplyWait();
    channel.appendReceived(line.toUtf8() + '\n');
    channel.collectLines();
    return !channel.isWaiting();
}

// Collects first, then takes out every complete line in order. Text after the last line end stays
// in the channel for the next call, as the reassembly test relies on.
QStringList lines(cLinkChannel &channel)
{
    channel.collectLines();
    QStringList result;
    QString line;
    while (channel.takeLine(&line))
        result << line;
    return result;
}

} // namespace

class tst_LinkChannel : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale so that the texts compared here do not depend on the machine's
    // locale.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // The rows set out the rule if the parts between '=' signs are read as fields. For
    // "limiter=*&settings=?", a reply ends the wait only when its first field contains "limiter"
    // (case counts) and its second field contains "settings", and it must have three fields:
    // "limiter=*&settings" has two and does not end it. A one-field message such as "ver" is
    // answered by one or two fields. It is answered by three fields only when stars stand in the
    // first two, as in "x*=*y=1".
    void replyRule_data()
    {
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("received");
        QTest::addColumn<bool>("ends");
        QTest::newRow("same group and key") << "limiter=*&settings=?\n"
                                            << "limiter=*&settings={\"a\":1}" << true;
        QTest::newRow("first field only contains the key") << "limiter=*&settings=?\n"
                                                           << "xlimiterx=*&settings=1" << true;
        QTest::newRow("second field has more") << "limiter=*&settings=?\n"
                                               << "limiter=*&settings&more=1" << true;
        QTest::newRow("other group") << "limiter=*&settings=?\n"
                                     << "display=*&settings=1" << false;
        QTest::newRow("other key") << "limiter=*&settings=?\n"
                                   << "limiter=*&status=1" << false;
        QTest::newRow("case matters") << "limiter=*&settings=?\n"
                                      << "LIMITER=*&settings=1" << false;
        QTest::newRow("reply with two fields to a keyed message") << "limiter=*&settings=?\n"
                                                                  << "limiter=*&settings" << false;
        QTest::newRow("console line answers ver") << "ver\n"
                                                  << "kmv7_main 2.4.1" << true;
        QTest::newRow("two fields answer ver") << "ver\n"
                                               << "a=b" << true;
        QTest::newRow("three fields answer ver only with stars") << "ver\n"
                                                                 << "limiter=*&settings=1" << false;
        QTest::newRow("stars in both fields answer ver") << "ver\n"
                                                         << "x*=*y=1" << true;
        QTest::newRow("empty line answers an empty message") << ""
                                                             << "" << true;
        QTest::newRow("set command keyed by its first fields") << "limiter=*&micgain=-6"
                                                               << "limiter=*&micgain=ok" << true;
    }
    void replyRule()
    {
        QFETCH(QString, sent);
        QFETCH(QString, received);
        QFETCH(bool, ends);
        QCOMPARE(endsWait(sent, received), ends);
    }

    // 768 characters is the longest message the queue takes; 769 is refused.
    void queueLimits()
    {
        cLinkChannel channel;
        QCOMPARE(channel.store(QString(768, QLatin1Char('a'))), cLinkChannel::StoreResult::Queued);
        QCOMPARE(channel.store(QString(769, QLatin1Char('a'))), cLinkChannel::StoreResult::TooLong);
        // The loop starts at 1 because the 768-character message already holds one place. The
        // refused 769-character one holds none, so exactly MaxQueuedMessages messages fill the
        // queue and the next is refused.
        for (int i = 1; i < cLinkChannel::MaxQueuedMessages; ++i)
            QCOMPARE(channel.store(QStringLiteral("m%1").arg(i)),
                     cLinkChannel::StoreResult::Queued);
        QCOMPARE(channel.store(QStringLiteral("one too many")),
                 cLinkChannel::StoreResult::QueueFull);
        // First in, first out, exactly as queued.
        QCOMPARE(channel.takeNextMessage(), QString(768, QLatin1Char('a')));
        QCOMPARE(channel.takeNextMessage(), QStringLiteral("m1"));
    }

    // Only the poll line is kept from being queued twice; any other repeat is queued again.
    void pollLineQueuedOnce()
    {
        const QString poll = QLatin1String(DeviceProtocol::PollLine);
        cLinkChannel channel;
        QCOMPARE(channel.store(poll), cLinkChannel::StoreResult::Queued);
        QCOMPARE(channel.store(poll), cLinkChannel::StoreResult::AlreadyQueued);
        // Other repeated messages are kept: the read-out asks for the limiter settings twice.
        QCOMPARE(channel.store(QStringLiteral("limiter=*&settings=?\n")),
                 cLinkChannel::StoreResult::Queued);
        QCOMPARE(channel.store(QStringLiteral("limiter=*&settings=?\n")),
                 cLinkChannel::StoreResult::Queued);
        // Once the queued poll has gone out, the next one is queued again.
        QCOMPARE(channel.takeNextMessage(), poll);
        // The first store after takeNextMessage shows that the duplicate check looks only at what
        // is still queued, not at what was sent.
        QCOMPARE(channel.store(poll), cLinkChannel::StoreResult::Queued);
    }

    // While a reply is awaited, hasMessageToSend is false even with a message queued. The console
    // line answering "ver" ends the wait, which frees the queue again.
    void replyWaitHoldsTheQueue()
    {
        cLinkChannel channel;
        channel.store(QStringLiteral("ver\n"));
        channel.store(QStringLiteral("limiter=*&settings=?\n"));
        QVERIFY(channel.hasMessageToSend());
        channel.takeNextMessage();
        channel.startReplyWait();
        // The timeout is read right after the wait starts and must be the channel's fixed
        // constant.
        QCOMPARE(channel.replyTimeoutMs(), cLinkChannel::ReplyTimeoutMs);
        QVERIFY(!channel.hasMessageToSend());
        channel.appendReceived("kmv7_main 2.4.1\n");
        channel.collectLines();
        QVERIFY(channel.hasMessageToSend());
    }

    void reassembly()
    {
        cLinkChannel channel;
        // "é" is split between two pieces; two lines and a rest in one piece.
        const QByteArray text = QByteArrayLiteral("caf\xc3\xa9\nline two\nrest");
        // The first four bytes end inside the two-byte character, so nothing is complete and no
        // line may come out.
        channel.appendReceived(text.left(4));
        QCOMPARE(lines(channel), QStringList());
        channel.appendReceived(text.mid(4));
        QCOMPARE(lines(channel), (QStringList {QString::fromUtf8("café"), "line two"}));
        // The first "\n" ends "rest". The second ends an empty line, which is handed on as "" and
        // not skipped.
        channel.appendReceived("\n\n");
        QCOMPARE(lines(channel), (QStringList {"rest", ""}));
    }

    void carriageReturnBeforeLineEnd()
    {
        cLinkChannel channel;
        channel.store(QStringLiteral("admin=*&owner=?\n"));
        channel.takeNextMessage();
        channel.startReplyWait();
        // The "\r" and the "\n" of one line end arrive in two pieces; a "\r" inside a line stays.
        channel.appendReceived("admin=*&owner=[a,b]\r");
        // A "\r" at the end of the buffer is not yet a line end, so nothing is handed on until its
        // "\n" arrives.
        QCOMPARE(lines(channel), QStringList());
        channel.appendReceived("\nx\ry\r\n");
        QCOMPARE(lines(channel), (QStringList {"admin=*&owner=[a,b]", "x\ry"}));
        // The wait ended, so the reply was checked with its trailing "\r" already removed.
        QVERIFY(!channel.isWaiting());
    }

    void linesTakenOutBeforeHandedOn()
    {
        // A receiver that runs an event loop while it handles a line may make the link collect
        // again: the line in hand is not collected a second time, and the order is kept.
        cLinkChannel channel;
        channel.appendReceived("one\ntwo\n");
        channel.collectLines();
        QString line;
        QVERIFY(channel.takeLine(&line));
        QCOMPARE(line, QStringLiteral("one"));
        // Text that arrives after one line was taken joins behind the lines still held, so "two"
        // still comes before "three".
        channel.appendReceived("three\n");
        QCOMPARE(lines(channel), (QStringList {"two", "three"}));
    }

    // Held bytes have no line end, so they stay in the buffer as one unfinished line of the given
    // length.
    void receiveBufferLimit_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<QByteArray>("arriving");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("handedOn");
        const QString heldLine(cLinkChannel::ReceiveBufferLimit, QLatin1Char('x'));
        // With exactly ReceiveBufferLimit bytes held, the next text is still appended to them: the
        // first line handed on is ReceiveBufferLimit x's followed by "yz".
        QTest::newRow("at the limit still takes text")
                << cLinkChannel::ReceiveBufferLimit << QByteArray("yz\nok\n") << true
                << QStringList {heldLine + "yz", "ok"};
        // One byte over the limit, the next append returns false and drops the unfinished line,
        // held bytes included.
        QTest::newRow("over the limit drops the text")
                << cLinkChannel::ReceiveBufferLimit + 1 << QByteArray("yz") << false
                << QStringList();
        // The tail of the cut line is no line of its own; what follows it is.
        QTest::newRow("over the limit drops the cut line's tail")
                << cLinkChannel::ReceiveBufferLimit + 1 << QByteArray("tail\nnext\n") << false
                << QStringList {"next"};
    }
    void receiveBufferLimit()
    {
        QFETCH(int, held);
        QFETCH(QByteArray, arriving);
        QFETCH(bool, accepted);
        QFETCH(QStringList, handedOn);
        cLinkChannel channel;
        channel.appendReceived(QByteArray(held, 'x'));
        QCOMPARE(channel.appendReceived(arriving), accepted);
        QCOMPARE(lines(channel), handedOn);
    }

    // Each row feeds held in 64-byte pieces, then appends arriving once and checks its result and
    // the lines handed on.
    void completeLinesSurviveTheLimit_data()
    {
        // Lines that came in many pieces before one collect, then what arrives next.
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<QByteArray>("arriving");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("handedOn");
        QByteArray manyLines;
        QStringList manyTexts;
        // Each line is "limiter=*&status=", its number, 90 x's and "\n". The size is checked
        // before each line is added, so the loop stops once the total first passes
        // ReceiveBufferLimit, by less than one line. Complete lines therefore hold more than the
        // limit, yet the rows expect them all to survive.
        for (int i = 0; manyLines.size() <= cLinkChannel::ReceiveBufferLimit; ++i) {
            const QByteArray line =
                    "limiter=*&status=" + QByteArray::number(i) + QByteArray(90, 'x');
            manyLines += line + '\n';
            manyTexts << QString::fromLatin1(line);
        }
        QTest::newRow("more than the limit in complete lines")
                << manyLines << QByteArray("next\n") << true << (manyTexts + QStringList {"next"});
        QTest::newRow("complete lines and a short rest")
                << manyLines + "rest" << QByteArray(" of it\n") << true
                << (manyTexts + QStringList {"rest of it"});
        // The two complete lines before the overlong rest are still handed on. The rest is dropped
        // along with the arriving tail up to its "\n".
        QTest::newRow("complete lines before an overlong rest")
                << "one\ntwo\n" + QByteArray(cLinkChannel::ReceiveBufferLimit + 1, 'x')
                << QByteArray("tail\nnext\n") << false << QStringList {"one", "two", "next"};
    }
    void completeLinesSurviveTheLimit()
    {
        QFETCH(QByteArray, held);
        QFETCH(QByteArray, arriving);
        QFETCH(bool, accepted);
        QFETCH(QStringList, handedOn);
        cLinkChannel channel;
        for (int offset = 0; offset < held.size(); offset += 64)
            QVERIFY(channel.appendReceived(held.mid(offset, 64)));
        QCOMPARE(channel.appendReceived(arriving), accepted);
        QCOMPARE(lines(channel), handedOn);
    }

    // After an overflow only the first further append returns false. Later pieces are accepted,
    // but their text is still dropped up to the next "\n", and only the line after it survives.
    void tailAfterOverflowDroppedAcrossPieces()
    {
        cLinkChannel channel;
        channel.appendReceived(QByteArray(cLinkChannel::ReceiveBufferLimit + 1, 'x'));
        QVERIFY(!channel.appendReceived("more of the cut line"));
        QVERIFY(channel.appendReceived(" still more"));
        QVERIFY(channel.appendReceived(" end\nlimiter=*&status=1\n"));
        QCOMPARE(lines(channel), QStringList {"limiter=*&status=1"});
    }
};

// Only an event-loop-free core application is needed; the channel is driven directly.
QTEST_GUILESS_MAIN(tst_LinkChannel)
#include "tst_linkchannel.moc"
