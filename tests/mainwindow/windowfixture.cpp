/*
 * Drives a real MainWindow against a simulated device and records what passes between them. The
 * constructor hooks the device's signals, so every message it receives lands in mDeviceMessages
 * and every "system=*&device=" line it sends raises mSystemReplies. build() replaces the window's
 * message boxes, file dialogs, print previews and URL opening with recording lambdas that take
 * their answers from the fixture's public fields. waitForReadOut() counts a read-out only if it
 * finished after the mark that build() or expectReadOut() sets in mSystemRepliesSeen.
 * controlsMismatches() compares each widget's own enabled flag with a table derived from the
 * connection state and a running update.
 */
#include "windowfixture.h"

#include "deviceprotocol.h"
#include "hidapidouble.h"
#include "spytexts.h"
#include "udpbroadcast.h"

#include <QApplication>

#include <QEventLoop>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMap>
#include <QTimer>
#include <QtTest>

// Kept in the order the window sends them; framed() strips the line feeds of the others so that
// the list compares with deviceMessages(), which holds lines without them.
const QStringList WindowFixture::ReadOutLines = {
        "limiter=*&settings=?\n", "limiter=*&micgain=?\n",  "limiter=*&settings=?\n",
        "display=*&all=?\n",      "display=*&settings=?\n", "display=*&external=?\n",
        "usr=*&setup=?\n",        "timeslots=*&slots=?\n",  "timeslots=*&_bypass=?\n",
        "cfg=*&timezone=?\n",     "admin=*&owner=?\n",      "system=*&device=?",
};

// Removes every '\n', not only a trailing one: "a\nb" becomes "ab", and a line without one is kept
// as it is.
QStringList WindowFixture::framed(const QStringList &lines)
{
    QStringList result;
    for (const QString &line : lines)
        result << QString(line).remove(QLatin1Char('\n'));
    return result;
}

// The path's first character picks the form. Empty returns the raw text. A leading comma cuts the
// first and last characters and splits on commas: "[a,b,c]" with ",1" gives "b", and an index past
// the end gives "" through value(). Anything else walks the JSON.
QString storedAt(const cSimDevice &device, const QString &item, const QString &path)
{
    const QString text = device.storedValue(item);
    if (path.isEmpty())
        return text;
    if (path.startsWith(QLatin1Char(',')))
        return text.mid(1, text.size() - 2).split(QLatin1Char(',')).value(path.mid(1).toInt());
    // Text that is not an array is read as an object; text that is no JSON at all gives an empty
    // object, so every lookup in the walk below ends undefined.
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    QJsonValue value = document.isArray() ? QJsonValue(document.array())
                                          : QJsonValue(document.object());
    // A segment that parses as an integer always indexes an array, even when the object has a key
    // that looks like a number: "0/name" on [{"name":"x"}] gives "x".
    for (const QString &part : path.split(QLatin1Char('/'))) {
        bool isIndex = false;
        const int index = part.toInt(&isIndex);
        value = isIndex ? value.toArray().at(index) : value.toObject().value(part);
    }
    // Strings lose their quotes; anything else is wrapped in an array, compacted and stripped of
    // its "[" and "]": 12345 becomes "[12345]" and then "12345".
    if (value.isString())
        return value.toString();
    // A lone value is written as the only element of an array.
    return QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact))
            .mid(1)
            .chopped(1);
}

// The double's shared state is reset before anything can attach, so a device left attached by an
// earlier fixture is not seen by this one.
WindowFixture::WindowFixture()
{
    HidapiDouble::reset();
    device.setLevelsMoving(false);
    // Both lambdas use the device as their context, so the connections end when the device is
    // destroyed.
    QObject::connect(
            &device, &cSimDevice::messageReceived, &device,
            [this](cSimDevice::Channel, const QString &message) { mDeviceMessages << message; });
    // Only the device's answers to the read-out's last query are counted; waitForReadOut()
    // compares this counter with its mark.
    QObject::connect(&device, &cSimDevice::lineSent, &device,
                     [this](cSimDevice::Channel, const QString &line) {
                         if (line.startsWith(QLatin1String("system=*&device=")))
                             ++mSystemReplies;
                     });
}

// The window and its spy go before the USB double is reset, so the window still exists only while
// the double is in a known state.
WindowFixture::~WindowFixture()
{
    destroy();
    HidapiDouble::reset();
}

// A server that is already listening is left as it is, so calling this again after build(), or
// after stopModule() closed the port, is allowed. Returns false if the port cannot be bound; the
// responder starts each time.
bool WindowFixture::startModule()
{
    const QHostAddress address {QLatin1String(ModuleAddress)};
    if (!server.isListening() && !server.listen(address, cSimTcpServer::DefaultPort))
        return false;
    return responder.start(address, cSimDiscoveryResponder::DefaultPort);
}

