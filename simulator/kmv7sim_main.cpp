// kmv7-sim: the simulated KMV-7 on a loopback address, with its Ethernet module's TCP server and
// discovery responder, for the demo and for trying the configurator by hand:
//   kmv7-sim [--address 127.0.0.1] [--port 20108] [--discovery-port 1500] [--broadcast]
//            [--mac 02-4b-4d-56-37-01] [--reply-delay 0] [--verbose]
// It stops cleanly on SIGINT and SIGTERM.
#include "csimdevice.h"
#include "csimdiscoveryresponder.h"
#include "csimtcpserver.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTextStream>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Self-pipe made of a socket pair: the signal handler writes into end 1 and the notifier in main
// watches end 0, so a signal becomes an event handled by the event loop. Both ends stay -1 until
// installSignalHandlers creates them.
int sSignalPipe[2] = {-1, -1};

// The byte's value is never looked at; it only makes the read end readable. A failed write is
// ignored because the handler can do nothing about it.
void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(sSignalPipe[1], &byte, 1);
}

// The socket pair is created first, so the handler is installed only once there is a pipe end to
// write to. SA_RESTART makes system calls interrupted by the signal resume rather than fail with
// EINTR. The function returns false if either step fails, and SIGINT may already be installed when
// SIGTERM fails.
bool installSignalHandlers()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, sSignalPipe) != 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &action, nullptr) == 0
            && ::sigaction(SIGTERM, &action, nullptr) == 0;
}

// The text is read as a decimal number. "70000" or "abc" gives false and leaves *port untouched,
// while "0" gives true with port 0.
bool readPort(const QString &text, quint16 *port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (ok && value <= 65535)
        *port = quint16(value);
    return ok && value <= 65535;
}

// Six two-digit hexadecimal groups joined by "-".
bool readMac(const QString &text, QByteArray *mac)
{
    // The pattern is anchored at both ends, so "02-4b-4d-56-37-01" passes while colons, a seventh
    // group or single digits fail. With the dashes removed, the twelve hexadecimal digits decode
    // to six bytes.
    const QRegularExpression form(QStringLiteral("^[0-9a-fA-F]{2}(-[0-9a-fA-F]{2}){5}$"));
    if (!form.match(text).hasMatch())
        return false;
    *mac = QByteArray::fromHex(QString(text).remove(QLatin1Char('-')).toLatin1());
    return true;
}

// Gives the tag shown in verbose output. InProcess breaks out of the switch and gets "app", as
// would any value that is not listed.
QString channelName(cSimDevice::Channel channel)
{
    switch (channel) {
    case cSimDevice::Usb:
        return QStringLiteral("usb");
    case cSimDevice::Tcp:
        return QStringLiteral("tcp");
    case cSimDevice::Broadcast:
        return QStringLiteral("all");
    case cSimDevice::InProcess:
        break;
    }
    return QStringLiteral("app");
}

} // namespace

