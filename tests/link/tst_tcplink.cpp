// The TCP link against the simulated device's Ethernet module on loopback: the connection and
// its errors, messages sent as queued, lines rebuilt from any chunking, and the pacing of the
// link's own 100 ms timer.
#include "csimdevice.h"
#include "csimtcpserver.h"
#include "ctcpclient.h"
#include "deviceprotocol.h"
#include "logcapture.h"
#include "spytexts.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCodec>
#include <QtTest>

#include <memory>

namespace {

// Calls the link's TcpStoreMsgInTxBuff slot by name. Qt::DirectConnection runs it at once in this
// thread, so the message is stored, or refused and logged, before queue returns. The QVERIFY fails
// if the link has no invokable method of that name.
void queue(cTcpClient &link, const QString &message)
{
    QVERIFY(QMetaObject::invokeMethod(&link, "TcpStoreMsgInTxBuff", Qt::DirectConnection,
                                      Q_ARG(QString, message)));
}

} // namespace

class tst_TcpLink : public QObject
{
    Q_OBJECT

private:
    // Each test gets a new simulated device and a server in front of it, made in init and
    // destroyed in cleanup.
    std::unique_ptr<cSimDevice> mDevice;
    std::unique_ptr<cSimTcpServer> mServer;

    // Waiting for IsConnected alone is not enough: the server may not yet have taken the
    // connection, so the second wait makes sure the device can receive.
    void connectLink(cTcpClient &link)
    {
        QSignalSpy connected(&link, &cTcpClient::IsConnected);
        link.connectToServer(QStringLiteral("127.0.0.1"), mServer->port());
        QVERIFY(connected.wait(3000));
        QTRY_VERIFY(mServer->hasClient());
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init()
    {
        // Levels are held still.
        mDevice = std::make_unique<cSimDevice>();
        mDevice->setLevelsMoving(false);
        mServer = std::make_unique<cSimTcpServer>(mDevice.get());
        // Port 0 lets the system choose a free port, which connectLink reads back through
        // mServer->port().
        QVERIFY(mServer->listen(QHostAddress(QHostAddress::LocalHost), 0));
    }

    void cleanup()
    {
        // The server is destroyed first because it was built with a pointer to the device.
        mServer.reset();
        mDevice.reset();
    }

    void connectsAndKeepsOnlyMessagesQueuedOnceUp()
    {
        LogCapture log;
        cTcpClient link;
        QCOMPARE(link.property("Hostname").toString(), QStringLiteral("USR-TCP232-T2"));
        QSignalSpy received(mDevice.get(), &cSimDevice::messageReceived);
        // Because received ends at one message, this one, queued while unconnected, never reached
        // the device.
        queue(link, QStringLiteral("limiter=*&settings=?\n")); // not connected: dropped
        connect(&link, &cTcpClient::IsConnected, this, [&] {
            QVERIFY(link.connected());
            // A message queued from inside the IsConnected handler is sent, because the link
            // already counts as connected there.
            queue(link, QStringLiteral("ver\n"));
        });
        connectLink(link);
        // The expected log text is built with the port the server actually got.
        QCOMPARE(log.count(QStringLiteral("cTcpClient::connectToServer host: 127.0.0.1, port: %1")
                                   .arg(mServer->port())),
                 1);
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.first().last().toString(), QStringLiteral("ver"));
        // Connecting leaves the Hostname property unchanged.
        QCOMPARE(link.property("Hostname").toString(), QStringLiteral("USR-TCP232-T2"));
    }

    void messageSentExactlyAsQueued()
    {
        // A bare server sees the bytes on the wire: no terminator added, UTF-8 text.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
        cTcpClient link;
        QSignalSpy connected(&link, &cTcpClient::IsConnected);
        link.connectToServer(QStringLiteral("127.0.0.1"), server.serverPort());
        QVERIFY(server.waitForNewConnection(3000));
        QTcpSocket *peer = server.nextPendingConnection();
        QTRY_COMPARE(connected.count(), 1);
        // UTF-8 whatever the locale: the device's texts are UTF-8, and the link reads them so.
        const struct LatinLocale
        {
            // For the lifetime of latinLocale the locale codec is ISO-8859-1 and is restored
            // afterwards. Any encoding through the locale codec would then send different bytes
            // for "é" and fail the comparison.
            QTextCodec *const saved = QTextCodec::codecForLocale();
            LatinLocale() { QTextCodec::setCodecForLocale(QTextCodec::codecForName("ISO-8859-1")); }
            ~LatinLocale() { QTextCodec::setCodecForLocale(saved); }
        } latinLocale;
        const QString message = QString::fromUtf8("admin=*&owner=[Café]");
        queue(link, message);
        QByteArray wire;
        // The socket's data is gathered until at least the UTF-8 length has arrived. Equality then
        // also shows that no line end was added.
        QTRY_VERIFY((wire += peer->readAll()).size() >= message.toUtf8().size());
        QCOMPARE(wire, message.toUtf8());
    }

