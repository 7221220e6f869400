// A firmware update through the window's buttons while the device misbehaves: a page
// acknowledgement missing, start answers without "ok", the device gone in the middle of the
// pages, a reboot that takes long (within and beyond the window's wait) and answers later than
// the links wait. A failed update ends in the error box, an empty progress bar, a flash that does
// not hold the image and the controls of the firmware the device runs, and the user's second try
// succeeds; an update that only took long ends as a success, without an error.
#include "cfwupdater.h"
#include "hexfixture.h"
#include "hidapidouble.h"
#include "pagestate.h"
#include "sessionchecks.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace SessionChecks;

namespace {

enum Fault { MissingAck, AckWithoutOk, DeviceGone, LongReboot, LateAnswers };

constexpr int Pages = 3;
constexpr int PageAckTimeoutMs = 2000;
constexpr int RebootTimeoutMs = 6000;
// A reboot, its new connection and the read-out after it.
constexpr int ReadOutAfterUpdateMs = 30000;
static_assert(cFwUpdater::DefaultRebootTimeout > ReadOutAfterUpdateMs,
              "a failure told only after the reboot wait must miss the wait for it");

} // namespace

class tst_E2eUpdateFaults : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir mDir;
    QMap<QString, QString> mReference;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        QVERIFY(mDir.isValid());
        mReference = referencePages();
        QVERIFY(!mReference.isEmpty());
    }

    void faultyUpdate_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<bool>("application"); // the image: application or bootloader
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("rebootDelayMs"); // how long the device's reboots take
        QTest::addColumn<bool>("fails");
        // The firmware the device runs once the failure has been told.
        QTest::addColumn<bool>("inBootloader");
        // Why the update failed, as the user is told.
        QTest::addColumn<QString>("reason");

        // The rows of each link run in a program of their own, side by side with the other.
        const auto row = [](const char *name, Link link, bool application, Fault fault,
                            int rebootDelayMs, bool fails, bool inBootloader, const char *reason) {
            if (link == Link(KMV7_E2E_LINK))
                QTest::newRow(name) << int(link) << application << int(fault) << rebootDelayMs
                                    << fails << inBootloader << QString::fromLatin1(reason);
        };
        const char *const lostPage = "The KMV-7 did not acknowledge page 2 of 3.";
        const char *const refused = "The KMV-7 refused to start the update.";
        row("missing page acknowledgement, TCP", Tcp, true, MissingAck, 200, true, true, lostPage);
        // The device refuses the start: the firmware stays as it was.
        row("start answer without ok, TCP", Tcp, true, AckWithoutOk, 200, true, false, refused);
        row("device gone during the pages, TCP", Tcp, true, DeviceGone, 200, true, true, lostPage);
        row("long reboot within the wait, TCP", Tcp, true, LongReboot, RebootTimeoutMs / 2, false,
            false, "");
        row("answers later than the links wait, TCP", Tcp, false, LateAnswers, 200, false, false,
            "");
        row("missing page acknowledgement, USB", Usb, false, MissingAck, 200, true, false,
            lostPage);
        row("start answer without ok, USB", Usb, false, AckWithoutOk, 200, true, false, refused);
        row("device unplugged during the pages, USB", Usb, true, DeviceGone, 200, true, true,
            lostPage);
        row("reboot longer than the wait, USB", Usb, true, LongReboot, RebootTimeoutMs + 2000, true,
            true, "The KMV-7 did not answer the start of the update.");
    }

    void faultyUpdate()
    {
        QFETCH(int, link);
        QFETCH(bool, application);
        QFETCH(int, fault);
        QFETCH(int, rebootDelayMs);
        QFETCH(bool, fails);
        QFETCH(bool, inBootloader);
        QFETCH(QString, reason);

        const QByteArray image = HexFixture::pattern(Pages * cSimDevice::PageSize, 7);
        const QString file = writeImage(mDir.path(), "image.hex", application, image);
        const quint32 base =
                application ? cSimDevice::ApplicationStart : cSimDevice::BootloaderStart;
        const QString pagePrefix = application ? "prg 0801" : "prg 0800";

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        fixture.adjustSetup = [fault](MainWindowSetup &setup) {
            setup.updatePageAckTimeoutMs = PageAckTimeoutMs;
            // A refused start is told at once: the program's own wait for a reboot would outlast
            // the wait for the error box below.
            setup.updateRebootTimeoutMs =
                    fault == AckWithoutOk ? cFwUpdater::DefaultRebootTimeout : RebootTimeoutMs;
        };
        QVERIFY(connectOver(fixture, Link(link)));
        auto *progress = fixture.widget<QProgressBar>("progressBarFirmwareUpdate");
        QList<int> progressSeen;
        connect(progress, &QProgressBar::valueChanged, this,
                [&progressSeen](int value) { progressSeen << value; });

        fixture.device.setRebootDelay(rebootDelayMs);
        switch (fault) {
        case MissingAck:
            fixture.device.dropReplyTo(pagePrefix, 2);
            break;
        case AckWithoutOk:
            fixture.device.setUpdateAckWithoutOk(true);
            break;
        case DeviceGone:
            fixture.device.disconnectOn(pagePrefix, 2);
            break;
        case LateAnswers:
            fixture.device.setReplyDelay(1000);
            break;
        }

        int pagesReceived = 0;
        connect(&fixture.device, &cSimDevice::messageReceived, this,
                [&](cSimDevice::Channel, const QString &message) {
                    if (message.startsWith(pagePrefix))
                        ++pagesReceived;
                    // Late answers for the update only, not for the read-out after it.
                    if (message.startsWith(QLatin1String("prg ")) && message.endsWith("_END"))
                        fixture.device.setReplyDelay(0);
                });
        fixture.expectReadOut();
        fixture.fileAnswers.enqueue(file);
        fixture.widget<QAbstractButton>("pushButtonLoadHexFile")->click();
        fixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
        if (fault == DeviceGone && link == Usb) {
            // Unplugged by the second page (not by the reboot before the pages), and plugged
            // back once the window has seen it go.
            QTRY_VERIFY_WITH_TIMEOUT(pagesReceived == 2 && !HidapiDouble::isPlugged()
                                             && fixture.window().connectionState()
                                                     == StateDisconnected,
                                     10000);
            HidapiDouble::plugIn();
        }

        // A success is told once the device is back in its application.
        const auto toldDone = [&fixture] {
            return QTest::qWaitFor([&fixture] { return !fixture.prompts.isEmpty(); }, 15000)
                    && fixture.prompts.size() == 1
                    && fixture.prompts.first().kind == PromptRequest::Information
                    && fixture.prompts.first().title == QLatin1String("Firmware updated");
        };
        if (!fails) {
            QVERIFY(fixture.waitForReadOut(ReadOutAfterUpdateMs));
            QVERIFY(toldDone());
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(fixture.prompts.size(), 1, ReadOutAfterUpdateMs);
            const PromptRequest &error = fixture.prompts.first();
            QCOMPARE(error.kind, PromptRequest::Critical);
            QCOMPARE(error.title, QStringLiteral("Error"));
            QCOMPARE(error.text,
                     application ? QStringLiteral("ERROR - Application update failed!")
                                 : QStringLiteral("ERROR - Bootloader update failed!"));
            // Why, and what the device runs now that the failure is told.
            const QString runs = inBootloader ? QStringLiteral("The KMV-7 runs its bootloader.")
                                              : QStringLiteral("The KMV-7 runs its application, "
                                                               "version 2.4.1.");
            QVERIFY2(error.informativeText.startsWith(reason + QStringLiteral("\n\n") + runs),
                     qPrintable(error.informativeText));
            // Nothing claims the image: the bar is empty and the flash does not hold it.
            QCOMPARE(progress->value(), 0);
            QVERIFY(fixture.device.flash(base, image.size()) != image);
            if (inBootloader) {
                QTRY_COMPARE_WITH_TIMEOUT(fixture.window().connectionState(),
                                          link == Tcp ? StateTcpBootloader : StateUsbBootloader,
                                          ReadOutAfterUpdateMs);
            } else {
                QVERIFY(fixture.waitForReadOut(ReadOutAfterUpdateMs));
                VERIFY_SAME(mReference, pagesShown(fixture.window()));
            }
            QCOMPARE(fixture.controlsMismatches(fixture.window().connectionState(), false),
                     QStringList());
            QCOMPARE(fixture.widget<QLineEdit>("lineEditHexFileName")->text(), file);

            // The device behaves again, and the user tries once more.
            fixture.device.clearTriggers();
            fixture.device.setUpdateAckWithoutOk(false);
            fixture.device.setRebootDelay(cSimDevice::DefaultRebootDelayMs);
            fixture.prompts.clear();
            progressSeen.clear();
            fixture.expectReadOut();
            fixture.widget<QAbstractButton>("pushButtonUpdateFirmware")->click();
            QVERIFY(fixture.waitForReadOut(ReadOutAfterUpdateMs));
            QVERIFY(toldDone());
        }

        QVERIFY(fixture.device.flash(base, image.size()) == image);
        QVERIFY(fixture.device.applicationValid());
        QCOMPARE(fixture.device.mode(), cSimDevice::ApplicationMode);
        QCOMPARE(fixture.window().connectionState(),
                 link == Tcp ? StateTcpApplication : StateUsbApplication);
        QVERIFY(progressSeen.contains(100));
        QCOMPARE(progress->value(), 0);
        QCOMPARE(badPageCrcs(fixture.deviceMessages()), QStringList());
        QCOMPARE(settingsWrites(fixture.deviceMessages()), QStringList());
        QCOMPARE(fixture.controlsMismatches(fixture.window().connectionState(), false),
                 QStringList());
        VERIFY_SAME(mReference, pagesShown(fixture.window()));
    }
};

QTEST_MAIN(tst_E2eUpdateFaults)
#include "tst_e2eupdatefaults.moc"
