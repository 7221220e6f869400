// The firmware updater: image classification, the page messages, and the exchange with a device
// whose answers travel through the real settings model, wired as the main window wires them.
#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "csimdevice.h"
#include "fwupdatefixture.h"
#include "hexfixture.h"
#include "logcapture.h"

#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <climits>

using namespace FwUpdateFixture;
using namespace HexFixture;

namespace {

using Kind = cFwUpdater::EHex_Types;

// A device that answers the update messages by a script. It checks each page independently of
// the updater (length, hexadecimal body, CRC with zlib) and keeps the bytes it was sent.
class ScriptedDevice
{
public:
    // Each value silences one phase: Never answers everything, AtStart drops the replies to both
    // start messages, AfterPages drops page replies once pagesBeforeSilence pages are stored, and
    // AtEnd drops the replies to both end messages.
    enum Silence { Never, AtStart, AfterPages, AtEnd };

    Silence silence = Never;
    // Read only under AfterPages; the INT_MAX default means the page phase never goes quiet. With
    // 2, two pages are stored and the third gets no reply.
    int pagesBeforeSilence = INT_MAX;
    int refusedPage = -1; // answered with an error, counted from 0
    // Keyed by page address, so image() joins pages in ascending address order whatever order they
    // came in, and a page sent twice to one address overwrites the first copy.
    QMap<quint32, QByteArray> flash;
    // Whole messages whose length, layout or CRC did not pass storePage's check; an empty list
    // means every page was well formed.
    QStringList badPages;

    // Returns the lines the device would send back, and an empty list means silence. Start and end
    // messages are matched before the general "prg " prefix, because they begin with it too.
    QStringList answer(const QString &msg)
    {
        // The reply echoes the message without its newline plus " ok", so "prg AP_START\n" is
        // answered "prg AP_START ok".
        if (msg == QLatin1String("prg AP_START\n") || msg == QLatin1String("prg BL_START\n"))
            return silence == AtStart ? QStringList() : QStringList {msg.trimmed() + " ok"};
        if (msg == QLatin1String("prg AP_END\n") || msg == QLatin1String("prg BL_END\n"))
            return silence == AtEnd ? QStringList() : QStringList {msg.trimmed() + " ok"};
        if (msg.startsWith(QLatin1String("prg "))) {
            // flash.size() counts pages already stored, so this drops the reply to page
            // pagesBeforeSilence + 1 and to every page after it.
            if (silence == AfterPages && flash.size() >= pagesBeforeSilence)
                return {};
            // The refused page is never stored, so flash.size() keeps that value. With refusedPage
            // 1, the second application page gets the reply "prg 08010080 error: crc": the
            // characters 4 to 11 of the message are its address.
            if (flash.size() == refusedPage)
                return {"prg " + msg.mid(4, 8) + " error: crc"};
            storePage(msg);
            return {QStringLiteral("prg ok")};
        }
        // Any other message, such as one the updater should not send, goes unanswered.
        return {};
    }

    // Pages are joined with no filling between addresses, so a missing page shows as a shorter
    // image rather than as a gap.
    QByteArray image() const
    {
        QByteArray bytes;
        for (const QByteArray &page : flash)
            bytes += page;
        return bytes;
    }

private:
    // The message must be "prg ", a body of exactly PageBodyLength characters and a newline. For a
    // 128-byte page the body is an 8-digit address, ';', an 8-digit CRC, ';' and 256 hex digits.
    void storePage(const QString &msg)
    {
        QByteArray body = msg.mid(4).toLatin1();
        if (msg.size() != 4 + cFwUpdater::PageBodyLength + 1 || !body.endsWith('\n')) {
            badPages << msg;
            return;
        }
        // Drops the newline so that the CRC covers only the body.
        body.chop(1);
        const quint32 address = body.left(8).toUInt(nullptr, 16);
        const quint32 crc = body.mid(9, 8).toUInt(nullptr, 16);
        // The CRC is taken over the whole body, address and separators included, with its own
        // field set to zeros. It is seeded with 0xFFFFFFFF and the result inverted, so it checks
        // the updater's exact variant independently of the updater's own code.
        body.replace(9, 8, "00000000");
        const auto *bytes = reinterpret_cast<const uchar *>(body.constData());
        const quint32 expected = ~quint32(crc32(0xFFFFFFFFul, bytes, uInt(body.size())));
        // A page with a wrong CRC or misplaced separators is listed as bad but still stored below,
        // so the badPages check and the image comparison each report on their own.
        if (crc != expected || body.at(8) != ';' || body.at(17) != ';')
            badPages << msg;
        // The data field starts after the second ';' at index 18 and is decoded from hex into raw
        // bytes.
        flash.insert(address, QByteArray::fromHex(body.mid(18)));
    }
};

// The updater and the settings model as the main window connects them, a stand-in for the main
// window's part of the hand-over, and the device behind a link that delivers its lines later.
class Bench : public QObject
{
    Q_OBJECT

public:
    // Declared before the updater, so the model is constructed first and destroyed last.
    cKMV7_Settings model;
    cFwUpdater updater;
    ScriptedDevice device;
    QStringList sent;
    QStringList notices;
    QList<int> progress;
    int finished = 0;

