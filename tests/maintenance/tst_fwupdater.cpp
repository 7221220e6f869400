// The firmware updater: image classification, the page messages, and the exchange with a device
// whose answers travel through the real settings model, wired as the main window wires them.
#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "hexfixture.h"
#include "logcapture.h"

#include <QMap>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <climits>

using namespace HexFixture;

namespace {

using Kind = cFwUpdater::EHex_Types;

// A device that answers the update messages by a script. It checks each page independently of
// the updater (length, hexadecimal body, CRC with zlib) and keeps the bytes it was sent.
class ScriptedDevice
{
public:
    enum Silence { Never, AtStart, AfterPages, AtEnd };

    Silence silence = Never;
    int pagesBeforeSilence = INT_MAX;
    QString startWord = QStringLiteral("ok");
    int refusedPage = -1; // answered with an error, counted from 0
    QMap<quint32, QByteArray> flash;
    QStringList badPages;

    QStringList answer(const QString &msg)
    {
        if (msg == QLatin1String("prg AP_START\n") || msg == QLatin1String("prg BL_START\n"))
            return silence == AtStart ? QStringList() : QStringList {msg.trimmed() + ' ' + startWord};
        if (msg == QLatin1String("prg AP_END\n") || msg == QLatin1String("prg BL_END\n"))
            return silence == AtEnd ? QStringList() : QStringList {msg.trimmed() + " ok"};
        if (msg.startsWith(QLatin1String("prg "))) {
            if (silence == AfterPages && flash.size() >= pagesBeforeSilence)
                return {};
            if (flash.size() == refusedPage)
                return {"prg " + msg.mid(4, 8) + " error: crc"};
            storePage(msg);
            return {QStringLiteral("prg ok")};
        }
        return {};
    }

    QByteArray image() const
    {
        QByteArray bytes;
        for (const QByteArray &page : flash)
            bytes += page;
        return bytes;
    }

private:
    void storePage(const QString &msg)
    {
        QByteArray body = msg.mid(4).toLatin1();
        if (msg.size() != 4 + cFwUpdater::PageBodyLength + 1 || !body.endsWith('\n')) {
            badPages << msg;
            return;
        }
        body.chop(1);
        const quint32 address = body.left(8).toUInt(nullptr, 16);
        const quint32 crc = body.mid(9, 8).toUInt(nullptr, 16);
        body.replace(9, 8, "00000000");
        const auto *bytes = reinterpret_cast<const uchar *>(body.constData());
        const quint32 expected = ~quint32(crc32(0xFFFFFFFFul, bytes, uInt(body.size())));
        if (crc != expected || body.at(8) != ';' || body.at(17) != ';')
            badPages << msg;
        flash.insert(address, QByteArray::fromHex(body.mid(18)));
    }
};

// The updater and the settings model as the main window connects them, a stand-in for the main
// window's part of the hand-over, and the device behind a link that delivers its lines later.
class Bench : public QObject
{
    Q_OBJECT

public:
    cKMV7_Settings model;
    cFwUpdater updater;
    ScriptedDevice device;
    QStringList sent;
    QStringList notices;
    QList<int> progress;
    int finished = 0;
    int started = 0;

    Bench()
    {
        LogCapture log;
        const char *replies[][2] = {
                {SIGNAL(StartAppUpdateReply(bool)), SLOT(ReplyStartAppUpdate(bool))},
                {SIGNAL(EndAppUpdateReply(bool)), SLOT(ReplyEndAppUpdate(bool))},
                {SIGNAL(StartBlUpdateReply(bool)), SLOT(ReplyStartBlUpdate(bool))},
                {SIGNAL(EndBlUpdateReply(bool)), SLOT(ReplyEndBlUpdate(bool))},
                {SIGNAL(FirmwareUpdateReply(QString)), SLOT(ReplyPrg(QString))},
        };
        bool connected = true;
        for (const auto &pair : replies)
            connected = connect(&model, pair[0], &updater, pair[1]) && connected;
        connected = connect(&updater, SIGNAL(TransmitMsg(QString)), this,
                            SLOT(transmit(QString)))
                && connected;
        connectionsMade = connected && log.matching(QStringLiteral("QObject::connect")).isEmpty();

        connect(&updater, &cFwUpdater::setProgressBar, this, [this](int v) { progress << v; });
        connect(&updater, &cFwUpdater::UpdateFinished, this, [this] { ++finished; });
        connect(&updater, &cFwUpdater::UpdateStarted, this, &Bench::handOver);
        updater.setFailureNotice([this](const QString &title, const QString &text) {
            notices << title + QStringLiteral(": ") + text;
        });
    }