// The timer uses the server as its context, so it is cancelled if the fixture goes away first. The
// late listen()'s result is not checked; only the responder's start is returned.
bool WindowFixture::startModuleWithLatePort(int delayMs)
{
    const QHostAddress address {QLatin1String(ModuleAddress)};
    QTimer::singleShot(delayMs, &server,
                       [this, address] { server.listen(address, cSimTcpServer::DefaultPort); });
    return responder.start(address, cSimDiscoveryResponder::DefaultPort);
}

void WindowFixture::stopModule()
{
    responder.stop();
    server.close();
}

void WindowFixture::plugInUsb()
{
    HidapiDouble::attach(&device);
}

void WindowFixture::unplugUsb()
{
    HidapiDouble::detach();
}

// Returns the first top-level UdpBroadcast found, or nullptr while no discovery dialog is open.
UdpBroadcast *WindowFixture::discoveryDialog()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<UdpBroadcast *>(top))
            return dialog;
    }
    return nullptr;
}

// Lies in the fixture's temporary folder, so every fixture starts with its own file, which is
// removed with the folder.
QString WindowFixture::iniFileName() const
{
    return mFolder.filePath(QStringLiteral("KMV7.ini"));
}

// A window built earlier is destroyed first, so at most one window exists. The variable is set
// before construction, so a window that reads it at start sees this fixture's discoveryAddress.
MainWindow &WindowFixture::build(const QStringList &arguments)
{
    destroy();
    qputenv("KMV7_DISCOVERY_ADDRESSES", discoveryAddress.toLatin1());
    MainWindowSetup setup;
    setup.arguments = QStringList(QCoreApplication::applicationFilePath()) + arguments;
    setup.iniFileName = iniFileName();
    // Each message box is recorded before it is answered; without an `answer` function every box
    // is accepted.
    setup.prompts.message = [this](const PromptRequest &request) {
        prompts << request;
        return answer ? answer(request) : true;
    };
    // Each dialog takes the next queued path; an empty queue gives a null QString, which the
    // window gets as a cancelled dialog.
    setup.prompts.fileDialog = [this](QWidget *, const FileDialogRequest &request) {
        fileDialogs << request;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    };
    // Every preview is counted, but the window's painter runs only when a printer has been set.
    setup.prompts.printPreview = [this](QWidget *, QPrinter *,
                                        const std::function<void(QPrinter *)> &paint) {
        ++printPreviews;
        if (previewPrinter)
            paint(previewPrinter);
    };
    setup.prompts.openUrl = [this](const QUrl &url) {
        openedUrls << url;
        return urlHandlerOpens;
    };
    // Runs after the hooks are installed, so a test may replace any of them as well as the other
    // fields.
    if (adjustSetup)
        adjustSetup(setup);
    mWindow = std::make_unique<MainWindow>(setup);
    // Made after the constructor returns, so messages emitted during construction are not in
    // windowMessages().
    mTransmitSpy = std::make_unique<QSignalSpy>(mWindow.get(), &MainWindow::TransmitMsg);
    // Replies counted before this build cannot satisfy the next waitForReadOut().
    mSystemRepliesSeen = mSystemReplies;
    return *mWindow;
}

// False when the module cannot start, when the read-out times out, or when the window ends in any
// state other than TCP with the application firmware.
bool WindowFixture::connectOverTcp(const QStringList &arguments)
{
    if (!startModule())
        return false;
    build(arguments);
    return waitForReadOut() && mWindow->connectionState() == StateTcpApplication;
}

// The window exists before the double is attached, so it is running when the device appears.
bool WindowFixture::connectOverUsb()
{
    build();
    plugInUsb();
    return waitForReadOut() && mWindow->connectionState() == StateUsbApplication;
}

// The poll is removed in every occurrence; it is compared trimmed because the recorded messages
// carry no line feed.
QStringList WindowFixture::deviceCommands() const
{
    QStringList commands = mDeviceMessages;
    commands.removeAll(QString::fromLatin1(DeviceProtocol::PollLine).trimmed());
    return commands;
}

// The spy watches the window's signal, so it is released before the window.
void WindowFixture::destroy()
{
    mTransmitSpy.reset();
    mWindow.reset();
}

QStringList WindowFixture::windowMessages() const
{
    return mTransmitSpy ? textsOf(*mTransmitSpy) : QStringList();
}

// The device answers "item=?", and each answer line goes to the window's TestMsg in order:
// "timeslots=*&slots" is asked as "timeslots=*&slots=?".
void WindowFixture::report(const QString &item)
{
    for (const QString &line : device.handleMessage(item + QStringLiteral("=?")))
        emit mWindow->TestMsg(line);
}