    Bench()
    {
        // The string-based connect returns false on a signature that does not match instead of
        // failing to compile; connectionsMade keeps that result, and initTestCase checks it once
        // for all tests.
        connectionsMade = connectReplies(model, updater)
                && connect(&updater, SIGNAL(TransmitMsg(QString)), this, SLOT(transmit(QString)));

        // Every setProgressBar value is kept in the order emitted, including the 0 at the start
        // and at the end.
        connect(&updater, &cFwUpdater::setProgressBar, this, [this](int v) { progress << v; });
        connect(&updater, &cFwUpdater::UpdateFinished, this, [this] { ++finished; });
        // The start message is not sent by the updater: handOver plays the main window's part when
        // UpdateStarted is emitted.
        connect(&updater, &cFwUpdater::UpdateStarted, this, &Bench::handOver);
        // Replaces the user-facing failure message, so a failure is recorded as "title: text"
        // instead of blocking the run; the third argument, the reason, is ignored here.
        updater.setFailureNotice(
                [this](const QString &title, const QString &text, const QString &) {
                    notices << title + QStringLiteral(": ") + text;
                });
    }

    bool connectionsMade = false;

    // Plays a device line into the model, as a link does.
    void receive(const QString &line)
    {
        // Queued, so a reply reaches the model only after the call that caused it has returned, as
        // a real link delivers it. Tests must therefore wait with QTRY_ or qWait for replies to
        // arrive.
        QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Qt::QueuedConnection,
                                  Q_ARG(QString, line));
    }

    // Picks out page messages, "prg " followed by eight lowercase hex digits and ';', leaving out
    // the start and end messages.
    QStringList pages() const { return sent.filter(QRegularExpression("^prg [0-9a-f]{8};")); }

public slots:
    // Records what the updater sent, then queues the device's answers back into the model.
    void transmit(const QString &msg)
    {
        sent << msg;
        for (const QString &line : device.answer(msg))
            receive(line);
    }

private slots:
    // The main window's part once the device runs the firmware that takes the image.
    void handOver()
    {
        // Chooses the start message from the kind of image loaded, so an application image gets
        // "prg AP_START\n" and anything else gets "prg BL_START\n".
        const bool application = updater.getHexFileType() == cFwUpdater::HexApplication;
        const QString start = application ? "prg AP_START\n" : "prg BL_START\n";
        // The start message goes straight to the device and is not added to sent, so sent holds
        // only what the updater itself transmitted: pages and the end message.
        for (const QString &line : device.answer(start))
            receive(line);
    }
};

// The simulated device in process: everything sent reaches its core, its lines reach the real
// settings model through ProcessReceivedMsg, and the model's replies reach the updater. The main
// window's hand-over between application and bootloader is played by the slots below.
class SimBench : public QObject
{
    Q_OBJECT

public:
    cKMV7_Settings model;
    cFwUpdater updater;
    cSimDevice device;
    QStringList hostMessages;
    QStringList notices;
    // Why each failure happened, as the user is told.
    QStringList reasons;
    int finished = 0;
    bool connectionsMade = false;

    SimBench()
    {
        // Called before any connection is made, so no device lines go out before the bench is
        // wired.
        device.setLevelsMoving(false);
        // Qt reports a failed string-based connect as a "QObject::connect" warning.
        // connectionsMade is true only if every connect returned true and no such warning was
        // logged.
        LogCapture log;
        connectionsMade = connectReplies(model, updater)
                && connect(&model, SIGNAL(InApplicationMode()), this, SLOT(applicationMode()))
                && connect(&model, SIGNAL(InBootloaderMode()), this, SLOT(bootloaderMode()))
                && connect(&model, SIGNAL(TransmitMsg(QString)), this, SLOT(send(QString)))
                && connect(&updater, SIGNAL(TransmitMsg(QString)), this, SLOT(send(QString)))
                && connect(&updater, SIGNAL(UpdateStarted()), this, SLOT(updateStarted()))
                && connect(&updater, SIGNAL(UpdateFinished()), this, SLOT(updateFinished()))
                && log.matching(QStringLiteral("QObject::connect")).isEmpty();
        // The device's channel is ignored. Each line is queued into the model's
        // ProcessReceivedMsg, so it is handled after the sending call returns.
        connect(&device, &cSimDevice::lineSent, this,
                [this](cSimDevice::Channel, const QString &line) {
                    QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Qt::QueuedConnection,
                                              Q_ARG(QString, line));
                });
        // Unlike Bench, this keeps the reason as well, so a test can check which failure the user
        // was told about.
        updater.setFailureNotice(
                [this](const QString &title, const QString &text, const QString &reason) {
                    notices << title + QStringLiteral(": ") + text;
                    reasons << reason;
                });
    }

private slots:
    // Every host message passes here, whether it comes from the model, the updater or the
    // hand-over slots, so hostMessages is the complete sequence the device received.
    void send(const QString &msg)
    {
        hostMessages << msg;
        device.receiveMessage(msg, cSimDevice::InProcess);
    }

    // Asking for the version makes the device report its mode. The model then emits
    // InApplicationMode or InBootloaderMode, which drives the next step below.
    void updateStarted() { send(QStringLiteral("ver\n")); }

    // Reboots the device after every finished update, failed or not, so "reboot\n" is always the
    // last host message.
    void updateFinished()
    {
        ++finished;
        send(QStringLiteral("reboot\n"));
    }

    void applicationMode()
    {
        // Mode reports that arrive while no update runs, such as the one after the closing reboot,
        // send nothing. What to send next comes from the fixture's step function.
        if (updater.getUpdateRunning())
            send(applicationModeStep(updater));
    }

    void bootloaderMode()
    {
        if (updater.getUpdateRunning())
            send(bootloaderModeStep(updater));
    }
};

// How recordsInOrder lays out the image's records. InAddressOrder is the layout imageLines()
// already gives.
enum RecordOrder { InAddressOrder, Backwards, PagesSwapped, ImageFirst };