    bool connectionsMade = false;

    // Plays a device line into the model, as a link does.
    void receive(const QString &line)
    {
        QMetaObject::invokeMethod(&model, "ProcessReceivedMsg", Qt::QueuedConnection,
                                  Q_ARG(QString, line));
    }

    QStringList pages() const { return sent.filter(QRegularExpression("^prg [0-9a-f]{8};")); }

public slots:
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
        ++started;
        const bool application = updater.getHexFileType() == cFwUpdater::HexApplication;
        const QString start = application ? "prg AP_START\n" : "prg BL_START\n";
        for (const QString &line : device.answer(start))
            receive(line);
    }
};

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
    void refusedKindsStartNothing_data();
    void refusedKindsStartNothing();

private:
    QString file(const QStringList &lines);
    QString applicationFile(int size = 0x2000);
    QTemporaryDir mDir;
    int mFileCount = 0;
};

void tst_FwUpdater::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    QVERIFY(mDir.isValid());
    Bench bench;
    QVERIFY(bench.connectionsMade);
}

QString tst_FwUpdater::file(const QStringList &lines)
{
    return writeFile(mDir.path(), QStringLiteral("f%1.hex").arg(++mFileCount), lines);
}

QString tst_FwUpdater::applicationFile(int size)
{
    return file(QStringList() << dataRecords(0x08000000, pattern(0x8000, 1), 32)
                              << dataRecords(0x08010000, pattern(size, 2), 32) << endOfFile());
}

void tst_FwUpdater::classifiesImages_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("kind");
    QTest::addColumn<uint>("imageSize");

    const QString eof = endOfFile();
    QTest::newRow("bootloader and application segments")
            << (QStringList() << dataRecords(0x08000000, pattern(0x8000), 32)
                              << dataRecords(0x08010000, pattern(0x2000), 32) << eof)
            << int(cFwUpdater::HexApplication) << 0x2000u;
    QTest::newRow("bootloader of 0x8000 bytes")
            << (QStringList() << dataRecords(0x08000000, pattern(0x8000), 32) << eof)
            << int(cFwUpdater::HexBootloader) << 0x8000u;
    QTest::newRow("bootloader of 0xFFFF bytes, padded over the limit")
            << (QStringList() << dataRecords(0x08000000, pattern(0xFF80), 32) << eof)
            << int(cFwUpdater::HexBootloader) << 0xFF80u;
    QTest::newRow("one segment of 0x10000 bytes")
            << (QStringList() << dataRecords(0x08000000, pattern(0x10000), 32) << eof)
            << int(cFwUpdater::HexCombination) << 0u;
    QTest::newRow("application segment alone")
            << (QStringList() << dataRecords(0x08010000, pattern(0x200), 32) << eof)
            << int(cFwUpdater::HexInvalid) << 0u;
    QTest::newRow("three segments")
            << (QStringList() << dataRecords(0x08000000, pattern(0x200), 32)
                              << dataRecords(0x08008000, pattern(0x200), 32)
                              << dataRecords(0x08010000, pattern(0x200), 32) << eof)
            << int(cFwUpdater::HexInvalid) << 0u;
    QTest::newRow("no data") << (QStringList() << eof) << int(cFwUpdater::HexInvalid) << 0u;

    QStringList damaged = QStringList() << dataRecords(0x08000000, pattern(0x200), 32) << eof;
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
    QCOMPARE(int(updater.getHexFileType()), int(cFwUpdater::HexNone));
    QVERIFY(updater.OpenFile(file(lines)));
    QCOMPARE(int(updater.getHexFileType()), kind);
    QCOMPARE(updater.property("getHexFileType").toInt(), kind);
    QCOMPARE(updater.getImageSize(), imageSize);
}

void tst_FwUpdater::unreadableFileKeepsTheKind()
{
    cFwUpdater updater;
    QVERIFY(updater.OpenFile(applicationFile()));
    QVERIFY(!updater.OpenFile(mDir.filePath(QStringLiteral("missing.hex"))));
    QCOMPARE(updater.getHexFileType(), cFwUpdater::HexApplication);
}

void tst_FwUpdater::firstPageIsExact()
{
    Bench bench;
    QVERIFY(bench.updater.OpenFile(file(QStringList()
                                        << dataRecords(0x08000000, pattern(16), 16)
                                        << dataRecords(0x08010000, QByteArray(128, '\xFF'))
                                        << endOfFile())));
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 1);

    const QString golden = QStringLiteral("prg 08010000;1f10e613;") + QString(256, 'f') + '\n';
    QCOMPARE(bench.sent, QStringList() << golden << QStringLiteral("prg AP_END\n"));
    QVERIFY(bench.notices.isEmpty());
}

