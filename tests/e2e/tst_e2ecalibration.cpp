// A calibration sets the microphone correction to 0 for its measurement; whatever way it ends, the
// correction the device held goes back to it exactly: at the end, on Cancel or Escape, after an
// abort, when the device's answer to the 0 crosses the Cancel, and when a new device session
// begins with the same unit. Another unit is left alone, and the user is told to check the first.
#include "dialogcalibrate.h"
#include "hidapidouble.h"
#include "pageactions.h"
#include "pagestate.h"
#include "sessionchecks.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QtTest>

using namespace SessionChecks;

namespace {

// 3.5 dB, which the page shows as 3.
const QString HeldCorrection = QStringLiteral("35");

// The device of the page state with a correction in tenths the page cannot show whole, and the
// live values a microphone at the 94 dB reference gives.
bool prepare(cSimDevice &device, const QString &serial = QString())
{
    if (!PageState::apply(device))
        return false;
    QString limiter = device.storedValue(LimiterItem);
    limiter.replace(QStringLiteral("\"mic_correction\":30"),
                    QStringLiteral("\"mic_correction\":") + HeldCorrection);
    if (!device.setStoredValue(LimiterItem, limiter))
        return false;
    if (!serial.isEmpty()) {
        QString system = device.storedValue(QStringLiteral("system=*&device"));
        system.replace(QLatin1String(cSimDevice::DefaultSerialNumber), serial);
        if (!device.setStoredValue(QStringLiteral("system=*&device"), system))
            return false;
    }
    cSimDevice::LiveLevels levels = device.liveLevels();
    levels.micMvPerPa = 12.3;
    levels.micA = 9400;
    device.setLiveLevels(levels);
    return true;
}

QString correction(const cSimDevice &device)
{
    return storedAt(device, LimiterItem, QStringLiteral("mic_correction"));
}

// Counts the limiter writes `device` receives that set the correction to 0.
QMetaObject::Connection countZeroWrites(cSimDevice &device, int &count)
{
    return QObject::connect(&device, &cSimDevice::messageReceived, &device,
                            [&count](cSimDevice::Channel, const QString &message) {
                                if (message.startsWith(QLatin1String(LimiterItem))
                                    && message.contains(QLatin1String("\"mic_correction\":0,")))
                                    ++count;
                            });
}

} // namespace

class tst_E2eCalibration : public QObject
{
    Q_OBJECT

    // Connects the window in service mode over `link`, starts a calibration and waits until
    // the device holds the correction 0.
    bool calibrating(WindowFixture &fixture, Link link, DialogCalibrate **dialog, int *zeroWrites)
    {
        if (link == Tcp && !fixture.startModule())
            return false;
        MainWindow &window = fixture.build({QStringLiteral("-cal")});
        if (link == Usb)
            fixture.plugInUsb();
        window.show();
        if (!QTest::qWaitForWindowActive(&window) || !fixture.waitForReadOut(20000))
            return false;
        *dialog = calibrationDialog();
        if (!*dialog)
            return false;
        countZeroWrites(fixture.device, *zeroWrites);
        PageActions::press(fixture.widget<QAbstractButton>("pushButtonMicSensitivity"));
        return (*dialog)->isVisible()
                && WindowFixture::waitFor([&] { return *zeroWrites > 0; }, 15000);
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void correctionGivenBackExactly_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("ten readings") << "done";
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("a reading out of range") << "abort";
    }

