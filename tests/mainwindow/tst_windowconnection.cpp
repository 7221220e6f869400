// The main window's connection state machine over TCP: discovery finds the simulated device's
// Ethernet module on loopback, the window connects, asks which firmware runs, reads every
// settings group and polls once a second; the labels and usable controls follow the state; a
// device that closes the socket, refuses the connection for a while or is left out of a cancelled
// choice is found again; a device in its bootloader keeps its state, is asked "ver" in place of
// the poll and is found there after a silence; a device that stops answering while its link (TCP
// or USB) stays up is shown as such, in its application and in its bootloader.
#include "deviceprotocol.h"
#include "hidapidouble.h"
#include "logcapture.h"
#include "pageactions.h"
#include "windowfixture.h"

#include "udpbroadcast.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QStackedWidget>
#include <QUdpSocket>
#include <QtTest>

namespace {

const QString PollLine = QLatin1String(DeviceProtocol::PollLine);

} // namespace

class tst_WindowConnection : public QObject
{
    Q_OBJECT

private:
    // A window connected to the device over TCP, with its read-out answered.
    void connectOverTcp(WindowFixture &fixture)
    {
        QVERIFY(fixture.startModule());
        fixture.build();
        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(fixture.window().connectionState(), StateTcpApplication);
    }

    static QString label(WindowFixture &fixture)
    {
        return fixture.widget<QLabel>("labelConnectText")->text();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void firstLinesAndPoll()
    {
        WindowFixture fixture;
        QVERIFY(fixture.startModule());
        MainWindow &window = fixture.build();
        QList<qint64> pollTimes;
        QElapsedTimer clock;
        clock.start();
        connect(&window, &MainWindow::TransmitMsg, this, [&](const QString &msg) {
            if (msg == PollLine)
                pollTimes << clock.elapsed();
        });
        QVERIFY(fixture.waitForReadOut());

        const QStringList start = QStringList("ver\n") + WindowFixture::ReadOutLines;
        QCOMPARE(fixture.windowMessages().mid(0, start.size()), start);
        // The device gets them in that order, each once; polls may come in between only after
        // the read-out, as the poll waits for the links' next second.
        QStringList received = fixture.deviceMessages();
        received.removeAll(PollLine.trimmed());
        QCOMPARE(received, WindowFixture::framed(start));
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [TCP - Applicaton]"));
        QVERIFY(fixture.widget<QLabel>("labelConnectState")->isEnabled());

        QTRY_VERIFY_WITH_TIMEOUT(pollTimes.size() >= 3, 6000);
        for (int i = 1; i < pollTimes.size(); ++i)
            QVERIFY2(pollTimes.at(i) - pollTimes.at(i - 1) >= 800,
                     qPrintable(QStringLiteral("polls %1 ms apart")
                                        .arg(pollTimes.at(i) - pollTimes.at(i - 1))));
        for (const QString &message : fixture.windowMessages().mid(start.size()))
            QCOMPARE(message, PollLine);
        QTRY_VERIFY(fixture.deviceMessages().count(PollLine.trimmed()) >= 2);
    }

    void deviceThatDoesNotTellItsFirmware()
    {
        WindowFixture fixture;
        fixture.device.setSilent(true);
        QVERIFY(fixture.startModule());
        MainWindow &window = fixture.build();
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateTcpApplication, 5000);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [TCP - ???]"));
        // Polled and asked again every few seconds, but never read out.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.windowMessages().count("ver\n") >= 2, 8000);
        QStringList sent = fixture.windowMessages();
        QVERIFY(sent.contains(PollLine));
        sent.removeAll(PollLine);
        QCOMPARE(sent, QVector<QString>(sent.size(), "ver\n").toList());
    }

