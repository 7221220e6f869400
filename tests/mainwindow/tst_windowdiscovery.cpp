// The window's network search against simulated Ethernet modules on loopback that all hear one
// search, as the modules of a network hear a broadcast: the choice of several modules and the
// error of a module that refuses the connection are each shown once, while the search goes on
// behind the usable window; the choice comes back when a module appears or goes, both come back
// after a link has gone down, and a module that starts to accept is connected. A cancelled choice
// opens again from the status bar, its modules by address, each entry shown whole.
#include "logcapture.h"
#include "windowfixture.h"

#include "udpbroadcast.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QUdpSocket>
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

    static QStringList addresses(const UdpBroadcast *dialog)
    {
        QStringList list;
        for (const FoundDevice &device : dialog->foundDevices())
            list << device.IP;
        return list;
    }

    // What the closed box cuts off its current entry, measured on the widget as it is laid
    // out: its text field, less the pixel the label keeps free each side, against the text.
    static QString cutOff(const QComboBox *box)
    {
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        option.frame = box->hasFrame();
        option.subControls = QStyle::SC_All;
        const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, box);
        const int text = box->fontMetrics().horizontalAdvance(box->currentText());
        if (text <= field.width() - 2)
            return QString();
        return QStringLiteral("%1: %2 px of text in %3 px")
                .arg(box->currentText())
                .arg(text)
                .arg(field.width() - 2);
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

    // The fixture's module and a second one on 127.0.0.3, both hearing every search of the
    // window to be built; the second is returned.
    static std::unique_ptr<cSimDiscoveryResponder> twoModules(WindowFixture &fixture)
    {
        fixture.discoveryAddress = QLatin1String(cSimDiscoveryResponder::BroadcastAddress);
        fixture.adjustSetup = [](MainWindowSetup &setup) { setup.searchDelayMs = SearchMs; };
        fixture.responder.setHearsBroadcast(true);
        if (!fixture.responder.start(QHostAddress(QLatin1String(WindowFixture::ModuleAddress))))
            return nullptr;
        return module(fixture, "127.0.0.3", 0x02);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void choiceShownOncePerSetOfModules()
    {
        WindowFixture fixture;
        const auto second = twoModules(fixture);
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

    // A choice the user has cancelled opens again from the status bar, while nothing is
    // connected. Its modules are listed by address from search to search, whichever answers
    // first, and the closed box shows each entry whole, also one longer than those it was
    // first shown with.
    void choiceOpenedAgain()
    {
        WindowFixture fixture;
        const auto second = twoModules(fixture);
        QVERIFY(second);
        // The first module by address answers last.
        fixture.responder.setAnswerDelay(500);
        MainWindow &window = fixture.build();
        UdpBroadcast *found = WindowFixture::discoveryDialog();
        QVERIFY(found);
        auto *entries = found->findChild<QComboBox *>(QStringLiteral("comboBoxFoundDevices"));
        auto *back = fixture.widget<QAbstractButton>("pushButtonChooseModule");
        QVERIFY(entries && back);
        QVERIFY(back->isHidden());
        // The list as each search has it once both have answered.
        QList<QStringList> orders;
        connect(
                found->findChild<QUdpSocket *>(QStringLiteral("lanSocket")), &QUdpSocket::readyRead,
                this,
                [&] {
                    if (found->foundDevices().size() == 2)
                        orders << addresses(found);
                },
                Qt::QueuedConnection);
        const QStringList both = {"127.0.0.2", "127.0.0.3"};

        QTRY_VERIFY_WITH_TIMEOUT(found->isVisible(), WaitMs);
        QCOMPARE(addresses(found), both);
        QCOMPARE(entries->currentIndex(), 0);
        QCOMPARE(entries->currentText(),
                 QStringLiteral("LAN -  IP: 127.0.0.2, MAC: 02-4b-4d-56-37-01"));
        cancel(found);
        QVERIFY(!back->isHidden());
        QCOMPARE(back->text(), QStringLiteral("Choose a module"));

        // The other way round, the order stays.
        QVERIFY(searchesGoOn(found, *second, 1));
        fixture.responder.setAnswerDelay(0);
        second->setAnswerDelay(500);
        QVERIFY(searchesGoOn(found, *second, 2));
        QVERIFY(orders.size() >= 3);
        for (const QStringList &order : qAsConst(orders))
            QCOMPARE(order, both);
        QVERIFY(!found->isVisible());

        // A module with a longer address appears: the choice comes back with it last, and
        // every entry shows whole.
        const auto third = module(fixture, "127.0.0.100", 0x03);
        QVERIFY(third);
        QTRY_VERIFY_WITH_TIMEOUT(found->isVisible(), WaitMs);
        const QStringList three = {"127.0.0.2", "127.0.0.3", "127.0.0.100"};
        QCOMPARE(addresses(found), three);
        QVERIFY(back->isHidden());
        for (int entry = 0; entry < three.size(); ++entry) {
            entries->setCurrentIndex(entry);
            QTRY_VERIFY2(cutOff(entries).isEmpty(), qPrintable(cutOff(entries)));
        }

        // Left with Escape and opened again from the status bar: the same three, at once.
        QTest::keyClick(found, Qt::Key_Escape);
        QVERIFY(!found->isVisible());
        QVERIFY(!back->isHidden());
        back->click();
        QVERIFY(found->isVisible());
        QVERIFY(back->isHidden());
        QCOMPARE(addresses(found), three);
        QCOMPARE(entries->currentIndex(), 0);
        QCOMPARE(window.connectionState(), StateDisconnected);

        // Chosen and connected: nothing to open again while the link is up.
        fixture.expectReadOut();
        QVERIFY(fixture.server.listen(QHostAddress(QLatin1String(WindowFixture::ModuleAddress)),
                                      cSimTcpServer::DefaultPort));
        found->findChild<QAbstractButton *>(QStringLiteral("pushButtonConnect"))->click();
        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(window.connectionState(), StateTcpApplication);
        QVERIFY(!found->isVisible());
        QVERIFY(back->isHidden());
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