    // However the calibration ends, the device holds its 3.5 dB again, not the 3 the page shows.
    void correctionGivenBackExactly()
    {
        QFETCH(QString, end);

        WindowFixture fixture;
        QVERIFY(prepare(fixture.device));
        DialogCalibrate *dialog = nullptr;
        int zeroWrites = 0;
        // Whether the calibration dialog still stood behind its result's box.
        bool dialogBehindTheResult = false;
        fixture.answer = [&](const PromptRequest &) {
            dialogBehindTheResult = dialog && dialog->isVisible();
            return true;
        };
        QVERIFY(calibrating(fixture, Usb, &dialog, &zeroWrites));
        if (end == QLatin1String("abort")) {
            // The microphone goes wrong once the device measures with the correction 0.
            cSimDevice::LiveLevels levels = fixture.device.liveLevels();
            levels.micMvPerPa = 20.0;
            fixture.device.setLiveLevels(levels);
        }

        if (end == QLatin1String("cancel")) {
            PageActions::press(dialog->findChild<QAbstractButton *>("pushButtonCancel"));
        } else if (end == QLatin1String("escape")) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (end == QLatin1String("abort")) {
            QTRY_COMPARE_WITH_TIMEOUT(dialog->infoText(),
                                      QStringLiteral("Invalid microphone sensitivity level"),
                                      15000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(correction(fixture.device), HeldCorrection, 30000);
        QCOMPARE(zeroWrites, 1);
        if (end == QLatin1String("done")) {
            QCOMPARE(storedAt(fixture.device, LimiterItem, "mic_sensitivity"), QString("123"));
            QVERIFY(!dialog->isVisible());
            QTRY_VERIFY(!fixture.prompts.isEmpty());
            QCOMPARE(fixture.prompts.last().text,
                     QStringLiteral("The calibration is done: the microphone sensitivity is now "
                                    "12.3 mV/Pa."));
            QCOMPARE(fixture.prompts.last().informativeText,
                     QStringLiteral("The microphone correction of 3.5 dB was given back."));
            QVERIFY(!dialogBehindTheResult);
        } else {
            QCOMPARE(storedAt(fixture.device, LimiterItem, "mic_sensitivity"), QString("125"));
        }
    }

    void cancelBeforeTheZeroIsAnswered_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("delay");
        QTest::newRow("TCP, answers 1.5 s late") << int(Tcp) << 1500;
        QTest::newRow("USB, answers 0.6 s late") << int(Usb) << 600;
    }

    // The user cancels as soon as the 0 has reached the slow device: its answer, which still says
    // 0, arrives after the correction went back on the page, and must not undo it.
    void cancelBeforeTheZeroIsAnswered()
    {
        QFETCH(int, link);
        QFETCH(int, delay);

        WindowFixture fixture;
        QVERIFY(prepare(fixture.device));
        DialogCalibrate *dialog = nullptr;
        int zeroWrites = 0;
        fixture.device.setReplyDelay(delay);
        QVERIFY(calibrating(fixture, Link(link), &dialog, &zeroWrites));
        PageActions::press(dialog->findChild<QAbstractButton *>("pushButtonCancel"));

        QTRY_COMPARE_WITH_TIMEOUT(correction(fixture.device), HeldCorrection, 20000);
        QVERIFY(pollsAnswered(fixture.device, link == Tcp ? cSimDevice::Tcp : cSimDevice::Usb, 3));
        QCOMPARE(correction(fixture.device), HeldCorrection);
    }

    void sessionStartDuringCalibration_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("a silence of 8 s") << "silence";
        QTest::newRow("the TCP link drops and comes back") << "drop";
        QTest::newRow("the device's start-up line") << "start-up line";
        QTest::newRow("another unit on the cable") << "another unit";
        QTest::newRow("factory defaults, with their own correction") << "factory defaults";
    }

    // A new device session ends the calibration. The same unit, once it has reported its serial
    // number again, gets its correction back and the dialog says so; another unit is left as it
    // is, and the dialog says the first unit's correction may be 0 and must be checked.
    void sessionStartDuringCalibration()
    {
        QFETCH(QString, event);

        WindowFixture fixture;
        QVERIFY(prepare(fixture.device));
        fixture.device.setAnnounceOnBoot(true);
        cSimDevice other;
        other.setLevelsMoving(false);
        QVERIFY(prepare(other, QStringLiteral("K00999")));
        const QString otherLimiter = other.storedValue(LimiterItem);
        DialogCalibrate *dialog = nullptr;
        int zeroWrites = 0;
        const bool usb = event == QLatin1String("another unit");
        QVERIFY(calibrating(fixture, usb ? Usb : Tcp, &dialog, &zeroWrites));
        QCOMPARE(correction(fixture.device), QString("0"));

        cSimDevice &next = usb ? other : fixture.device;
        int systemAnswers = 0;
        countSent(next, "system=*&device=", systemAnswers);
        if (event == QLatin1String("silence")) {
            fixture.device.setSilent(true);
            QTRY_COMPARE_WITH_TIMEOUT(connectionLabel(fixture),
                                      QStringLiteral("KMV-7: no answer [TCP - Applicaton]"), 15000);
            QTest::qWait(2000);
            fixture.device.setSilent(false);
        } else if (event == QLatin1String("drop")) {
            fixture.server.dropClient();
        } else if (event == QLatin1String("start-up line")) {
            fixture.device.handleMessage(QStringLiteral("reboot"));
        } else if (event == QLatin1String("factory defaults")) {
            // As sent from the device's own menu: its answer reaches the window.
            fixture.device.receiveMessage(QStringLiteral("fact\n"), cSimDevice::Tcp);
        } else {
            fixture.unplugUsb();
            QTRY_COMPARE_WITH_TIMEOUT(fixture.window().connectionState(), StateDisconnected, 5000);
            HidapiDouble::attach(&other);
        }
        QVERIFY(WindowFixture::waitFor([&] { return systemAnswers > 0; }, 30000));

        if (usb) {
            QTRY_VERIFY_WITH_TIMEOUT(dialog->infoText().contains("may have been left at 0 dB"),
                                     10000);
            QVERIFY(pollsAnswered(other, cSimDevice::Usb, 4));
            QCOMPARE(other.storedValue(LimiterItem), otherLimiter);
            QCOMPARE(correction(fixture.device), QString("0"));
            return;
        }
        if (event == QLatin1String("factory defaults")) {
            QVERIFY(fixture.waitForReadOut(20000));
            QVERIFY(pollsAnswered(fixture.device, cSimDevice::Tcp, 4));
            QVERIFY(correction(fixture.device) != HeldCorrection);
            QVERIFY2(!dialog->infoText().contains(QLatin1String("given back")),
                     qPrintable(dialog->infoText()));
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(correction(fixture.device), HeldCorrection, 15000);
        QCOMPARE(dialog->infoText(),
                 QStringLiteral("Calibration cancelled: the KMV-7 was connected anew. Its "
                                "microphone correction of 3.5 dB was given back."));
        QVERIFY(dialog->isVisible());
    }
};

QTEST_MAIN(tst_E2eCalibration)
#include "tst_e2ecalibration.moc"