// An image file like imageLines() makes, with the records of the image in another order: every
// 16-byte record backwards (so each page's second half comes before its first), each pair of
// pages swapped, or the application before the bootloader part.
QStringList recordsInOrder(bool application, const QByteArray &image, RecordOrder order)
{
    if (order == InAddressOrder)
        return imageLines(application, image);
    // The image is placed at the application address for an application and at the bootloader
    // address otherwise.
    const quint32 base =
            application ? cFwUpdater::ApplicationAddress : cFwUpdater::BootloaderAddress;
    QStringList records;
    if (order == Backwards) {
        // Walks from the last 16-byte record down to offset 0. For 0x2000 bytes that is offsets
        // 0x1FF0, 0x1FE0, … 0, which gives 512 records.
        for (int offset = image.size() - 16; offset >= 0; offset -= 16)
            records << dataRecords(base + quint32(offset), image.mid(offset, 16));
    } else if (order == PagesSwapped) {
        const int page = cFwUpdater::PageSize;
        // Each step covers two pages and writes the second before the first. With 128-byte pages
        // that is base+0x80 then base, then base+0x180 then base+0x100, and so on.
        for (int offset = 0; offset < image.size(); offset += 2 * page) {
            records << dataRecords(base + quint32(offset + page), image.mid(offset + page, page))
                    << dataRecords(base + quint32(offset), image.mid(offset, page));
        }
    } else {
        // ImageFirst keeps the image itself in address order, in 32-byte records; only its place
        // relative to the bootloader part changes below.
        records << dataRecords(base, image, 32);
    }
    QStringList lines;
    // An application file also carries a 0x100-byte bootloader segment, normally before the image.
    // With ImageFirst it comes after, which tests that the updater finds the segments by address
    // and not by position in the file.
    if (application && order != ImageFirst)
        lines << dataRecords(cFwUpdater::BootloaderAddress, pattern(0x100, 1), 32);
    lines << records;
    if (application && order == ImageFirst)
        lines << dataRecords(cFwUpdater::BootloaderAddress, pattern(0x100, 1), 32);
    // The end-of-file record is always last.
    return lines << endOfFile();
}

} // namespace

class tst_FwUpdater : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void classifiesImages_data();
    void classifiesImages();
    void unreadableFileKeepsTheKind();
    void firstPageIsExact();
    void updateSendsEveryPage_data();
    void updateSendsEveryPage();
    void strayRepliesSendNothing_data();
    void strayRepliesSendNothing();
    void repliesOutOfPhaseAreIgnored();
    void silenceInEveryPhaseFails_data();
    void silenceInEveryPhaseFails();
    void failedRepliesFail_data();
    void failedRepliesFail();
    void refusedPageFails();
    void sameFileAgainStartsAtItsFirstPage();
    void fileOpenedDuringAnUpdateIsRefused_data();
    void fileOpenedDuringAnUpdateIsRefused();
    void refusedKindsStartNothing_data();
    void refusedKindsStartNothing();
    void simulatedDeviceTakesTheUpdate_data();
    void simulatedDeviceTakesTheUpdate();
    void simulatedDeviceFailuresEndTheUpdate_data();
    void simulatedDeviceFailuresEndTheUpdate();

private:
    QString file(const QStringList &lines);
    QString imageFile(bool application, const QByteArray &image);
    // One directory for the whole run. mFileCount gives each written file a fresh name: f1.hex,
    // f2.hex and so on.
    QTemporaryDir mDir;
    int mFileCount = 0;
};

void tst_FwUpdater::initTestCase()
{
    // Makes the whole run use the C locale, so number formatting does not follow the machine's
    // settings.
    QLocale::setDefault(QLocale::c());
    QVERIFY(mDir.isValid());
    // Builds one Bench only to check the wiring, so a broken connection fails here rather than as
    // a timeout in every later test.
    Bench bench;
    QVERIFY(bench.connectionsMade);
}

QString tst_FwUpdater::file(const QStringList &lines)
{
    // Each call writes a new numbered file, so rows and tests never reuse or overwrite each
    // other's files.
    return writeFile(mDir.path(), QStringLiteral("f%1.hex").arg(++mFileCount), lines);
}

QString tst_FwUpdater::imageFile(bool application, const QByteArray &image)
{
    return file(imageLines(application, image));
}

