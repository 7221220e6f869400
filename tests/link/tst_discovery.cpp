// The discovery dialog against the simulated Ethernet module's responder on loopback: answers
// and their checks, the list and the combo box, Connect and Cancel, a choice or an error told
// once, the order of the probe addresses and the loopback guard. Every probe goes to 127.61.0.x
// (the responders' addresses, chosen apart from other test programs' modules); KMV7_LOOPBACK_ONLY
// is set for the whole run.
#include "csimdevice.h"
#include "csimdiscoveryresponder.h"
#include "ctcpclient.h"
#include "logcapture.h"
#include "logtext.h"
#include "udpbroadcast.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QNetworkDatagram>
#include <QPushButton>
#include <QThread>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

const QString ModuleA = QStringLiteral("127.61.0.2");
const QString ModuleB = QStringLiteral("127.61.0.3");
const QString NotAModule = QStringLiteral("127.61.0.9");
constexpr int SearchMs = 200;

} // namespace

class tst_Discovery : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cSimDevice> mDevice;
    std::unique_ptr<cSimDiscoveryResponder> mResponder;

    // A dialog as the main window sets it up, probing `addresses`.
    std::unique_ptr<UdpBroadcast> makeDialog(const QStringList &addresses = {ModuleA})
    {
        auto dialog = std::make_unique<UdpBroadcast>();
        dialog->setProbeAddresses(addresses);
        dialog->setDeviceName(QStringLiteral("USR-TCP232-T2"));
        dialog->setSearchDelay(SearchMs);
        dialog->setWifiInstalled(false);
        dialog->setLanInstalled(true);
        return dialog;
    }

    // Starts a search and waits for its end.
    bool search(UdpBroadcast &dialog)
    {
        QSignalSpy ended(&dialog, &UdpBroadcast::SearchTimeOut);
        if (dialog.pollEnabled())
            dialog.SearchDevice();
        else
            dialog.setPollEnabled(true);
        return ended.wait(3000);
    }

    // Sends `answer` to the dialog's LAN socket from `from`, as a second module would.
    static void answerFrom(UdpBroadcast &dialog, const QString &from,
                           const QList<QByteArray> &answers)
    {
        auto *lan = dialog.findChild<QUdpSocket *>(QStringLiteral("lanSocket"));
        QVERIFY(lan);
        QUdpSocket module;
        QVERIFY(module.bind(QHostAddress(from), 0));
        for (const QByteArray &answer : answers)
            QCOMPARE(module.writeDatagram(answer, QHostAddress::LocalHost, lan->localPort()),
                     qint64(answer.size()));
    }

    static QComboBox *combo(UdpBroadcast &dialog)
    {
        return dialog.findChild<QComboBox *>(QStringLiteral("comboBoxFoundDevices"));
    }

    static QString info(UdpBroadcast &dialog)
    {
        return dialog.findChild<QLabel *>(QStringLiteral("labelInfo"))->text();
    }

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        qputenv("KMV7_LOOPBACK_ONLY", "1");
        qunsetenv("KMV7_DISCOVERY_ADDRESSES");
    }

    void init()
    {
        mDevice = std::make_unique<cSimDevice>();
        mDevice->setLevelsMoving(false);
        mResponder = std::make_unique<cSimDiscoveryResponder>(mDevice.get());
        QVERIFY(mResponder->start(QHostAddress(ModuleA), UdpBroadcast::LanPort));
    }

    void cleanup()
    {
        mResponder.reset();
        mDevice.reset();
    }

    void answerChecks_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("listed");
        QTest::newRow("36 bytes") << 36 << QByteArray("USR-TCP232-T2") << "USR-TCP232-T2" << true;
        QTest::newRow("35 bytes") << 35 << QByteArray("USR-TCP232-T2") << "USR-TCP232-T2" << false;
        QTest::newRow("37 bytes") << 37 << QByteArray("USR-TCP232-T2") << "USR-TCP232-T2" << false;
        QTest::newRow("name contains the filter")
                << 36 << QByteArray("xUSR-TCP232-T2") << "USR-TCP232-T2" << true;
        QTest::newRow("other name")
                << 36 << QByteArray("USR-TCP232-S2") << "USR-TCP232-T2" << false;
        QTest::newRow("case matters")
                << 36 << QByteArray("usr-tcp232-t2") << "USR-TCP232-T2" << false;
        QTest::newRow("empty filter takes all") << 36 << QByteArray("anything") << "" << true;
        // Bytes 19 to 35 without a zero byte: the name is taken whole.
        QTest::newRow("seventeen characters")
                << 36 << QByteArray("USR-TCP232-T2-ABC") << "USR-TCP232-T2-ABC" << true;
    }
    void answerChecks()
    {
        QFETCH(int, length);
        QFETCH(QByteArray, name);
        QFETCH(QString, filter);
        QFETCH(bool, listed);
        mResponder->setAnswerLength(length);
        mResponder->setModuleName(name);
        auto dialog = makeDialog();
        dialog->setDeviceName(filter);
        QVERIFY(search(*dialog));
        // On a loaded machine the answer may come after the search time; it still counts.
        QTRY_COMPARE(mResponder->answersSent(), 1);
        if (listed)
            QTRY_COMPARE(dialog->devicesFound(), 1);
        else
            QTest::qWait(50);
        QCOMPARE(dialog->devicesFound(), listed ? 1 : 0);
        QCOMPARE(combo(*dialog)->count(), listed ? 1 : 0);
    }

    void entryAndComboText()
    {
        mResponder->setMacAddress(QByteArray::fromHex("001a2b3c4d5e"));
        auto dialog = makeDialog();
        QVERIFY(search(*dialog));
        QTRY_COMPARE(dialog->foundDevices().size(), 1);
        const FoundDevice device = dialog->foundDevices().first();
        QCOMPARE(device.IP, ModuleA); // the answer's sender
        QCOMPARE(device.MAC, QStringLiteral("00-1a-2b-3c-4d-5e"));
        QCOMPARE(device.DevType, QStringLiteral("LAN"));
        QCOMPARE(combo(*dialog)->itemText(0),
                 QStringLiteral("LAN -  IP: 127.61.0.2, MAC: 00-1a-2b-3c-4d-5e"));
        QCOMPARE(combo(*dialog)->itemData(0).toString(), ModuleA);
    }

    // The answer's own bytes reach the log escaped, so each message stays one line of text.
    void answerLoggedAsText()
    {
        mResponder->setModuleName(QByteArray("USR-TCP232-T2\r\n\x1b"));
        LogCapture log;
        auto dialog = makeDialog();
        QVERIFY(search(*dialog));
        QTRY_COMPARE(dialog->devicesFound(), 1);
        // The head up to the zero byte in the module's address 127.61.0.2: ff 24 01 7f 3d.
        QCOMPARE(log.count("UdpBroadcast::readyRead LAN-> Message data: \\xff$\\x01\\x7f="), 1);
        QCOMPARE(log.count("UdpBroadcast::AddFoundDevice-> Message name: "
                           "USR-TCP232-T2\\x0d\\x0a\\x1b"),
                 1);
        const QRegularExpression control(QStringLiteral("[\\x00-\\x1f\\x7f-\\x9f]"));
        for (const QString &message : log.messages())
            QVERIFY2(!message.contains(control), qPrintable(LogText::fromText(message)));
    }

    void unicastAnswersOfTwoModules()
    {
        // The probe goes to a broadcast address (here one where nobody listens); the modules
        // answer by unicast to the host's own address, and several answers can be waiting when
        // the socket signals.
        auto dialog = makeDialog({NotAModule});
        QSignalSpy ended(dialog.get(), &UdpBroadcast::SearchTimeOut);
        dialog->setPollEnabled(true);
        auto *lan = dialog->findChild<QUdpSocket *>(QStringLiteral("lanSocket"));
        QVERIFY(lan);
        int foundWhenSignalled = -1;
        connect(lan, &QUdpSocket::readyRead, this, [&] {
            if (foundWhenSignalled < 0)
                foundWhenSignalled = dialog->devicesFound();
        });
        cSimDiscoveryResponder second(mDevice.get());
        second.setMacAddress(QByteArray::fromHex("001a2b3c4d5e"));
        QVERIFY(second.start(QHostAddress(ModuleB), 0));
        answerFrom(*dialog, ModuleA, {mResponder->answer(), mResponder->answer()});
        answerFrom(*dialog, ModuleB, {second.answer()});
        QTRY_COMPARE(ended.count(), 1);
        QTRY_COMPARE(foundWhenSignalled, 2);
        QCOMPARE(dialog->devicesFound(), 2); // the module that answered twice is listed once
        QCOMPARE(combo(*dialog)->count(), 2);
        QCOMPARE(dialog->foundDevices().at(0).IP, ModuleA);
        QCOMPARE(dialog->foundDevices().at(1).IP, ModuleB);

        // Connect takes the chosen entry; the dialog stays as it is.
        QSignalSpy connectTo(dialog.get(), &UdpBroadcast::connectToServer);
        combo(*dialog)->setCurrentIndex(1);
        dialog->findChild<QPushButton *>(QStringLiteral("pushButtonConnect"))->click();
        QCOMPARE(connectTo.count(), 1);
        QCOMPARE(connectTo.first().at(0).toString(), ModuleB);
        QCOMPARE(connectTo.first().at(1).value<ushort>(), cTcpClient::DevicePort);

        // A new search starts with an empty list.
        QVERIFY(search(*dialog));
        QCOMPARE(dialog->devicesFound(), 0);
        QCOMPARE(combo(*dialog)->count(), 0);
    }

    void answerWaitingAtTheTimeOutCounts()
    {
        // The event loop was busy for the whole search: the answer waits in the socket when the
        // time-out is handled. It is counted before the search ends, as the next search would
        // close the socket with it.
        auto dialog = makeDialog({NotAModule});
        dialog->setPollEnabled(true);
        auto *lan = dialog->findChild<QUdpSocket *>(QStringLiteral("lanSocket"));
        QVERIFY(lan);
        int foundAtTheEnd = -1;
        connect(dialog.get(), &UdpBroadcast::SearchTimeOut, this,
                [&] { foundAtTheEnd = dialog->devicesFound(); });
        answerFrom(*dialog, ModuleA, {mResponder->answer()});
        // Waiting without turning the event loop, so the socket's signal stays pending.
        QElapsedTimer waited;
        waited.start();
        while (!lan->hasPendingDatagrams() && waited.elapsed() < 5000)
            QThread::msleep(1);
        QVERIFY(lan->hasPendingDatagrams());
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "TimeOut", Qt::DirectConnection));
        QCOMPARE(foundAtTheEnd, 1);
        QCOMPARE(dialog->foundDevices().value(0).IP, ModuleA);
    }

    void connectCancelAndErrors()
    {
        auto dialog = makeDialog();
        QSignalSpy connectTo(dialog.get(), &UdpBroadcast::connectToServer);
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "setErrorInfo",
                                          Q_ARG(QString, "Connection refused")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(info(*dialog), QStringLiteral("Error: Connection refused"));
        // Connect with nothing found only empties the error line.
        dialog->findChild<QPushButton *>(QStringLiteral("pushButtonConnect"))->click();
        QCOMPARE(connectTo.count(), 0);
        QCOMPARE(info(*dialog), QString());
        QVERIFY(dialog->isVisible());
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "setErrorInfo", Q_ARG(QString, "x")));
        dialog->findChild<QPushButton *>(QStringLiteral("pushButtonCancel"))->click();
        QVERIFY(!dialog->isVisible());
        QCOMPARE(info(*dialog), QString());
    }

    void choiceAndErrorToldOnce()
    {
        cSimDiscoveryResponder second(mDevice.get());
        second.setMacAddress(QByteArray::fromHex("001a2b3c4d5e"));
        QVERIFY(second.start(QHostAddress(ModuleB), 0));
        auto dialog = makeDialog({NotAModule});
        const auto searchFindingBoth = [&] {
            QSignalSpy ended(dialog.get(), &UdpBroadcast::SearchTimeOut);
            if (dialog->pollEnabled())
                dialog->SearchDevice();
            else
                dialog->setPollEnabled(true);
            answerFrom(*dialog, ModuleA, {mResponder->answer()});
            answerFrom(*dialog, ModuleB, {second.answer()});
            return ended.wait(3000) && QTest::qWaitFor([&] { return dialog->devicesFound() == 2; });
        };
        auto *cancelButton = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonCancel"));
        auto *connectButton = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonConnect"));

        // Offered and shown; while it is up, the user is choosing from it.
        QVERIFY(searchFindingBoth());
        QVERIFY(dialog->offerChoice());
        QVERIFY(dialog->isVisible());
        QVERIFY(searchFindingBoth());
        QVERIFY(dialog->offerChoice());
        // The chosen module refuses: the user sees why, in the dialog that stays up.
        connectButton->click();
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "setErrorInfo",
                                          Q_ARG(QString, "Connection refused")));
        QCOMPARE(info(*dialog), QStringLiteral("Error: Connection refused"));
        cancelButton->click();

        // Cancelled: neither the same choice nor the same error comes back, and nothing changes
        // on the hidden dialog.
        QVERIFY(searchFindingBoth());
        QVERIFY(!dialog->offerChoice());
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "setErrorInfo",
                                          Q_ARG(QString, "Connection refused")));
        QVERIFY(!dialog->isVisible());
        QCOMPARE(info(*dialog), QString());
        // Another error is news.
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "setErrorInfo",
                                          Q_ARG(QString, "Connection timed out")));
        QVERIFY(dialog->isVisible());
        QCOMPARE(info(*dialog), QStringLiteral("Error: Connection timed out"));
        cancelButton->click();

        // After a link has gone down, both are news again.
        dialog->linkLost();
        QVERIFY(dialog->offerChoice());
        QVERIFY(dialog->isVisible());
        cancelButton->click();
        QVERIFY(QMetaObject::invokeMethod(dialog.get(), "setErrorInfo",
                                          Q_ARG(QString, "Connection timed out")));
        QVERIFY(dialog->isVisible());
    }

    void searchStartsOnlyFromIdle()
    {
        auto dialog = makeDialog();
        QSignalSpy ended(dialog.get(), &UdpBroadcast::SearchTimeOut);
        dialog->setPollEnabled(true);
        dialog->SearchDevice(); // one runs already
        dialog->setPollEnabled(true); // the same value starts nothing
        QVERIFY(ended.wait(3000));
        QTRY_COMPARE(mResponder->answersSent(), 1);
        QCOMPARE(ended.count(), 1);
        dialog->setPollEnabled(false);
        dialog->SearchDevice(); // polling off
        QTest::qWait(SearchMs + 100);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(mResponder->answersSent(), 1);
    }

    void addressesTakenInTurnAndGuarded()
    {
        cSimDiscoveryResponder second(mDevice.get());
        QVERIFY(second.start(QHostAddress(ModuleB), UdpBroadcast::LanPort));
        LogCapture log;
        auto dialog = makeDialog({ModuleA, ModuleB, ModuleA});
        // A, B, then 0.0.0.0, which the guard refuses, then A again from a rebuilt list.
        for (int i = 0; i < 4; ++i)
            QVERIFY(search(*dialog));
        QTRY_COMPARE(mResponder->answersSent(), 2);
        QCOMPARE(second.answersSent(), 1);
        QCOMPARE(log.matching("UdpBroadcast::sendDatagram -> refused, 0.0.0.0 is outside "
                              "127.0.0.0/8")
                         .size(),
                 1);
        QCOMPARE(log.matching("UdpBroadcast::getNextBroadcastAddress-> ").size(), 4);
        QVERIFY(log.messages().contains("UdpBroadcast::getNextBroadcastAddress-> 0.0.0.0"));
    }

    void addressesFromTheEnvironment()
    {
        LogCapture log;
        qputenv("KMV7_DISCOVERY_ADDRESSES", " 127.61.0.2 ,bogus,127.61.0.3");
        UdpBroadcast dialog;
        qunsetenv("KMV7_DISCOVERY_ADDRESSES");
        QCOMPARE(dialog.probeAddresses(), (QStringList {ModuleA, ModuleB}));
        QCOMPARE(log.matching("not an IPv4 address: bogus").size(), 1);
    }

    void interfaceBroadcastAddresses()
    {
        QNetworkAddressEntry office;
        office.setIp(QHostAddress(QStringLiteral("10.20.30.40")));
        office.setPrefixLength(16);
        office.setBroadcast(QHostAddress(QStringLiteral("10.20.255.255")));
        QNetworkAddressEntry loopback;
        loopback.setIp(QHostAddress(QStringLiteral("127.0.0.1")));
        loopback.setPrefixLength(8);
        QNetworkAddressEntry home;
        home.setIp(QHostAddress(QStringLiteral("192.168.1.23")));
        home.setPrefixLength(24);
        home.setBroadcast(QHostAddress(QStringLiteral("192.168.1.255")));
        QNetworkAddressEntry v6;
        v6.setIp(QHostAddress(QStringLiteral("::1")));
        QCOMPARE(UdpBroadcast::broadcastAddresses({office, loopback, home, v6}),
                 (QStringList {"10.20.30.255", "10.20.255.255", "127.0.0.255", "192.168.1.255"}));
    }

    void wifiPath()
    {
        // Off as built, and its command text is no part of the program.
        QVERIFY(!UdpBroadcast().wifiInstalled());
        QVERIFY(UdpBroadcast().wifiCommand().isEmpty());
        QUdpSocket probePort;
        QVERIFY(probePort.bind(QHostAddress(NotAModule), UdpBroadcast::WifiProbePort));
        QUdpSocket commandPort;
        QVERIFY(commandPort.bind(QHostAddress(NotAModule), UdpBroadcast::WifiCommandPort));

        // Switched on, it probes port 48899, and port 1947 only once a command text is set.
        auto dialog = makeDialog({NotAModule});
        dialog->setLanInstalled(false);
        dialog->setWifiInstalled(true);
        dialog->setPollEnabled(true);
        QTRY_VERIFY(probePort.hasPendingDatagrams());
        const QNetworkDatagram probe = probePort.receiveDatagram();
        QCOMPARE(probe.data(), QByteArray("XA-Z39QZHSASMQVXQ"));

        // Answers name the module's address and hardware address; a short one gives zeros.
        const auto reply = [&](const QByteArray &text) {
            probePort.writeDatagram(text, probe.senderAddress(), quint16(probe.senderPort()));
        };
        reply("127.61.0.7,AABBCCDDEEFF01,HF-LPB100");
        reply("127.61.0.8,short");
        reply("no fields");
        QTRY_COMPARE(dialog->devicesFound(), 2);
        QTest::qWait(50);
        QCOMPARE(dialog->devicesFound(), 2);
        QCOMPARE(dialog->foundDevices().at(0).IP, QStringLiteral("127.61.0.7"));
        QCOMPARE(dialog->foundDevices().at(0).MAC, QStringLiteral("AA-BB-CC-DD-EE-FF"));
        QCOMPARE(dialog->foundDevices().at(0).DevType, QStringLiteral("WIFI"));
        QCOMPARE(dialog->foundDevices().at(1).MAC, QStringLiteral("00-00-00-00-00-00"));
        QVERIFY(!commandPort.hasPendingDatagrams());

        const QString command(40, QLatin1Char('c'));
        auto withCommand = makeDialog({NotAModule});
        withCommand->setLanInstalled(false);
        withCommand->setWifiInstalled(true);
        withCommand->setWifiCommand(command);
        withCommand->setPollEnabled(true);
        QTRY_VERIFY(commandPort.hasPendingDatagrams());
        QCOMPARE(commandPort.receiveDatagram().data(), command.toLatin1());
    }
};

QTEST_MAIN(tst_Discovery)
#include "tst_discovery.moc"
