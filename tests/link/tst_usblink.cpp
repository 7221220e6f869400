// The USB link against the simulated device behind the hidapi test double: framing into 65-byte
// reports, the queue, the reply wait, reassembly of lines, scans, unplugging and the bootloader,
// and the handling of the handle between the link and its reading thread.
//
// Most tests drive the link's tick by hand (polling off), so they count ticks exactly; the few
// that need the link's own timer say so.
#include "capplication.h"
#include "csimdevice.h"
#include "deviceprotocol.h"
#include "hidapidouble.h"
#include "logcapture.h"
#include "spytexts.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

using namespace HidapiDouble;

namespace {

const char *const DisconnectedLine = "cApplication::UsbDisableOnError-> application device "
                                     "disconnected!";

void tick(cApplication &link)
{
    QVERIFY(QMetaObject::invokeMethod(&link, "TimeOut", Qt::DirectConnection));
}

void queue(cApplication &link, const QString &message)
{
    QVERIFY(QMetaObject::invokeMethod(&link, "UsbStoreMsgInTxBuff", Qt::DirectConnection,
                                      Q_ARG(QString, message)));
}

// Ticks (letting the device and the reading thread run between ticks) until `done` holds.
template<typename Condition>
bool tickUntil(cApplication &link, Condition done, int maxTicks = -1)
{
    // Where a test counts ticks against the link's reply wait, they come at the link's own pace,
    // so that the device's answer, which takes real time, is not outrun by ticks that a loaded
    // machine crams together; otherwise the wait is bounded by time alone.
    const int pause = maxTicks < 0 ? 5 : cLinkChannel::TickIntervalMs;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; !done() && (maxTicks < 0 ? clock.elapsed() < 10000 : i < maxTicks); ++i) {
        QTest::qWait(pause);
        tick(link);
    }
    return done();
}

} // namespace