void tst_FwUpdater::classifiesImages_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("kind");
    QTest::addColumn<uint>("imageSize");

    const QString eof = endOfFile();
    // A bootloader segment at 0x08000000 and an application segment at 0x08010000 make an
    // application image. Its size is only the application part, 0x2000, not the 0xA000 in the
    // file.
    QTest::newRow("bootloader and application segments")
            << (QStringList() << dataRecords(0x08000000, pattern(0x8000), 32)
                              << dataRecords(0x08010000, pattern(0x2000), 32) << eof)
            << int(cFwUpdater::HexApplication) << 0x2000u;
    // A lone segment at the bootloader address is a bootloader, and its size is the segment's
    // size.
    QTest::newRow("bootloader of 0x8000 bytes")
            << (QStringList() << dataRecords(0x08000000, pattern(0x8000), 32) << eof)
            << int(cFwUpdater::HexBootloader) << 0x8000u;
    QTest::newRow("bootloader of 0xFFFF bytes, padded over the limit")
            << (QStringList() << dataRecords(0x08000000, pattern(0xFF80), 32) << eof)
            << int(cFwUpdater::HexBootloader) << 0xFF80u;
    // 0x10000 bytes from 0x08000000 run up to 0x08010000 and so reach the application address;
    // that single segment counts as a combination, with a reported size of 0.
    QTest::newRow("one segment of 0x10000 bytes")
            << (QStringList() << dataRecords(0x08000000, pattern(0x10000), 32) << eof)
            << int(cFwUpdater::HexCombination) << 0u;
    // An application segment with no bootloader segment is invalid, and every invalid kind reports
    // size 0.
    QTest::newRow("application segment alone")
            << (QStringList() << dataRecords(0x08010000, pattern(0x200), 32) << eof)
            << int(cFwUpdater::HexInvalid) << 0u;
    // Read in address order this is one segment; read as it comes, it was taken for an
    // application whose first page lacked its second half.
    QTest::newRow("application segment alone, its first page's second half first")
            << (QStringList() << dataRecords(0x08010040, pattern(0x40, 2))
                              << dataRecords(0x08010000, pattern(0x40, 3))
                              << dataRecords(0x08010080, pattern(0x180, 4)) << eof)
            << int(cFwUpdater::HexInvalid) << 0u;
    // More than two segments are invalid even when each sits on a known address.
    QTest::newRow("three segments")
            << (QStringList() << dataRecords(0x08000000, pattern(0x200), 32)
                              << dataRecords(0x08008000, pattern(0x200), 32)
                              << dataRecords(0x08010000, pattern(0x200), 32) << eof)
            << int(cFwUpdater::HexInvalid) << 0u;
    QTest::newRow("no data") << (QStringList() << eof) << int(cFwUpdater::HexInvalid) << 0u;
    // Sets the upper address to 0x0801 and then gives a data record of no bytes, so the
    // application segment exists but is empty.
    QTest::newRow("application segment of no bytes")
            << (QStringList() << dataRecords(0x08000000, pattern(0x200), 32) << linearBase(0x0801)
                              << record(0, 0, QByteArray()) << eof)
            << int(cFwUpdater::HexInvalid) << 0u;

    // The fourth line is one of the data records.
    QStringList damaged = QStringList() << dataRecords(0x08000000, pattern(0x200), 32) << eof;
    // Flips one hex digit of that record between '0' and '1', so its content no longer matches its
    // checksum and the whole file is rejected as invalid.
    damaged[3].replace(12, 1, damaged[3].at(12) == '0' ? "1" : "0");
    QTest::newRow("bootloader image with a damaged record")
            << damaged << int(cFwUpdater::HexInvalid) << 0u;
}

void tst_FwUpdater::classifiesImages()
{
    QFETCH(QStringList, lines);
    QFETCH(int, kind);
    QFETCH(uint, imageSize);

    cFwUpdater updater;
    // A new updater reports HexNone before any file is opened, which differs from the HexInvalid
    // of a file that was read but rejected.
    QCOMPARE(int(updater.getHexFileType()), int(cFwUpdater::HexNone));
    // OpenFile returns true whenever the file could be read, even if its content is invalid; the
    // result of the content check shows only in the kind.
    QVERIFY(updater.OpenFile(file(lines)));
    QCOMPARE(int(updater.getHexFileType()), kind);
    // The kind is also exposed as a Qt property of the same name, and it must agree with the
    // getter.
    QCOMPARE(updater.property("getHexFileType").toInt(), kind);
    QCOMPARE(updater.getImageSize(), imageSize);
}

void tst_FwUpdater::unreadableFileKeepsTheKind()
{
    cFwUpdater updater;
    QVERIFY(updater.OpenFile(imageFile(true, pattern(0x200))));
    // A file that cannot be opened returns false and leaves the previous image's kind in place.
    QVERIFY(!updater.OpenFile(mDir.filePath(QStringLiteral("missing.hex"))));
    QCOMPARE(updater.getHexFileType(), cFwUpdater::HexApplication);
}

void tst_FwUpdater::firstPageIsExact()
{
    Bench bench;
    // A 16-byte bootloader part and one application page of 128 0xFF bytes: the smallest image
    // that yields a single page.
    QVERIFY(bench.updater.OpenFile(file(
            QStringList() << dataRecords(0x08000000, pattern(16), 16)
                          << dataRecords(0x08010000, QByteArray(128, '\xFF')) << endOfFile())));
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 1);

    // The expected page in full, with its CRC as a fixed value, so this also catches a mistake
    // that the updater and ScriptedDevice could share.
    const QString golden = QStringLiteral("prg 08010000;1f10e613;") + QString(256, 'f') + '\n';
    // The start message is missing here because handOver sends it directly to the device, outside
    // sent.
    QCOMPARE(bench.sent, QStringList() << golden << QStringLiteral("prg AP_END\n"));
    QVERIFY(bench.notices.isEmpty());
}

void tst_FwUpdater::updateSendsEveryPage_data()
{
    QTest::addColumn<bool>("application");
    QTest::addColumn<int>("order"); // of the image's records in the file, see recordsInOrder()

    QTest::newRow("application") << true << int(InAddressOrder);
    QTest::newRow("bootloader") << false << int(InAddressOrder);
    QTest::newRow("application, every record backwards") << true << int(Backwards);
    QTest::newRow("bootloader, every record backwards") << false << int(Backwards);
    QTest::newRow("application, pages out of order") << true << int(PagesSwapped);
    QTest::newRow("bootloader, pages out of order") << false << int(PagesSwapped);
    QTest::newRow("application before the bootloader part") << true << int(ImageFirst);
}

