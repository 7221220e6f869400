#pragma once

#include "clinkchannel.h"

#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

// The TCP link to the device's serial-to-Ethernet module. It offers the same interface as the USB
// link and follows the same queue, pacing and reply rules; received lines are handed on as they
// arrive rather than on the tick.
class cTcpClient : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool Connected READ connected)
    Q_PROPERTY(QString Hostname READ hostname)

public:
    // The port on which the module passes a TCP connection through to the device.
    static constexpr ushort DevicePort = 20108;

    explicit cTcpClient(QObject *parent = nullptr);
    ~cTcpClient() override;

    bool connected() const { return mConnected; }
    // A connected link still has messages to send or awaits a reply.
    bool transmitPending() const { return mConnected && mChannel.isBusy(); }
    QString hostname() const { return mHostname; }

signals:
    void IsConnected();
    void IsDisConnected();
    void Error(QString msg);
    void MsgReceived(QString msg);
    void TimeOutInterval_1s();

public slots:
    void connectToServer(QString address, ushort port);
    void disconnectFromHost();
    void clearTxBuffer();

private slots:
    void TimeOut();
    void onReadyRead();
    void onConnected();
    void onDisconnected();
    void onError(int socketError);
    void TcpStoreMsgInTxBuff(QString msg);

private:
    void TcpWriteNextMsg();
    // Hands the received lines on from the event loop, outside the socket's own signal.
    void deliverLines();

    QTimer mPollTimer;
    // The model name of the module; it is not used to connect.
    const QString mHostname = QStringLiteral("USR-TCP232-T2");
    bool mConnected = false;
    QTcpSocket *mSocket = nullptr;
    cLinkChannel mChannel;
    int mReplyWaitTicks = 0;
    int mOneSecondTicks = 0;
    bool mDeliveryQueued = false;
};
