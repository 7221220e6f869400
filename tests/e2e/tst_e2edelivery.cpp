// The device's answers delivered badly, over TCP and over USB: late (within and past the links'
// reply wait), lines split into small pieces or single bytes, answers packed into one chunk,
// "\r\n" line ends.
// Each case ends with the pages showing what the device holds, the user's edit on the device,
// and nothing else written. And a reboot that keeps the device silent for seconds.
#include "pageactions.h"
#include "pagestate.h"
#include "sessionchecks.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QSignalSpy>
#include <QtTest>

using namespace SessionChecks;

namespace {

enum Delivery { LateWithinWait, LatePastWait, SplitIntoPieces, SplitIntoBytes, PackedChunks, CrLf };

} // namespace

class tst_E2eDelivery : public QObject
{
    Q_OBJECT

private:
    // What the pages show of the device in its page state, read out without a fault.
    QMap<QString, QString> mReference;

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        mReference = referencePages();
        QVERIFY(!mReference.isEmpty());
    }

    void badDelivery_data()
    {
        QTest::addColumn<int>("link");
        QTest::addColumn<int>("delivery");

        // Past the links' 800 ms reply wait the next message goes out before the answer comes.
        QTest::newRow("TCP, late reply past the wait") << int(Tcp) << int(LatePastWait);
        // Over TCP a byte per turn of the event loop is slower than the poll under the address
        // sanitizer, whose allocator hands the sockets fresh pages for every chunk: the answers
        // would pile up in the simulated device. The link's own tests take lines byte by byte.
        QTest::newRow("TCP, split lines") << int(Tcp) << int(SplitIntoPieces);
        QTest::newRow("TCP, packed chunks") << int(Tcp) << int(PackedChunks);
        QTest::newRow("TCP, \\r\\n") << int(Tcp) << int(CrLf);
        QTest::newRow("USB, late reply within the wait") << int(Usb) << int(LateWithinWait);
        QTest::newRow("USB, split lines") << int(Usb) << int(SplitIntoBytes);
        QTest::newRow("USB, packed chunks") << int(Usb) << int(PackedChunks);
        QTest::newRow("USB, \\r\\n") << int(Usb) << int(CrLf);
    }

    // Read out and edited through a link that delivers the answers badly: the pages show the
    // device, the edit is written once, and nothing else.
    void badDelivery()
    {
        QFETCH(int, link);
        QFETCH(int, delivery);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        switch (delivery) {
        case LateWithinWait:
            fixture.device.setReplyDelay(500);
            break;
        case LatePastWait:
            fixture.device.setReplyDelay(1200);
            break;
        case SplitIntoPieces:
            fixture.device.setChunking(cSimDevice::ChunkPieces);
            break;
        case SplitIntoBytes:
            fixture.device.setChunking(cSimDevice::ChunkPerByte);
            break;
        case PackedChunks:
            fixture.device.setChunking(cSimDevice::ChunkPacked);
            break;
        case CrLf:
            fixture.device.setLineEnding("\r\n");
            break;
        }
        QVERIFY(connectOver(fixture, Link(link), 30000));
        QVERIFY(pollShown(fixture));
        QCOMPARE(fixture.window().connectionState(),
                 link == Tcp ? StateTcpApplication : StateUsbApplication);
        QCOMPARE(connectionLabel(fixture),
                 link == Tcp ? QStringLiteral("KMV-7: connected [TCP - Applicaton]")
                             : QStringLiteral("KMV-7: connected [USB - Application]"));
        VERIFY_SAME(mReference, pagesShown(fixture.window()));

        // Waited for without the sleeps of QTRY: a line split into bytes comes a byte per turn
        // of the event loop.
        QVERIFY(PageActions::typeAndCommit(fixture.widget<QWidget>("spinBoxLimiterMaxA"), "101"));
        QVERIFY(WindowFixture::waitFor(
                [&] { return storedAt(fixture.device, LimiterItem, "allowed_levels/a") == "101"; },
                10000));
        QVERIFY(pollShown(fixture));
        QMap<QString, QString> expected = mReference;
        expected.insert("spinBoxLimiterMaxA", "101");
        VERIFY_SAME(expected, pagesShown(fixture.window()));
        const QStringList commands = commandsSince(fixture, 0);
        QCOMPARE(commands.mid(0, 13), QStringList("ver") + readOut());
        QCOMPARE(settingsWrites(commands), QStringList(LimiterItem));
        QCOMPARE(commands.size(), 14);
        QCOMPARE(fixture.prompts.size(), 0);
    }

    void longReboot_data()
    {
        QTest::addColumn<int>("link");
        QTest::newRow("TCP") << int(Tcp);
        QTest::newRow("USB") << int(Usb);
    }

    // The user reboots the device, which stays silent (over USB: away) for seconds: afterwards
    // the window reads it out again, once, shows it, and writes nothing. Over USB the window
    // hears twice that the application runs: the device's start-up line, and its answer to the
    // "ver" of the new connection.
    void longReboot()
    {
        QFETCH(int, link);

        WindowFixture fixture;
        QVERIFY(PageState::apply(fixture.device));
        fixture.device.setRebootDelay(4000);
        QVERIFY(connectOver(fixture, Link(link)));
        QSignalSpy rebooted(&fixture.device, &cSimDevice::rebootFinished);
        const int start = fixture.deviceMessages().size();
        fixture.expectReadOut();
        fixture.widget<QAbstractButton>("pusbhButtonReboot")->click();
        if (link == Usb) {
            QTRY_COMPARE_WITH_TIMEOUT(fixture.window().connectionState(), StateDisconnected, 5000);
            QCOMPARE(connectionLabel(fixture), QStringLiteral("KMV-7 disconnected"));
        }
        QVERIFY(rebooted.wait(10000));
        QVERIFY(fixture.waitForReadOut());
        QVERIFY(pollShown(fixture));
        QCOMPARE(fixture.window().connectionState(),
                 link == Tcp ? StateTcpApplication : StateUsbApplication);
        VERIFY_SAME(mReference, pagesShown(fixture.window()));
        // "reboot", the question which firmware runs, then whole read-outs and nothing else.
        const auto readOuts = [&] {
            QStringList commands = commandsSince(fixture, start);
            if (commands.value(0) != QLatin1String("reboot"))
                return -1;
            commands.removeFirst();
            commands.removeAll(QStringLiteral("ver"));
            int count = 0;
            while (commands.mid(count * readOut().size(), readOut().size()) == readOut())
                ++count;
            return count * readOut().size() == commands.size() ? count : -1;
        };
        QVERIFY2(WindowFixture::waitFor([&] { return readOuts() >= 1; }, 10000),
                 qPrintable(commandsSince(fixture, start).join(QStringLiteral(", "))));
        // Once the device has answered another poll, a second read-out would be on its way.
        QVERIFY(pollShown(fixture));
        QVERIFY2(readOuts() == 1, qPrintable(commandsSince(fixture, start).join(", ")));
        QCOMPARE(fixture.prompts.size(), 0);
    }
};

QTEST_MAIN(tst_E2eDelivery)
#include "tst_e2edelivery.moc"
