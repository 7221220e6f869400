// The firmware update end to end over the real links: the updater and the settings model wired by
// name to both USB links and the TCP link as the main window wires them, against the simulated
// device behind the hidapi double and behind its TCP server on loopback. Real timers throughout:
// the links tick every 100 ms, so the image is kept to a few pages.
#include "capplication.h"
#include "cfwupdater.h"
#include "ckmv7_settings.h"
#include "csimdevice.h"
#include "csimtcpserver.h"
#include "ctcpclient.h"
#include "deviceprotocol.h"
#include "fwupdatefixture.h"
#include "hexfixture.h"
#include "hidapidouble.h"
#include "logcapture.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace FwUpdateFixture;

namespace {

const QString PollLine = QLatin1String(DeviceProtocol::PollLine);

// The main window's part of an update: the model, the updater and the three links connected by
// signature as the window connects them, and its connection, poll and mode-change slots reduced
// to what the update needs (no pages, no read-out, no discovery).
class Window : public QObject
{
    Q_OBJECT

public:
    cKMV7_Settings model;
    cFwUpdater updater;
    cApplication usbApplication;
    cApplication usbBootloader;
    cTcpClient tcpClient;

    bool wired = false;
    QStringList notices;
    QList<int> progress;
    int finished = 0;
    // Polls that were due while the update ran, and not sent.
    int pollsHeldBack = 0;

    Window()
    {
        usbApplication.setPID(cApplication::ApplicationProductId);
        usbBootloader.setPID(cApplication::BootloaderProductId);

        LogCapture log;
        wired = connectReplies(model, updater);
        wireLink(&tcpClient, SLOT(TcpStoreMsgInTxBuff(QString)));
        wireLink(&usbApplication, SLOT(UsbStoreMsgInTxBuff(QString)));
        wireLink(&usbBootloader, SLOT(UsbStoreMsgInTxBuff(QString)));
        wire(&model, SIGNAL(InApplicationMode()), this, SLOT(ApplicationModeActive()));
        wire(&model, SIGNAL(InBootloaderMode()), this, SLOT(BootloaderModeActive()));
        wire(&updater, SIGNAL(UpdateStarted()), this, SLOT(UpdateStarted()));
        wire(&updater, SIGNAL(UpdateFinished()), this, SLOT(UpdateFinished()));
        wired = wired && log.matching(QStringLiteral("QObject::connect")).isEmpty();

        connect(&updater, &cFwUpdater::setProgressBar, this,
                [this](int value) { progress << value; });
        updater.setFailureNotice(
                [this](const QString &title, const QString &text, const QString &) {
                    notices << title + QStringLiteral(": ") + text;
                });
        usbApplication.setPollUsbEnabled(true);
        usbBootloader.setPollUsbEnabled(true);
    }

signals:
    void TransmitMsg(QString msg);

private slots:
    // A link that comes up while none was up is a new connection: the device is asked which
    // firmware runs.
    void ConnectionChange()
    {
        const bool up =
                usbApplication.connected() || usbBootloader.connected() || tcpClient.connected();
        if (up && !mConnected) {
            model.ResetReceivedFlags();
            emit TransmitMsg(QStringLiteral("ver\n"));
        }
        mConnected = up;
    }

    // The bootloader does not answer the poll.
    void TimerTimeOut()
    {
        if (!usbApplication.connected() && !tcpClient.connected())
            return;
        if (updater.getUpdateRunning())
            ++pollsHeldBack;
        else
            emit TransmitMsg(PollLine);
    }

    void ApplicationModeActive()
    {
        if (updater.getUpdateRunning())
            emit TransmitMsg(applicationModeStep(updater));
    }

    void BootloaderModeActive()
    {
        if (updater.getUpdateRunning())
            emit TransmitMsg(bootloaderModeStep(updater));
    }

    void UpdateStarted() { emit TransmitMsg(QStringLiteral("ver\n")); }

    void UpdateFinished()
    {
        ++finished;
        mConnected = false;
        emit TransmitMsg(QStringLiteral("reboot\n"));
    }

private:
    void wire(QObject *sender, const char *signal, QObject *receiver, const char *slot)
    {
        wired = QObject::connect(sender, signal, receiver, slot) && wired;
    }