    void refusedMessagesAreLogged()
    {
        LogCapture log;
        cTcpClient link;
        connectLink(link);
        mDevice->setSilent(true);
        // Cleared after connecting so that only lines from the queueing below are counted.
        log.clear();
        // A message of exactly MaxMessageLength is accepted without a log line.
        queue(link, QString(DeviceProtocol::MaxMessageLength, QLatin1Char('x')));
        const QString tooLong(DeviceProtocol::MaxMessageLength + 1, QLatin1Char('x'));
        queue(link, tooLong);
        QCOMPARE(
                log.count("cTcpClient::TcpStoreMsgInTxBuff -> message to long: \"" + tooLong + '"'),
                1);
        // After the long message, these 99 repeats are all queued: the log still holds only the
        // too-long line. The queue is then full, and the next message is refused.
        for (int i = 1; i < 100; ++i)
            queue(link, QStringLiteral("limiter=*&settings=?\n"));
        QCOMPARE(log.messages().size(), 1);
        queue(link, QStringLiteral("display=*&settings=?\n"));
        QCOMPARE(log.count(R"(cTcpClient::TcpStoreMsgInTxBuff -> transmit buffer full, message )"
                           R"(dropped: "display=*&settings=?\n")"),
                 1);
    }

    void pollLineDoesNotCrowdOutOtherMessages()
    {
        cTcpClient link;
        connectLink(link);
        QSignalSpy received(mDevice.get(), &cSimDevice::messageReceived);
        const QString poll = QLatin1String(DeviceProtocol::PollLine);
        LogCapture log;
        // Of 150 queued poll lines, one is kept and 149 are refused.
        for (int i = 0; i < 150; ++i)
            queue(link, poll);
        // One is queued; each one after it is dropped, and logged like every dropped message.
        QCOMPARE(log.count("cTcpClient::TcpStoreMsgInTxBuff -> poll line already queued, message "
                           "dropped: \""
                           + poll.trimmed() + "\\n\""),
                 149);
        QCOMPARE(log.messages().size(), 149);
        const QString write = QStringLiteral("limiter=*&settings=?\n");
        queue(link, write);
        // The write still reaches the device within two seconds, behind only one poll line.
        QTRY_VERIFY_WITH_TIMEOUT(textsOf(received).contains(write.trimmed()), 2000);
        QCOMPARE(textsOf(received).count(poll.trimmed()), 1);
    }

    void linesRebuiltFromChunks_data()
    {
        QTest::addColumn<int>("chunking");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("handedOn");
        // Every byte in a chunk of its own: "é" arrives in two.
        QTest::newRow("character split across chunks")
                << int(cSimDevice::ChunkPerByte) << QString::fromUtf8("admin=*&owner=[Café Zürich]")
                << QString::fromUtf8("admin=*&owner=[Café Zürich]");
        // A zero byte in a line is removed from the text handed on; the bytes around it are kept.
        QTest::newRow("zero byte dropped, text kept")
                << int(cSimDevice::ChunkPerLine)
                << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << QStringLiteral("abcd");
    }
    void linesRebuiltFromChunks()
    {
        QFETCH(int, chunking);
        QFETCH(QString, sent);
        QFETCH(QString, handedOn);
        cTcpClient link;
        connectLink(link);
        QSignalSpy lines(&link, &cTcpClient::MsgReceived);
        mDevice->setChunking(cSimDevice::Chunking(chunking));
        // "next" follows so the test can wait for two lines; it also checks that the first line
        // ended where it should and that the order is kept.
        mDevice->sendUnsolicited(sent);
        mDevice->sendUnsolicited(QStringLiteral("next"));
        QTRY_COMPARE(lines.count(), 2);
        QCOMPARE(textsOf(lines), (QStringList {handedOn, "next"}));
    }

