// The simulated device through the hidapi test double's C functions: the scripted host exchange
// in 65-byte reports, the reboot into the bootloader with its new product id, and the knobs and
// counters that link tests rely on.
#include "csimdevice.h"
#include "hidapidouble.h"
#include "hostscript.h"

#include <hidapi.h>

#include <QtTest>

#include <atomic>
#include <thread>

using namespace HidapiDouble;

namespace {

class HidHost : public HostLink
{
public:
    explicit HidHost(hid_device *device)
        : dev(device)
    { }
    bool send(const QByteArray &message) override
    {
        for (int offset = 0; offset < message.size(); offset += InputReportSize) {
            unsigned char report[OutputReportSize] = {};
            const QByteArray piece = message.mid(offset, InputReportSize);
            memcpy(report + 1, piece.constData(), size_t(piece.size()));
            if (hid_write(dev, report, sizeof report) != OutputReportSize)
                return false;
        }
        return true;
    }
    bool receive(QByteArray *received) override
    {
        unsigned char report[OutputReportSize];
        for (;;) {
            const int n = hid_read(dev, report, sizeof report);
            if (n < 0)
                return false;
            if (n == 0)
                return true;
            if (n != InputReportSize)
                return false; // input reports come whole, without a report id
            received->append(
                    QByteArray(reinterpret_cast<const char *>(report), n).split('\0').first());
        }
    }

    hid_device *dev;
};

// Reads until a report arrives (the device answers in its own event-loop turns) or 3 s pass.
int readAnswer(hid_device *dev, unsigned char *report)
{
    QElapsedTimer clock;
    clock.start();
    int n = 0;
    while (n == 0 && clock.elapsed() < 3000) {
        QTest::qWait(2);
        n = hid_read_timeout(dev, report, OutputReportSize, 10);
    }
    return n;
}

bool present(unsigned short productId)
{
    hid_device_info *list = hid_enumerate(VendorId, productId);
    hid_free_enumeration(list);
    return list != nullptr;
}

} // namespace

class tst_SimHid : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void scriptedExchange();
    void faultKnobs();
    void threadsAndCounters();
};

void tst_SimHid::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void tst_SimHid::init()
{
    HidapiDouble::reset();
}

void tst_SimHid::scriptedExchange()
{
    cSimDevice device;
    device.setRebootDelay(50);
    attach(&device);
    QCOMPARE(hid_init(), 0);

    hid_device_info *list = hid_enumerate(VendorId, ApplicationProductId);
    QVERIFY(list);
    QVERIFY(!list->next);
    QCOMPARE(list->product_id, ApplicationProductId);
    QCOMPARE(QString::fromWCharArray(list->serial_number), QStringLiteral("K00123"));
    hid_device *dev = hid_open(VendorId, ApplicationProductId, list->serial_number);
    hid_free_enumeration(list);
    QVERIFY(dev);
    QCOMPARE(hid_set_nonblocking(dev, 1), 0);

    HidHost host(dev);
    QString mismatch = host.run(HostScript::applicationExchange());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));

    // Only whole 65-byte reports with report id 0 are taken.
    unsigned char report[OutputReportSize] = {};
    QCOMPARE(hid_write(dev, report, InputReportSize), -1);
    report[0] = 1;
    QCOMPARE(hid_write(dev, report, OutputReportSize), -1);
    QCOMPARE(counts().rejectedWrites, 2);

    // A reboot unplugs the device; it comes back as the bootloader.
    QVERIFY(host.send("rebootstay\n"));
    QCOMPARE(host.nextLine(), QStringLiteral("Rebooting into the bootloader..."));
    QByteArray rest;
    QTRY_VERIFY(!host.receive(&rest));
    hid_close(dev);
    QTRY_VERIFY(present(BootloaderProductId));
    QVERIFY(!present(ApplicationProductId));
    dev = hid_open(VendorId, BootloaderProductId, nullptr);
    QVERIFY(dev);
    QCOMPARE(hid_set_nonblocking(dev, 1), 0);
    host.dev = dev;

    mismatch = host.run(HostScript::firmwareExchange());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(device.flash(HostScript::GoodPageAddress, 128), HostScript::goodPageData());
    QCOMPARE(device.flash(HostScript::BadPageAddress, 128), QByteArray(128, char(0xFF)));

    hid_close(dev);
    QCOMPARE(hid_exit(), 0);
    const CallCounts calls = counts();
    QCOMPARE(calls.openHandles, 0);
    QCOMPARE(calls.openEnumerations, 0);
    QCOMPARE(calls.useAfterClose, 0);
    QCOMPARE(calls.callsAfterExit, 0);
    QCOMPARE(calls.overlappingCalls, 0);
}

