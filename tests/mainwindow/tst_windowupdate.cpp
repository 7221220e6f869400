// A firmware update through the window's buttons, over TCP and over USB, of an application image
// and of a bootloader image: the window hands the update from one firmware mode to the next
// ("rebootstay", "prg AP_START", "prg BL_START", "reboot"), polls nothing while it runs, locks
// the application's controls, and reads the device out again when it is back in its application;
// an update started while the device did not answer takes each step once; a device that stops
// answering in the middle is shown as such, and as what it runs once it answers again; closing
// the window while it runs asks first.
#include "cfwupdater.h"
#include "deviceprotocol.h"
#include "fwupdatefixture.h"
#include "hexfixture.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

const QString PollLine = QString::fromLatin1(DeviceProtocol::PollLine).trimmed();
constexpr int Pages = 3;

} // namespace

class tst_WindowUpdate : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY(mDir.isValid());
    }

    void handOver_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<bool>("application");
        QTest::addColumn<QStringList>("steps"); // what the device gets before the pages
        QTest::addColumn<QStringList>("after"); // and after them, up to the read-out
        QTest::addColumn<int>("updatingState"); // the state while the pages go out
        // Asked after the read-out: the device's start-up line does not name its version.
        QTest::addColumn<QStringList>("versionAsked");

        // Over TCP the module keeps the connection through a reboot: the device's start-up line
        // tells the window which firmware runs. Over USB every reboot is a new connection.
        QTest::newRow("TCP, application")
                << false << true << QStringList {"ver", "rebootstay", "prg AP_START"}
                << QStringList {"prg AP_END", "reboot"} << int(StateTcpBootloader)
                << QStringList {"ver"};
        QTest::newRow("TCP, bootloader") << false << false << QStringList {"ver", "prg BL_START"}
                                         << QStringList {"prg BL_END", "reboot"}
                                         << int(StateTcpApplication) << QStringList {"ver"};
        QTest::newRow("USB, application")
                << true << true << QStringList {"ver", "rebootstay", "ver", "prg AP_START"}
                << QStringList {"prg AP_END", "reboot", "ver"} << int(StateUsbBootloader)
                << QStringList();
        QTest::newRow("USB, bootloader") << true << false << QStringList {"ver", "prg BL_START"}
                                         << QStringList {"prg BL_END", "reboot", "ver"}
                                         << int(StateUsbApplication) << QStringList();
    }

    void handOver()
    {
        QFETCH(bool, usb);
        QFETCH(bool, application);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, after);
        QFETCH(int, updatingState);
        QFETCH(QStringList, versionAsked);

        const QByteArray image = HexFixture::pattern(Pages * cSimDevice::PageSize, 3);
        const QString file = HexFixture::writeFile(mDir.path(), QStringLiteral("image.hex"),
                                                   FwUpdateFixture::imageLines(application, image));
        WindowFixture fixture;
        fixture.device.setRebootDelay(50);
        // Over USB the device's own start-up line reaches the new handle only when the rescan
        // happens to open it first; the window's "ver" is the answer to count on.
        fixture.device.setAnnounceOnBoot(!usb);
        QVERIFY(usb ? fixture.connectOverUsb() : fixture.connectOverTcp());
        MainWindow &window = fixture.window();
        // The image's firmware reports a version of its own once it runs.
        fixture.device.setImageRevision(QStringLiteral("2.5.0"));

        // What the user sees while the pages go out.
        QStringList controlsWhileUpdating;
        int stateWhileUpdating = -1;
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel, const QString &message) {
                    if (message.startsWith(QLatin1String("prg 08")) && stateWhileUpdating < 0) {
                        stateWhileUpdating = window.connectionState();
                        controlsWhileUpdating =
                                fixture.controlsMismatches(window.connectionState(), true);
                    }
                });

        fixture.clearDeviceMessages();
        fixture.expectReadOut();
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QAbstractButton>("pushButtonLoadHexFile")->click();
        QCOMPARE(fixture.widget<QLineEdit>("lineEditHexFileName")->text(), file);
        fixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
        QVERIFY(fixture.prompts.isEmpty());

        // Back in the application and read out again.
        QVERIFY(fixture.waitForReadOut(30000));
        const quint32 base =
                application ? cSimDevice::ApplicationStart : cSimDevice::BootloaderStart;
        QVERIFY(fixture.device.flash(base, image.size()) == image);
        QCOMPARE(fixture.device.pagesWritten(), Pages);
        QCOMPARE(fixture.device.mode(), cSimDevice::ApplicationMode);

        // The user is told that the update is done, with the version the application reports
        // now: the new one, or after a bootloader update the one it had.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 15000);
        const PromptRequest &done = fixture.prompts.first();
        QCOMPARE(done.kind, PromptRequest::Information);
        QCOMPARE(done.title, QStringLiteral("Firmware updated"));
        QCOMPARE(done.text,
                 application ? QStringLiteral("The application of the KMV-7 was updated.")
                             : QStringLiteral("The bootloader of the KMV-7 was updated."));
        QCOMPARE(done.informativeText,
                 QStringLiteral("The KMV-7 runs its application, version %1.")
                         .arg(application ? "2.5.0" : cSimDevice::ApplicationRevision));

        QStringList received = fixture.deviceMessages();
        // Polls belong before the update and after it, never in between.
        const int start = received.indexOf(QStringLiteral("ver"));
        const int end = received.indexOf(QStringLiteral("reboot"));
        QVERIFY(start >= 0 && end > start);
        QVERIFY2(!received.mid(start, end - start).contains(PollLine), "polled during the update");
        received.removeAll(PollLine);
        QStringList pages;
        for (const QString &message : received) {
            if (message.startsWith(QLatin1String("prg 08")))
                pages << message;
        }
        QCOMPARE(pages.size(), Pages);
        QCOMPARE(received.mid(0, steps.size()), steps);
        QCOMPARE(received.mid(steps.size() + Pages, after.size()), after);
        QCOMPARE(received.mid(steps.size() + Pages + after.size()),
                 WindowFixture::framed(WindowFixture::ReadOutLines) + versionAsked);

        QCOMPARE(stateWhileUpdating, updatingState);
        QCOMPARE(controlsWhileUpdating, QStringList());
        // The update opens the System page, where its progress is shown.
        QCOMPARE(fixture.widget<QStackedWidget>("stackedWidgetControls")->currentIndex(), 6);
        QCOMPARE(fixture.controlsMismatches(window.connectionState(), false), QStringList());
    }

    // Over TCP the link outlives the device's reboot at the end of an update; a device that
    // prints no start-up line then is asked which firmware it runs.
    void endWithoutStartUpLine_data()
    {
        QTest::addColumn<bool>("application");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("endState");
        QTest::addColumn<QString>("endLabel");
        QTest::addColumn<QString>("told"); // what the notice at the end says the device runs

        // The application takes the bootloader image and reboots into itself.
        QTest::newRow("bootloader image") << false << false << int(StateTcpApplication)
                                          << "KMV-7: connected [TCP - Applicaton]"
                                          << "The KMV-7 runs its application, version 2.4.1.";
        // A page without acknowledgement fails the update, and the erased application keeps the
        // device in its bootloader.
        QTest::newRow("failed application update")
                << true << true << int(StateTcpBootloader) << "KMV-7: connected [TCP - Bootloader]"
                << "The KMV-7 did not acknowledge page 2 of 3.\n\nThe KMV-7 runs its bootloader. "
                   "Update the application to start it again.";
    }

    void endWithoutStartUpLine()
    {
        QFETCH(bool, application);
        QFETCH(bool, fails);
        QFETCH(int, endState);
        QFETCH(QString, endLabel);
        QFETCH(QString, told);

        const QString file = HexFixture::writeFile(
                mDir.path(), QStringLiteral("silent.hex"),
                FwUpdateFixture::imageLines(application,
                                            HexFixture::pattern(Pages * cSimDevice::PageSize, 5)));
        WindowFixture fixture;
        fixture.device.setRebootDelay(50);
        fixture.adjustSetup = [](MainWindowSetup &setup) { setup.updatePageAckTimeoutMs = 2000; };
        QVERIFY(fixture.connectOverTcp());
        MainWindow &window = fixture.window();
        if (fails)
            fixture.device.dropReplyTo(QStringLiteral("prg 0801"), 2);
        // From the first page on, the device's reboots print nothing.
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel, const QString &message) {
                    if (message.startsWith(QLatin1String("prg 08")))
                        fixture.device.setAnnounceOnBoot(false);
                });

        fixture.clearDeviceMessages();
        fixture.expectReadOut();
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QAbstractButton>("pushButtonLoadHexFile")->click();
        fixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
        // The update ends with the reboot into the firmware the device keeps.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.deviceMessages().contains(QStringLiteral("reboot")),
                                 20000);

        QTRY_COMPARE_WITH_TIMEOUT(int(window.connectionState()), endState, 15000);
        QCOMPARE(fixture.widget<QLabel>("labelConnectText")->text(), endLabel);
        // Told once the device has said which firmware runs.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 15000);
        QCOMPARE(fixture.prompts.first().kind,
                 fails ? PromptRequest::Critical : PromptRequest::Information);
        QCOMPARE(fixture.prompts.first().informativeText, told);
        const QStringList received = fixture.deviceMessages();
        QVERIFY(received.mid(received.indexOf(QStringLiteral("reboot"))).contains("ver"));
        if (endState == StateTcpApplication)
            QVERIFY(fixture.waitForReadOut());
        QCOMPARE(fixture.controlsMismatches(window.connectionState(), false), QStringList());
    }

    // The update ends and the device, behind a TCP link that stays up, never comes back: the
    // label says that it does not answer, as for a device that falls silent while polled.
    void deviceNotBackAfterUpdate()
    {
        const QString file = HexFixture::writeFile(
                mDir.path(), QStringLiteral("gone.hex"),
                FwUpdateFixture::imageLines(false,
                                            HexFixture::pattern(Pages * cSimDevice::PageSize, 6)));
        WindowFixture fixture;
        fixture.device.setRebootDelay(50);
        fixture.adjustSetup = [](MainWindowSetup &setup) { setup.updateRebootTimeoutMs = 8000; };
        QVERIFY(fixture.connectOverTcp());
        MainWindow &window = fixture.window();
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel, const QString &message) {
                    if (message == QLatin1String("reboot")) {
                        fixture.device.setAnnounceOnBoot(false);
                        fixture.device.setSilent(true);
                    }
                });
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QAbstractButton>("pushButtonLoadHexFile")->click();
        fixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
        QTRY_VERIFY_WITH_TIMEOUT(fixture.deviceMessages().contains(QStringLiteral("reboot")),
                                 20000);
        QCOMPARE(window.connectionState(), StateDisconnected);
        QVERIFY(fixture.server.hasClient());
        QTRY_VERIFY_WITH_TIMEOUT(fixture.widget<QLabel>("labelConnectText")
                                         ->text()
                                         .startsWith(QLatin1String("KMV-7: no answer [TCP - ")),
                                 15000);
        QVERIFY(!fixture.widget<QLabel>("labelConnectState")->isEnabled());
        QCOMPARE(window.connectionState(), StateDisconnected);
        // The update went through, but the device has not come back within the wait for a
        // reboot: the user is told so.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 20000);
        const PromptRequest &notice = fixture.prompts.first();
        QCOMPARE(notice.kind, PromptRequest::Warning);
        QCOMPARE(notice.title, QStringLiteral("Firmware updated"));
        QCOMPARE(notice.text, QStringLiteral("The bootloader of the KMV-7 was updated."));
        QVERIFY2(notice.informativeText.startsWith(QLatin1String("The KMV-7 does not answer.")),
                 qPrintable(notice.informativeText));
    }

    void startedWhileSilent_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("firstAnswered"); // the message whose answer ends the silence
        QTest::addColumn<QStringList>("steps"); // what the device gets from it on

        QTest::newRow("TCP, the poll answered first")
                << false << PollLine << QStringList {"ver", "rebootstay", "prg AP_START"};
        // The window's question which firmware runs, asked while the device was silent, and the
        // update's own are both answered.
        QTest::newRow("TCP, \"ver\" answered first")
                << false << "ver" << QStringList {"ver", "ver", "rebootstay", "prg AP_START"};
        QTest::newRow("USB, the poll answered first")
                << true << PollLine << QStringList {"ver", "rebootstay", "ver", "prg AP_START"};
    }

    // The update starts while the window shows "no answer", and the device answers again as it
    // starts: the answer does not begin a session inside the update, and each step of the
    // update reaches the device once.
    void startedWhileSilent()
    {
        QFETCH(bool, usb);
        QFETCH(QString, firstAnswered);
        QFETCH(QStringList, steps);

        const QByteArray image = HexFixture::pattern(Pages * cSimDevice::PageSize, 4);
        const QString file = HexFixture::writeFile(mDir.path(), QStringLiteral("silent.hex"),
                                                   FwUpdateFixture::imageLines(true, image));
        WindowFixture fixture;
        fixture.device.setRebootDelay(50);
        fixture.device.setAnnounceOnBoot(!usb);
        QVERIFY(usb ? fixture.connectOverUsb() : fixture.connectOverTcp());
        fixture.device.setSilent(true);
        QTRY_VERIFY_WITH_TIMEOUT(fixture.widget<QLabel>("labelConnectText")
                                         ->text()
                                         .startsWith(QLatin1String("KMV-7: no answer [")),
                                 15000);
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QAbstractButton>("pushButtonLoadHexFile")->click();

        // The device answers again from this message on, and the user has just pressed the
        // button.
        QStringList received;
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel, const QString &message) {
                    if (received.isEmpty() && message != firstAnswered)
                        return;
                    received << message;
                    if (received.size() == 1) {
                        fixture.device.setSilent(false);
                        fixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
                    }
                });
        fixture.expectReadOut();
        QVERIFY(fixture.waitForReadOut(40000));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 15000);
        QCOMPARE(fixture.prompts.first().kind, PromptRequest::Information);
        QVERIFY(fixture.device.flash(cSimDevice::ApplicationStart, image.size()) == image);
        QCOMPARE(fixture.device.pagesWritten(), Pages);

        received.removeAll(PollLine);
        QCOMPARE(received.mid(0, steps.size()), steps);
        QCOMPARE(received.count(QStringLiteral("rebootstay")), 1);
        QCOMPARE(received.count(QStringLiteral("prg AP_START")), 1);
        QCOMPARE(fixture.controlsMismatches(fixture.window().connectionState(), false),
                 QStringList());
    }

    void silentDuringTheUpdate_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("link");
        QTest::addColumn<int>("bootloaderState");
        QTest::newRow("TCP") << false << "TCP" << int(StateTcpBootloader);
        QTest::newRow("USB") << true << "USB" << int(StateUsbBootloader);
    }

    // The device stops answering in the middle of the pages, its link up: the window shows that
    // it does not answer while the update waits, and after the update has given up; once the
    // device answers again, the window shows the firmware it runs.
    void silentDuringTheUpdate()
    {
        QFETCH(bool, usb);
        QFETCH(QString, link);
        QFETCH(int, bootloaderState);

        const QString file = HexFixture::writeFile(
                mDir.path(), QStringLiteral("hung.hex"),
                FwUpdateFixture::imageLines(true,
                                            HexFixture::pattern(Pages * cSimDevice::PageSize, 8)));
        WindowFixture fixture;
        fixture.device.setRebootDelay(50);
        fixture.device.setAnnounceOnBoot(!usb);
        // Long enough to see the silence before the update gives up.
        fixture.adjustSetup = [](MainWindowSetup &setup) { setup.updatePageAckTimeoutMs = 10000; };
        QVERIFY(usb ? fixture.connectOverUsb() : fixture.connectOverTcp());
        int pages = 0;
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel, const QString &message) {
                    if (message.startsWith(QLatin1String("prg 0801")) && ++pages == 2)
                        fixture.device.setHung(true);
                });
        const auto label = [&fixture] {
            return fixture.widget<QLabel>("labelConnectText")->text();
        };
        const QString silent = QStringLiteral("KMV-7: no answer [%1 - Bootloader]").arg(link);

        fixture.fileAnswers.enqueue(file);
        fixture.widget<QAbstractButton>("pushButtonLoadHexFile")->click();
        fixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
        QTRY_COMPARE_WITH_TIMEOUT(pages, 2, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(label(), silent, 9000);
        QVERIFY(!fixture.widget<QLabel>("labelConnectState")->isEnabled());
        QCOMPARE(fixture.prompts.size(), 0);

        // The update gives up; the device still says nothing, though it is asked.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 20000);
        QCOMPARE(fixture.prompts.first().kind, PromptRequest::Critical);
        QCOMPARE(fixture.prompts.first().informativeText,
                 QStringLiteral("The KMV-7 did not acknowledge page 2 of 3.\n\nThe KMV-7 does not "
                                "answer. Check its connection and its power supply."));
        QCOMPARE(label(), silent);
        const int asked = fixture.deviceMessages().count(QStringLiteral("ver"));
        QTRY_VERIFY_WITH_TIMEOUT(fixture.deviceMessages().count(QStringLiteral("ver")) >= asked + 2,
                                 15000);
        QCOMPARE(label(), silent);
        QVERIFY(!fixture.widget<QLabel>("labelConnectState")->isEnabled());

        // It answers again, in the bootloader the update's start left it in.
        fixture.device.setHung(false);
        QTRY_COMPARE_WITH_TIMEOUT(int(fixture.window().connectionState()), bootloaderState, 15000);
        QCOMPARE(label(), QStringLiteral("KMV-7: connected [%1 - Bootloader]").arg(link));
        QCOMPARE(fixture.controlsMismatches(fixture.window().connectionState(), false),
                 QStringList());
        QCOMPARE(fixture.device.mode(), cSimDevice::BootloaderMode);
    }

    void closingWhileUpdating_data()
    {
        QTest::addColumn<bool>("application");
        QTest::addColumn<bool>("closeAnyway");
        QTest::addColumn<QString>("stays");
        QTest::newRow("application, Cancel") << true << false << "stay in its bootloader";
        QTest::newRow("application, Ok") << true << true << "stay in its bootloader";
        QTest::newRow("bootloader, Cancel") << false << false << "stays incomplete";
    }

    // Closing the window while the pages go out asks first, a question of which only Ok closes;
    // Cancel leaves the window and the update running.
    void closingWhileUpdating()
    {
        QFETCH(bool, application);
        QFETCH(bool, closeAnyway);
        QFETCH(QString, stays);

        const QByteArray image = HexFixture::pattern(Pages * cSimDevice::PageSize, 7);
        const QString file = HexFixture::writeFile(mDir.path(), QStringLiteral("closing.hex"),
                                                   FwUpdateFixture::imageLines(application, image));
        WindowFixture fixture;
        fixture.device.setRebootDelay(50);
        QVERIFY(fixture.connectOverTcp());
        MainWindow &window = fixture.window();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        fixture.answer = [&](const PromptRequest &) { return closeAnyway; };
        bool closed = false;
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel, const QString &message) {
                    if (message.startsWith(QLatin1String("prg 08")) && fixture.prompts.isEmpty())
                        QTimer::singleShot(0, &window, [&] { closed = window.close(); });
                });

        fixture.expectReadOut();
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QAbstractButton>("pushButtonLoadHexFile")->click();
        fixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, 20000);
        const PromptRequest question = fixture.prompts.first();
        QCOMPARE(question.kind, PromptRequest::Question);
        QCOMPARE(question.buttons, PromptRequest::OkCancel);
        QVERIFY2(question.informativeText.contains(stays), qPrintable(question.informativeText));
        QCOMPARE(closed, closeAnyway);
        QCOMPARE(window.isVisible(), !closeAnyway);
        if (closeAnyway)
            return;
        // The update went on and ends as always.
        QVERIFY(fixture.waitForReadOut(30000));
        QCOMPARE(fixture.device.pagesWritten(), Pages);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 2, 15000);
        QCOMPARE(fixture.prompts.at(1).kind, PromptRequest::Information);
    }
};

QTEST_MAIN(tst_WindowUpdate)
#include "tst_windowupdate.moc"