void tst_FwUpdater::updateSendsEveryPage()
{
    QFETCH(bool, application);
    QFETCH(int, order);

    // 0x2000 bytes make 64 pages of 128 bytes.
    const QByteArray image = pattern(0x2000, 2);
    const quint32 base = application ? 0x08010000 : 0x08000000;
    Bench bench;
    // Whatever the order of the records in the file, the kind and the pages sent below must come
    // out the same.
    QVERIFY(bench.updater.OpenFile(file(recordsInOrder(application, image, RecordOrder(order)))));
    QCOMPARE(bench.updater.getHexFileType(),
             application ? cFwUpdater::HexApplication : cFwUpdater::HexBootloader);
    QSignalSpy started(&bench.updater, &cFwUpdater::UpdateStarted);
    bench.updater.StartUpdate();
    // StartUpdate emits UpdateStarted before it returns, so the spy counts it without waiting.
    QCOMPARE(started.count(), 1);
    QVERIFY(bench.updater.getUpdateRunning());
    QVERIFY(bench.updater.property("UpdateRunning").toBool());

    QTRY_COMPARE(bench.finished, 1);
    QVERIFY(!bench.updater.getUpdateRunning());
    QVERIFY(bench.notices.isEmpty());

    // 64 pages in address order, then the end message, and nothing else.
    const QStringList pages = bench.pages();
    QCOMPARE(pages.size(), 64);
    // 65 means 64 pages and one end message, with no resends.
    QCOMPARE(bench.sent.size(), 65);
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages.at(i).mid(4, 8),
                 QString::number(base + 128u * quint32(i), 16).rightJustified(8, '0'));
    QCOMPARE(bench.sent.last(), QString(application ? "prg AP_END\n" : "prg BL_END\n"));
    QVERIFY2(bench.device.badPages.isEmpty(), qPrintable(bench.device.badPages.join('\n')));
    // The device's image is built in address order, so this holds only if every byte reached the
    // right page.
    QVERIFY(bench.device.image() == image);

    // 0 at the start, nothing with the first page, then each page's share, 0 with the end.
    QList<int> expected {0};
    // The first page adds no progress value. Page n adds n·100/64 with integer division, so pages
    // 2, 3 and 4 give 3, 4 and 6, and page 64 gives 100.
    for (int page = 2; page <= 64; ++page)
        expected << page * 100 / 64;
    expected << 0;
    QCOMPARE(bench.progress, expected);
    // Checks the integer division against fixed values, so a change to the formula above cannot
    // pass unnoticed.
    QCOMPARE(expected.mid(1, 3), QList<int>({3, 4, 6}));
}

void tst_FwUpdater::strayRepliesSendNothing_data()
{
    // 0 loads nothing, 1 loads an application image, and 2 also runs it to the end; each case
    // covers the states before and after the previous one.
    QTest::addColumn<int>("situation");
    QTest::newRow("nothing loaded") << 0;
    QTest::newRow("image loaded, no update") << 1;
    QTest::newRow("after a finished update") << 2;
}

void tst_FwUpdater::strayRepliesSendNothing()
{
    QFETCH(int, situation);

    Bench bench;
    if (situation >= 1)
        QVERIFY(bench.updater.OpenFile(imageFile(true, pattern(0x200))));
    if (situation == 2) {
        bench.updater.StartUpdate();
        QTRY_COMPARE(bench.finished, 1);
    }
    // Clears only the messages, so the check below looks at what the stray replies cause.
    bench.sent.clear();
    const int finishedBefore = bench.finished;

    // From the device, a peer, or a replayed settings file.
    for (const char *line : {"prg ok", "prg AP_START ok", "prg BL_START ok", "prg AP_END ok",
                             "prg BL_END ok", "prg 08010000;00000000;ffff"})
        bench.receive(QString::fromLatin1(line));
    // The page slot, reached by name, sends nothing either while no update runs.
    uint pageBytes = 1;
    // A direct call, so pageBytes is set before the call returns. It starts at 1, so reading 0
    // proves the slot returned a value rather than leaving it unchanged.
    QVERIFY(QMetaObject::invokeMethod(&bench.updater, "TransmitNextPage", Qt::DirectConnection,
                                      Q_RETURN_ARG(uint, pageBytes)));
    QCOMPARE(pageBytes, 0u);
    // Lets the queued replies above reach the model before the checks.
    QTest::qWait(50);

    QVERIFY2(bench.sent.isEmpty(), qPrintable(bench.sent.join(", ")));
    QCOMPARE(bench.finished, finishedBefore);
    QVERIFY(!bench.updater.getUpdateRunning());
    QVERIFY(bench.notices.isEmpty());
}

void tst_FwUpdater::repliesOutOfPhaseAreIgnored()
{
    Bench bench;
    // The device does not answer the start message, so the replies injected below are the only
    // ones the updater sees.
    bench.device.silence = ScriptedDevice::AtStart;
    QVERIFY(bench.updater.OpenFile(imageFile(true, pattern(0x200))));
    bench.updater.StartUpdate();

    // Waiting for the start answer: page acknowledgements, end answers and the other kind's
    // start answer are not it.
    for (const char *line : {"prg ok", "prg AP_END ok", "prg BL_START ok", "prg BL_END ok"})
        bench.receive(QString::fromLatin1(line));
    QTest::qWait(50);
    QVERIFY(bench.sent.isEmpty());
    QVERIFY(bench.updater.getUpdateRunning());

    // The start answer sends the first page; its repetition sends no second one, and an end
    // answer before the last page does not end the update.
    bench.device.silence = ScriptedDevice::AfterPages;
    // With a limit of 0 the device answers no page at all, so the first page stays unacknowledged
    // while the repeated replies are played.
    bench.device.pagesBeforeSilence = 0;
    bench.receive(QStringLiteral("prg AP_START ok"));
    QTRY_COMPARE(bench.sent.size(), 1);
    bench.receive(QStringLiteral("prg AP_START ok"));
    bench.receive(QStringLiteral("prg AP_END ok"));
    QTest::qWait(50);
    QCOMPARE(bench.sent.size(), 1);
    QVERIFY(bench.updater.getUpdateRunning());
    QCOMPARE(bench.finished, 0);

    // The acknowledgement the phase expects moves the update on.
    bench.device.silence = ScriptedDevice::Never;
    // Only now does a page acknowledgement arrive. The device answers again from here on, so the
    // remaining three pages of the 0x200-byte image follow.
    bench.receive(QStringLiteral("prg ok"));
    QTRY_COMPARE(bench.finished, 1);
    QCOMPARE(bench.pages().size(), 4);
    QVERIFY(bench.notices.isEmpty());
}