void tst_SimHid::faultKnobs()
{
    cSimDevice device;
    attach(&device);

    setFailOpen(true);
    QVERIFY(present(ApplicationProductId));
    QVERIFY(!hid_open(VendorId, ApplicationProductId, nullptr));
    QVERIFY(QString::fromWCharArray(hid_error(nullptr))
                    .endsWith(QLatin1String("Permission denied")));
    setFailOpen(false);

    setNullStrings(AllNullStrings);
    hid_device_info *list = hid_enumerate(VendorId, 0);
    QVERIFY(list);
    QVERIFY(!list->serial_number && !list->manufacturer_string && !list->product_string);
    hid_free_enumeration(list);
    setNullStrings(NoNullStrings);

    hid_device *dev = hid_open(VendorId, ApplicationProductId, nullptr);
    QVERIFY(dev);
    hid_set_nonblocking(dev, 1);
    unsigned char report[OutputReportSize] = {0, 'v', 'e', 'r', '\n'};
    unsigned char input[OutputReportSize];
    setFailWrite(true);
    QCOMPARE(hid_write(dev, report, sizeof report), -1);
    setFailWrite(false);
    setFailRead(true);
    QCOMPARE(hid_read(dev, input, sizeof input), -1);
    setFailRead(false);
    QCOMPARE(hid_read(dev, input, sizeof input), 0);

    // A reader blocked in hid_read_timeout wakes with the answer; an unplug fails the handle.
    QCOMPARE(hid_write(dev, report, sizeof report), OutputReportSize);
    QCOMPARE(readAnswer(dev, input), InputReportSize);
    QVERIFY(QByteArray(reinterpret_cast<const char *>(input), 9) == "kmv7_main");
    unplug();
    QCOMPARE(hid_read_timeout(dev, input, sizeof input, 20), -1);
    QVERIFY(!present(ApplicationProductId));
    plugIn();
    QCOMPARE(hid_write(dev, report, sizeof report), -1); // the old handle stays dead
    hid_close(dev);

    // The device can ask to be unplugged at a chosen message.
    dev = hid_open(VendorId, ApplicationProductId, nullptr);
    device.disconnectOn(QStringLiteral("ver"));
    QCOMPARE(hid_write(dev, report, sizeof report), OutputReportSize);
    QTRY_VERIFY(!isPlugged());
    hid_close(dev);
}

void tst_SimHid::threadsAndCounters()
{
    cSimDevice device;
    attach(&device);
    hid_device *dev = hid_open(VendorId, ApplicationProductId, nullptr);
    QVERIFY(dev);
    unsigned char report[OutputReportSize] = {0, 'v', 'e', 'r', '\n'};
    unsigned char input[OutputReportSize];

    // A blocked write holds its caller until the knob is cleared.
    hid_set_nonblocking(dev, 1);
    setBlockWrites(true);
    std::atomic<int> written {1};
    std::thread writer([&] { written = hid_write(dev, report, sizeof report); });
    QTest::qWait(50);
    const int whileBlocked = written;
    setBlockWrites(false);
    writer.join();
    QCOMPARE(whileBlocked, 1);
    QCOMPARE(written.load(), OutputReportSize);
    QCOMPARE(readAnswer(dev, input), InputReportSize);

    // A write while another thread waits in a read on the same handle is an overlapping call.
    // The reader waits for the write's answer without a time limit, so it is still inside its
    // read when the write starts, however late this thread gets there. Its read has begun once
    // the double has counted it: the count and the wait happen under one lock.
    const int readsBefore = counts().readTimeout;
    std::atomic<int> readResult {0};
    std::atomic<bool> readDone {false};
    std::thread reader([&] {
        readResult = hid_read_timeout(dev, input, sizeof input, -1);
        readDone = true;
    });
    const bool reading = QTest::qWaitFor([&] { return counts().readTimeout > readsBefore; }, 10000);
    const int duringRead = hid_write(dev, report, sizeof report);
    // The device answers through this thread's event loop; a read still waiting after that is
    // ended by unplugging the device.
    const bool answered = QTest::qWaitFor([&] { return readDone.load(); }, 10000);
    if (!answered)
        unplug();
    reader.join();
    QVERIFY(reading);
    QVERIFY(answered);
    QCOMPARE(readResult.load(), InputReportSize);
    QCOMPARE(duringRead, OutputReportSize);
    QCOMPARE(counts().overlappingCalls, 1);

    // Non-blocking empty reads are counted, so a spinning reader shows.
    hid_set_nonblocking(dev, 1);
    QTest::qWait(50); // the answer of the last write arrives
    resetCounts();
    while (hid_read(dev, input, sizeof input) > 0) { }
    QCOMPARE(counts().emptyReads, 1);

    hid_close(dev);
    QCOMPARE(hid_read(dev, input, sizeof input), -1);
    QCOMPARE(hid_exit(), 0);
    QVERIFY(!hid_enumerate(VendorId, BootloaderProductId));
    const CallCounts calls = counts();
    QCOMPARE(calls.useAfterClose, 1);
    QCOMPARE(calls.callsAfterExit, 1);
    QCOMPARE(calls.openHandles, 0);
}

QTEST_GUILESS_MAIN(tst_SimHid)
#include "tst_simhid.moc"