    void twoModulesFound()
    {
        WindowFixture fixture;
        QVERIFY(fixture.startModule());
        cSimDiscoveryResponder second(&fixture.device);
        second.setMacAddress(QByteArray::fromHex("024b4d563702"));
        QVERIFY(second.start(QHostAddress(QStringLiteral("127.0.0.3"))));
        QSignalSpy probed(&fixture.responder, &cSimDiscoveryResponder::probeAnswered);
        // The module answers when the event loop first turns, which on a loaded machine can be
        // after a search of a second: this search lasts long enough for both answers.
        constexpr int SearchMs = 5000;
        fixture.adjustSetup = [](MainWindowSetup &setup) { setup.searchDelayMs = SearchMs; };
        MainWindow &window = fixture.build();
        UdpBroadcast *dialog = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<UdpBroadcast *>(top))
                dialog = found;
        }
        QVERIFY(dialog);
        QVERIFY(!dialog->isVisible());

        // The second module answers the same search, as on a network with two of them.
        QVERIFY(probed.count() > 0 || probed.wait(3000));
        QUdpSocket module;
        QVERIFY(module.bind(second.address(), 0));
        const auto *lan = dialog->findChild<QUdpSocket *>(QStringLiteral("lanSocket"));
        QCOMPARE(module.writeDatagram(second.answer(), QHostAddress::LocalHost, lan->localPort()),
                 qint64(cSimDiscoveryResponder::AnswerSize));

        // The user chooses: the dialog is shown and nothing is connected.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), SearchMs + 10000);
        QCOMPARE(dialog->foundDevices().size(), 2);
        QCOMPARE(window.connectionState(), StateDisconnected);
        QVERIFY(!fixture.server.hasClient());

        // Cancelled: the search goes on and finds the one module that answers it now.
        dialog->findChild<QAbstractButton *>(QStringLiteral("pushButtonCancel"))->click();
        QVERIFY(!dialog->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateTcpApplication, SearchMs + 10000);
        QVERIFY(!dialog->isVisible());
    }

    void portOpensLate()
    {
        WindowFixture fixture;
        LogCapture log;
        MainWindow &window = fixture.build();
        // The module answers the search, and its port opens some seconds after that.
        constexpr int LateMs = 5000;
        QVERIFY(fixture.startModuleWithLatePort(LateMs));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.server.isListening(), LateMs + 5000);
        QVERIFY(!log.matching(QStringLiteral("Connection refused")).isEmpty());

        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(window.connectionState(), StateTcpApplication);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [TCP - Applicaton]"));
        // The dialog that showed the refusal is hidden by the connection.
        for (QWidget *top : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<UdpBroadcast *>(top) || !top->isVisible());
    }

    void silentDevice_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("answering");
        QTest::addColumn<QString>("silent");
        QTest::newRow("TCP") << false << "KMV-7: connected [TCP - Applicaton]"
                             << "KMV-7: no answer [TCP - Applicaton]";
        QTest::newRow("USB") << true << "KMV-7: connected [USB - Application]"
                             << "KMV-7: no answer [USB - Application]";
    }

    void silentDevice()
    {
        QFETCH(bool, usb);
        QFETCH(QString, answering);
        QFETCH(QString, silent);
        WindowFixture fixture;
        QVERIFY(usb ? fixture.connectOverUsb() : fixture.connectOverTcp());
        MainWindow &window = fixture.window();
        const EConnectionStates state = window.connectionState();
        QList<QLCDNumber *> displays;
        for (const char *name :
             {"lcdNumber_dBA", "lcdNumber_dBC", "lcdNumberLeq1", "lcdNumberLeq2", "lcdNumberLine"})
            displays << fixture.widget<QLCDNumber>(name);
        auto *dBA = displays.first();
        QTRY_VERIFY(dBA->intValue() != 0);
        const int level = dBA->intValue();
        QCOMPARE(label(fixture), answering);

        // The link stays up, and the device behind it says nothing any more.
        fixture.device.setSilent(true);
        QTRY_COMPARE_WITH_TIMEOUT(label(fixture), silent, 15000);
        QCOMPARE(window.connectionState(), state);
        // The lamp and the reduction do not pass for live, and no setting can be edited.
        QVERIFY(!fixture.widget<QLabel>("labelConnectState")->isEnabled());
        QCOMPARE(fixture.widget<QLabel>("labelReduction4")->text(), QStringLiteral("dB"));
        for (const char *name : {"groupBoxLimiterSettings", "groupBoxTimeSlots", "groupBoxBypass",
                                 "groupBoxLeqValue1", "groupBoxOwner", "comboBoxTimezone"})
            QVERIFY2(!PageActions::ownEnabled(fixture.widget<QWidget>(name)), name);
        for (QLCDNumber *display : displays) {
            QCOMPARE(display->intValue(), 0);
            QCOMPARE(display->styleSheet(), QStringLiteral("color:black;"));
        }
        for (const char *name : {"mainFrameLeq1", "mainFrameLeq2", "mainFrame_dBA", "mainFrame_dBC",
                                 "mainFrameLine", "mainFrameLedDisplay"})
            QVERIFY2(!PageActions::ownEnabled(fixture.widget<QWidget>(name)), name);
        QVERIFY(usb ? HidapiDouble::isPlugged() : fixture.server.hasClient());
        // Nothing changes on the wire: the poll goes on.
        const int polls = fixture.deviceMessages().count(PollLine.trimmed());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.deviceMessages().count(PollLine.trimmed()) > polls, 5000);
        QCOMPARE(label(fixture), silent);

        // The first answer shows the device live again; as it may have restarted meanwhile, or
        // be another unit behind the same link, it is read out again before its pages are used.
        fixture.expectReadOut();
        fixture.device.setSilent(false);
        QTRY_COMPARE_WITH_TIMEOUT(label(fixture), answering, 5000);
        QVERIFY(fixture.widget<QLabel>("labelConnectState")->isEnabled());
        QTRY_COMPARE(dBA->intValue(), level);
        QCOMPARE(dBA->styleSheet(), QStringLiteral("color:lime;"));
        QTRY_VERIFY(fixture.widget<QLabel>("labelReduction4")->text() != QLatin1String("dB"));
        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(fixture.controlsMismatches(state, false), QStringList());
    }

    void controlsPerState()
    {
        WindowFixture fixture;
        QVERIFY(fixture.startModule());
        // Disconnected until the first search has ended, a second after the window is built.
        fixture.build();
        QCOMPARE(fixture.controlsMismatches(StateDisconnected, false), QStringList());
        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(fixture.controlsMismatches(StateTcpApplication, false), QStringList());
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [TCP - Applicaton]"));
    }

    void bootloaderOverTcp()
    {
        WindowFixture fixture;
        connectOverTcp(fixture);
        MainWindow &window = fixture.window();
        // The module keeps the connection through the reboot; the device's start-up line tells
        // which firmware runs.
        fixture.device.handleMessage(QStringLiteral("rebootstay"));
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateTcpBootloader, 5000);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [TCP - Bootloader]"));
        QCOMPARE(fixture.controlsMismatches(StateTcpBootloader, false), QStringList());
        QTRY_COMPARE(fixture.widget<QStackedWidget>("stackedWidgetControls")->currentIndex(), 6);

        // Another event of the only link keeps the bootloader's state and controls.
        QVERIFY(QMetaObject::invokeMethod(&window, "ConnectionChange"));
        QCOMPARE(window.connectionState(), StateTcpBootloader);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [TCP - Bootloader]"));
        QCOMPARE(fixture.controlsMismatches(StateTcpBootloader, false), QStringList());

        // Back in the application over the same connection: read out again.
        fixture.expectReadOut();
        fixture.clearDeviceMessages();
        fixture.device.handleMessage(QStringLiteral("reboot"));
        QVERIFY(fixture.waitForReadOut());
        QCOMPARE(window.connectionState(), StateTcpApplication);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [TCP - Applicaton]"));
        QStringList received = fixture.deviceMessages();
        received.removeAll(PollLine.trimmed());
        // The bootloader is asked "ver" in place of the poll, also while it restarts.
        received.removeAll(QStringLiteral("ver"));
        QCOMPARE(received, WindowFixture::framed(WindowFixture::ReadOutLines));
        QCOMPARE(fixture.controlsMismatches(StateTcpApplication, false), QStringList());
    }

    // The device stops answering and restarts into its bootloader, whose start-up line never
    // reaches the window: asked which firmware runs, the bootloader tells it.
    void bootloaderReachedWhileSilent()
    {
        WindowFixture fixture;
        connectOverTcp(fixture);
        MainWindow &window = fixture.window();
        fixture.device.setSilent(true);
        QTRY_COMPARE_WITH_TIMEOUT(label(fixture),
                                  QStringLiteral("KMV-7: no answer [TCP - Applicaton]"), 15000);
        fixture.device.setAnnounceOnBoot(false);
        QSignalSpy restarted(&fixture.device, &cSimDevice::rebootFinished);
        fixture.device.restart(cSimDevice::BootloaderMode);
        QVERIFY(restarted.wait(5000));
        fixture.device.setSilent(false);

        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateTcpBootloader, 15000);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [TCP - Bootloader]"));
        QCOMPARE(fixture.controlsMismatches(StateTcpBootloader, false), QStringList());
        QTRY_COMPARE(fixture.widget<QStackedWidget>("stackedWidgetControls")->currentIndex(), 6);
    }

    // The bootloader answers no poll; asked "ver" in its place, it shows that it is there, and a
    // bootloader that stops answering is shown as not answering, as the application is.
    void bootloaderThatStopsAnswering()
    {
        WindowFixture fixture;
        connectOverTcp(fixture);
        MainWindow &window = fixture.window();
        fixture.device.handleMessage(QStringLiteral("rebootstay"));
        QTRY_COMPARE_WITH_TIMEOUT(window.connectionState(), StateTcpBootloader, 5000);
        const int asked = fixture.deviceMessages().count(QStringLiteral("ver"));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.deviceMessages().count(QStringLiteral("ver")) >= asked + 2,
                                 15000);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7: connected [TCP - Bootloader]"));

        fixture.device.setHung(true);
        QTRY_COMPARE_WITH_TIMEOUT(label(fixture),
                                  QStringLiteral("KMV-7: no answer [TCP - Bootloader]"), 15000);
        QVERIFY(!fixture.widget<QLabel>("labelConnectState")->isEnabled());
        QCOMPARE(window.connectionState(), StateTcpBootloader);
        QVERIFY(fixture.server.hasClient());

        fixture.device.setHung(false);
        QTRY_COMPARE_WITH_TIMEOUT(label(fixture),
                                  QStringLiteral("KMV-7: connected [TCP - Bootloader]"), 15000);
        QCOMPARE(window.connectionState(), StateTcpBootloader);
        QCOMPARE(fixture.controlsMismatches(StateTcpBootloader, false), QStringList());
    }

    void socketClosedByTheDevice()
    {
        WindowFixture fixture;
        connectOverTcp(fixture);
        MainWindow &window = fixture.window();
        QSignalSpy searched(&fixture.responder, &cSimDiscoveryResponder::probeAnswered);
        fixture.clearDeviceMessages();
        fixture.expectReadOut();

        fixture.server.dropClient();
        QTRY_COMPARE(window.connectionState(), StateDisconnected);
        QCOMPARE(label(fixture), QStringLiteral("KMV-7 disconnected"));
        QCOMPARE(fixture.controlsMismatches(StateDisconnected, false), QStringList());

        // The disconnection starts a search, which finds the module again: a new connection.
        QVERIFY(fixture.waitForReadOut());
        QVERIFY(searched.count() >= 1);
        QStringList received = fixture.deviceMessages();
        received.removeAll(PollLine.trimmed());
        QCOMPARE(received,
                 WindowFixture::framed(QStringList("ver\n") + WindowFixture::ReadOutLines));
    }

    void refusedWriteBackIsShown()
    {
        // More bypass rows than the page shows: the device keeps them all, and the whole list
        // is written back, longer than a link may send.
        WindowFixture fixture;
        QJsonArray rows;
        for (int row = 0; row < 12; ++row)
            rows.append(QJsonObject {{"ed", 20251231},
                                     {"en", 1},
                                     {"et", 235900},
                                     {"name", QStringLiteral("Bypass period %1").arg(row)},
                                     {"sd", 20250101},
                                     {"st", 0},
                                     {"ye", 0}});
        const QString stored =
                QString::fromUtf8(QJsonDocument(rows).toJson(QJsonDocument::Compact));
        QVERIFY(fixture.device.setStoredValue(QStringLiteral("timeslots=*&_bypass"), stored));
        connectOverTcp(fixture);
        MainWindow &window = fixture.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        QVERIFY(PageActions::typeAndCommit(fixture.widget<QWidget>("lineEditBypassName_1"),
                                           QStringLiteral("Renamed")));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 5000);
        const PromptRequest warning = fixture.prompts.first();
        QCOMPARE(warning.kind, PromptRequest::Warning);
        QCOMPARE(warning.text,
                 QStringLiteral("The changes to the bypass rows were not sent to the device."));
        QCOMPARE(warning.informativeText,
                 QStringLiteral("The settings are too long to be sent to the device."));
        QCOMPARE(fixture.device.storedValue(QStringLiteral("timeslots=*&_bypass")), stored);
    }

    void firstBypassRowOfAnEmptyCalendar()
    {
        // As after the factory defaults.
        WindowFixture fixture;
        QVERIFY(fixture.device.setStoredValue(QStringLiteral("timeslots=*&_bypass"),
                                              QStringLiteral("[]")));
        connectOverTcp(fixture);
        MainWindow &window = fixture.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *first = fixture.widget<QAbstractButton>("checkBoxBypassEnabled_1");
        QVERIFY(PageActions::ownEnabled(first));
        QVERIFY(!PageActions::ownEnabled(fixture.widget<QWidget>("checkBoxBypassEnabled_2")));

        // Ticked by the user: the device gets a calendar of one row.
        PageActions::press(first);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.device.storedValue(QStringLiteral("timeslots=*&_bypass"))
                                         .startsWith(QLatin1String("[{")),
                                 5000);
        const QJsonArray rows =
                QJsonDocument::fromJson(fixture.device.storedValue("timeslots=*&_bypass").toUtf8())
                        .array();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.at(0).toObject().value(QStringLiteral("en")).toInt(), 1);
    }

    void exitWhileConnected()
    {
        WindowFixture fixture;
        connectOverTcp(fixture);
        LogCapture log;
        fixture.destroy();
        QVERIFY(log.matching(QStringLiteral("MainWindow::")).isEmpty());
        QTRY_VERIFY(!fixture.server.hasClient());
    }

    void closingSendsTheLastEdit()
    {
        WindowFixture fixture;
        connectOverTcp(fixture);
        MainWindow &window = fixture.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *maxA = fixture.widget<QSpinBox>("spinBoxLimiterMaxA");
        QCOMPARE(maxA->value(), 99);
        // Typed, and not yet committed when the window closes.
        maxA->setFocus();
        QTRY_VERIFY(maxA->hasFocus());
        maxA->selectAll();
        QTest::keyClicks(maxA, QStringLiteral("95"));
        QVERIFY(window.close());
        QVERIFY(fixture.device.storedValue(QStringLiteral("limiter=*&settings"))
                        .contains(QLatin1String(R"("a":95)")));
    }
};

QTEST_MAIN(tst_WindowConnection)
#include "tst_windowconnection.moc"