    void lineArrivingWhileAModalBoxIsOpen()
    {
        // The receiver of "box" runs an event loop, as a message box does; the socket does not
        // signal again inside its own signal, so what arrives meanwhile must still be handed on
        // while the box is open, or the device would seem silent behind it.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
        cTcpClient link;
        QSignalSpy connected(&link, &cTcpClient::IsConnected);
        link.connectToServer(QStringLiteral("127.0.0.1"), server.serverPort());
        QVERIFY(server.waitForNewConnection(3000));
        QTcpSocket *peer = server.nextPendingConnection();
        QTRY_COMPARE(connected.count(), 1);
        QStringList handedOn;
        QStringList whileOpen;
        connect(&link, &cTcpClient::MsgReceived, this, [&](const QString &line) {
            handedOn << line;
            if (line != QLatin1String("box"))
                return;
            // Written from inside the handler, so "after" can only arrive while the nested loop
            // below runs.
            peer->write("after\n");
            {
                QEventLoop modal;
                // The check timer quits the nested loop as soon as a second line has been handed
                // on. The five-second single shot ends it otherwise.
                QTimer::singleShot(5000, &modal, &QEventLoop::quit);
                QTimer check;
                connect(&check, &QTimer::timeout, &modal, [&] {
                    if (handedOn.size() > 1)
                        modal.quit();
                });
                check.start(10);
                modal.exec();
            }
            // Taken once the nested loop has ended. It holds both lines only if "after" was handed
            // on while the loop was still running.
            whileOpen = handedOn;
        });
        peer->write("box\n");
        QTRY_COMPARE(handedOn, (QStringList {"box", "after"}));
        QCOMPARE(whileOpen, (QStringList {"box", "after"}));
    }

