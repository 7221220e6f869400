/*
 * Tests cIntelHex, the Intel HEX reader, and cMyCRC32. Each data row writes its lines to a new
 * file in a temporary directory and reads it with a page size of 128. The reader's segments, page
 * counts and error texts are then compared with expected values built from 0xFF-filled data. The
 * expected behaviour is this: a gap smaller than a page is filled with 0xFF inside one segment, a
 * gap of a whole page opens a new segment, and each segment's data is padded with 0xFF to a page
 * multiple. A refused file must leave one empty segment and log exactly one warning, and the CRC
 * is checked against known values and against zlib.
 */
#include "cintelhex.h"
#include "cmycrc32.h"
#include "hexfixture.h"
#include "logcapture.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

using namespace HexFixture;

namespace {

// An expected segment: its start address and its data, including the 0xFF fill the reader is
// expected to add.
struct Segment
{
    quint32 start;
    QByteArray data;
};
using Segments = QVector<Segment>;

// 0xFF is the fill value the reader is expected to put into gaps and page tails.
QByteArray ff(int count)
{
    return QByteArray(count, '\xFF');
}

// Pads to the next multiple of page; the outer modulo keeps an already full page unpadded.
// Example: 200 bytes give (128 - 72) % 128 = 56 bytes of fill, 256 in all, while 128 bytes give 0.
QByteArray padded(const QByteArray &data, int page = 128)
{
    return data + ff((page - data.size() % page) % page);
}

} // namespace

// Needed so that QTest::addColumn<Segments> can hold the expected segments in a data row.
Q_DECLARE_METATYPE(Segments)

class tst_IntelHex : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void readsRecords_data();
    void readsRecords();
    void refusesMalformedFiles_data();
    void refusesMalformedFiles();
    void unopenableFile();
    void toolMadeFilesReadAsTheirBinary_data();
    void toolMadeFilesReadAsTheirBinary();
    void nextPageWalksPagesAndSegments();
    void crcKnownValues();
    void crcAgreesWithZlib();

private:
    QString write(const QStringList &lines);
    // All test files are written here and removed with the directory when the test object is
    // destroyed.
    QTemporaryDir mDir;
    // Shared by write and by the image files of toolMadeFilesReadAsTheirBinary, so no two files
    // get the same number.
    int mFileCount = 0;
};

void tst_IntelHex::initTestCase()
{
    // Set before any test runs, so locale-aware number formatting uses the C locale.
    QLocale::setDefault(QLocale::c());
    // QTemporaryDir is invalid when it could not create its directory, and every later test needs
    // that directory.
    QVERIFY(mDir.isValid());
}

QString tst_IntelHex::write(const QStringList &lines)
{
    // The pre-increment numbers the files from f1.hex, so each call gets a fresh file.
    return writeFile(mDir.path(), QStringLiteral("f%1.hex").arg(++mFileCount), lines);
}

