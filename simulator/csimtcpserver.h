#pragma once

#include "csimdevice.h"
#include "csimframer.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// The simulated device's Ethernet module as a TCP server: it passes the bytes of one client
// connection to the device and the device's answers back. It listens on a loopback address only.
// A new connection replaces the one before it, so a client that reconnects quickly is never
// turned away by its own half-closed socket.
class cSimTcpServer : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 20108;

    // The device must outlive the server.
    explicit cSimTcpServer(cSimDevice *device, QObject *parent = nullptr);
    ~cSimTcpServer() override;

    // Port 0 takes any free port (see port()). Refuses any address outside 127.0.0.0/8.
    bool listen(const QHostAddress &address, quint16 port = DefaultPort);
    void close();
    bool isListening() const { return mServer.isListening(); }
    QHostAddress address() const { return mServer.serverAddress(); }
    quint16 port() const { return mServer.serverPort(); }

    bool hasClient() const;
    // Closes the client connection now, as a dropped network would.
    void dropClient();
    // A device reboot closes the client connection (kept by default, as the module stays up).
    void setDropOnReboot(bool drop) { mDropOnReboot = drop; }
    // The module's serial cable goes to another device, which must outlive the server; the
    // client connection stays up, as the module does.
    void moveCable(cSimDevice *device);

signals:
    void clientConnected();
    void clientDisconnected();

private:
    void onNewConnection();
    void onReadyRead();
    void onClientGone();
    void onDeviceOutput(cSimDevice::Channel channel, const QByteArray &chunk);
    void writeNextChunk();
    void attach(cSimDevice *device);

    cSimDevice *mDevice = nullptr;
    QList<QMetaObject::Connection> mDeviceConnections;
    QTcpServer mServer;
    QPointer<QTcpSocket> mClient;
    cSimFramer mFramer;
    QList<QByteArray> mChunks; // written one per event-loop turn, so split answers stay split
    QTimer mWriteTimer;
    bool mDropOnReboot = false;
};
