/*
 * Answers discovery probes for one simulated device on an IPv4 loopback address. Probes arrive on
 * a unicast socket bound by start. When the device hears broadcasts, they also arrive on a second
 * socket bound to the broadcast address at the same port, and both sockets feed one handler. Each
 * answer is built from the device's MAC address, the advertised TCP port and the name, shaped by
 * knobs for silence, delay, length and MAC, and always leaves through the unicast socket. start
 * first calls stop, so calling it again rebinds the responder.
 */
#include "csimdiscoveryresponder.h"

#include "csimdevice.h"
#include "csimtcpserver.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QTimer>

// Only a datagram equal to these four bytes is answered; anything else, including a longer
// datagram that starts with them, is ignored.
const QByteArray cSimDiscoveryResponder::Probe = QByteArray::fromHex("ff010102");

cSimDiscoveryResponder::cSimDiscoveryResponder(cSimDevice *device, QObject *parent)
    : QObject(parent)
    , mDevice(device)
    , mTcpPort(cSimTcpServer::DefaultPort)
{
    // Each socket passes itself, so one handler serves both and can tell them apart.
    connect(&mSocket, &QUdpSocket::readyRead, this, [this] { onReadyRead(&mSocket); });
    connect(&mBroadcastSocket, &QUdpSocket::readyRead, this,
            [this] { onReadyRead(&mBroadcastSocket); });
}

bool cSimDiscoveryResponder::start(const QHostAddress &address, quint16 port)
{
    stop();
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback()) {
        qWarning().noquote() << "cSimDiscoveryResponder::start -> refused, not an IPv4 loopback "
                                "address:"
                             << address.toString();
        return false;
    }
    // Shared, so that a configurator on the same machine can still bind the port on any address.
    if (!mSocket.bind(address, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qWarning().noquote() << "cSimDiscoveryResponder::start ->" << address.toString() << port
                             << mSocket.errorString();
        return false;
    }
    // Shared with the other simulated modules, which all hear the same probe.
    if (mHearsBroadcast
        && !mBroadcastSocket.bind(QHostAddress(QLatin1String(BroadcastAddress)),
                                  mSocket.localPort(),
                                  QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        qWarning().noquote() << "cSimDiscoveryResponder::start ->" << BroadcastAddress
                             << mSocket.localPort() << mBroadcastSocket.errorString();
        // A failed broadcast bind also closes the unicast socket, so start either binds everything
        // it needs or nothing. The broadcast socket takes mSocket.localPort(), so a start on port
        // 0 ends with one port, chosen by the system, shared by both sockets.
        stop();
        return false;
    }
    return true;
}

void cSimDiscoveryResponder::stop()
{
    mSocket.close();
    mBroadcastSocket.close();
}

QByteArray cSimDiscoveryResponder::answer() const
{
    QByteArray bytes(AnswerSize, '\0');
    bytes[0] = char(0xFF);
    bytes[1] = char(AnswerSize);
    bytes[2] = 0x01;
    const quint32 ip = mSocket.localAddress().toIPv4Address();
    for (int i = 0; i < 4; ++i)
        bytes[3 + i] = char(ip >> (24 - 8 * i));
    bytes[7] = char(mTcpPort >> 8);
    bytes[8] = char(mTcpPort);
    const QByteArray mac = (mMacOverride.isEmpty() ? mDevice->macAddress() : mMacOverride).left(6);
    bytes.replace(MacOffset, mac.size(), mac);
    bytes[15] = 0x01;
    bytes[16] = 0x05;
    const QByteArray name = mName.left(AnswerSize - NameOffset);
    bytes.replace(NameOffset, name.size(), name);
    // The length knob cuts the answer or pads it with zero bytes.
    if (mAnswerLength > AnswerSize)
        bytes.append(QByteArray(mAnswerLength - AnswerSize, '\0'));
    bytes.truncate(mAnswerLength);
    return bytes;
}

void cSimDiscoveryResponder::onReadyRead(QUdpSocket *socket)
{
    // Reads until no datagram is pending, so each probe gets its own answer.
    while (socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        const QHostAddress sender = datagram.senderAddress();
        // Only loopback peers, and never our own answers coming back.
        if (!answersTo(sender)
            || (sender.isEqual(mSocket.localAddress(), QHostAddress::ConvertV4MappedToIPv4)
                && datagram.senderPort() == mSocket.localPort()))
            continue;
        if (datagram.data() != Probe || mSilent)
            continue;
        const quint16 senderPort = quint16(datagram.senderPort());
        // The delayed call copies the sender and port and is tied to this object, so it is dropped
        // if the responder is destroyed first.
        if (mAnswerDelayMs > 0)
            QTimer::singleShot(mAnswerDelayMs, this,
                               [this, sender, senderPort] { sendAnswer(sender, senderPort); });
        else
            sendAnswer(sender, senderPort);
    }
}

void cSimDiscoveryResponder::sendAnswer(const QHostAddress &sender, quint16 senderPort)
{
    // Sent from the unicast socket, so the answer comes from the loopback address it names in
    // bytes 3 to 6.
    mSocket.writeDatagram(answer(), sender, senderPort);
    ++mAnswersSent;
    emit probeAnswered(sender, senderPort);
}