void tst_IntelHex::readsRecords_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<Segments>("expected");

    const QByteArray d16 = pattern(16, 1);
    const QByteArray e16 = pattern(16, 2);
    const QByteArray d200 = pattern(200, 3);

    // 200 bytes fill one page and 72 bytes of the next, so the tail of that page is expected as 56
    // bytes of 0xFF.
    QTest::newRow("linear base, 200 bytes, tail filled to two pages")
            << (QStringList() << dataRecords(0x08010000, d200) << endOfFile())
            << Segments {{0x08010000, d200 + ff(56)}};

    // The second record starts 0x20 bytes after the first one ends (0x1010 to 0x1030), inside the
    // same page. The gap is filled with 0xFF and one 128-byte segment results.
    QTest::newRow("gap of 0x20 inside a page is filled")
            << (QStringList() << record(0, 0x1000, d16) << record(0, 0x1030, e16) << endOfFile())
            << Segments {{0x1000, padded(d16 + ff(0x20) + e16)}};

    // The first segment's page ends at 0x1080 and the next record starts a whole page later, at
    // 0x1100, so a second segment starts there.
    QTest::newRow("gap of a page opens a segment on its boundary")
            << (QStringList() << record(0, 0x1000, d16) << record(0, 0x1100, e16) << endOfFile())
            << Segments {{0x1000, padded(d16)}, {0x1100, padded(e16)}};

    // The first page ends at 0x1080 and the next record starts only 0x10 later, at 0x1090. Both
    // stay in one segment: the first page is padded, then 16 bytes of 0xFF come before e16.
    QTest::newRow("gap shorter than a page after the page end stays in the segment")
            << (QStringList() << record(0, 0x1000, d16) << record(0, 0x1090, e16) << endOfFile())
            << Segments {{0x1000, padded(padded(d16) + ff(0x10) + e16)}};

    // A type 2 record's value is multiplied by 16, so 0x1000 gives the base 0x10000.
    QTest::newRow("segment base counts sixteen-fold")
            << (QStringList() << record(2, 0, QByteArray::fromHex("1000")) << record(0, 0, d16)
                              << endOfFile())
            << Segments {{0x10000, padded(d16)}};

    // Segment base 0x10000, plus linear base 0x0001 shifted to 0x10000, plus offset 0x80 gives
    // 0x20080.
    QTest::newRow("segment and linear bases add up")
            << (QStringList() << record(2, 0, QByteArray::fromHex("1000")) << linearBase(0x0001)
                              << record(0, 0x0080, d16) << endOfFile())
            << Segments {{0x20080, padded(d16)}};

    QTest::newRow("a record of 32 bytes")
            << (QStringList() << record(0, 0x2000, pattern(32, 4)) << endOfFile())
            << Segments {{0x2000, padded(pattern(32, 4))}};

    QTest::newRow("the longest record, with a CR line end")
            << (QStringList() << record(0, 0x3000, pattern(255, 7)) + QLatin1Char('\r')
                              << endOfFile())
            << Segments {{0x3000, padded(pattern(255, 7))}};

    // The segment starts at the record's own address 0x1010 and is not rounded down to the page
    // start 0x1000.
    QTest::newRow("unaligned first record starts the first segment")
            << (QStringList() << record(0, 0x1010, d16) << endOfFile())
            << Segments {{0x1010, padded(d16)}};

    // Records may come in any order; every byte lands at its own address.
    QTest::newRow("a step back to a lower page: segments in address order")
            << (QStringList() << record(0, 0x1000, d16) << record(0, 0x0800, e16) << endOfFile())
            << Segments {{0x0800, padded(e16)}, {0x1000, padded(d16)}};

    QTest::newRow("records backwards inside a page")
            << (QStringList() << record(0, 0x1010, e16) << record(0, 0x1000, d16) << endOfFile())
            << Segments {{0x1000, padded(d16 + e16)}};

    const QByteArray half1 = pattern(64, 5);
    const QByteArray half2 = pattern(64, 6);
    // The two 64-byte halves arrive upper half first and together fill exactly one page, so no
    // 0xFF is added.
    QTest::newRow("the second half of a page before its first half")
            << (QStringList() << dataRecords(0x08010040, half2) << dataRecords(0x08010000, half1)
                              << endOfFile())
            << Segments {{0x08010000, half1 + half2}};

    const QByteArray page1 = pattern(128, 7);
    const QByteArray page2 = pattern(128, 8);
    const QByteArray page3 = pattern(128, 9);
    // Three pages arrive as third, first, second and must join into one 384-byte segment.
    QTest::newRow("pages out of order")
            << (QStringList() << dataRecords(0x08010100, page3) << dataRecords(0x08010000, page1)
                              << dataRecords(0x08010080, page2) << endOfFile())
            << Segments {{0x08010000, page1 + page2 + page3}};

    QStringList backwards;
    // Offsets run 192, 184 and on down to 0, giving 25 records of 8 bytes from the highest address
    // to the lowest.
    for (int offset = d200.size() - 8; offset >= 0; offset -= 8)
        backwards << record(0, quint16(0x2000 + offset), d200.mid(offset, 8));
    QTest::newRow("every record backwards")
            << (backwards << endOfFile()) << Segments {{0x2000, padded(d200)}};

    // The 32 bytes at 0x1010 exactly fill the 0x20 gap between the first two records, so no 0xFF
    // remains inside the data.
    QTest::newRow("a gap left by the first records and filled later")
            << (QStringList() << record(0, 0x1000, d16) << record(0, 0x1030, e16)
                              << record(0, 0x1010, pattern(32, 4)) << endOfFile())
            << Segments {{0x1000, padded(d16 + pattern(32, 4) + e16)}};

    // A type 5 start-address record between data records neither ends the segment nor adds data.
    QTest::newRow("data after a start address continues its page")
            << (QStringList() << record(0, 0x1000, d16)
                              << record(5, 0, QByteArray::fromHex("08010000"))
                              << record(0, 0x1010, e16) << endOfFile())
            << Segments {{0x1000, padded(d16 + e16)}};

    // Without data records, the reader is expected to report one segment at address 0 with no
    // data.
    QTest::newRow("no data records")
            << (QStringList() << linearBase(0x0801) << endOfFile()) << Segments {{0, QByteArray()}};

    // A comment line, an empty line, a type 3 start-address record and CR line ends are all
    // expected to be passed over.
    QTest::newRow("start addresses, other lines and CR line ends")
            << (QStringList() << QStringLiteral("; made by hand") << QString()
                              << record(3, 0, QByteArray::fromHex("00001000")) + QLatin1Char('\r')
                              << record(0, 0x1000, d16) + QLatin1Char('\r')
                              << record(5, 0, QByteArray::fromHex("08010000"))
                              << endOfFile() + QLatin1Char('\r'))
            << Segments {{0x1000, padded(d16)}};

    // A line of 2002 characters that does not start with a colon is skipped. By contrast, the
    // overlong-line row of refusesMalformedFiles refuses a record of that length.
    QTest::newRow("a long line that is not a record is skipped")
            << (QStringList() << QStringLiteral("; ") + QString(2000, QLatin1Char('x'))
                              << record(0, 0x1000, d16) << endOfFile())
            << Segments {{0x1000, padded(d16)}};

    // The invalid line and the record at 0x5000 both follow the end-of-file record, so neither may
    // cause an error or add data.
    QTest::newRow("nothing after the end-of-file record is read")
            << (QStringList() << record(0, 0x1000, d16) << endOfFile()
                              << QStringLiteral(":10000000ZZ") << record(0, 0x5000, e16))
            << Segments {{0x1000, padded(d16)}};
}