void tst_FwUpdater::silenceInEveryPhaseFails_data()
{
    QTest::addColumn<bool>("application");
    QTest::addColumn<int>("silence");
    QTest::addColumn<int>("pagesSent");

    // Stored as int because the data column holds the phase as an int, and cast back with
    // Silence() in the test.
    const int atStart = ScriptedDevice::AtStart;
    const int afterPages = ScriptedDevice::AfterPages;
    const int atEnd = ScriptedDevice::AtEnd;
    // The simulated device's faults below cover the application's phases.
    QTest::newRow("no start answer") << true << atStart << 0;
    // A 0x200-byte image is 4 pages, all sent before the unanswered end message.
    QTest::newRow("no end answer") << true << atEnd << 4;
    // pagesBeforeSilence is 2, so two pages are acknowledged and the third is sent but never
    // answered.
    QTest::newRow("bootloader, device gone after two pages") << false << afterPages << 3;
}

void tst_FwUpdater::silenceInEveryPhaseFails()
{
    QFETCH(bool, application);
    QFETCH(int, silence);
    QFETCH(int, pagesSent);

    Bench bench;
    bench.device.silence = ScriptedDevice::Silence(silence);
    bench.device.pagesBeforeSilence = 2;
    // Short timeouts make each silent phase fail within a fraction of a second.
    bench.updater.setTimeouts(80, 120);
    QVERIFY(bench.updater.OpenFile(imageFile(application, pattern(0x200))));

    LogCapture log;
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 1);
    QCOMPARE(bench.notices,
             QStringList(application ? "Error: ERROR - Application update failed!"
                                     : "Error: ERROR - Bootloader update failed!"));
    QVERIFY(!bench.updater.getUpdateRunning());
    QCOMPARE(bench.pages().size(), pagesSent);
    // The timeout is logged exactly once, so the timer does not fire again after the failure.
    QCOMPARE(log.matching(QStringLiteral("cFwUpdater::TimeOut -> no answer")).size(), 1);
    // The progress bar is reset to 0 when the update fails.
    QCOMPARE(bench.progress.last(), 0);

    // Nothing more goes out, and the user can try again at once.
    const int sentBefore = bench.sent.size();
    // Waits longer than both timeouts, to show that no timer left over from the failed run sends
    // anything.
    QTest::qWait(150);
    QCOMPARE(bench.sent.size(), sentBefore);
    QCOMPARE(bench.finished, 1);
    // A fresh device answers every message. The updater keeps its loaded image, so StartUpdate
    // alone runs the update again and it succeeds without a new notice.
    bench.device = ScriptedDevice();
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 2);
    QCOMPARE(bench.notices.size(), 1);
    QCOMPARE(bench.device.image(), pattern(0x200));
}

void tst_FwUpdater::failedRepliesFail_data()
{
    QTest::addColumn<bool>("application");
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QByteArray>("slot");

    QTest::newRow("application start refused") << true << true << QByteArray("ReplyStartAppUpdate");
    QTest::newRow("application end failed") << true << false << QByteArray("ReplyEndAppUpdate");
    QTest::newRow("bootloader start refused") << false << true << QByteArray("ReplyStartBlUpdate");
    QTest::newRow("bootloader end failed") << false << false << QByteArray("ReplyEndBlUpdate");
}

void tst_FwUpdater::failedRepliesFail()
{
    QFETCH(bool, application);
    QFETCH(bool, atStart);
    QFETCH(QByteArray, slot);

    Bench bench;
    // Silences the phase under test, so the genuine reply never comes and only the reply injected
    // below decides the result.
    bench.device.silence = atStart ? ScriptedDevice::AtStart : ScriptedDevice::AtEnd;
    QVERIFY(bench.updater.OpenFile(imageFile(application, pattern(0x100))));
    bench.updater.StartUpdate();
    if (!atStart)
        QTRY_VERIFY(bench.sent.contains(application ? "prg AP_END\n" : "prg BL_END\n"));
    const int sentBefore = bench.sent.size();

    // invokeMethod without a connection type calls the slot directly on this thread, so the update
    // has already ended when it returns and the checks below need no waiting.
    QVERIFY(QMetaObject::invokeMethod(&bench.updater, slot.constData(), Q_ARG(bool, false)));
    QCOMPARE(bench.finished, 1);
    QVERIFY(!bench.updater.getUpdateRunning());
    QCOMPARE(bench.notices.size(), 1);
    QVERIFY(bench.notices.first().endsWith(application ? "Application update failed!"
                                                       : "Bootloader update failed!"));
    // The main window reboots the device on UpdateFinished; the updater sends nothing itself.
    QCOMPARE(bench.sent.size(), sentBefore);
}

void tst_FwUpdater::refusedPageFails()
{
    Bench bench;
    // The second page, at 0x08010080, is answered with a CRC error.
    bench.device.refusedPage = 1;
    QVERIFY(bench.updater.OpenFile(imageFile(true, pattern(0x200))));
    LogCapture log;
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 1);
    QCOMPARE(bench.notices, QStringList("Error: ERROR - Application update failed!"));
    // The updater logs the device's error line once, unchanged.
    QCOMPARE(log.matching(QStringLiteral("prg 08010080 error: crc")).size(), 1);
    // No page after the refused one, and no end message that would confirm the gap.
    QCOMPARE(bench.sent.size(), 2);
    QCOMPARE(bench.pages().size(), 2);
}