void tst_FwUpdater::updateSendsEveryPage_data()
{
    QTest::addColumn<bool>("application");
    QTest::newRow("application") << true;
    QTest::newRow("bootloader") << false;
}

void tst_FwUpdater::updateSendsEveryPage()
{
    QFETCH(bool, application);

    const QByteArray image = pattern(0x2000, 2);
    const quint32 base = application ? 0x08010000 : 0x08000000;
    QStringList lines;
    if (application)
        lines << dataRecords(0x08000000, pattern(0x8000, 1), 32);
    lines << dataRecords(base, image, 32) << endOfFile();

    Bench bench;
    QVERIFY(bench.updater.OpenFile(file(lines)));
    QSignalSpy started(&bench.updater, &cFwUpdater::UpdateStarted);
    bench.updater.StartUpdate();
    QCOMPARE(started.count(), 1);
    QVERIFY(bench.updater.getUpdateRunning());
    QVERIFY(bench.updater.property("UpdateRunning").toBool());

    QTRY_COMPARE(bench.finished, 1);
    QVERIFY(!bench.updater.getUpdateRunning());
    QVERIFY(bench.notices.isEmpty());

    // 64 pages in address order, then the end message, and nothing else.
    const QStringList pages = bench.pages();
    QCOMPARE(pages.size(), 64);
    QCOMPARE(bench.sent.size(), 65);
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(pages.at(i).mid(4, 8), QString::number(base + 128u * quint32(i), 16).rightJustified(8, '0'));
    QCOMPARE(bench.sent.last(), QString(application ? "prg AP_END\n" : "prg BL_END\n"));
    QVERIFY2(bench.device.badPages.isEmpty(), qPrintable(bench.device.badPages.join('\n')));
    QVERIFY(bench.device.image() == image);

    // 0 at the start, nothing with the first page, then each page's share, 0 with the end.
    QList<int> expected {0};
    for (int page = 2; page <= 64; ++page)
        expected << page * 100 / 64;
    expected << 0;
    QCOMPARE(bench.progress, expected);
    QCOMPARE(expected.mid(1, 3), QList<int>({3, 4, 6}));
}

void tst_FwUpdater::strayRepliesSendNothing_data()
{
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
        QVERIFY(bench.updater.OpenFile(applicationFile(0x200)));
    if (situation == 2) {
        bench.updater.StartUpdate();
        QTRY_COMPARE(bench.finished, 1);
    }
    bench.sent.clear();
    const int finishedBefore = bench.finished;

    // From the device, a peer, or a replayed settings file.
    for (const char *line : {"prg ok", "prg AP_START ok", "prg BL_START ok", "prg AP_END ok",
                             "prg BL_END ok", "prg 08010000;00000000;ffff"})
        bench.receive(QString::fromLatin1(line));
    QTest::qWait(50);

    QVERIFY2(bench.sent.isEmpty(), qPrintable(bench.sent.join(", ")));
    QCOMPARE(bench.finished, finishedBefore);
    QVERIFY(!bench.updater.getUpdateRunning());
    QVERIFY(bench.notices.isEmpty());
}

void tst_FwUpdater::repliesOutOfPhaseAreIgnored()
{
    Bench bench;
    bench.device.silence = ScriptedDevice::AtStart;
    QVERIFY(bench.updater.OpenFile(applicationFile(0x200)));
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
    bench.receive(QStringLiteral("prg ok"));
    QTRY_COMPARE(bench.finished, 1);
    QCOMPARE(bench.pages().size(), 4);
    QVERIFY(bench.notices.isEmpty());
}

void tst_FwUpdater::silenceInEveryPhaseFails_data()
{
    QTest::addColumn<bool>("application");
    QTest::addColumn<int>("silence");
    QTest::addColumn<QString>("startWord");
    QTest::addColumn<int>("pagesSent");

    const int atStart = ScriptedDevice::AtStart;
    const int afterPages = ScriptedDevice::AfterPages;
    const int atEnd = ScriptedDevice::AtEnd;
    QTest::newRow("no start answer") << true << atStart << "ok" << 0;
    QTest::newRow("start answer without ok") << true << int(ScriptedDevice::Never) << "busy" << 0;
    QTest::newRow("device gone after two pages") << true << afterPages << "ok" << 3;
    QTest::newRow("no end answer") << true << atEnd << "ok" << 4;
    QTest::newRow("bootloader, device gone after two pages") << false << afterPages << "ok" << 3;
}