    void receiveBufferOverflowDropsTheCutLine()
    {
        LogCapture log;
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress(QHostAddress::LocalHost), 0));
        cTcpClient link;
        QSignalSpy connected(&link, &cTcpClient::IsConnected);
        QSignalSpy lines(&link, &cTcpClient::MsgReceived);
        link.connectToServer(QStringLiteral("127.0.0.1"), server.serverPort());
        QVERIFY(server.waitForNewConnection(3000));
        QTcpSocket *peer = server.nextPendingConnection();
        QTRY_COMPARE(connected.count(), 1);
        // 20000 bytes with no line end after "first" take the unfinished line past the receive
        // buffer limit.
        peer->write("first\n" + QByteArray(20000, 'x'));
        QTRY_COMPARE(lines.count(), 1);
        // The 100 ms wait lets the long rest be read before the rest of that line is written.
        QTest::qWait(100); // the long rest has been read
        peer->write("tail of the long line\nlimiter=*&status=1\n");
        QTRY_COMPARE(lines.count(), 2);
        // The tail up to its "\n" is dropped; the line after it is handed on.
        QCOMPARE(textsOf(lines), (QStringList {"first", "limiter=*&status=1"}));
        QCOMPARE(log.count("cTcpClient::onReadyRead -> receive buffer full!"), 1);
    }

    void pacing_data()
    {
        // The gap columns are in milliseconds, measured between the two messages arriving at the
        // device.
        QTest::addColumn<int>("replyDelay"); // -1: no reply
        QTest::addColumn<int>("minGap");
        QTest::addColumn<int>("maxGap");
        // The reply ends the wait at once; the next message goes at the next tick, which on a
        // loaded machine may follow a late one closely: never before the reply, though.
        QTest::newRow("reply after 50 ms") << 50 << 50 << 450;
        // Without a reply each message waits ten ticks, and the next goes on the tick after;
        // a late first tick shortens the wait by its lateness.
        QTest::newRow("no reply") << -1 << 700 << 1700;
    }
    void pacing()
    {
        QFETCH(int, replyDelay);
        QFETCH(int, minGap);
        QFETCH(int, maxGap);
        LogCapture log;
        cTcpClient link;
        connectLink(link);
        // A silent device never replies, so the link waits out its full timeout before each next
        // message.
        if (replyDelay < 0)
            mDevice->setSilent(true);
        else
            mDevice->setReplyDelay(replyDelay);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> sent;
        connect(mDevice.get(), &cSimDevice::messageReceived, this,
                [&] { sent << clock.elapsed(); });
        // In the no-reply row, the wait lasts long enough for at least one one-second signal.
        QSignalSpy seconds(&link, &cTcpClient::TimeOutInterval_1s);
        queue(link, QStringLiteral("limiter=*&settings=?\n"));
        queue(link, QStringLiteral("display=*&settings=?\n"));
        QTRY_VERIFY_WITH_TIMEOUT(sent.size() == 2, 3000);
        // With two messages there is one gap. The reason is printed in milliseconds if it is out
        // of range.
        for (int i = 1; i < sent.size(); ++i) {
            const qint64 gap = sent.at(i) - sent.at(i - 1);
            QVERIFY2(gap >= minGap && gap <= maxGap, qPrintable(QString::number(gap)));
        }
        if (replyDelay < 0) {
            QVERIFY(seconds.count() >= 1);
            QVERIFY(log.matching("no reply").isEmpty()); // the TCP link waits silently
        }
    }

    void refusedConnection()
    {
        // A port is opened and closed again, so that nothing listens on it and the connection is
        // refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress(QHostAddress::LocalHost), 0));
        const quint16 port = closed.serverPort();
        closed.close();
        LogCapture log;
        cTcpClient link;
        QSignalSpy errors(&link, &cTcpClient::Error);
        QSignalSpy connected(&link, &cTcpClient::IsConnected);
        link.connectToServer(QStringLiteral("127.0.0.1"), port);
        QVERIFY(errors.wait(3000));
        QCOMPARE(errors.first().first().toString(), QStringLiteral("Connection refused"));
        QCOMPARE(connected.count(), 0);
        QVERIFY(!link.connected());
        // Code 0 is QAbstractSocket::ConnectionRefusedError. It is logged once, with the socket's
        // own error text.
        QCOMPARE(log.count(" cTcpClient::onError -> code: 0 -> Connection refused"), 1);
    }

    void serverCloses()
    {
        cTcpClient link;
        connectLink(link);
        QSignalSpy errors(&link, &cTcpClient::Error);
        QSignalSpy disconnected(&link, &cTcpClient::IsDisConnected);
        QSignalSpy received(mDevice.get(), &cSimDevice::messageReceived);
        // Closing from the server side must give exactly one Error, with Qt's text for a remote
        // close, besides IsDisConnected.
        mServer->dropClient();
        QVERIFY(disconnected.wait(3000));
        QVERIFY(!link.connected());
        QCOMPARE(errors.count(), 1);
        QCOMPARE(errors.first().first().toString(),
                 QStringLiteral("The remote host closed the connection"));
        queue(link, QStringLiteral("ver\n"));
        // 250 ms covers more than two ticks of the link's 100 ms timer, yet a message queued after
        // the disconnect never reaches the device.
        QTest::qWait(250);
        QCOMPARE(received.count(), 0);
    }

    void reconnectWhileConnected()
    {
        LogCapture log;
        cTcpClient link;
        connectLink(link);
        QSignalSpy disconnected(&link, &cTcpClient::IsDisConnected);
        QSignalSpy connected(&link, &cTcpClient::IsConnected);
        log.clear();
        link.connectToServer(QStringLiteral("127.0.0.1"), mServer->port());
        // The old connection is closed inside connectToServer: IsDisConnected is already counted
        // when the call returns, with no event loop run.
        QCOMPARE(disconnected.count(), 1);
        // Two state lines are logged: ConnectedState first, then UnconnectedState.
        QCOMPARE(log.matching("socketstate: ").size(), 2);
        QCOMPARE(log.matching("socketstate: ").first(),
                 QStringLiteral("socketstate: QAbstractSocket::ConnectedState"));
        QCOMPARE(log.matching("socketstate: ").last(),
                 QStringLiteral("socketstate: QAbstractSocket::UnconnectedState"));
        // The new connection is then made to the same server.
        QVERIFY(connected.wait(3000));
        QVERIFY(link.connected());
    }
};

QTEST_GUILESS_MAIN(tst_TcpLink)
#include "tst_tcplink.moc"