void tst_IntelHex::readsRecords()
{
    QFETCH(QStringList, lines);
    QFETCH(Segments, expected);

    cIntelHex hex;
    // ReadHexFile's result only says whether the file could be opened; whether its content is
    // valid is checked separately.
    QVERIFY(hex.ReadHexFile(write(lines), 128));
    QVERIFY2(hex.isValid(), qPrintable(hex.getErrorText()));

    const QList<IntelHexSegment> &segments = hex.getSegments();
    QCOMPARE(segments.size(), expected.size());
    int totalPages = 0;
    for (int i = 0; i < segments.size(); ++i) {
        // Addresses are compared as hex text so that a mismatch prints readable addresses.
        QCOMPARE(QString::number(segments.at(i).startAddress, 16),
                 QString::number(expected.at(i).start, 16));
        QCOMPARE(segments.at(i).data.toHex(), expected.at(i).data.toHex());
        // Each segment's page count must equal its padded data size divided by 128.
        QCOMPARE(segments.at(i).pages, expected.at(i).data.size() / 128);
        totalPages += segments.at(i).pages;
    }
    // The reader's total must equal the sum of the pages over all segments.
    QCOMPARE(hex.getTotalPages(), totalPages);
}

void tst_IntelHex::refusesMalformedFiles_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("badLine");
    QTest::addColumn<QString>("reason");

    // good holds 16 bytes at 0x1000, and each variant below breaks it in one way.
    const QString good = record(0, 0x1000, pattern(16));
    QString badSum = good;
    // Replacing the last two digits, the checksum byte, with 00 makes the checksum wrong.
    badSum.chop(2);
    badSum += QStringLiteral("00");
    QString shortData = record(0, 0x1010, pattern(15));
    // Characters 1 and 2 form the byte count field of the record.
    shortData.replace(1, 2, QStringLiteral("10")); // claims 16 bytes, holds 15
    QString oddDigits = good;
    // One extra digit gives an odd number of hex digits, which is expected to be reported as a
    // byte count error.
    oddDigits.insert(12, QLatin1Char('0'));
    QString notHex = good;
    // Index 20 lies inside the data field, after the colon, count, address and type fields.
    notHex[20] = QLatin1Char('G');

    QTest::newRow("bad checksum") << (QStringList() << good << badSum << endOfFile()) << 2
                                  << "checksum";
    QTest::newRow("byte count longer than the record")
            << (QStringList() << good << shortData << endOfFile()) << 2 << "byte count";
    QTest::newRow("odd digit count")
            << (QStringList() << oddDigits << endOfFile()) << 1 << "byte count";
    QTest::newRow("short line") << (QStringList() << good << QStringLiteral(":0000") << endOfFile())
                                << 2 << "too short";
    QTest::newRow("not a hexadecimal digit")
            << (QStringList() << notHex << endOfFile()) << 1 << "not a hexadecimal digit";
    // With no end-of-file record, the error is expected to name the last line, 2.
    QTest::newRow("no end-of-file record")
            << (QStringList() << linearBase(0x0801) << good) << 2 << "end-of-file";
    QTest::newRow("empty file") << QStringList() << 0 << "end-of-file";
    // A type 4 record must carry 2 bytes; a record with one byte is refused on its own line.
    QTest::newRow("address record of one byte")
            << (QStringList() << record(4, 0, QByteArray("\x08", 1)) << good << endOfFile()) << 1
            << "2 bytes";
    // The second record covers 0x1008 to 0x1017 and overlaps the first one's 0x1000 to 0x100F. The
    // error names the first overlapping address and the earlier line.
    QTest::newRow("an address written twice")
            << (QStringList() << good << record(0, 0x1008, pattern(16, 2)) << endOfFile()) << 2
            << "address 0x1008 is written a second time, line 1 wrote it";
    // linearBase(0) between the two copies leaves the address unchanged, so the repeat is still
    // caught.
    QTest::newRow("the same record twice")
            << (QStringList() << good << linearBase(0) << good << endOfFile()) << 3
            << "address 0x1000 is written a second time, line 1 wrote it";
    // 17 bytes from 0x1000 end at 0x1010, which is the first byte the earlier record wrote.
    QTest::newRow("a record that runs into a later one")
            << (QStringList() << record(0, 0x1010, pattern(16, 2)) << record(0, 0x1000, pattern(17))
                              << endOfFile())
            << 2 << "address 0x1010 is written a second time, line 1 wrote it";
    // Base 0xFFFF0000 plus 0xFFF8 gives 0xFFFFFFF8, and 16 bytes from there would run 8 bytes past
    // 0xFFFFFFFF.
    QTest::newRow("a record past the end of the address space")
            << (QStringList() << linearBase(0xFFFF) << record(0, 0xFFF8, pattern(16))
                              << endOfFile())
            << 2 << "end of the address space";
    // A colon followed by 2000 digits exceeds the reader's line limit, unlike the skipped
    // non-record line in readsRecords.
    QTest::newRow("overlong line")
            << (QStringList() << good << QLatin1Char(':') + QString(2000, QLatin1Char('0'))
                              << endOfFile())
            << 2 << "too long";
}

