// The simulated Ethernet module's discovery answer over UDP on loopback.
#include "csimdevice.h"
#include "csimdiscoveryresponder.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QtTest>

// Each test builds its own device and responder bound to port 0, so the system picks a free port
// that responder.port() then reports.
class tst_SimDiscovery : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void answersTheProbe();
    void answerKnobs();
    void broadcastHeardByEveryModule();
    void loopbackOnly();

private:
    // Sends `datagram` to the responder and returns the answers that arrive within `waitMs`.
    QList<QNetworkDatagram> probe(const cSimDiscoveryResponder &responder,
                                  const QByteArray &datagram, int waitMs = 2000);
};

void tst_SimDiscovery::initTestCase()
{
    // Formatting in the tests and in the simulator then does not depend on the machine's locale.
    QLocale::setDefault(QLocale::c());
}

QList<QNetworkDatagram> tst_SimDiscovery::probe(const cSimDiscoveryResponder &responder,
                                                const QByteArray &datagram, int waitMs)
{
    QUdpSocket host;
    if (!host.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return {};
    host.writeDatagram(datagram, responder.address(), responder.port());
    QList<QNetworkDatagram> answers;
    QElapsedTimer clock;
    clock.start();
    // The loop stops at the first batch that arrives, not at waitMs, so it only returns answers
    // that came in together; a probe that should go unanswered waits the full waitMs.
    while (clock.elapsed() < waitMs && answers.isEmpty()) {
        // qWait lets the responder, in this same thread, read the probe and send its answer.
        QTest::qWait(5);
        while (host.hasPendingDatagrams())
            answers << host.receiveDatagram();
    }
    return answers;
}

void tst_SimDiscovery::answersTheProbe()
{
    cSimDevice device;
    cSimDiscoveryResponder responder(&device);
    // Not 127.0.0.1: the answer must come from the address the module's TCP server uses.
    const QHostAddress moduleAddress(QStringLiteral("127.0.0.2"));
    QVERIFY(responder.start(moduleAddress, 0));

    // The probe bytes are given as they stand; answersTheProbe's later checks show that only this
    // exact sequence is answered.
    const QList<QNetworkDatagram> answers = probe(responder, QByteArray::fromHex("ff010102"));
    QCOMPARE(answers.size(), 1);
    const QNetworkDatagram answer = answers.first();
    QCOMPARE(answer.senderAddress(), moduleAddress);
    QCOMPARE(answer.senderPort(), int(responder.port()));
    const QByteArray data = answer.data();
    // The answer has a fixed length. Bytes 3–8 hold the module's address and port, 9–14 the MAC
    // and 19 onward the name padded with NULs: 13 + 4 bytes, which ends exactly at 36.
    QCOMPARE(data.size(), 36);
    QCOMPARE(data.mid(9, 6), QByteArray::fromHex("024b4d563701"));
    QCOMPARE(data.mid(19), QByteArray("USR-TCP232-T2") + QByteArray(4, '\0'));
    QCOMPARE(data.mid(3, 6), QByteArray::fromHex("7f0000024e8c")); // 127.0.0.2, port 20108

    // Nothing but the exact probe is answered.
    QVERIFY(probe(responder, QByteArray::fromHex("ff0101"), 150).isEmpty());
    // A probe one byte short and one a byte too long both go unanswered, so answersSent stays at
    // 1.
    QVERIFY(probe(responder, QByteArray::fromHex("ff01010200"), 150).isEmpty());
    QCOMPARE(responder.answersSent(), 1);
}

void tst_SimDiscovery::answerKnobs()
{
    cSimDevice device;
    cSimDiscoveryResponder responder(&device);
    QVERIFY(responder.start(QHostAddress::LocalHost, 0));
    const QByteArray probeBytes = cSimDiscoveryResponder::Probe;

    // The length knob changes the answer's size both ways; it is set back to 36 before the name
    // and MAC are checked.
    responder.setAnswerLength(35);
    QCOMPARE(probe(responder, probeBytes).value(0).data().size(), 35);
    responder.setAnswerLength(37);
    QCOMPARE(probe(responder, probeBytes).value(0).data().size(), 37);
    responder.setAnswerLength(36);

    responder.setModuleName("USR-OTHER");
    responder.setMacAddress(QByteArray::fromHex("001a2b3c4d5e"));
    const QByteArray data = probe(responder, probeBytes).value(0).data();
    // The shorter name is followed by a NUL in the name field.
    QCOMPARE(data.mid(19, 10), QByteArray("USR-OTHER") + '\0');
    QCOMPARE(data.mid(9, 6), QByteArray::fromHex("001a2b3c4d5e"));

    // A late answer: not within 150 ms, and then it comes.
    responder.setAnswerDelay(400);
    // The 400 ms delay is longer than this probe's 150 ms wait, and the late answer goes to a
    // socket that is already gone, so the probeAnswered signal is the only way to see that it was
    // sent. The fresh probe after it waits the default 2000 ms and gets its answer.
    QVERIFY(probe(responder, probeBytes, 150).isEmpty());
    QSignalSpy answered(&responder, &cSimDiscoveryResponder::probeAnswered);
    QVERIFY(answered.wait(2000));
    QCOMPARE(probe(responder, probeBytes).size(), 1);
    responder.setAnswerDelay(0);

    // A silent responder sends nothing back.
    responder.setSilent(true);
    QVERIFY(probe(responder, probeBytes, 150).isEmpty());
}

void tst_SimDiscovery::broadcastHeardByEveryModule()
{
    cSimDevice device;
    cSimDiscoveryResponder first(&device);
    cSimDiscoveryResponder second(&device);
    cSimDiscoveryResponder deaf(&device);
    // Only responders set to hear the broadcast answer a datagram sent to BroadcastAddress; deaf
    // keeps the default.
    first.setHearsBroadcast(true);
    second.setHearsBroadcast(true);
    QVERIFY(first.start(QHostAddress(QStringLiteral("127.0.0.2")), 0));
    // second and deaf bind the same port as first, each on its own loopback address.
    QVERIFY(second.start(QHostAddress(QStringLiteral("127.0.0.3")), first.port()));
    QVERIFY(deaf.start(QHostAddress(QStringLiteral("127.0.0.4")), first.port()));

    QUdpSocket host;
    QVERIFY(host.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // The return value is the number of bytes sent, so the whole probe left in one datagram.
    QCOMPARE(host.writeDatagram(
                     cSimDiscoveryResponder::Probe,
                     QHostAddress(QLatin1String(cSimDiscoveryResponder::BroadcastAddress)),
                     first.port()),
             qint64(cSimDiscoveryResponder::Probe.size()));
    // Each answer comes from its module's own address; the one that does not hear the broadcast
    // stays silent.
    QStringList senders;
    // QTRY_VERIFY evaluates the lambda again on each retry, with events processed in between, and
    // collects senders until two have answered or it times out.
    QTRY_VERIFY([&] {
        while (host.hasPendingDatagrams())
            senders << host.receiveDatagram().senderAddress().toString();
        return senders.size() >= 2;
    }());
    // Sorted, because the two answers may arrive in either order.
    senders.sort();
    QCOMPARE(senders, QStringList({"127.0.0.2", "127.0.0.3"}));
    // deaf's counter is checked instead of waiting for a third datagram that must never come.
    QCOMPARE(deaf.answersSent(), 0);
}

void tst_SimDiscovery::loopbackOnly()
{
    cSimDevice device;
    cSimDiscoveryResponder responder(&device);
    // start refuses the any address, an address outside loopback and IPv6 loopback.
    QVERIFY(!responder.start(QHostAddress::AnyIPv4, 0));
    QVERIFY(!responder.start(QHostAddress(QStringLiteral("192.0.2.1")), 0));
    QVERIFY(!responder.start(QHostAddress::LocalHostIPv6, 0));

    QVERIFY(cSimDiscoveryResponder::answersTo(QHostAddress(QStringLiteral("127.1.2.3"))));
    QVERIFY(!cSimDiscoveryResponder::answersTo(QHostAddress(QStringLiteral("192.0.2.1"))));
    QVERIFY(!cSimDiscoveryResponder::answersTo(QHostAddress(QStringLiteral("10.0.0.1"))));
}

QTEST_GUILESS_MAIN(tst_SimDiscovery)
#include "tst_simdiscovery.moc"
