#pragma once

#include "founddevice.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>
#include <QStringList>
#include <QTimer>

class QUdpSocket;
class Ui_UdpBroadcast;

// Finds the device's Ethernet module on the local network: one search sends the discovery probe
// to one address and collects the answers for SearchDelay ms; the addresses are tried in turn.
// The dialog lists what was found, lets the user connect to one, and shows the TCP link's errors.
//
// By default the probe goes to the broadcast addresses of every interface. ProbeAddresses (or the
// environment variable KMV7_DISCOVERY_ADDRESSES, a comma list of IPv4 addresses) replaces them;
// with KMV7_LOOPBACK_ONLY=1 nothing is sent outside 127.0.0.0/8.
class UdpBroadcast : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString DeviceName READ deviceName WRITE setDeviceName)
    Q_PROPERTY(int DevicesFound READ devicesFound)
    Q_PROPERTY(int SearchDelay READ searchDelay WRITE setSearchDelay)
    Q_PROPERTY(bool PollEnabled READ pollEnabled WRITE setPollEnabled)
    Q_PROPERTY(bool WifiInstalled READ wifiInstalled WRITE setWifiInstalled)
    Q_PROPERTY(bool LanInstalled READ lanInstalled WRITE setLanInstalled)
    Q_PROPERTY(QStringList ProbeAddresses READ probeAddresses WRITE setProbeAddresses)
    Q_PROPERTY(QString WifiCommand READ wifiCommand WRITE setWifiCommand)

public:
    static constexpr quint16 LanPort = 1500;
    static constexpr int LanAnswerSize = 36;
    static constexpr int MacOffset = 9;
    static constexpr int MacLength = 6;
    static constexpr int NameOffset = 19;
    static constexpr quint16 WifiProbePort = 48899;
    static constexpr quint16 WifiCommandPort = 1947;
    static constexpr int DefaultSearchDelayMs = 1000;

    explicit UdpBroadcast(QWidget *parent = nullptr);
    ~UdpBroadcast() override;

    // One search; nothing happens while one runs or while PollEnabled is false.
    void SearchDevice();
    // The answers of the present search, by address.
    QList<FoundDevice> foundDevices() const { return mFoundDevices; }
    // Puts the modules of the search that has just ended before the user, unless the user has
    // seen that choice already since a link last went down. Returns whether the dialog shows it.
    bool offerChoice();
    // Whether a choice of modules has been offered that the user can open again.
    bool canShowChoiceAgain() const { return !mChoice.isEmpty(); }
    // Shows the modules offered last again, for the user to choose from; a search under way
    // stops, so that it does not empty the list. Cancel or a failed connection lets the search
    // go on.
    void showChoiceAgain();
    // The probe addresses of these interface addresses: each IPv4 address as x.y.z.255, and
    // beside it the interface's own broadcast address (another one on a network that is no /24).
    static QStringList broadcastAddresses(const QList<QNetworkAddressEntry> &entries);

    QString deviceName() const { return mDeviceName; }
    void setDeviceName(const QString &name) { mDeviceName = name; }
    int devicesFound() const { return mFoundDevices.size(); }
    int searchDelay() const { return mSearchDelay; }
    void setSearchDelay(int ms) { mSearchDelay = ms; }
    bool pollEnabled() const { return mPollEnabled; }
    void setPollEnabled(bool enabled);
    bool wifiInstalled() const { return mWifiInstalled; }
    void setWifiInstalled(bool installed) { mWifiInstalled = installed; }
    bool lanInstalled() const { return mLanInstalled; }
    void setLanInstalled(bool installed) { mLanInstalled = installed; }
    QStringList probeAddresses() const { return mProbeAddresses; }
    // Takes effect when the present list of addresses is used up.
    void setProbeAddresses(const QStringList &addresses) { mProbeAddresses = addresses; }
    // The command text of the WiFi module's probe; it is not part of the program, and without it
    // only the first WiFi probe is sent.
    QString wifiCommand() const { return mWifiCommand; }
    void setWifiCommand(const QString &command) { mWifiCommand = command; }

public slots:
    // A link that was up has gone down: the choice and the error shown before are news again.
    void linkLost();

    // Cancel, Escape and the window's close button: the dialog hides and the search goes on.
    void reject() override;

signals:
    void SearchTimeOut();
    void connectToServer(QString hostaddress, ushort port);
    // The user closed the dialog with Cancel.
    void ChoiceCancelled();

private slots:
    void readyReadLan();
    void readyReadWifi();
    void TimeOut();
    void on_pushButtonCancel_clicked();
    void on_pushButtonConnect_clicked();
    void setErrorInfo(QString info);
    void SearchDeviceOnDisconnected();
    QString getNextBroadcastAddress();
    void AddFoundDevice(QString IP, QString MAC, QString DevName, int Port, QString DevType);

private:
    // Lists a module at its place by address, so that the list keeps its order from search to
    // search whatever order the answers come in.
    void listDevice(const FoundDevice &device);
    // Widens the list so that its closed box shows the widest entry whole.
    void fitEntries();
    QStringList interfaceBroadcastAddresses() const;
    // Binds for the answers to a probe to `target`, which come back to the sender's port by
    // unicast.
    void bindForAnswers(QUdpSocket *socket, quint16 port, const QString &target);
    // The one place that sends datagrams.
    bool sendDatagram(QUdpSocket *socket, const QByteArray &data, const QString &address,
                      quint16 port);
    void logDatagram(const char *path, const QString &sender, quint16 port,
                     const QByteArray &data) const;

    QTimer mSearchTimer;
    Ui_UdpBroadcast *ui = nullptr;
    QUdpSocket *mLanSocket = nullptr;
    QUdpSocket *mWifiSocket = nullptr;
    QStringList mBroadcastAddresses;
    int mBroadcastIndex = -1;
    QList<FoundDevice> mFoundDevices;
    QString mDeviceName = QStringLiteral("none");
    const bool mDebug = true;
    int mSearchDelay = DefaultSearchDelayMs;
    bool mPollEnabled = false;
    bool mWifiInstalled = false;
    bool mLanInstalled = true;
    QStringList mProbeAddresses;
    QString mWifiCommand;
    bool mLoopbackOnly = false;
    // What the user has been shown since a link last went down: the modules offered (sorted
    // "MAC IP" texts) and the error line.
    QStringList mOfferedChoice;
    QString mShownError;
    // The modules of the choice offered last, for the user to open again.
    QList<FoundDevice> mChoice;
};