void tst_FwUpdater::sameFileAgainStartsAtItsFirstPage()
{
    Bench bench;
    // 0x180 bytes make 3 pages.
    QVERIFY(bench.updater.OpenFile(imageFile(true, pattern(0x180))));
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 1);
    const QStringList firstRun = bench.sent;
    QCOMPARE(bench.pages().size(), 3);

    bench.sent.clear();
    // A fresh device has an empty flash, so the second run is checked against an empty start.
    bench.device = ScriptedDevice();
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 2);
    // The second run must send exactly the same messages, so the page position was reset to the
    // first page.
    QCOMPARE(bench.sent, firstRun);
    QVERIFY(bench.notices.isEmpty());
}

void tst_FwUpdater::fileOpenedDuringAnUpdateIsRefused_data()
{
    QTest::addColumn<int>("second"); // 0: the same file, 1: another application, 2: a bootloader
    QTest::newRow("the same file") << 0;
    QTest::newRow("another application image") << 1;
    QTest::newRow("a bootloader image") << 2;
}

// A second press of Update while the first update runs: the button reads the file and asks for a
// start. Neither may touch the update under way.
void tst_FwUpdater::fileOpenedDuringAnUpdateIsRefused()
{
    QFETCH(int, second);

    // 0x1000 bytes make 32 pages, so the second press comes well before the end.
    const QByteArray image = pattern(0x1000, 5);
    const QString first = imageFile(true, image);
    const QString files[] = {first, imageFile(true, pattern(0x800, 6)),
                             imageFile(false, pattern(0x800, 7))};
    Bench bench;
    QVERIFY(bench.updater.OpenFile(first));
    int pressed = 0;
    // Starts true, so a false value proves that OpenFile refused the file.
    bool opened = true;
    // Connected after Bench's own transmit slot, so by the time this runs the message just sent is
    // already in sent.
    connect(&bench.updater, &cFwUpdater::TransmitMsg, this, [&] {
        // Fires right after the third page is sent. pressed is raised only while exactly three
        // pages have been sent, so pressed == 1 below also proves that the nested StartUpdate sent
        // nothing.
        if (bench.pages().size() == 3 && pressed++ == 0) {
            opened = bench.updater.OpenFile(files[second]);
            bench.updater.StartUpdate();
        }
    });
    LogCapture log;
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 1);

    QCOMPARE(pressed, 1);
    QVERIFY(bench.notices.isEmpty());
    // Every page once, in address order, and the device holds the first file's image.
    const QStringList pages = bench.pages();
    // 4096 / 128 = 32 pages, each sent once despite the second press.
    QCOMPARE(pages.size(), image.size() / 128);
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages.at(i).mid(4, 8),
                 QString::number(0x08010000u + 128u * quint32(i), 16)
                         .rightJustified(8, QLatin1Char('0')));
    QVERIFY2(bench.device.badPages.isEmpty(), qPrintable(bench.device.badPages.join('\n')));
    QVERIFY(bench.device.image() == image);
    // The press read nothing and left the image's kind and size alone.
    QVERIFY(!opened);
    QCOMPARE(log.matching(QStringLiteral("cFwUpdater::OpenFile -> an update is running")).size(),
             1);
    QCOMPARE(bench.updater.getHexFileType(), cFwUpdater::HexApplication);
    // The kind and size still describe the first file, not the one the refused press pointed to.
    QCOMPARE(bench.updater.getImageSize(), quint32(image.size()));

    // Once it has ended, the button reads files again.
    QVERIFY(bench.updater.OpenFile(files[second]));
}

void tst_FwUpdater::refusedKindsStartNothing_data()
{
    QTest::addColumn<QStringList>("lines");
    // An empty list means no file is opened at all, so the updater still reports HexNone.
    QTest::newRow("nothing loaded") << QStringList();
    QTest::newRow("combination image")
            << (QStringList() << dataRecords(0x08000000, pattern(0x10000), 32) << endOfFile());
    QStringList damaged = QStringList()
            << dataRecords(0x08000000, pattern(0x100), 32) << endOfFile();
    // Drops the end-of-file record, the last line; the file can still be read, so OpenFile returns
    // true.
    damaged.removeLast();
    QTest::newRow("no end-of-file record") << damaged;
    QTest::newRow("application segment of no bytes")
            << (QStringList() << dataRecords(0x08000000, pattern(0x100), 32) << linearBase(0x0801)
                              << record(0, 0, QByteArray()) << endOfFile());
}

void tst_FwUpdater::refusedKindsStartNothing()
{
    QFETCH(QStringList, lines);

    Bench bench;
    if (!lines.isEmpty())
        QVERIFY(bench.updater.OpenFile(file(lines)));
    QSignalSpy started(&bench.updater, &cFwUpdater::UpdateStarted);
    bench.updater.StartUpdate();
    // Start replies played without a running update must not start one either.
    bench.receive(QStringLiteral("prg AP_START ok"));
    bench.receive(QStringLiteral("prg BL_START ok"));
    QTest::qWait(50);
    QCOMPARE(started.count(), 0);
    QVERIFY(!bench.updater.getUpdateRunning());
    QVERIFY(bench.sent.isEmpty());
    // Not even the initial 0 is emitted, so a refused start never moves the progress bar.
    QVERIFY(bench.progress.isEmpty());
}

