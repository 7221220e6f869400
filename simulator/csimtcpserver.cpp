/*
 * Accepts loopback TCP connections and keeps one client in mClient. Its bytes go through mFramer,
 * and each framed message reaches the device on the Tcp channel. Device output on the Tcp or
 * Broadcast channel is queued in mChunks and written one chunk per event-loop turn by the
 * zero-interval mWriteTimer. attach keeps the device connections in mDeviceConnections so that
 * moveCable can swap devices, and dropClient clears the queue and the framer together with the
 * socket.
 */
#include "csimtcpserver.h"

#include <QDebug>
#include <QTcpSocket>

cSimTcpServer::cSimTcpServer(cSimDevice *device, QObject *parent)
    : QObject(parent)
    , mDevice(device)
{
    // onNewConnection drains every pending connection, so at most one waits between events.
    mServer.setMaxPendingConnections(1);
    connect(&mServer, &QTcpServer::newConnection, this, &cSimTcpServer::onNewConnection);
    connect(&mFramer, &cSimFramer::messageFramed, this,
            [this](const QString &message) { mDevice->receiveMessage(message, cSimDevice::Tcp); });
    attach(device);
    mWriteTimer.setInterval(0);
    connect(&mWriteTimer, &QTimer::timeout, this, &cSimTcpServer::writeNextChunk);
}

cSimTcpServer::~cSimTcpServer()
{
    close();
}

void cSimTcpServer::attach(cSimDevice *device)
{
    // The old device's connections are cut first, so a device that no longer holds the cable sends
    // nothing to this client.
    for (const QMetaObject::Connection &connection : std::as_const(mDeviceConnections))
        disconnect(connection);
    mDevice = device;
    mDeviceConnections = {
            connect(mDevice, &cSimDevice::output, this, &cSimTcpServer::onDeviceOutput),
            connect(mDevice, &cSimDevice::rebootStarted, this,
                    [this] {
                        if (mDropOnReboot)
                            dropClient();
                    }),
            connect(mDevice, &cSimDevice::disconnectRequested, this,
                    [this](cSimDevice::Channel channel) {
                        if (channel == cSimDevice::Tcp)
                            dropClient();
                    }),
    };
}

void cSimTcpServer::moveCable(cSimDevice *device)
{
    // What the first device still had to send is lost with its cable.
    mChunks.clear();
    // A half-received host message is forgotten too, so it is never completed with bytes meant for
    // the new device.
    mFramer.reset();
    attach(device);
}

bool cSimTcpServer::listen(const QHostAddress &address, quint16 port)
{
    // Checked before any port is opened; QHostAddress::Any, for example, is not loopback and is
    // refused.
    if (!address.isLoopback()) {
        qWarning().noquote() << "cSimTcpServer::listen -> refused, not a loopback address:"
                             << address.toString();
        return false;
    }
    if (!mServer.listen(address, port)) {
        qWarning().noquote() << "cSimTcpServer::listen ->" << address.toString() << port
                             << mServer.errorString();
        return false;
    }
    return true;
}

void cSimTcpServer::close()
{
    mServer.close();
    dropClient();
}

bool cSimTcpServer::hasClient() const
{
    return mClient && mClient->state() == QAbstractSocket::ConnectedState;
}

void cSimTcpServer::dropClient()
{
    // Cleared even when there is no client, so stale output or a half message never reaches a
    // later client.
    mWriteTimer.stop();
    mChunks.clear();
    mFramer.reset();
    if (!mClient)
        return;
    QTcpSocket *client = mClient;
    mClient = nullptr;
    // Cuts readyRead and disconnected from this object, so the closing socket feeds no more bytes
    // to the framer.
    client->disconnect(this);
    // A graceful close: what was written before still reaches the client.
    client->disconnectFromHost();
    client->deleteLater();
    emit clientDisconnected();
}

void cSimTcpServer::onNewConnection()
{
    while (QTcpSocket *socket = mServer.nextPendingConnection()) {
        // Non-loopback peers are aborted without ever becoming the client.
        if (!socket->peerAddress().isLoopback()) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The earlier client is dropped first, so clientDisconnected is emitted before this
        // clientConnected.
        dropClient();
        mClient = socket;
        // Turns off send coalescing, so each small chunk leaves at once.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(socket, &QTcpSocket::readyRead, this, &cSimTcpServer::onReadyRead);
        connect(socket, &QTcpSocket::disconnected, this, &cSimTcpServer::onClientGone);
        emit clientConnected();
    }
}

void cSimTcpServer::onReadyRead()
{
    if (mClient)
        mFramer.feedStream(mClient->readAll());
}

void cSimTcpServer::onClientGone()
{
    // A disconnected signal from a socket that has already been replaced is ignored.
    if (sender() == mClient)
        dropClient();
}

void cSimTcpServer::onDeviceOutput(cSimDevice::Channel channel, const QByteArray &chunk)
{
    // Output on the Usb channel, or output with no connected client, is discarded rather than kept
    // for later.
    if ((channel != cSimDevice::Tcp && channel != cSimDevice::Broadcast) || !hasClient())
        return;
    mChunks << chunk;
    // While the timer runs, a write is already waiting for the next turn and the chunk queues
    // behind it; otherwise it is written at once.
    if (!mWriteTimer.isActive())
        writeNextChunk();
}

void cSimTcpServer::writeNextChunk()
{
    // The timer stops itself once the queue is empty, so the next output goes out immediately
    // again.
    if (mChunks.isEmpty() || !hasClient()) {
        mWriteTimer.stop();
        return;
    }
    mClient->write(mChunks.takeFirst());
    mClient->flush();
    // The next chunk waits for the next turn of the event loop, also when it arrives right now.
    mWriteTimer.start();
}