void tst_FwUpdater::silenceInEveryPhaseFails()
{
    QFETCH(bool, application);
    QFETCH(int, silence);
    QFETCH(QString, startWord);
    QFETCH(int, pagesSent);

    Bench bench;
    bench.device.silence = ScriptedDevice::Silence(silence);
    bench.device.pagesBeforeSilence = 2;
    bench.device.startWord = startWord;
    bench.updater.setTimeouts(80, 120);
    QStringList lines;
    if (application)
        lines << dataRecords(0x08000000, pattern(0x80), 32);
    lines << dataRecords(application ? 0x08010000 : 0x08000000, pattern(0x200), 32)
          << endOfFile();
    QVERIFY(bench.updater.OpenFile(file(lines)));

    LogCapture log;
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 1);
    QCOMPARE(bench.notices,
             QStringList(application ? "Error: ERROR - Application update failed!"
                                     : "Error: ERROR - Bootloader update failed!"));
    QVERIFY(!bench.updater.getUpdateRunning());
    QCOMPARE(bench.pages().size(), pagesSent);
    QCOMPARE(log.matching(QStringLiteral("cFwUpdater::TimeOut -> no answer")).size(), 1);
    QCOMPARE(bench.progress.last(), 0);

    // Nothing more goes out, and the user can try again at once.
    const int sentBefore = bench.sent.size();
    QTest::qWait(150);
    QCOMPARE(bench.sent.size(), sentBefore);
    QCOMPARE(bench.finished, 1);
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
    bench.device.silence = atStart ? ScriptedDevice::AtStart : ScriptedDevice::AtEnd;
    QStringList lines;
    if (application)
        lines << dataRecords(0x08000000, pattern(0x80), 32);
    lines << dataRecords(application ? 0x08010000 : 0x08000000, pattern(0x100), 32)
          << endOfFile();
    QVERIFY(bench.updater.OpenFile(file(lines)));
    bench.updater.StartUpdate();
    if (!atStart)
        QTRY_VERIFY(bench.sent.contains(application ? "prg AP_END\n" : "prg BL_END\n"));
    const int sentBefore = bench.sent.size();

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
    bench.device.refusedPage = 1;
    QVERIFY(bench.updater.OpenFile(applicationFile(0x200)));
    LogCapture log;
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 1);
    QCOMPARE(bench.notices, QStringList("Error: ERROR - Application update failed!"));
    QCOMPARE(log.matching(QStringLiteral("prg 08010080 error: crc")).size(), 1);
    // No page after the refused one, and no end message that would confirm the gap.
    QCOMPARE(bench.sent.size(), 2);
    QCOMPARE(bench.pages().size(), 2);
}

void tst_FwUpdater::sameFileAgainStartsAtItsFirstPage()
{
    Bench bench;
    QVERIFY(bench.updater.OpenFile(applicationFile(0x180)));
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 1);
    const QStringList firstRun = bench.sent;
    QCOMPARE(bench.pages().size(), 3);

    bench.sent.clear();
    bench.device = ScriptedDevice();
    bench.updater.StartUpdate();
    QTRY_COMPARE(bench.finished, 2);
    QCOMPARE(bench.sent, firstRun);
    QVERIFY(bench.notices.isEmpty());
}

void tst_FwUpdater::refusedKindsStartNothing_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("nothing loaded") << QStringList();
    QTest::newRow("combination image")
            << (QStringList() << dataRecords(0x08000000, pattern(0x10000), 32) << endOfFile());
    QStringList damaged = QStringList() << dataRecords(0x08000000, pattern(0x100), 32)
                                        << endOfFile();
    damaged.removeLast();
    QTest::newRow("no end-of-file record") << damaged;
}

void tst_FwUpdater::refusedKindsStartNothing()
{
    QFETCH(QStringList, lines);

    Bench bench;
    if (!lines.isEmpty())
        QVERIFY(bench.updater.OpenFile(file(lines)));
    QSignalSpy started(&bench.updater, &cFwUpdater::UpdateStarted);
    bench.updater.StartUpdate();
    bench.receive(QStringLiteral("prg AP_START ok"));
    bench.receive(QStringLiteral("prg BL_START ok"));
    QTest::qWait(50);
    QCOMPARE(started.count(), 0);
    QVERIFY(!bench.updater.getUpdateRunning());
    QVERIFY(bench.sent.isEmpty());
    QVERIFY(bench.progress.isEmpty());
}

QTEST_GUILESS_MAIN(tst_FwUpdater)
#include "tst_fwupdater.moc"
