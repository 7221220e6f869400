// The main window's connection state machine over USB, through the hidapi double: a device
// plugged in while nothing is connected, its bootloader, a USB device that comes while the TCP
// link is up, no network search while a link is up, and hidapi shut down once at exit.
#include "deviceprotocol.h"
#include "hidapidouble.h"
#include "logcapture.h"
#include "windowfixture.h"

#include <QLabel>
#include <QStackedWidget>
#include <QtTest>

namespace {

const QString PollLine = QLatin1String(DeviceProtocol::PollLine);
constexpr int LivePage = 0;
constexpr int SystemPage = 6;
constexpr int ConfigurationMenu = 0;

QStringList withoutPolls(QStringList lines)
{
    lines.removeAll(PollLine);
    lines.removeAll(PollLine.trimmed());
    return lines;
}

} // namespace

class tst_WindowUsb : public QObject
{
    Q_OBJECT

private:
    static QString label(WindowFixture &fixture)
    {
        return fixture.widget<QLabel>("labelConnectText")->text();
    }

    // How many network searches the window has started, by the discovery dialog's own log.
    static int searches(const LogCapture &log)
    {
        return log.matching(QStringLiteral("UdpBroadcast::SearchDevice-> timeout set")).size();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void applicationDevicePluggedIn()
    {
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        LogCapture log;
        fixture.plugInUsb();
        QVERIFY(fixture.waitForReadOut());

        QCOMPARE(window.connectionState(), StateUsbApplication);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [USB - Application]"));
        const QStringList expectedLog = {
                "MainWindow::ConnectionChange() -> USB app : true",
                "MainWindow::ConnectionChange() -> USB boot: false",
                "MainWindow::ConnectionChange() -> TCP     : false",
                "MainWindow::ConnectionChange() -> Cur mConnectionState: 0",
                "MainWindow::ConnectionChange() -> send \"ver\"",
                "MainWindow::ConnectionChange() -> New mConnectionState : 1"};
        QCOMPARE(log.matching(QStringLiteral("MainWindow::ConnectionChange()")), expectedLog);
        const QStringList start = QStringList("ver\n") + WindowFixture::ReadOutLines;
        QCOMPARE(withoutPolls(fixture.windowMessages()), start);
        QCOMPARE(withoutPolls(fixture.deviceMessages()), WindowFixture::framed(start));
        QCOMPARE(fixture.controlsMismatches(StateUsbApplication, false), QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.deviceMessages().contains(PollLine.trimmed()), 5000);

        // A second event of the same link changes nothing and asks nothing again.
        QVERIFY(QMetaObject::invokeMethod(&window, "ConnectionChange"));
        QCOMPARE(window.connectionState(), StateUsbApplication);
        QCOMPARE(withoutPolls(fixture.windowMessages()), start);
    }

    void bootloaderAndBackOverUsb()
    {
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        fixture.plugInUsb();
        QVERIFY(fixture.waitForReadOut());

        // The device leaves its application: unplugged, and back with the bootloader's id.
        fixture.clearDeviceMessages();
        fixture.device.handleMessage(QStringLiteral("rebootstay"));
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateUsbBootloader, 8000);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [USB - Bootloader]"));
        QCOMPARE(fixture.controlsMismatches(StateUsbBootloader, false), QStringList());
        // Where the bootloader's business is done.
        QTRY_COMPARE(fixture.widget<QStackedWidget>("stackedWidgetControls")->currentIndex(),
                     SystemPage);
        // A new connection: asked which firmware runs (a poll of the application may have been
        // on its way), and the bootloader is never polled.
        QTRY_COMPARE(withoutPolls(fixture.deviceMessages()), QStringList("ver"));
        fixture.clearDeviceMessages();
        QTest::qWait(1500);
        QCOMPARE(fixture.deviceMessages(), QStringList());

        fixture.expectReadOut();
        fixture.device.handleMessage(QStringLiteral("reboot"));
        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(window.connectionState(), StateUsbApplication);
    }

    void usbComesWhileTcpIsUp()
    {
        WindowFixture fixture;
        QVERIFY(fixture.startModule());
        MainWindow &window = fixture.build();
        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(window.connectionState(), StateTcpApplication);
        QSignalSpy tcpGone(&fixture.server, &cSimTcpServer::clientDisconnected);
        QList<cSimDevice::Channel> channels;
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel channel, const QString &message) {
                    if (message != PollLine.trimmed())
                        channels << channel;
                });
        fixture.clearDeviceMessages();
        fixture.expectReadOut();

        fixture.plugInUsb();
        QVERIFY(fixture.waitForReadOut());
        QVERIFY(tcpGone.count() == 1 || tcpGone.wait(3000));
        QCOMPARE(window.connectionState(), StateUsbApplication);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [USB - Application]"));
        // Another link is another connection: the device is asked again, over USB only, so
        // that nothing of what came over TCP is written to it unasked.
        QCOMPARE(withoutPolls(fixture.deviceMessages()),
                 WindowFixture::framed(QStringList("ver\n") + WindowFixture::ReadOutLines));
        QCOMPARE(channels.size(), 13);
        QCOMPARE(channels.count(cSimDevice::Usb), 13);
    }

    void noSearchWhileALinkIsUp()
    {
        WindowFixture fixture;
        MainWindow &window = fixture.build();
        fixture.plugInUsb();
        QVERIFY(fixture.waitForReadOut());
        LogCapture log;
        // A search that was under way when the device came may still end; none starts after it.
        QTest::qWait(2500);
        QVERIFY2(searches(log) <= 1, qPrintable(QString::number(searches(log))));

        log.clear();
        fixture.unplugUsb();
        QTRY_COMPARE(window.connectionState(), StateDisconnected);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7 disconnected"));
        // Every link down: searching resumes, one search after another.
        QTRY_VERIFY_WITH_TIMEOUT(searches(log) >= 2, 5000);
    }

    void noDeviceOpensTheSystemPage()
    {
        WindowFixture fixture;
        fixture.build();
        auto *controls = fixture.widget<QStackedWidget>("stackedWidgetControls");
        auto *menus = fixture.widget<QStackedWidget>("stackedWidgetMenu");
        QCOMPARE(controls->currentIndex(), LivePage);
        // The USB links give up after three empty scans a second apart: nothing is connected,
        // so the user is shown where to connect.
        QTRY_COMPARE_WITH_TIMEOUT(controls->currentIndex(), SystemPage, 8000);
        QCOMPARE(menus->currentIndex(), ConfigurationMenu);
    }

    void hidapiEndsOnceAtExit()
    {
        WindowFixture fixture;
        fixture.build();
        fixture.plugInUsb();
        QVERIFY(fixture.waitForReadOut());
        HidapiDouble::resetCounts();
        fixture.destroy();
        const HidapiDouble::CallCounts counts = HidapiDouble::counts();
        QCOMPARE(counts.exit, 1);
        QCOMPARE(counts.callsAfterExit, 0);
        QCOMPARE(counts.openHandles, 0);
        QCOMPARE(counts.openEnumerations, 0);
    }
};

QTEST_MAIN(tst_WindowUsb)
#include "tst_windowusb.moc"
