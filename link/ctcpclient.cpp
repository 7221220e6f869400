#include "ctcpclient.h"

#include <QDebug>
#include <QNetworkProxy>
#include <QTcpSocket>

cTcpClient::cTcpClient(QObject *parent)
    : QObject(parent)
    , mSocket(new QTcpSocket(this))
{
    connect(mSocket, &QTcpSocket::connected, this, &cTcpClient::onConnected);
    connect(mSocket, &QTcpSocket::disconnected, this, &cTcpClient::onDisconnected);
    connect(mSocket, &QTcpSocket::readyRead, this, &cTcpClient::onReadyRead);
    connect(mSocket, &QTcpSocket::errorOccurred, this, &cTcpClient::onError);
    connect(&mPollTimer, &QTimer::timeout, this, &cTcpClient::TimeOut);
}

cTcpClient::~cTcpClient()
{
    // No signals from the socket into a link that is going away.
    mSocket->disconnect(this);
    if (mConnected)
        mSocket->disconnectFromHost();
    delete mSocket;
}

void cTcpClient::connectToServer(QString address, ushort port)
{
    qDebug().noquote().nospace() << "cTcpClient::connectToServer host: " << address
                                 << ", port: " << port;
    if (mSocket->state() != QAbstractSocket::UnconnectedState) {
        qDebug().nospace() << "socketstate: " << mSocket->state();
        mSocket->close();
        qDebug().nospace() << "socketstate: " << mSocket->state();
    }
    mSocket->setProxy(QNetworkProxy::NoProxy);
    mSocket->connectToHost(address, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
}

void cTcpClient::disconnectFromHost()
{
    mSocket->disconnectFromHost();
}

void cTcpClient::clearTxBuffer()
{
    mChannel.clearQueue();
}

void cTcpClient::TcpStoreMsgInTxBuff(QString msg)
{
    if (!mConnected)
        return;
    // One blank before the message, which the debug stream writes in quotes.
    if (const char *reason = cLinkChannel::dropReason(mChannel.store(msg)))
        qDebug().nospace() << "cTcpClient::TcpStoreMsgInTxBuff -> " << reason << msg;
}

void cTcpClient::TimeOut()
{
    if (!mConnected)
        return;
    // The TCP link waits out a missing reply silently.
    if (mChannel.tickReplyWait(mReplyWaitTicks) == cLinkChannel::WaitTick::Free)
        TcpWriteNextMsg();
    if (++mOneSecondTicks >= cLinkChannel::TicksPerSecond) {
        mOneSecondTicks = 0;
        emit TimeOutInterval_1s();
    }
}

void cTcpClient::TcpWriteNextMsg()
{
    if (!mChannel.hasMessageToSend())
        return;
    mSocket->write(mChannel.takeNextMessage().toUtf8());
    mChannel.startReplyWait();
}

void cTcpClient::onReadyRead()
{
    QByteArray data = mSocket->readAll();
    // A zero byte is noise on the line; the text after it still counts.
    data.replace('\0', QByteArray());
    if (!mChannel.appendReceived(data))
        qDebug() << "cTcpClient::onReadyRead -> receive buffer full!";
    mChannel.collectLines();
    // A receiver that opens a message box runs an event loop; inside this slot the socket would
    // buffer the device's next lines without signalling, and the device would seem silent
    // behind the box. The lines are handed on once this slot has returned.
    if (!mDeliveryQueued) {
        mDeliveryQueued = true;
        QMetaObject::invokeMethod(this, &cTcpClient::deliverLines, Qt::QueuedConnection);
    }
}

void cTcpClient::deliverLines()
{
    // Cleared first: lines that come in while a receiver's box is open are handed on by a
    // delivery of their own, in order, as the queue is shared.
    mDeliveryQueued = false;
    QString line;
    while (mChannel.takeLine(&line))
        emit MsgReceived(line);
}

void cTcpClient::onConnected()
{
    mConnected = true;
    mPollTimer.start(cLinkChannel::TickIntervalMs);
    mChannel.clear();
    emit IsConnected();
}

void cTcpClient::onDisconnected()
{
    // The last lines before the close belong before it.
    deliverLines();
    mConnected = false;
    mPollTimer.stop();
    mChannel.clear();
    emit IsDisConnected();
}

void cTcpClient::onError(int socketError)
{
    qDebug().noquote().nospace() << " cTcpClient::onError -> code: " << socketError << " -> "
                                 << mSocket->errorString();
    emit Error(mSocket->errorString());
}
