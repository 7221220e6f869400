// The simulated device over a real TCP connection on loopback: the scripted host exchange,
// a firmware update in the bootloader, and the fault knobs a link test relies on.
#include "csimdevice.h"
#include "csimtcpserver.h"
#include "hostscript.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

namespace {

// A HostLink over a real QTcpSocket; send and receive never wait, and nextLine's polling drives
// the socket's event processing.
class TcpHost : public HostLink
{
public:
    bool connectTo(quint16 port)
    {
        socket.connectToHost(QHostAddress::LocalHost, port);
        // On loopback the connection completes even before the server's event loop runs, so
        // waiting here inside the same thread works.
        return socket.waitForConnected(3000);
    }
    bool send(const QByteArray &message) override
    {
        // The whole message must be queued, and flush pushes the bytes out at once instead of
        // waiting for the event loop.
        return socket.state() == QAbstractSocket::ConnectedState
                && socket.write(message) == message.size() && socket.flush();
    }
    bool receive(QByteArray *received) override
    {
        // readAll comes before the state check, so bytes already buffered are still delivered
        // after the peer closes, which is what nextLine relies on.
        received->append(socket.readAll());
        return socket.state() == QAbstractSocket::ConnectedState;
    }

    QTcpSocket socket;
};

// A device behind its TCP server on 127.0.0.1 and a host connected to it.
struct TcpRig
{
    bool start()
    {
        device.setRebootDelay(50);
        // Port 0 lets the system choose; the host connects to the port the server reports, and not
        // at all if listen fails.
        return server.listen(QHostAddress::LocalHost, 0) && host.connectTo(server.port());
    }

    cSimDevice device;
    // device is declared before server, so it is built first and destroyed after the server that
    // points to it.
    cSimTcpServer server {&device};
    TcpHost host;
};

} // namespace

class tst_SimTcp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void scriptedExchange();
    void faultKnobs();
    void listensOnLoopbackOnly();
};

void tst_SimTcp::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void tst_SimTcp::scriptedExchange()
{
    TcpRig rig;
    QVERIFY(rig.start());
    cSimDevice &device = rig.device;
    TcpHost &host = rig.host;

    QString mismatch = host.run(HostScript::applicationExchange());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // The Ethernet module keeps the connection over a reboot and passes the start-up line on.
    QVERIFY(host.send("rebootstay\n"));
    QCOMPARE(host.nextLine(), QStringLiteral("Rebooting into the bootloader..."));
    QCOMPARE(host.nextLine(), QStringLiteral("mainTask: kmv7_boot running."));
    QCOMPARE(device.mode(), cSimDevice::BootloaderMode);

    mismatch = host.run(HostScript::firmwareExchange());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(device.flash(HostScript::GoodPageAddress, 128), HostScript::goodPageData());
    QCOMPARE(device.flash(HostScript::BadPageAddress, 128), QByteArray(128, char(0xFF)));
    // Only the page with the good CRC is counted as written.
    QCOMPARE(device.pagesWritten(), 1);

    QVERIFY(host.send("reboot\n"));
    QCOMPARE(host.nextLine(), QStringLiteral("Rebooting..."));
    QCOMPARE(host.nextLine(), QStringLiteral("mainTask: kmv7_main running."));
    QCOMPARE(device.mode(), cSimDevice::ApplicationMode);
}