void tst_IntelHex::refusesMalformedFiles()
{
    QFETCH(QStringList, lines);
    QFETCH(int, badLine);
    QFETCH(QString, reason);

    const QString path = write(lines);
    cIntelHex hex;
    // Messages are captured only from here on, so only the reader's warning is counted.
    LogCapture log;
    QVERIFY(hex.ReadHexFile(path, 128)); // it could be opened
    QVERIFY(!hex.isValid());
    // The error text must begin with the number of the bad line.
    QVERIFY2(hex.getErrorText().startsWith(QStringLiteral("line %1:").arg(badLine)),
             qPrintable(hex.getErrorText()));
    QVERIFY2(hex.getErrorText().contains(reason), qPrintable(hex.getErrorText()));

    // Nothing of a refused file is left to send.
    QCOMPARE(hex.getSegments().size(), 1);
    QVERIFY(hex.getSegments().first().data.isEmpty());
    QCOMPARE(hex.getTotalPages(), 0);

    const QStringList warnings = log.messages(QtWarningMsg);
    // Exactly one warning is expected, and it names both the file and the bad line.
    QCOMPARE(warnings.size(), 1);
    QVERIFY(warnings.first().contains(path));
    QVERIFY(warnings.first().contains(QStringLiteral("line %1:").arg(badLine)));
}

