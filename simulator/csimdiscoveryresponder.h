#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

class cSimDevice;

// The discovery side of the simulated Ethernet module: it answers the 4-byte probe FF 01 01 02
// with the module's 36-byte answer, sent from the address it listens on (the address of the TCP
// server). It binds a loopback address only and answers only senders in 127.0.0.0/8.
//
// Answer layout: 0..2 FF 24 01 (marker, length, answer to command 1), 3..6 the module's IPv4
// address, 7..8 its TCP port (big-endian), 9..14 the hardware address, 15..18 module firmware
// version and reserved, 19..35 the module name, padded with zero bytes.
class cSimDiscoveryResponder : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 DefaultPort = 1500;
    static constexpr int AnswerSize = 36;
    static constexpr int MacOffset = 9;
    static constexpr int NameOffset = 19;
    static constexpr const char *ModuleName = "USR-TCP232-T2";
    static const QByteArray Probe; // FF 01 01 02
    // Where a probe reaches every simulated module on this machine, as a broadcast reaches every
    // module of a network.
    static constexpr const char *BroadcastAddress = "127.255.255.255";

    // The answer carries the device's hardware address (see cSimDevice::macAddress()); the
    // device must outlive the responder.
    explicit cSimDiscoveryResponder(cSimDevice *device, QObject *parent = nullptr);

    // Port 0 takes any free port (see port()). Refuses any address outside 127.0.0.0/8.
    bool start(const QHostAddress &address, quint16 port = DefaultPort);
    void stop();
    quint16 port() const { return mSocket.localPort(); }
    QHostAddress address() const { return mSocket.localAddress(); }

    // Whether probes to BroadcastAddress (on the same port) are answered too; the answer still
    // comes from the module's own address. Takes effect at start().
    void setHearsBroadcast(bool hears) { mHearsBroadcast = hears; }

    // The TCP port the answer names (20108 unless set).
    void setTcpPort(quint16 port) { mTcpPort = port; }

    // --- Fault knobs for tests ---
    void setModuleName(const QByteArray &name) { mName = name; }
    void setMacAddress(const QByteArray &mac) { mMacOverride = mac; } // empty: the device's
    void setAnswerLength(int bytes) { mAnswerLength = qMax(0, bytes); } // cut or zero-padded
    void setSilent(bool silent) { mSilent = silent; }
    // Each probe is answered this many milliseconds late, as by a slow module or a busy network.
    void setAnswerDelay(int ms) { mAnswerDelayMs = qMax(0, ms); }

    QByteArray answer() const;
    // Only peers on this machine's loopback are answered.
    static bool answersTo(const QHostAddress &sender) { return sender.isLoopback(); }
    int answersSent() const { return mAnswersSent; }

signals:
    void probeAnswered(const QHostAddress &sender, quint16 senderPort);

private:
    void onReadyRead(QUdpSocket *socket);
    void sendAnswer(const QHostAddress &sender, quint16 senderPort);

    cSimDevice *mDevice;
    QUdpSocket mSocket;
    QUdpSocket mBroadcastSocket;
    bool mHearsBroadcast = false;
    quint16 mTcpPort;
    QByteArray mName = ModuleName;
    QByteArray mMacOverride;
    int mAnswerLength = AnswerSize;
    bool mSilent = false;
    int mAnswerDelayMs = 0;
    int mAnswersSent = 0;
};