void tst_FwUpdater::simulatedDeviceTakesTheUpdate_data()
{
    QTest::addColumn<bool>("application");
    QTest::newRow("application, from the running application") << true;
    QTest::newRow("bootloader, from the running application") << false;
}

void tst_FwUpdater::simulatedDeviceTakesTheUpdate()
{
    QFETCH(bool, application);

    SimBench bench;
    QVERIFY(bench.connectionsMade);
    // 600 bytes fill four pages and 88 bytes of a fifth, so 5 pages are sent.
    const QByteArray image = pattern(5 * 128 - 40, 3);
    const quint32 base = application ? cSimDevice::ApplicationStart : cSimDevice::BootloaderStart;
    QVERIFY(bench.updater.OpenFile(imageFile(application, image)));
    bench.updater.StartUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(bench.finished, 1, 10000);
    QVERIFY(bench.notices.isEmpty());
    QVERIFY(!bench.updater.getUpdateRunning());
    // The device is back in application mode after the final reboot, whichever part was written.
    QTRY_COMPARE(bench.device.mode(), cSimDevice::ApplicationMode);

    QStringList expected {QStringLiteral("ver\n")};
    // An application image is first preceded by "rebootstay\n"; a bootloader image gets its start
    // message straight away. The empty string is a placeholder removed on the next line.
    expected << (application ? QStringLiteral("rebootstay\n") : QString())
             << (application ? "prg AP_START\n" : "prg BL_START\n");
    expected.removeAll(QString());
    // The five messages after the opening ones must be the pages, each checked for its address and
    // its overall form.
    const QStringList pages = bench.hostMessages.mid(expected.size(), 5);
    for (int i = 0; i < pages.size(); ++i) {
        const QString address =
                QString::number(base + 128u * quint32(i), 16).rightJustified(8, '0');
        QVERIFY2(QRegularExpression("^prg " + address + ";[0-9a-f]{8};[0-9a-f]{256}\n$")
                         .match(pages.at(i))
                         .hasMatch(),
                 qPrintable(pages.at(i)));
    }
    expected << pages << (application ? "prg AP_END\n" : "prg BL_END\n")
             << QStringLiteral("reboot\n");
    // The full message sequence, with nothing in between or after it.
    QCOMPARE(bench.hostMessages, expected);

    QCOMPARE(bench.device.pagesWritten(), 5);
    // The last page is padded to its full 128 bytes with 40 bytes of 0xFF.
    QVERIFY(bench.device.flash(base, 5 * 128) == image + QByteArray(40, '\xFF'));
    QVERIFY(bench.device.applicationValid());
}

void tst_FwUpdater::simulatedDeviceFailuresEndTheUpdate_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("pagesSent");
    QTest::addColumn<QString>("reason");
    // Each row gives the fault, the number of pages the host sends before the update fails, and
    // the reason the user is shown.
    QTest::newRow("start acknowledged without ok")
            << 0 << 0 << "The KMV-7 refused to start the update.";
    QTest::newRow("a page acknowledgement lost")
            << 1 << 2 << "The KMV-7 did not acknowledge page 2 of 5.";
    QTest::newRow("device gone after two pages")
            << 2 << 3 << "The KMV-7 did not acknowledge page 3 of 5.";
    QTest::newRow("end acknowledgement lost")
            << 3 << 5 << "The KMV-7 did not confirm the end of the update.";
}

void tst_FwUpdater::simulatedDeviceFailuresEndTheUpdate()
{
    QFETCH(int, fault);
    QFETCH(int, pagesSent);
    QFETCH(QString, reason);

    SimBench bench;
    switch (fault) {
    case 0:
        // The device answers the start message without "ok", which the updater must treat as a
        // refusal.
        bench.device.setUpdateAckWithoutOk(true);
        break;
    case 1:
        // The prefix matches every application page. The device does not answer the second one, so
        // only two pages are sent.
        bench.device.dropReplyTo(QStringLiteral("prg 0801"), 2);
        break;
    case 2:
        // The device disconnects at the third application page, so that page is sent but never
        // acknowledged.
        bench.device.disconnectOn(QStringLiteral("prg 0801"), 3);
        break;
    case 3:
        // All five pages are acknowledged and only the end confirmation is lost.
        bench.device.dropReplyTo(QStringLiteral("prg AP_END"));
        break;
    }
    // A short reboot delay keeps the final reboot from slowing the run.
    bench.device.setRebootDelay(20);
    // A refused start is told at once, long before the wait for a reboot would end.
    bench.updater.setTimeouts(150, fault == 0 ? cFwUpdater::DefaultRebootTimeout : 500);
    // 5·128 bytes make exactly five pages, which matches the "of 5" in the reasons.
    QVERIFY(bench.updater.OpenFile(imageFile(true, pattern(5 * 128, 4))));
    bench.updater.StartUpdate();
    QTRY_COMPARE_WITH_TIMEOUT(bench.finished, 1, 10000);

    QCOMPARE(bench.notices, QStringList("Error: ERROR - Application update failed!"));
    QCOMPARE(bench.reasons, QStringList(reason));
    QVERIFY(!bench.updater.getUpdateRunning());
    // Counts only page messages, so the start, end and reboot messages are not included in
    // pagesSent.
    QCOMPARE(bench.hostMessages.filter(QRegularExpression("^prg [0-9a-f]{8};")).size(), pagesSent);
    // Even after a failure, the main window's part reboots the device, and that reboot is the last
    // message.
    QCOMPARE(bench.hostMessages.last(), QStringLiteral("reboot\n"));
}

// Runs the tests inside an event loop without a GUI, which the queued calls and the updater's
// timers need.
QTEST_GUILESS_MAIN(tst_FwUpdater)
#include "tst_fwupdater.moc"