void tst_IntelHex::unopenableFile()
{
    cIntelHex hex;
    // A good file is read first, so the failed read below must also clear what this read left.
    QVERIFY(hex.ReadHexFile(write({record(0, 0x1000, pattern(16)), endOfFile()}), 128));
    LogCapture log;
    // Here ReadHexFile returns false, because the file cannot be opened.
    QVERIFY(!hex.ReadHexFile(mDir.path() + QStringLiteral("/missing.hex"), 128));
    QVERIFY(!hex.isValid());
    QCOMPARE(hex.getSegments().size(), 1);
    QVERIFY(hex.getSegments().first().data.isEmpty());
    // The warning must be logged exactly once.
    QCOMPARE(log.count(QStringLiteral("IntelHex-> Can't open hex file")), 1);
    // Why, as the file system says it.
    QFile missing(mDir.path() + QStringLiteral("/missing.hex"));
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    // The error text must equal QFile's own errorString for the same path.
    QCOMPARE(hex.getErrorText(), missing.errorString());
}

void tst_IntelHex::toolMadeFilesReadAsTheirBinary_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("size");

    // IN and OUT stand for the file paths and are replaced in the test function.
    const QStringList objcopy {"-I",         "binary", "-O", "ihex", "--change-addresses",
                               "0x08010000", "IN",     "OUT"};
    const QStringList srecCat {"IN", "-binary", "-offset", "0x08010000", "-o", "OUT", "-intel"};
    // 70000 bytes from 0x08010000 cross into the next 64 KiB block.
    for (int size : {1000, 70000}) {
        // Each size runs with both tools, which gives four rows.
        QTest::addRow("objcopy, %d bytes", size) << "objcopy" << objcopy << size;
        QTest::addRow("srec_cat, %d bytes", size) << "srec_cat" << srecCat << size;
    }
}

void tst_IntelHex::toolMadeFilesReadAsTheirBinary()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, size);

    const QByteArray binary = pattern(size, 9);
    // out reuses the number that in just took, without incrementing it again.
    const QString in = mDir.filePath(QStringLiteral("image%1.bin").arg(++mFileCount));
    const QString out = mDir.filePath(QStringLiteral("image%1.hex").arg(mFileCount));
    {
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(binary);
    }
    // The anchored pattern replaces only arguments that are exactly IN or OUT.
    arguments.replaceInStrings(QRegularExpression("^IN$"), in);
    arguments.replaceInStrings(QRegularExpression("^OUT$"), out);

    QProcess tool;
    tool.start(program, arguments);
    // Gives the tool 30 seconds; waitForFinished also returns false when the program could not be
    // started at all.
    QVERIFY2(tool.waitForFinished(30000),
             qPrintable(program + QStringLiteral(" did not run; it comes with binutils/srecord")));
    // When the exit code is nonzero, the tool's standard error becomes the failure message.
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());

    cIntelHex hex;
    QVERIFY(hex.ReadHexFile(out, 128));
    QVERIFY2(hex.isValid(), qPrintable(hex.getErrorText()));
    QCOMPARE(hex.getSegments().size(), 1);
    const IntelHexSegment &segment = hex.getSegments().first();
    QCOMPARE(segment.startAddress, 0x08010000u);
    // For 70000 bytes, 70000 % 128 = 112, so 16 bytes of fill give 70016 bytes.
    QCOMPARE(segment.data.size(), padded(binary).size());
    QVERIFY(segment.data.left(size) == binary);
    // Everything after the binary must be 0xFF fill.
    QVERIFY(segment.data.mid(size) == ff(segment.data.size() - size));
}