    // One link: its connection events and tick to the window, its lines to the model, and every
    // sender of device messages to its queueing slot.
    void wireLink(QObject *link, const char *queueSlot)
    {
        wire(link, SIGNAL(IsConnected()), this, SLOT(ConnectionChange()));
        wire(link, SIGNAL(IsDisConnected()), this, SLOT(ConnectionChange()));
        wire(link, SIGNAL(TimeOutInterval_1s()), this, SLOT(TimerTimeOut()));
        wire(link, SIGNAL(MsgReceived(QString)), &model, SLOT(ProcessReceivedMsg(QString)));
        wire(&model, SIGNAL(TransmitMsg(QString)), link, queueSlot);
        wire(this, SIGNAL(TransmitMsg(QString)), link, queueSlot);
        wire(&updater, SIGNAL(TransmitMsg(QString)), link, queueSlot);
    }

    bool mConnected = false;
};

// The page messages of an image of whole pages, built with the device's own CRC.
QStringList pageMessages(quint32 base, const QByteArray &image)
{
    QStringList pages;
    for (int offset = 0; offset < image.size(); offset += cSimDevice::PageSize) {
        const QByteArray body =
                QByteArray::number(base + quint32(offset), 16).rightJustified(8, '0') + ";00000000;"
                + image.mid(offset, cSimDevice::PageSize).toHex();
        const QByteArray crc =
                QByteArray::number(cSimDevice::pageCrc(body), 16).rightJustified(8, '0');
        pages << QStringLiteral("prg ") + QString::fromLatin1(body).replace(9, 8, crc);
    }
    return pages;
}

// What the device is sent from its connection up to the start word of the update, which begins
// right after the first poll. Each new USB connection is asked which firmware runs; over TCP the
// module keeps the connection through a reboot, and the device's start-up line tells which
// firmware runs.
QStringList messagesUpToStart(bool usb, bool application)
{
    QStringList messages {"ver", PollLine.trimmed(), "ver"};
    if (application) {
        messages << "rebootstay";
        if (usb)
            messages << "ver";
    }
    return messages << (application ? "prg AP_START" : "prg BL_START");
}

} // namespace

class tst_FwUpdateLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void updateOverEachLink_data();
    void updateOverEachLink();
    void deviceLostMidUpdate_data();
    void deviceLostMidUpdate();

private:
    // Plugs the device in or puts it behind its TCP server, and starts the update once the
    // window has sent its first poll, as a user would press the button on a connected device.
    void connectAndStartUpdate(Window &window, bool usb, bool application, const QByteArray &image);

    QTemporaryDir mDir;
    std::unique_ptr<cSimDevice> mDevice;
    std::unique_ptr<cSimTcpServer> mServer;
    QStringList mHostMessages;
};

void tst_FwUpdateLinks::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    QVERIFY(mDir.isValid());
}

void tst_FwUpdateLinks::init()
{
    HidapiDouble::reset();
    mHostMessages.clear();
    mDevice = std::make_unique<cSimDevice>();
    mDevice->setLevelsMoving(false);
    mDevice->setRebootDelay(50);
    connect(mDevice.get(), &cSimDevice::messageReceived, this,
            [this](cSimDevice::Channel, const QString &message) { mHostMessages << message; });
}

void tst_FwUpdateLinks::cleanup()
{
    HidapiDouble::reset();
    mServer.reset();
    mDevice.reset();
}

void tst_FwUpdateLinks::connectAndStartUpdate(Window &window, bool usb, bool application,
                                              const QByteArray &image)
{
    QVERIFY(window.wired);
    // Over USB the device's own start-up line after a reboot reaches the new handle only when the
    // rescan happens to open it first; the window's "ver" is the mode report to count on, so the
    // message list does not depend on that race. (A second mode report would send the update's
    // next step twice.)
    if (usb)
        mDevice->setAnnounceOnBoot(false);
    const QString file = HexFixture::writeFile(mDir.path(), QStringLiteral("image.hex"),
                                               imageLines(application, image));
    QVERIFY(window.updater.OpenFile(file));
    QCOMPARE(window.updater.getHexFileType(),
             application ? cFwUpdater::HexApplication : cFwUpdater::HexBootloader);

    connect(&window, &Window::TransmitMsg, &window.updater, [&window](const QString &msg) {
        // Only once: the update has not set its progress yet.
        if (msg == PollLine && window.progress.isEmpty())
            QTimer::singleShot(0, &window.updater, &cFwUpdater::StartUpdate);
    });
    if (usb) {
        HidapiDouble::attach(mDevice.get());
    } else {
        mServer = std::make_unique<cSimTcpServer>(mDevice.get());
        QVERIFY(mServer->listen(QHostAddress(QHostAddress::LocalHost), 0));
        window.tcpClient.connectToServer(QStringLiteral("127.0.0.1"), mServer->port());
    }
    QTRY_VERIFY_WITH_TIMEOUT(window.updater.getUpdateRunning(), 5000);
}

