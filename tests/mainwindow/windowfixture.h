#pragma once

#include "csimdevice.h"
#include "csimdiscoveryresponder.h"
#include "csimtcpserver.h"
#include "mainwindow.h"

#include <QList>
#include <QQueue>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

class QPrinter;
class UdpBroadcast;

// The real main window against the simulated device: over TCP on loopback, where discovery finds
// the device's Ethernet module, and over USB through the hidapi double. Every test program that
// uses it runs in a network namespace of its own (see tests/netns-run.sh), so the module listens
// on the device's own ports. Dialogs go through recording hooks instead of the real ones.
class WindowFixture
{
public:
    static constexpr const char *ModuleAddress = "127.0.0.2";

    WindowFixture();
    ~WindowFixture();
    WindowFixture(const WindowFixture &) = delete;
    WindowFixture &operator=(const WindowFixture &) = delete;

    // The device behind its Ethernet module: TCP server and discovery answers. Call before
    // build() for the window's first search to find it; the window's discovery socket shares the
    // module's UDP port, so the module may also stop and start again while a window runs.
    bool startModule();
    // The module answers the search at once, but its TCP port opens only `delayMs` later.
    bool startModuleWithLatePort(int delayMs);
    void stopModule();
    // The device on USB (the hidapi double).
    void plugInUsb();
    void unplugUsb();

    // Builds the window with `arguments` after the program path; the ini file lies in a
    // temporary folder of the fixture (iniFileName()), which a test may write first.
    MainWindow &build(const QStringList &arguments = {});
    void destroy();
    // startModule(), build(arguments) and the read-out answered over TCP.
    bool connectOverTcp(const QStringList &arguments = {});
    // build(), plugInUsb() and the read-out answered over USB.
    bool connectOverUsb();
    MainWindow &window() { return *mWindow; }
    bool hasWindow() const { return mWindow != nullptr; }
    QString iniFileName() const;
    QString folder() const { return mFolder.path(); }

    // Waits until the device has answered the last read-out message since build() or the last
    // expectReadOut(), over whichever link, and the window has shown that answer.
    bool waitForReadOut(int timeoutMs = 10000);
    void expectReadOut();
    // Runs the event loop until `condition` holds, false after `timeoutMs`. Unlike
    // QTest::qWaitFor it does not sleep between turns of the loop, so answers that come one
    // small piece per turn (a device that splits its lines) arrive at the speed they would in
    // the program.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs);
    // The device's answer to a query of `item` ("timeslots=*&slots"), handed to the window's
    // settings model as if it had just arrived.
    void report(const QString &item);
    // The messages the device received, framed as the device frames them (without "\n").
    QStringList deviceMessages() const { return mDeviceMessages; }
    void clearDeviceMessages() { mDeviceMessages.clear(); }
    // The device messages other than the poll.
    QStringList deviceCommands() const;
    // The exact texts the window emitted with TransmitMsg (a spy made by build()).
    QStringList windowMessages() const;

    // Message boxes shown so far; answers are taken from `answer` (default: accept).
    QList<PromptRequest> prompts;
    std::function<bool(const PromptRequest &)> answer;
    // The file dialogs asked for, and the paths to answer with, in order (empty: cancelled).
    QList<FileDialogRequest> fileDialogs;
    QQueue<QString> fileAnswers;
    // The web addresses handed to the desktop's handler, and whether it opens them.
    QList<QUrl> openedUrls;
    bool urlHandlerOpens = true;
    // Changes the window's setup before build() constructs it (e.g. shorter update time-outs).
    std::function<void(MainWindowSetup &)> adjustSetup;
    // Where the window's network search looks for the module.
    QString discoveryAddress = QLatin1String(ModuleAddress);
    // Print previews asked for; each one paints once into `previewPrinter` when it is set.
    int printPreviews = 0;
    QPrinter *previewPrinter = nullptr;

    cSimDevice device;
    cSimTcpServer server {&device};
    cSimDiscoveryResponder responder {&device};

    // The widgets whose own enabled flag differs from what the connection state and a running
    // update give them, as "name: enabled" with the flag found.
    QStringList controlsMismatches(EConnectionStates state, bool updating) const;

    // The lines as the device frames them: without their line feeds.
    static QStringList framed(const QStringList &lines);

    // The read-out the window sends, the last line without a line feed.
    static const QStringList ReadOutLines;
    // The window's discovery dialog, a window of its own.
    static UdpBroadcast *discoveryDialog();
    // The widget of the window's form with this object name.
    template<typename T>
    T *widget(const char *name) const
    {
        return mWindow ? mWindow->findChild<T *>(QLatin1String(name)) : nullptr;
    }

private:
    QTemporaryDir mFolder;
    std::unique_ptr<MainWindow> mWindow;
    std::unique_ptr<QSignalSpy> mTransmitSpy;
    QStringList mDeviceMessages;
    int mSystemReplies = 0; // answers of the device to "system=*&device=?"
    int mSystemRepliesSeen = 0;
};

// The value at `path` in what `device` holds for `item`, as compact JSON text, a string without
// its quotes: keys and array indexes separated by "/" ("allowed_levels/a", "0/name"); "" is the
// whole text; ",n" is field n of a "[a,b,...]" list.
QString storedAt(const cSimDevice &device, const QString &item, const QString &path);