// Clearing the serial field keeps the text of an earlier read-out from satisfying the next wait.
void WindowFixture::expectReadOut()
{
    mSystemRepliesSeen = mSystemReplies;
    if (QLineEdit *serial = widget<QLineEdit>("lineEditSetSerialNumber"))
        serial->clear();
}

// Both must hold: a new system reply since the mark, and the field showing the serial number
// stored in the device's system group.
bool WindowFixture::waitForReadOut(int timeoutMs)
{
    // The last read-out answer fills the serial number field of the service page.
    const QLineEdit *field = widget<QLineEdit>("lineEditSetSerialNumber");
    const QString serial =
            QJsonDocument::fromJson(device.storedValue(QStringLiteral("system=*&device")).toUtf8())
                    .object()
                    .value(QStringLiteral("serial_number"))
                    .toString();
    const bool done =
            waitFor([&] { return mSystemReplies > mSystemRepliesSeen && field->text() == serial; },
                    timeoutMs);
    // The mark moves even after a timeout, so the next wait needs another reply.
    mSystemRepliesSeen = mSystemReplies;
    return done;
}

// A condition that already holds returns without entering the loop. The 5 ms timer and the
// time-out both end the loop; the final check decides, so a condition that turns true just at the
// time-out still counts.
bool WindowFixture::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    check.start(5);
    loop.exec();
    return condition();
}

// Example: StateUsbApplication without an update expects every listed widget enabled.
// StateDisconnected expects groupBoxFirmware, the application groups, checkBoxDHCP and
// labelConnectState disabled, and does not check firmwareControls.
QStringList WindowFixture::controlsMismatches(EConnectionStates state, bool updating) const
{
    const bool disconnected = state == StateDisconnected;
    const bool application = state == StateUsbApplication || state == StateTcpApplication;
    // Groups for the application firmware: usable only while no update runs.
    const QStringList applicationGroups = {"groupBoxService",
                                           "groupBoxMicSensitivity",
                                           "groupBoxSerialNumber",
                                           "groupBoxClearNvm",
                                           "groupBoxMicSerialNumber",
                                           "groupBoxSettings",
                                           "groupBoxLimiterMode",
                                           "groupBoxLimiterSettings",
                                           "groupBoxSanctionSettings",
                                           "groupBoxMicrophoneSettings",
                                           "groupBoxDisplayView",
                                           "groupBoxExternalDisplay",
                                           "groupBoxLeqValue1",
                                           "groupBoxLeqValue2",
                                           "groupBoxBypass",
                                           "groupBoxTimeSlots",
                                           "groupBoxTime",
                                           "groupBoxOwner",
                                           "groupBoxSelectGraph",
                                           "groupBoxSelectDate",
                                           "groupBoxGraph",
                                           "pushButtonPrintGraph",
                                           "pushButtonExportGraph",
                                           "groupBoxEventLogging",
                                           "groupBoxSelectEventDate",
                                           "mainFrameLeq1",
                                           "mainFrameLeq2",
                                           "mainFrame_dBA",
                                           "mainFrame_dBC",
                                           "mainFrameLine",
                                           "mainFrameLedDisplay"};
    // Usable with either firmware while no update runs; left alone while disconnected.
    const QStringList firmwareControls = {"groupBoxNetwork", "pusbhButtonReboot",
                                          "pushButtonLoadHexFile", "pushButtonUpdateFirmware"};

    QMap<QString, bool> expected;
    expected.insert(QStringLiteral("groupBoxFirmware"), !disconnected);
    for (const QString &name : applicationGroups)
        expected.insert(name, application && !updating);
    // Only while connected; otherwise these names are not in the map and their flags are not
    // checked.
    if (!disconnected) {
        for (const QString &name : firmwareControls)
            expected.insert(name, !updating);
    }
    expected.insert(QStringLiteral("checkBoxDHCP"), !disconnected && !updating);
    expected.insert(QStringLiteral("labelConnectState"), !disconnected);

    QStringList mismatches;
    // QMap iterates in key order, so the mismatches come sorted by object name.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QWidget *w = mWindow->findChild<QWidget *>(it.key());
        // A widget the form lacks is reported rather than skipped, so a renamed widget also shows
        // up.
        if (!w) {
            mismatches << it.key() + QStringLiteral(": missing");
            continue;
        }
        // The widget's own flag, whatever its page or group says.
        const bool enabled = !w->testAttribute(Qt::WA_ForceDisabled);
        if (enabled != it.value())
            mismatches << it.key()
                            + (enabled ? QStringLiteral(": enabled")
                                       : QStringLiteral(": disabled"));
    }
    return mismatches;
}