void tst_FwUpdateLinks::updateOverEachLink_data()
{
    QTest::addColumn<bool>("usb");
    QTest::addColumn<bool>("application");
    // Whether the application's USB link or the TCP link is up long enough for a poll to fall due
    // during the update.
    QTest::addColumn<bool>("pollDue");
    // The application image is taken by the bootloader, which enumerates with its own product id.
    QTest::newRow("USB, application image") << true << true << false;
    QTest::newRow("USB, bootloader image") << true << false << true;
    QTest::newRow("TCP, application image") << false << true << true;
}

void tst_FwUpdateLinks::updateOverEachLink()
{
    QFETCH(bool, usb);
    QFETCH(bool, application);
    QFETCH(bool, pollDue);

    // Eight pages, the last one filled up with 0xFF by the reader.
    const QByteArray image = HexFixture::pattern(8 * cSimDevice::PageSize - 40, 5);
    const QByteArray flashed = image + QByteArray(40, '\xFF');
    const quint32 base = application ? cSimDevice::ApplicationStart : cSimDevice::BootloaderStart;
    Window window;
    connectAndStartUpdate(window, usb, application, image);
    QTRY_COMPARE_WITH_TIMEOUT(window.finished, 1, 15000);

    // The device comes back in its application: over USB a new connection again.
    QStringList expected = messagesUpToStart(usb, application);
    expected << pageMessages(base, flashed) << (application ? "prg AP_END" : "prg BL_END")
             << "reboot";
    if (usb)
        expected << "ver";
    QTRY_VERIFY_WITH_TIMEOUT(mHostMessages.size() >= expected.size(), 5000);
    QCOMPARE(mHostMessages.mid(0, expected.size()), expected);
    // Once the update is over the poll runs again, and nothing else goes out.
    for (const QString &message : mHostMessages.mid(expected.size()))
        QCOMPARE(message, PollLine.trimmed());
    if (pollDue)
        QVERIFY2(window.pollsHeldBack >= 1, "no poll fell due while the update ran");

    QVERIFY(window.notices.isEmpty());
    QVERIFY(!window.updater.getUpdateRunning());
    QCOMPARE(window.progress, QList<int>({0, 25, 37, 50, 62, 75, 87, 100, 0}));
    QCOMPARE(mDevice->pagesWritten(), 8);
    QVERIFY(mDevice->flash(base, flashed.size()) == flashed);
    QVERIFY(mDevice->applicationValid());
    QTRY_COMPARE(mDevice->mode(), cSimDevice::ApplicationMode);
    if (usb) {
        QVERIFY(window.usbApplication.connected());
        QVERIFY(!window.usbBootloader.connected());
    }
}

void tst_FwUpdateLinks::deviceLostMidUpdate_data()
{
    QTest::addColumn<bool>("usb");
    QTest::newRow("USB device unplugged") << true;
    QTest::newRow("TCP connection dropped") << false;
}

void tst_FwUpdateLinks::deviceLostMidUpdate()
{
    QFETCH(bool, usb);

    const QByteArray image = HexFixture::pattern(5 * cSimDevice::PageSize, 6);
    // The third page never arrives: the device goes away when it is sent.
    mDevice->disconnectOn(QStringLiteral("prg 0801"), 3);
    Window window;
    window.updater.setTimeouts(600, 5000);
    LogCapture log;
    connectAndStartUpdate(window, usb, true, image);
    QTRY_COMPARE_WITH_TIMEOUT(window.finished, 1, 10000);

    QCOMPARE(window.notices, QStringList("Error: ERROR - Application update failed!"));
    QVERIFY(!window.updater.getUpdateRunning());
    QCOMPARE(window.progress.last(), 0);
    QCOMPARE(log.matching(QStringLiteral("cFwUpdater::TimeOut -> no answer from the device while "
                                         "waiting for a page acknowledgement"))
                     .size(),
             1);
    QVERIFY(!window.usbApplication.connected() && !window.usbBootloader.connected()
            && !window.tcpClient.connected());

    // Nothing after the lost page: the reboot that follows the failure finds no link up.
    const QStringList expected = messagesUpToStart(usb, true)
            << pageMessages(cSimDevice::ApplicationStart, image).mid(0, 3);
    QVERIFY2(mHostMessages == expected,
             qPrintable(mHostMessages.join(" | ").left(2000) + "\nexpected: "
                        + expected.join(" | ").left(2000)));
    QCOMPARE(mDevice->pagesWritten(), 2);
    QVERIFY(!mDevice->applicationValid());
}

QTEST_GUILESS_MAIN(tst_FwUpdateLinks)
#include "tst_fwupdate_links.moc"