// Every option is checked before the device exists: bad arguments end with exit code 2, and
// failing to set up signals or sockets ends with 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kmv7-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
            QStringLiteral("The simulated KMV-7 sound-level limiter on a loopback address."));
    parser.addHelpOption();
    const QCommandLineOption addressOption(QStringLiteral("address"),
                                           QStringLiteral("Loopback address to listen on."),
                                           QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("TCP port."),
                                        QStringLiteral("port"),
                                        QString::number(cSimTcpServer::DefaultPort));
    const QCommandLineOption discoveryOption(
            QStringLiteral("discovery-port"), QStringLiteral("UDP port of the discovery answer."),
            QStringLiteral("port"), QString::number(cSimDiscoveryResponder::DefaultPort));
    const QCommandLineOption broadcastOption(
            QStringLiteral("broadcast"),
            QStringLiteral("Also answer the discovery probe sent to %1, which every simulated "
                           "module started with this option hears.")
                    .arg(QLatin1String(cSimDiscoveryResponder::BroadcastAddress)));
    const QCommandLineOption macOption(
            QStringLiteral("mac"),
            QStringLiteral("Hardware address in the discovery answer, so that modules started "
                           "side by side are told apart."),
            QStringLiteral("hardware address"), QLatin1String(cSimDevice::DefaultMacAddress));
    const QCommandLineOption delayOption(
            QStringLiteral("reply-delay"),
            QStringLiteral("Milliseconds the device takes to answer, to try a slow device."),
            QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption verboseOption(QStringLiteral("verbose"),
                                           QStringLiteral("Print every message and answer."));
    parser.addOptions({addressOption, portOption, discoveryOption, broadcastOption, macOption,
                       delayOption, verboseOption});
    parser.process(app);

    QTextStream err(stderr);
    const QHostAddress address(parser.value(addressOption));
    quint16 port = 0;
    quint16 discoveryPort = 0;
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) {
        err << "kmv7-sim: " << parser.value(addressOption)
            << " is not an IPv4 loopback address (127.0.0.0/8)\n";
        return 2;
    }
    if (!readPort(parser.value(portOption), &port)
        || !readPort(parser.value(discoveryOption), &discoveryPort)) {
        err << "kmv7-sim: a port is a number from 0 to 65535\n";
        return 2;
    }
    QByteArray mac;
    if (!readMac(parser.value(macOption), &mac)) {
        err << "kmv7-sim: a hardware address is six hexadecimal pairs joined by -\n";
        return 2;
    }
    bool delayRead = false;
    // "-5" and "fast" are both rejected; the delay must parse as an int and be at least 0.
    const int replyDelay = parser.value(delayOption).toInt(&delayRead);
    if (!delayRead || replyDelay < 0) {
        err << "kmv7-sim: a reply delay is a number of milliseconds from 0\n";
        return 2;
    }
    // Handlers go in before the sockets open. A signal that comes during setup leaves its byte in
    // the socket, so the notifier still fires once the event loop runs.
    if (!installSignalHandlers()) {
        err << "kmv7-sim: cannot install the signal handlers\n";
        return 1;
    }

    cSimDevice device;
    device.setReplyDelay(replyDelay);
    cSimTcpServer server(&device);
    cSimDiscoveryResponder responder(&device);
    if (!server.listen(address, port))
        return 1;
    // The discovery answer carries the TCP port the server actually holds, read back from the
    // server rather than from the option.
    responder.setTcpPort(server.port());
    responder.setHearsBroadcast(parser.isSet(broadcastOption));
    // Only an explicitly given --mac reaches the responder. The option's default text is validated
    // above but never applied.
    if (parser.isSet(macOption))
        responder.setMacAddress(mac);
    if (!responder.start(address, discoveryPort))
        return 1;

    QTextStream out(stdout);
    out << "kmv7-sim: listening on " << address.toString() << " TCP " << server.port()
        << ", discovery UDP " << responder.port() << Qt::endl;
    if (parser.isSet(verboseOption)) {
        // The lambdas take out by reference; it lives until main returns, after the event loop has
        // ended.
        QObject::connect(&device, &cSimDevice::messageReceived, &app,
                         [&out](cSimDevice::Channel channel, const QString &message) {
                             out << channelName(channel) << " <- " << message << Qt::endl;
                         });
        QObject::connect(&device, &cSimDevice::lineSent, &app,
                         [&out](cSimDevice::Channel channel, const QString &line) {
                             out << channelName(channel) << " -> " << line << Qt::endl;
                         });
        QObject::connect(&server, &cSimTcpServer::clientConnected, &app,
                         [&out] { out << "tcp: client connected" << Qt::endl; });
        QObject::connect(&server, &cSimTcpServer::clientDisconnected, &app,
                         [&out] { out << "tcp: client gone" << Qt::endl; });
        QObject::connect(&responder, &cSimDiscoveryResponder::probeAnswered, &app,
                         [&out](const QHostAddress &sender, quint16 senderPort) {
                             out << "udp: answered the probe of " << sender.toString() << ':'
                                 << senderPort << Qt::endl;
                         });
    }

    QSocketNotifier signalNotifier(sSignalPipe[0], QSocketNotifier::Read);
    // Reading the byte empties the socket, so the notifier does not fire again for the same
    // signal; quit() then makes exec() return.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(sSignalPipe[0], &byte, 1);
        out << "kmv7-sim: stopping" << Qt::endl;
        QCoreApplication::quit();
    });

    const int result = app.exec();
    // The server and the responder are closed explicitly after the loop ends, before the objects
    // go out of scope.
    server.close();
    responder.stop();
    return result;
}