void tst_SimTcp::faultKnobs()
{
    TcpRig rig;
    QVERIFY(rig.start());
    cSimDevice &device = rig.device;
    cSimTcpServer &server = rig.server;
    TcpHost &host = rig.host;
    // The spy records each output emission, so its count is the number of chunks the device wrote.
    QSignalSpy chunks(&device, &cSimDevice::output);

    device.setLineEnding("\r\n");
    QVERIFY(host.send("limiter=*&micgain=?\n"));
    // nextLine splits only at "\n", so with "\r\n" endings the "\r" stays at the end of the line.
    QCOMPARE(host.nextLine(), QStringLiteral("limiter=*&micgain=-6\r"));
    device.setLineEnding("\n");

    device.setReverseItemOrder(true);
    QVERIFY(host.send("limiter=*&micgain=?&&display=*&all=?\n"));
    // The items of a combined message are answered in reverse order and still joined with "&&".
    QCOMPARE(host.nextLine(), QStringLiteral("display=*&all=0x0a0d0201&&limiter=*&micgain=-6"));
    device.setReverseItemOrder(false);

    chunks.clear();
    device.setChunking(cSimDevice::ChunkPerByte);
    QVERIFY(host.send("limiter=*&micgain=?\n"));
    QCOMPARE(host.nextLine(), QStringLiteral("limiter=*&micgain=-6"));
    // One chunk per byte; sizeof counts the literal's closing NUL, hence the −1: 21 bytes give 21
    // chunks.
    QCOMPARE(chunks.count(), int(sizeof("limiter=*&micgain=-6\n")) - 1);

    // 21 bytes in pieces of 1 to 6.
    chunks.clear();
    device.setChunking(cSimDevice::ChunkPieces);
    QVERIFY(host.send("limiter=*&micgain=?\n"));
    QCOMPARE(host.nextLine(), QStringLiteral("limiter=*&micgain=-6"));
    QCOMPARE(chunks.count(), 6);
    // at(1) is the signal's second argument; "in=-6\n" is the 6-byte final piece.
    QCOMPARE(chunks.last().at(1).toByteArray(), QByteArray("in=-6\n"));

    chunks.clear();
    device.setChunking(cSimDevice::ChunkPacked);
    device.sendUnsolicited(QStringLiteral("HID now connected"));
    QVERIFY(host.send("limiter=*&micgain=?\n"));
    QCOMPARE(host.nextLine(), QStringLiteral("HID now connected"));
    QCOMPARE(host.nextLine(), QStringLiteral("limiter=*&micgain=-6"));
    // The unsolicited line and the reply leave in a single chunk, yet nextLine still returns them
    // as two lines.
    QCOMPARE(chunks.count(), 1);
    device.setChunking(cSimDevice::ChunkPerLine);

    device.setReplyDelay(300);
    QVERIFY(host.send("limiter=*&micgain=?\n"));
    // The 300 ms delay outlasts the 150 ms wait; the next call still gets the line, so the timeout
    // lost nothing.
    QVERIFY(host.nextLine(150).isNull());
    QCOMPARE(host.nextLine(), QStringLiteral("limiter=*&micgain=-6"));
    device.setReplyDelay(0);

    device.dropReplyTo(QStringLiteral("display=*&all"), 2);
    for (int i = 0; i < 3; ++i)
        QVERIFY(host.send("display=*&all=?\n"));
    // Of three identical queries, only two are answered; the third gets no line within 200 ms.
    QCOMPARE(host.nextLine(), QStringLiteral("display=*&all=0x0a0d0201"));
    QCOMPARE(host.nextLine(), QStringLiteral("display=*&all=0x0a0d0201"));
    QVERIFY(host.nextLine(200).isNull());

    device.setReplyValueOverride(QStringLiteral("limiter=*&settings"), QStringLiteral("[1,2]"));
    QVERIFY(host.send("limiter=*&settings=?\n"));
    // The override replaces the value after the item's second "=" word for word, whatever the real
    // settings are.
    QCOMPARE(host.nextLine(), QStringLiteral("limiter=*&settings=[1,2]"));
    device.clearReplyValueOverrides();

    // The application takes a bootloader update; with the knob it refuses to start one.
    device.setUpdateAckWithoutOk(true);
    QVERIFY(host.send("prg BL_START\n"));
    QCOMPARE(host.nextLine(), QStringLiteral("prg BL_START failed"));
    device.setUpdateAckWithoutOk(false);
    QVERIFY(host.send("prg BL_START\n"));
    QCOMPARE(host.nextLine(), QStringLiteral("prg BL_START ok"));

    // A hung device takes nothing in and prints nothing, not even after a restart; released, it
    // answers again and knows nothing of what reached it meanwhile.
    device.setHung(true);
    QVERIFY(host.send("rebootstay\n"));
    device.sendUnsolicited(QStringLiteral("HID now connected"));
    QVERIFY(host.nextLine(300).isNull());
    QCOMPARE(device.mode(), cSimDevice::ApplicationMode);
    device.setHung(false);
    QVERIFY(host.send("ver\n"));
    QCOMPARE(host.nextLine(), device.firmwareBanner());
    QVERIFY(device.firmwareBanner().startsWith(QLatin1String("kmv7_main")));

    // A restart of its own, into the bootloader, without its start-up line.
    device.setAnnounceOnBoot(false);
    QSignalSpy restarted(&device, &cSimDevice::rebootFinished);
    device.restart(cSimDevice::BootloaderMode);
    QVERIFY(restarted.wait(2000));
    QCOMPARE(device.mode(), cSimDevice::BootloaderMode);
    // With announcing off, no start-up line arrives, yet "ver" shows the bootloader's banner.
    QVERIFY(host.nextLine(300).isNull());
    QVERIFY(host.send("ver\n"));
    QVERIFY(host.nextLine().startsWith(QLatin1String("kmv7_boot")));
    device.setAnnounceOnBoot(true);
    device.restart(cSimDevice::ApplicationMode);
    QCOMPARE(host.nextLine(), QStringLiteral("mainTask: kmv7_main running."));

    // The device drops the connection when "ver" arrives; QTRY_COMPARE waits until the socket has
    // seen the close.
    device.disconnectOn(QStringLiteral("ver"));
    QVERIFY(host.send("ver\n"));
    QTRY_COMPARE(host.socket.state(), QAbstractSocket::UnconnectedState);
    QVERIFY(!server.hasClient());

    TcpHost second;
    QVERIFY(second.connectTo(server.port()));
    QTRY_VERIFY(server.hasClient());
    // Unlike the earlier reboot, which kept the connection, this one closes it, though only after
    // the reply line has been sent.
    server.setDropOnReboot(true);
    QVERIFY(second.send("reboot\n"));
    QCOMPARE(second.nextLine(), QStringLiteral("Rebooting..."));
    QTRY_COMPARE(second.socket.state(), QAbstractSocket::UnconnectedState);
}

void tst_SimTcp::listensOnLoopbackOnly()
{
    cSimDevice device;
    cSimTcpServer server(&device);
    QVERIFY(!server.listen(QHostAddress::Any, 0));
    QVERIFY(!server.listen(QHostAddress(QStringLiteral("192.0.2.1")), 0));
    QVERIFY(server.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    QCOMPARE(server.address(), QHostAddress(QStringLiteral("127.0.0.2")));
}

QTEST_GUILESS_MAIN(tst_SimTcp)
#include "tst_simtcp.moc"