class tst_UsbLink : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<cSimDevice> mDevice;

    // A link that has opened the simulated device on its first tick.
    std::unique_ptr<cApplication> openLink(ushort productId = ApplicationProductId)
    {
        auto link = std::make_unique<cApplication>();
        link->setPID(productId);
        tick(*link);
        return link;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void init()
    {
        reset();
        mDevice = std::make_unique<cSimDevice>();
        mDevice->setLevelsMoving(false);
        attach(mDevice.get());
    }

    void cleanup()
    {
        reset();
        mDevice.reset();
    }

    void opensTheDeviceItScansFor()
    {
        LogCapture log;
        cApplication link;
        QCOMPARE(link.property("VID").toUInt(), uint(VendorId));
        QCOMPARE(link.property("PID").toUInt(), uint(ApplicationProductId));
        QSignalSpy connected(&link, &cApplication::IsConnected);
        tick(link);
        QCOMPARE(connected.count(), 1);
        QVERIFY(link.property("Connected").toBool());
        QCOMPARE(log.count("UsbRescan-> application device connected!"), 1);
        QCOMPARE(counts().setNonblocking, 1);
        QCOMPARE(counts().openEnumerations, 0);
    }

    void framing_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("reports");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("63") << 63 << 1;
        QTest::newRow("64") << 64 << 1;
        QTest::newRow("65") << 65 << 2;
        QTest::newRow("768") << DeviceProtocol::MaxMessageLength << 12;
    }
    void framing()
    {
        QFETCH(int, length);
        QFETCH(int, reports);
        auto link = openLink();
        QSignalSpy received(mDevice.get(), &cSimDevice::messageReceived);
        resetCounts();
        // Text that fills every report, the last one up to the message's end.
        QString message;
        for (int i = 0; i < length; ++i)
            message += QLatin1Char(char('a' + i % 26));
        queue(*link, message);
        tick(*link);
        QCOMPARE(counts().write, reports);
        QCOMPARE(counts().rejectedWrites, 0);
        // The device frames the message at the reports' zero padding, so it gets it whole.
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.first().last().toString(), message);
    }

    void emptyMessageHoldsTheQueue()
    {
        auto link = openLink();
        mDevice->setSilent(true);
        resetCounts();
        queue(*link, QString());
        queue(*link, QStringLiteral("ver\n"));
        tick(*link);
        tick(*link);
        QCOMPARE(counts().write, 0);
        // A line with fewer than three fields answers the empty message.
        mDevice->sendUnsolicited(QStringLiteral("HID now connected"));
        QVERIFY(tickUntil(*link, [] { return counts().write == 1; }));
    }

    void refusedMessagesAreLogged()
    {
        LogCapture log;
        cApplication idle;
        queue(idle, QStringLiteral("not connected"));
        QVERIFY(log.messages().isEmpty()); // every link gets every message: no noise

        auto link = openLink();
        log.clear();
        const QString tooLong(DeviceProtocol::MaxMessageLength + 1, QLatin1Char('x'));
        queue(*link, tooLong);
        QCOMPARE(log.count("cApplication::UsbStoreMsgInTxBuff -> message to long: \"" + tooLong
                           + '"'),
                 1);
        for (int i = 0; i < 100; ++i)
            queue(*link, QStringLiteral("limiter=*&settings=?\n"));
        QCOMPARE(log.messages().size(), 1);
        queue(*link, QStringLiteral("display=*&settings=?\n"));
        QCOMPARE(log.count(R"(cApplication::UsbStoreMsgInTxBuff -> transmit buffer full, message )"
                           R"(dropped: "display=*&settings=?\n")"),
                 1);
    }

    void pollLineDoesNotCrowdOutOtherMessages()
    {
        auto link = openLink();
        QSignalSpy received(mDevice.get(), &cSimDevice::messageReceived);
        const QString poll = QLatin1String(DeviceProtocol::PollLine);
        queue(*link, poll);
        tick(*link); // the first poll goes out and waits for its reply
        LogCapture log;
        for (int i = 0; i < 150; ++i)
            queue(*link, poll);
        // One is queued; each one after it is dropped, and logged like every dropped message.
        QCOMPARE(log.count("cApplication::UsbStoreMsgInTxBuff -> poll line already queued, message "
                           "dropped: \""
                           + poll.trimmed() + "\\n\""),
                 149);
        QCOMPARE(log.messages().size(), 149);
        const QString write = QStringLiteral("limiter=*&settings=?\n");
        queue(*link, write);
        QVERIFY(tickUntil(
                *link, [&] { return textsOf(received).contains(write.trimmed()); }, 60));
        QCOMPARE(textsOf(received).count(poll.trimmed()), 2);
    }

    void unansweredMessageTimesOutAfterTenTicks()
    {
        LogCapture log;
        auto link = openLink();
        mDevice->setSilent(true);
        resetCounts();
        queue(*link, QStringLiteral("ver\n"));
        queue(*link, QStringLiteral("limiter=*&settings=?\n"));
        tick(*link);
        QCOMPARE(counts().write, 1);
        for (int i = 0; i < 9; ++i)
            tick(*link);
        QVERIFY(log.matching("no reply").isEmpty());
        tick(*link); // the tenth tick after the send ends the wait and sends nothing
        QCOMPARE(log.count("cApplication::TimeOut-> no reply from last transmitted message!!!"), 1);
        QCOMPARE(counts().write, 1);
        tick(*link);
        QCOMPARE(counts().write, 2);
    }

    void replyEndsTheWait()
    {
        auto link = openLink();
        QSignalSpy lines(link.get(), &cApplication::MsgReceived);
        resetCounts();
        queue(*link, QStringLiteral("limiter=*&settings=?\n"));
        queue(*link, QStringLiteral("ver\n"));
        tick(*link);
        // A line of another group is handed on but does not end the wait.
        mDevice->sendUnsolicited(QStringLiteral("display=*&settings=1"));
        QVERIFY(tickUntil(
                *link, [&] { return lines.count() >= 2; }, 9));
        QVERIFY(textsOf(lines).first().startsWith("display=*&settings=1"));
        QVERIFY(textsOf(lines).at(1).startsWith("limiter=*&settings="));
        QCOMPARE(counts().write, 2); // "ver" went on the tick that handed the reply on
    }

    void linesAreReassembledAcrossReports()
    {
        auto link = openLink();
        QSignalSpy lines(link.get(), &cApplication::MsgReceived);
        // The two bytes of "é" fall into two reports.
        const QString split = QString(63, QLatin1Char('a')) + QString::fromUtf8("é and more");
        const QString longLine = QString(300, QLatin1Char('b'));
        mDevice->sendUnsolicited(split);
        mDevice->sendUnsolicited(longLine);
        QVERIFY(tickUntil(*link, [&] { return lines.count() >= 2; }));
        QCOMPARE(textsOf(lines), (QStringList {split, longLine}));
    }

    void receiveBufferOverflow()
    {
        // What the reading thread hands over, fed by hand: a line that never ends.
        LogCapture log;
        auto link = openLink();
        QSignalSpy lines(link.get(), &cApplication::MsgReceived);
        const auto receive = [&](const QByteArray &bytes) {
            QVERIFY(QMetaObject::invokeMethod(link.get(), "setMessageReceived",
                                              Qt::DirectConnection, Q_ARG(QByteArray, bytes)));
        };
        receive(QByteArray(cLinkChannel::ReceiveBufferLimit, 'x'));
        receive("y"); // at the limit the buffer still takes text
        QVERIFY(log.matching("receive buffer full").isEmpty());
        receive("tail\nlimiter=*&status=1\n");
        QCOMPARE(log.count("cApplication::setMessageReceived, receive buffer full"), 1);
        tick(*link);
        QCOMPARE(textsOf(lines), QStringList {"limiter=*&status=1"});
    }

    void completeLinesFromManyReportsAllHandedOn()
    {
        // More complete lines than the buffer's limit arrive, report by report, before one tick:
        // the limit is the unfinished line's, so every line is handed on.
        LogCapture log;
        auto link = openLink();
        QSignalSpy lines(link.get(), &cApplication::MsgReceived);
        QByteArray text;
        QStringList expected;
        for (int i = 0; text.size() <= 2 * cLinkChannel::ReceiveBufferLimit; ++i) {
            const QByteArray line = "events=*&status=" + QByteArray::number(i);
            text += line + '\n';
            expected << QString::fromLatin1(line);
        }
        text += "unfinished";
        for (int offset = 0; offset < text.size(); offset += InputReportSize) {
            QVERIFY(QMetaObject::invokeMethod(
                    link.get(), "setMessageReceived", Qt::DirectConnection,
                    Q_ARG(QByteArray, text.mid(offset, InputReportSize))));
        }
        tick(*link);
        QCOMPARE(textsOf(lines), expected);
        QVERIFY(log.matching("receive buffer full").isEmpty());
    }

    void twoLinesInOneReportInOneTick()
    {
        auto link = openLink();
        QSignalSpy lines(link.get(), &cApplication::MsgReceived);
        mDevice->setChunking(cSimDevice::ChunkPacked);
        mDevice->sendUnsolicited(QStringLiteral("one"));
        mDevice->sendUnsolicited(QStringLiteral("two"));
        queue(*link, QStringLiteral("ver\n"));
        tick(*link);
        QVERIFY(tickUntil(*link, [&] { return !lines.isEmpty(); }));
        QCOMPARE(textsOf(lines).mid(0, 2), (QStringList {"one", "two"}));
        QCOMPARE(lines.count(), 3); // and the answer, all from one report
    }

    void lineOpeningAModalBoxIsHandedOnOnce()
    {
        // The receiver of "box" runs an event loop, as a message box does, and the link ticks
        // again inside it.
        auto link = openLink();
        QStringList handedOn;
        connect(link.get(), &cApplication::MsgReceived, this, [&](const QString &line) {
            handedOn << line;
            if (line == QLatin1String("box") && handedOn.count(line) == 1) {
                QEventLoop modal;
                QTimer::singleShot(0, link.get(), [&] {
                    tick(*link);
                    modal.quit();
                });
                modal.exec();
            }
        });
        mDevice->setChunking(cSimDevice::ChunkPacked);
        mDevice->sendUnsolicited(QStringLiteral("box"));
        mDevice->sendUnsolicited(QStringLiteral("after"));
        queue(*link, QStringLiteral("ver\n"));
        tick(*link);
        QVERIFY(tickUntil(*link, [&] { return handedOn.size() >= 3; }));
        QTest::qWait(20);
        tick(*link);
        QCOMPARE(handedOn.size(), 3);
        QCOMPARE(handedOn.mid(0, 2), (QStringList {"box", "after"}));
        QVERIFY(handedOn.at(2).startsWith(QLatin1String("kmv7_main")));
    }

    void descriptorStringsLogged_data()
    {
        QTest::addColumn<int>("nullStrings");
        QTest::addColumn<QString>("serial"); // empty: the device's own
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("opens");
        QTest::newRow("all present")
                << int(NoNullStrings) << QString()
                << QStringList {" Serial number : K00123", " Manufacturer  : KMV",
                                " Product       : KMV-7"}
                << true;
        QTest::newRow("no manufacturer and product")
                << int(NullManufacturer | NullProduct) << QString()
                << QStringList {" Serial number : K00123",
                                " Manufacturer  : ", " Product       : "}
                << true;
        // Without a serial number the device cannot be opened by it.
        QTest::newRow("none") << int(AllNullStrings) << QString()
                              << QStringList {" Serial number : ", " Manufacturer  : ",
                                              " Product       : "}
                              << false;
        // The device's own text, written so that the message stays one line.
        QTest::newRow("control characters")
                << int(NoNullStrings) << QStringLiteral("KMV7\r\n\x1b[2J")
                << QStringList {" Serial number : KMV7\\x0d\\x0a\\x1b[2J"} << true;
    }
    void descriptorStringsLogged()
    {
        QFETCH(int, nullStrings);
        QFETCH(QString, serial);
        QFETCH(QStringList, expected);
        QFETCH(bool, opens);
        setNullStrings(nullStrings);
        if (!serial.isEmpty()) {
            const QJsonObject system {{QStringLiteral("serial_number"), serial}};
            QVERIFY(mDevice->setStoredValue(QStringLiteral("system=*&device"),
                                            cSimDevice::compactJson(system)));
            QCOMPARE(mDevice->serialNumber(), serial);
            attach(mDevice.get()); // the descriptor is read on plugging in
        }
        LogCapture log;
        cApplication link;
        tick(link);
        const QStringList messages = log.messages();
        QVERIFY(messages.contains("Device Found - type: 22f1 0ea9"));
        QVERIFY(messages.contains(" Path          : /dev/hidraw-kmv7-sim,"));
        for (const QString &line : qAsConst(expected))
            QVERIFY2(messages.contains(line), qPrintable(line));
        QCOMPARE(link.connected(), opens);
    }

    void givingUpTheDevice_data()
    {
        QTest::addColumn<bool>("unplugged"); // else the write fails
        QTest::newRow("unplugged") << true;
        QTest::newRow("write fails") << false;
    }
    void givingUpTheDevice()
    {
        QFETCH(bool, unplugged);
        LogCapture log;
        auto link = openLink();
        QSignalSpy disconnected(link.get(), &cApplication::IsDisConnected);
        if (unplugged) {
            unplug();
        } else {
            setFailWrite(true);
            queue(*link, QStringLiteral("ver\n"));
            tick(*link);
        }
        QTRY_COMPARE(disconnected.count(), 1);
        QTest::qWait(50);
        QCOMPARE(disconnected.count(), 1);
        QVERIFY(!link->connected());
        QCOMPARE(log.count(DisconnectedLine), 1);
        if (!unplugged) {
            const QStringList messages = log.messages();
            QVERIFY(messages.indexOf("cApplication::UsbWriteNextPacket -> Write Failed")
                    > messages.indexOf(DisconnectedLine));
        }
        // The given-up handle is closed once, after the reading thread has let go of it.
        QCOMPARE(counts().close, 1);
        QCOMPARE(counts().openHandles, 0);
        QCOMPARE(counts().useAfterClose, 0);
    }

    void rescansAndNoDeviceFound()
    {
        auto link = openLink();
        QSignalSpy noDevice(link.get(), &cApplication::NoDeviceFound);
        QSignalSpy connected(link.get(), &cApplication::IsConnected);
        unplug();
        QTRY_VERIFY(!link->connected());
        tick(*link);
        tick(*link);
        QCOMPARE(noDevice.count(), 0);
        tick(*link);
        QCOMPARE(noDevice.count(), 1);
        tick(*link);
        tick(*link);
        QCOMPARE(noDevice.count(), 1);
        plugIn();
        tick(*link);
        QCOMPARE(connected.count(), 1);
        // A scan that found the device starts the count again.
        unplug();
        QTRY_VERIFY(!link->connected());
        for (int i = 0; i < 3; ++i)
            tick(*link);
        QCOMPARE(noDevice.count(), 2);
    }

    void replugAsTheBootloader()
    {
        auto application = openLink(ApplicationProductId);
        cApplication bootloader;
        bootloader.setPID(BootloaderProductId);
        QSignalSpy appDisconnected(application.get(), &cApplication::IsDisConnected);
        QSignalSpy bootConnected(&bootloader, &cApplication::IsConnected);
        QSignalSpy bootLines(&bootloader, &cApplication::MsgReceived);
        tick(bootloader);
        QVERIFY(!bootloader.connected());

        queue(*application, QStringLiteral("rebootstay\n"));
        tick(*application);
        QTRY_COMPARE(appDisconnected.count(), 1);
        QTRY_VERIFY(isPlugged() && productId() == BootloaderProductId);
        tick(bootloader);
        QCOMPARE(bootConnected.count(), 1);
        tick(*application);
        QVERIFY(!application->connected());
        queue(bootloader, QStringLiteral("ver\n"));
        QVERIFY(tickUntil(bootloader, [&] {
            return textsOf(bootLines).filter(QStringLiteral("kmv7_boot")).size() == 1;
        }));
    }

    void failingOpenIsLoggedOnceAndBacksOff()
    {
        // Uses the link's own timer for the back-off.
        setFailOpen(true, QStringLiteral("Permission denied"));
        LogCapture log;
        cApplication link;
        link.setPollUsbEnabled(true);
        QTest::qWait(1300); // scans at 100 ms and, backed off, at 1100 ms
        QVERIFY2(counts().open >= 1 && counts().open <= 3,
                 qPrintable(QString::number(counts().open)));
        QCOMPARE(log.matching("cApplication::UsbRescan -> hid_open failed: Permission denied")
                         .size(),
                 1);
        QCOMPARE(log.matching("Device Found").size(), 1);
        setFailOpen(false);
        QTRY_VERIFY_WITH_TIMEOUT(link.connected(), 3000);
    }

    // A device that is not there and one this user may not open read differently in the log;
    // the second names the udev rule that gives access.
    void missingAndForbiddenDeviceReadDifferently()
    {
        const QString missing =
                QStringLiteral("cApplication::UsbRescan -> no device 22f1:0ea9 found");
        const QString forbidden = QStringLiteral(
                "cApplication::UsbRescan -> permission denied: this user may not open "
                "/dev/hidraw-kmv7-sim; install the udev rule 70-kmv7.rules (see the README) and "
                "plug the device in again");
        {
            detach();
            LogCapture log;
            cApplication link;
            for (int i = 0; i < 5; ++i)
                tick(link);
            QCOMPARE(log.count(missing), 1);
            QCOMPARE(log.matching(QStringLiteral("permission denied")).size(), 0);
        }
        attach(mDevice.get());
        setFailOpen(true);
        LogCapture log;
        cApplication link;
        for (int i = 0; i < 3; ++i)
            tick(link);
        QCOMPARE(log.count(QStringLiteral("cApplication::UsbRescan -> hid_open failed: Failed to "
                                          "open a device with path '/dev/hidraw-kmv7-sim': "
                                          "Permission denied")),
                 1);
        QCOMPARE(log.count(forbidden), 1);
        QCOMPARE(log.matching(QStringLiteral("no device")).size(), 0);
        setFailOpen(false);
    }

    void readingThreadWaitsInsteadOfSpinning()
    {
        auto link = openLink();
        resetCounts();
        QTest::qWait(300);
        const CallCounts idle = counts();
        QCOMPARE(idle.read, 0);
        QCOMPARE(idle.emptyReads, 0);
        QVERIFY2(idle.readTimeout >= 1
                         && idle.readTimeout <= 300 / cUsbReadThread::ReadTimeoutMs + 15,
                 qPrintable(QString::number(idle.readTimeout)));
        // The thread looks at its stop flag every round, so the link goes (a read that blocked
        // would hold it for ever, a round takes milliseconds).
        QElapsedTimer clock;
        clock.start();
        link.reset();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    }

    void callsOnTheHandleAreSerialised()
    {
        auto link = openLink();
        QSignalSpy lines(link.get(), &cApplication::MsgReceived);
        for (int i = 0; i < 8; ++i)
            queue(*link, QStringLiteral("limiter=*&settings=?\n"));
        QVERIFY(tickUntil(*link, [&] { return lines.count() >= 8; }));
        QVERIFY(counts().write >= 8);
        QCOMPARE(counts().overlappingCalls, 0);
    }

    void staleFailureReportIsIgnored()
    {
        auto link = openLink();
        QSignalSpy disconnected(link.get(), &cApplication::IsDisConnected);
        QSignalSpy connected(link.get(), &cApplication::IsConnected);
        queue(*link, QStringLiteral("ver\n"));
        // The reading thread's report of the failed read is posted but not yet delivered...
        unplug();
        QThread::msleep(100);
        plugIn();
        tick(*link); // ...when the write fails and gives the handle up,
        tick(*link); // and a new handle is opened.
        QCOMPARE(disconnected.count(), 1);
        QCOMPARE(connected.count(), 1);
        QTest::qWait(100);
        QCOMPARE(disconnected.count(), 1);
        QVERIFY(link->connected());
        QCOMPARE(counts().openHandles, 1);
    }

    void secondFailureReportDoesNothing()
    {
        auto link = openLink();
        QSignalSpy disconnected(link.get(), &cApplication::IsDisConnected);
        LogCapture log;
        queue(*link, QStringLiteral("ver\n"));
        unplug();
        QThread::msleep(100);
        tick(*link); // the failed write gives the handle up first
        QCOMPARE(disconnected.count(), 1);
        QTest::qWait(100);
        QCOMPARE(disconnected.count(), 1);
        QCOMPARE(log.count(DisconnectedLine), 1);
        QCOMPARE(counts().close, 1);
    }

    void hidExitOnceAfterBothLinks()
    {
        auto application = openLink(ApplicationProductId);
        auto bootloader = std::make_unique<cApplication>();
        bootloader->setPID(BootloaderProductId);
        tick(*bootloader);
        QCOMPARE(counts().init, 1);
        application.reset();
        QCOMPARE(counts().exit, 0);
        QCOMPARE(counts().close, 1);
        bootloader.reset();
        QCOMPARE(counts().exit, 1);
        QCOMPARE(counts().callsAfterExit, 0);
    }

    void oneSecondCounterIsShared()
    {
        // Two links on the same device: both tick on one pair of counters.
        auto first = openLink();
        auto second = openLink();
        QVERIFY(first->connected() && second->connected());
        QSignalSpy firstSeconds(first.get(), &cApplication::TimeOutInterval_1s);
        QSignalSpy secondSeconds(second.get(), &cApplication::TimeOutInterval_1s);
        for (int i = 0; i < 10 && firstSeconds.isEmpty(); ++i)
            tick(*first);
        QCOMPARE(firstSeconds.count(), 1); // the counter is at 0 now
        firstSeconds.clear();
        for (int i = 0; i < 9; ++i)
            tick(i % 2 ? *first : *second);
        QCOMPARE(firstSeconds.count() + secondSeconds.count(), 0);
        tick(*first);
        QCOMPARE(firstSeconds.count() + secondSeconds.count(), 1);
    }

    void pacingWithTheLinksTimer()
    {
        // Uses the link's own timer: one message per 100 ms tick after the reply to the one
        // before. (The count of ticks to the one-second signal is checked by hand above.)
        cApplication link;
        QElapsedTimer clock;
        clock.start();
        QList<qint64> sent;
        connect(mDevice.get(), &cSimDevice::messageReceived, this,
                [&] { sent << clock.elapsed(); });
        connect(&link, &cApplication::IsConnected, this, [&] {
            for (int i = 0; i < 4; ++i)
                queue(link, QStringLiteral("limiter=*&settings=?\n"));
        });
        link.setPollUsbEnabled(true);
        QTRY_VERIFY_WITH_TIMEOUT(sent.size() == 4, 3000);
        // A late tick may be followed closely by the next one, so single gaps can be short on a
        // loaded machine; three ticks still take at least two intervals. No gap comes near the
        // 800 ms reply time-out, so every reply ended its wait.
        QString gaps;
        for (int i = 1; i < sent.size(); ++i) {
            const qint64 gap = sent.at(i) - sent.at(i - 1);
            gaps += QString::number(gap) + ' ';
            QVERIFY2(gap <= 700, qPrintable(gaps));
        }
        QVERIFY2(sent.last() - sent.first() >= 200, qPrintable(gaps));
    }
};

QTEST_GUILESS_MAIN(tst_UsbLink)
#include "tst_usblink.moc"
