// The window's network search against simulated Ethernet modules on loopback that all hear one
// search, as the modules of a network hear a broadcast: the choice of several modules and the
// error of a module that refuses the connection are each shown once, while the search goes on
// behind the usable window; the choice comes back when a module appears or goes, both come back
// after a link has gone down, and a module that starts to accept is connected.
#include "logcapture.h"
#include "windowfixture.h"

#include "udpbroadcast.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QtTest>

#include <memory>

namespace {

// Every search lasts this long: on a loaded machine an answer that misses the search would leave
// one module found, and the window would connect to it.
constexpr int SearchMs = 3000;
constexpr int WaitMs = 4 * SearchMs + 10000;

// Counts the times a widget is shown.
class ShowCounter : public QObject
{
public:
    explicit ShowCounter(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++count;
        return false;
    }
};

} // namespace

class tst_WindowDiscovery : public QObject
{
    Q_OBJECT

private:
    static void cancel(UdpBroadcast *dialog)
    {
        dialog->findChild<QAbstractButton *>(QStringLiteral("pushButtonCancel"))->click();
        QVERIFY(!dialog->isVisible());
    }

    static QString info(UdpBroadcast *dialog)
    {
        return dialog->findChild<QLabel *>(QStringLiteral("labelInfo"))->text();
    }

    // Waits until `searches` more searches have ended, each probe answered by `module`. Every
    // other search may go to an address where no module listens.
    static bool searchesGoOn(UdpBroadcast *dialog, const cSimDiscoveryResponder &module,
                             int searches)
    {
        QSignalSpy ended(dialog, &UdpBroadcast::SearchTimeOut);
        const int answered = module.answersSent();
        return WindowFixture::waitFor(
                [&] {
                    return ended.count() >= searches && module.answersSent() >= answered + searches;
                },
                2 * searches * SearchMs + 10000);
    }

    // A module of its own on `address` that hears the search of the window.
    static std::unique_ptr<cSimDiscoveryResponder> module(WindowFixture &fixture,
                                                          const char *address, char macEnd)
    {
        auto responder = std::make_unique<cSimDiscoveryResponder>(&fixture.device);
        responder->setMacAddress(QByteArray::fromHex("024b4d5637") + macEnd);
        responder->setHearsBroadcast(true);
        if (!responder->start(QHostAddress(QLatin1String(address))))
            return nullptr;
        return responder;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void choiceShownOncePerSetOfModules()
    {
        WindowFixture fixture;
        fixture.discoveryAddress = QLatin1String(cSimDiscoveryResponder::BroadcastAddress);
        fixture.adjustSetup = [](MainWindowSetup &setup) { setup.searchDelayMs = SearchMs; };
        fixture.responder.setHearsBroadcast(true);
        QVERIFY(fixture.responder.start(QHostAddress(QLatin1String(WindowFixture::ModuleAddress))));
        const auto second = module(fixture, "127.0.0.3", 0x02);
        QVERIFY(second);
        MainWindow &window = fixture.build();
        UdpBroadcast *found = WindowFixture::discoveryDialog();
        QVERIFY(found);
        ShowCounter shown(found);

        // One search finds both: the user chooses.
        QTRY_COMPARE_WITH_TIMEOUT(shown.count, 1, WaitMs);
        QVERIFY(found->isVisible());
        QCOMPARE(found->foundDevices().size(), 2);

        // Cancelled: the search goes on, finds the same two and keeps quiet.
        cancel(found);
        QVERIFY(searchesGoOn(found, *second, 2));
        QCOMPARE(shown.count, 1);
        QVERIFY(!found->isVisible());
        QCOMPARE(window.connectionState(), StateDisconnected);

        // A module appears: the choice comes back with the three.
        auto third = module(fixture, "127.0.0.4", 0x03);
        QVERIFY(third);
        QTRY_COMPARE_WITH_TIMEOUT(shown.count, 2, WaitMs);
        QCOMPARE(found->foundDevices().size(), 3);
        cancel(found);

        // A module goes: the choice comes back with the two that are left.
        third.reset();
        QTRY_COMPARE_WITH_TIMEOUT(shown.count, 3, WaitMs);
        QCOMPARE(found->foundDevices().size(), 2);
        cancel(found);
        QVERIFY(searchesGoOn(found, *second, 1));
        QCOMPARE(shown.count, 3);

        // After a link has been up and gone down again, the same choice is news.
        fixture.plugInUsb();
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateUsbApplication, WaitMs);
        QVERIFY(!found->isVisible());
        fixture.unplugUsb();
        QTRY_COMPARE_WITH_TIMEOUT(shown.count, 4, WaitMs);
        QCOMPARE(found->foundDevices().size(), 2);
        QCOMPARE(window.connectionState(), StateDisconnected);
    }

    void refusedConnectionToldOnce()
    {
        WindowFixture fixture;
        LogCapture log;
        // The module answers the search; its port refuses.
        QVERIFY(fixture.responder.start(QHostAddress(QLatin1String(WindowFixture::ModuleAddress))));
        MainWindow &window = fixture.build();
        UdpBroadcast *found = WindowFixture::discoveryDialog();
        QVERIFY(found);
        ShowCounter shown(found);
        const auto refusals = [&log] {
            return log.matching(QStringLiteral("cTcpClient::onError")).size();
        };

        QTRY_COMPARE_WITH_TIMEOUT(shown.count, 1, WaitMs);
        QCOMPARE(info(found), QStringLiteral("Error: Connection refused"));
        cancel(found);

        // Every search finds the module and tries it again; the refusal is not shown again.
        const int refusedBefore = refusals();
        QVERIFY(searchesGoOn(found, fixture.responder, 2));
        QTRY_VERIFY(refusals() >= refusedBefore + 2);
        QCOMPARE(shown.count, 1);
        QVERIFY(!found->isVisible());

        // After a link has been up and gone down again, the refusal is news.
        fixture.plugInUsb();
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateUsbApplication, WaitMs);
        fixture.unplugUsb();
        QTRY_COMPARE_WITH_TIMEOUT(shown.count, 2, WaitMs);
        QCOMPARE(info(found), QStringLiteral("Error: Connection refused"));
        cancel(found);

        // The port opens: the next search connects.
        fixture.expectReadOut();
        QVERIFY(fixture.server.listen(QHostAddress(QLatin1String(WindowFixture::ModuleAddress)),
                                      cSimTcpServer::DefaultPort));
        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(window.connectionState(), StateTcpApplication);
        QCOMPARE(shown.count, 2);
        QVERIFY(!found->isVisible());
    }
};

QTEST_MAIN(tst_WindowDiscovery)
#include "tst_windowdiscovery.moc"