void tst_IntelHex::nextPageWalksPagesAndSegments()
{
    // 300 bytes from 0x1054 end on a page boundary; the next record is a page further on, so the
    // first segment keeps its 300 bytes.
    const QByteArray first = pattern(300, 5);
    const QByteArray second = pattern(16, 6);
    QStringList lines = dataRecords(0x1054, first);
    lines << record(0, 0x2000, second) << endOfFile();
    cIntelHex hex;
    QVERIFY(hex.ReadHexFile(write(lines), 128));
    QCOMPARE(hex.getSegments().size(), 2);

    // An index past the last segment returns -1 and keeps the selection at 0.
    QCOMPARE(hex.SelectSegment(2), -1);
    QCOMPARE(hex.getSelectedSegment(), 0);
    QCOMPARE(hex.SelectSegment(0), 0);

    quint32 address = 0;
    const char *data = nullptr;
    // The 300 bytes split into 128 + 128 + 44 from the unaligned start 0x1054.
    const int expectedLengths[] = {128, 128, 44};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(hex.NextPage(&address, &data, false), expectedLengths[i]);
        // Pages are counted from the segment start, not from page boundaries: 0x1054, 0x10D4,
        // 0x1154.
        QCOMPARE(address, 0x1054u + quint32(128 * i));
        QVERIFY(QByteArray(data, expectedLengths[i]) == first.mid(128 * i, expectedLengths[i]));
    }
    // Past the last page, NextPage returns 0 and leaves the address at the segment end, 0x1180
    // (0x1054 + 300).
    QCOMPARE(hex.NextPage(&address, &data, false), 0);
    QCOMPARE(address, 0x1054u + 300u);

    // With nextSegment the walk goes on in the following segment, and ends behind it.
    QCOMPARE(hex.NextPage(&address, &data, true), 128);
    QCOMPARE(address, 0x2000u);
    // The second segment's 16 bytes come padded to a full 128-byte page.
    QVERIFY(QByteArray(data, 128) == padded(second));
    QCOMPARE(hex.getSelectedSegment(), 1);
    // At the end of the last segment, NextPage returns 0 even with nextSegment set. The address is
    // left at 0x2080, one page past 0x2000.
    QCOMPARE(hex.NextPage(&address, &data, true), 0);
    QCOMPARE(address, 0x2080u);
}

void tst_IntelHex::crcKnownValues()
{
    cMyCRC32 crc;
    const auto *abc = reinterpret_cast<const uchar *>("abc");
    // Starting from 0 with no conditioning, this is the raw register for "abc".
    QCOMPARE(crc.CalcCRC(0, abc, 3), 0xCA6598D0u);
    // Starting from all ones and inverting the result gives the standard CRC-32 of "abc".
    QCOMPARE(~crc.CalcCRC(0xFFFFFFFFu, abc, 3), 0x352441C2u);
    const auto *check = reinterpret_cast<const uchar *>("123456789");
    // 0xCBF43926 is the standard CRC-32 check value for "123456789".
    QCOMPARE(~crc.CalcCRC(0xFFFFFFFFu, check, 9), 0xCBF43926u);
    // With length 0, the start value comes back unchanged.
    QCOMPARE(crc.CalcCRC(0x12345678u, abc, 0), 0x12345678u);
}

void tst_IntelHex::crcAgreesWithZlib()
{
    cMyCRC32 crc;
    // Table entries: the CRC of one byte from 0 with no conditioning is its table entry.
    const z_crc_t *table = get_crc_table();
    for (int i = 0; i < 256; ++i) {
        const uchar byte = uchar(i);
        // From register 0, the single byte indexes the table directly and the shifted register is
        // 0, so the result is exactly table[byte].
        QCOMPARE(crc.CalcCRC(0, &byte, 1), quint32(table[i]));
    }

    // zlib conditions before and after; undoing that gives the raw register from start 0.
    QRandomGenerator random(7);
    // The lengths cover a single byte, odd sizes and a larger block.
    for (int length : {1, 2, 127, 274, 4096}) {
        QByteArray data(length, Qt::Uninitialized);
        for (char &b : data)
            b = char(random.bounded(256));
        const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
        // zlib inverts its start value on entry and its result on exit. So crc32 from 0 matches
        // the raw register started from all ones and then inverted.
        const quint32 published = quint32(crc32(0, bytes, uInt(length)));
        QCOMPARE(~crc.CalcCRC(0xFFFFFFFFu, bytes, uint(length)), published);
        // Passing 0xFFFFFFFF to zlib makes its register start at 0, so inverting zlib's result
        // gives the raw register from 0.
        QCOMPARE(crc.CalcCRC(0, bytes, uint(length)),
                 ~quint32(crc32(0xFFFFFFFFul, bytes, uInt(length))));
    }
}

QTEST_GUILESS_MAIN(tst_IntelHex)
#include "tst_intelhex.moc"
