#include "udpbroadcast.h"

#include "ctcpclient.h"
#include "logtext.h"
#include "ui_udpbroadcast.h"

#include <QComboBox>
#include <QDebug>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QUdpSocket>

namespace {

const QByteArray LanProbe = QByteArray::fromHex("ff010102");
const QByteArray WifiProbe = QByteArrayLiteral("XA-Z39QZHSASMQVXQ");
const QString NoAddress = QStringLiteral("0.0.0.0");
const QString DashLine(98, QLatin1Char('-'));

// A datagram up to its first zero byte.
QByteArray untilZero(const QByteArray &data)
{
    const int end = data.indexOf('\0');
    return end < 0 ? data : data.left(end);
}

// The text of a datagram up to its first zero byte, one character per byte.
QString textOf(const QByteArray &data)
{
    return QString::fromLatin1(untilZero(data));
}

// The entry of a module in the list.
QString entryText(const FoundDevice &device)
{
    return device.DevType + QStringLiteral(" - ") + QStringLiteral(" IP: ") + device.IP
            + QStringLiteral(", MAC: ") + device.MAC;
}

// Modules by address, numerically for IPv4 addresses; an answer may name any text.
bool listedBefore(const FoundDevice &a, const FoundDevice &b)
{
    bool aIsAddress = false;
    bool bIsAddress = false;
    const quint32 aAddress = QHostAddress(a.IP).toIPv4Address(&aIsAddress);
    const quint32 bAddress = QHostAddress(b.IP).toIPv4Address(&bIsAddress);
    if (aIsAddress != bIsAddress)
        return aIsAddress;
    if (aIsAddress && aAddress != bAddress)
        return aAddress < bAddress;
    if (!aIsAddress && a.IP != b.IP)
        return a.IP < b.IP;
    return a.MAC < b.MAC;
}

// What tells one choice of modules from another: sorted "MAC IP" texts.
QStringList choiceKeys(const QList<FoundDevice> &devices)
{
    QStringList keys;
    for (const FoundDevice &device : devices)
        keys << device.MAC + QLatin1Char(' ') + device.IP;
    keys.sort();
    return keys;
}

QStringList addressesFromEnvironment()
{
    QStringList addresses;
    const QStringList entries = qEnvironmentVariable("KMV7_DISCOVERY_ADDRESSES")
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &entry : entries) {
        const QHostAddress address(entry.trimmed());
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            addresses << address.toString();
        else
            qWarning().noquote() << "UdpBroadcast::UdpBroadcast -> KMV7_DISCOVERY_ADDRESSES: "
                                    "not an IPv4 address: "
                            + entry;
    }
    return addresses;
}

} // namespace

UdpBroadcast::UdpBroadcast(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_UdpBroadcast)
    , mProbeAddresses(addressesFromEnvironment())
    , mLoopbackOnly(qEnvironmentVariableIntValue("KMV7_LOOPBACK_ONLY") == 1)
{
    ui->setupUi(this);
    setWindowTitle(tr("IoT devices found"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinimizeButtonHint
                   & ~Qt::WindowMaximizeButtonHint);
    setModal(true);

    mLanSocket = new QUdpSocket(this);
    mLanSocket->setObjectName(QStringLiteral("lanSocket"));
    mWifiSocket = new QUdpSocket(this);
    mWifiSocket->setObjectName(QStringLiteral("wifiSocket"));
    connect(mLanSocket, &QUdpSocket::readyRead, this, &UdpBroadcast::readyReadLan);
    connect(mWifiSocket, &QUdpSocket::readyRead, this, &UdpBroadcast::readyReadWifi);

    connect(&mSearchTimer, &QTimer::timeout, this, &UdpBroadcast::TimeOut);
    ui->labelInfo->setText(QString());
}

UdpBroadcast::~UdpBroadcast()
{
    delete ui;
    mLanSocket->close();
    delete mLanSocket;
    mWifiSocket->close();
    delete mWifiSocket;
}

void UdpBroadcast::setPollEnabled(bool enabled)
{
    if (enabled == mPollEnabled)
        return;
    mPollEnabled = enabled;
    if (enabled)
        SearchDevice();
    else
        mSearchTimer.stop();
}

void UdpBroadcast::SearchDevice()
{
    if (mSearchTimer.isActive() || !mPollEnabled)
        return;
    ui->comboBoxFoundDevices->clear();
    mFoundDevices.clear();
    mLanSocket->close();
    mWifiSocket->close();

    if (mBroadcastAddresses.isEmpty()) {
        mBroadcastAddresses =
                mProbeAddresses.isEmpty() ? interfaceBroadcastAddresses() : mProbeAddresses;
        mBroadcastAddresses.removeDuplicates();
        if (mDebug) {
            for (const QString &address : qAsConst(mBroadcastAddresses))
                qDebug().noquote() << "Broadcast address is: " + address;
        }
    }
    const QString address = getNextBroadcastAddress();
    if (mDebug)
        qDebug().noquote() << "Broadcast address is: " + address;

    if (mLanInstalled) {
        bindForAnswers(mLanSocket, LanPort, address);
        sendDatagram(mLanSocket, LanProbe, address, LanPort);
    }
    if (mWifiInstalled) {
        bindForAnswers(mWifiSocket, WifiProbePort, address);
        sendDatagram(mWifiSocket, WifiProbe, address, WifiProbePort);
        if (!mWifiCommand.isEmpty())
            sendDatagram(mWifiSocket, mWifiCommand.toLatin1(), address, WifiCommandPort);
    }
    if (mDebug)
        qDebug().noquote() << QStringLiteral("UdpBroadcast::SearchDevice-> timeout set: %1ms")
                                      .arg(mSearchDelay);
    mSearchTimer.start(mSearchDelay);
}

QStringList UdpBroadcast::interfaceBroadcastAddresses() const
{
    QList<QNetworkAddressEntry> entries;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &interface : interfaces) {
        if (interface.flags().testFlag(QNetworkInterface::IsUp))
            entries += interface.addressEntries();
    }
    return broadcastAddresses(entries);
}

QStringList UdpBroadcast::broadcastAddresses(const QList<QNetworkAddressEntry> &entries)
{
    QStringList addresses;
    for (const QNetworkAddressEntry &entry : entries) {
        if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        const QString text = entry.ip().toString();
        addresses << text.left(text.lastIndexOf(QLatin1Char('.'))) + QStringLiteral(".255");
        if (!entry.broadcast().isNull())
            addresses << entry.broadcast().toString();
    }
    addresses.removeDuplicates();
    return addresses;
}

QString UdpBroadcast::getNextBroadcastAddress()
{
    QString address = NoAddress;
    if (!mBroadcastAddresses.isEmpty()) {
        ++mBroadcastIndex;
        if (mBroadcastIndex < mBroadcastAddresses.size()) {
            address = mBroadcastAddresses.at(mBroadcastIndex);
        } else {
            mBroadcastAddresses.clear();
            mBroadcastIndex = -1;
        }
    }
    if (mDebug)
        qDebug().noquote() << "UdpBroadcast::getNextBroadcastAddress-> " + address;
    return address;
}

void UdpBroadcast::bindForAnswers(QUdpSocket *socket, quint16 port, const QString &target)
{
    // Bound to a broadcast address a socket gets no unicast answers on Linux, so bind to any
    // address. The port is shared, so that a module simulated on this machine can bind it on its
    // own loopback address beside us, also when it starts again; its answer goes to the probe's
    // source address, not to its own, and so reaches this socket. A probe to an address of this
    // machine carries that same address as its source, where a module's own socket would take
    // the answer: it goes from a port of ours then. When another program holds the port, any
    // port does, as answers go to the sender.
    const bool ownAddress = QNetworkInterface::allAddresses().contains(QHostAddress(target));
    if (!socket->bind(QHostAddress::AnyIPv4, ownAddress ? 0 : port,
                      QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        socket->bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress);
}

bool UdpBroadcast::sendDatagram(QUdpSocket *socket, const QByteArray &data, const QString &address,
                                quint16 port)
{
    const QHostAddress target(address);
    if (mLoopbackOnly
        && !(target.protocol() == QAbstractSocket::IPv4Protocol
             && target.isInSubnet(QHostAddress(QStringLiteral("127.0.0.0")), 8))) {
        qWarning().noquote() << QStringLiteral("UdpBroadcast::sendDatagram -> refused, %1 is "
                                               "outside 127.0.0.0/8 (KMV7_LOOPBACK_ONLY)")
                                        .arg(address);
        return false;
    }
    return socket->writeDatagram(data, target, port) == data.size();
}

void UdpBroadcast::logDatagram(const char *path, const QString &sender, quint16 port,
                               const QByteArray &data) const
{
    if (!mDebug)
        return;
    const QString prefix =
            QStringLiteral("UdpBroadcast::readyRead %1-> Message ").arg(QLatin1String(path));
    qDebug().noquote() << DashLine;
    qDebug().noquote() << prefix + QStringLiteral("from: ") + sender;
    qDebug().noquote() << prefix + QStringLiteral("port: ") + QString::number(port);
    qDebug().noquote() << prefix + QStringLiteral("size: ") + QString::number(data.size());
    qDebug().noquote() << prefix + QStringLiteral("data: ") + LogText::fromBytes(untilZero(data));
    qDebug().noquote() << DashLine;
}

void UdpBroadcast::readyReadLan()
{
    while (mLanSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = mLanSocket->receiveDatagram();
        const QByteArray data = datagram.data();
        const QString sender = datagram.senderAddress().toString();
        const quint16 port = quint16(datagram.senderPort());
        logDatagram("LAN", sender, port, data);
        if (data.size() != LanAnswerSize)
            continue;
        QStringList mac;
        for (int i = MacOffset; i < MacOffset + MacLength; ++i)
            mac << QStringLiteral("%1").arg(quint8(data.at(i)), 2, 16, QLatin1Char('0'));
        const QString name = textOf(data.mid(NameOffset));
        if (name.contains(mDeviceName))
            AddFoundDevice(sender, mac.join(QLatin1Char('-')), name, port, QStringLiteral("LAN"));
    }
}

void UdpBroadcast::readyReadWifi()
{
    while (mWifiSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = mWifiSocket->receiveDatagram();
        const QByteArray data = datagram.data();
        const quint16 port = quint16(datagram.senderPort());
        logDatagram("WIFI", datagram.senderAddress().toString(), port, data);
        const QStringList fields = textOf(data).split(QLatin1Char(','));
        if (fields.size() < 2)
            continue;
        QString mac = QStringLiteral("00-00-00-00-00-00");
        const QString hardware = fields.at(1);
        if (hardware.size() > 11) {
            QStringList pairs;
            for (int i = 0; i < 12; i += 2)
                pairs << hardware.mid(i, 2);
            mac = pairs.join(QLatin1Char('-'));
        }
        AddFoundDevice(fields.at(0), mac, mDeviceName, port, QStringLiteral("WIFI"));
    }
}

void UdpBroadcast::AddFoundDevice(QString IP, QString MAC, QString DevName, int Port,
                                  QString DevType)
{
    for (const FoundDevice &device : qAsConst(mFoundDevices)) {
        if (device.MAC == MAC)
            return;
    }
    listDevice(FoundDevice {IP, MAC, DevType});
    if (!mDebug)
        return;
    const QString prefix = QStringLiteral("UdpBroadcast::AddFoundDevice-> Message ");
    qDebug().noquote() << DashLine;
    // The address, hardware address and name may come from the answer's own bytes.
    qDebug().noquote() << prefix + QStringLiteral("from: ") + LogText::fromText(IP);
    qDebug().noquote() << prefix + QStringLiteral("type: ") + DevType;
    qDebug().noquote() << prefix + QStringLiteral("port: ") + QString::number(Port);
    qDebug().noquote() << prefix + QStringLiteral("mac : ") + LogText::fromText(MAC);
    qDebug().noquote() << prefix + QStringLiteral("name: ") + LogText::fromText(DevName);
    qDebug().noquote() << DashLine;
}

void UdpBroadcast::listDevice(const FoundDevice &device)
{
    int at = 0;
    while (at < mFoundDevices.size() && !listedBefore(device, mFoundDevices.at(at)))
        ++at;
    mFoundDevices.insert(at, device);
    ui->comboBoxFoundDevices->insertItem(at, entryText(device), device.IP);
    fitEntries();
}

void UdpBroadcast::fitEntries()
{
    QComboBox *box = ui->comboBoxFoundDevices;
    // The box takes its size from its entries once, when it is first shown, and the style's
    // size then leaves its field a few pixels short of the text on some platforms: the field is
    // measured, and must hold the widest entry with the pixel the label keeps free each side,
    // and a blank's room before the focus frame.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.rect.setWidth(qMax(option.rect.width(), 100));
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_All;
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    const int blank = box->fontMetrics().horizontalAdvance(QLatin1Char(' '));
    box->setMinimumWidth(widest + 2 + blank + option.rect.width() - field.width());
}

void UdpBroadcast::TimeOut()
{
    mSearchTimer.stop();
    // Answers that came in time count even when the event loop was busy and the time-out is
    // handled first: the next search closes the sockets, and what they hold would be lost.
    if (mLanSocket->state() == QAbstractSocket::BoundState)
        readyReadLan();
    if (mWifiSocket->state() == QAbstractSocket::BoundState)
        readyReadWifi();
    emit SearchTimeOut();
}

void UdpBroadcast::SearchDeviceOnDisconnected()
{
    mSearchTimer.stop();
    SearchDevice();
}

void UdpBroadcast::on_pushButtonConnect_clicked()
{
    ui->labelInfo->setText(QString());
    const int index = ui->comboBoxFoundDevices->currentIndex();
    if (index < 0 || index >= mFoundDevices.size())
        return;
    emit connectToServer(mFoundDevices.at(index).IP, cTcpClient::DevicePort);
}

void UdpBroadcast::on_pushButtonCancel_clicked()
{
    reject();
}

void UdpBroadcast::reject()
{
    ui->labelInfo->setText(QString());
    QDialog::reject();
    emit ChoiceCancelled();
}

void UdpBroadcast::setErrorInfo(QString info)
{
    const QString text = tr("Error: ") + info;
    // A module that keeps refusing fails again at every search: that is told once, and the
    // search goes on behind the main window.
    if (!isVisible() && text == mShownError) {
        if (mDebug)
            qDebug().noquote() << "UdpBroadcast::setErrorInfo -> shown before: " + info;
        return;
    }
    mShownError = text;
    ui->labelInfo->setText(text);
    show();
}

bool UdpBroadcast::offerChoice()
{
    const QStringList choice = choiceKeys(mFoundDevices);
    // While the dialog is up the user is choosing from the list as it stands.
    if (isVisible()) {
        mOfferedChoice = choice;
        mChoice = mFoundDevices;
        return true;
    }
    if (choice == mOfferedChoice) {
        if (mDebug)
            qDebug().noquote() << "UdpBroadcast::offerChoice -> offered before: "
                            + LogText::fromText(choice.join(QStringLiteral(", ")));
        return false;
    }
    mOfferedChoice = choice;
    mChoice = mFoundDevices;
    // The first by address, whichever answered first.
    ui->comboBoxFoundDevices->setCurrentIndex(0);
    show();
    return true;
}

void UdpBroadcast::showChoiceAgain()
{
    if (mChoice.isEmpty())
        return;
    mSearchTimer.stop();
    ui->comboBoxFoundDevices->clear();
    mFoundDevices.clear();
    for (const FoundDevice &device : qAsConst(mChoice))
        listDevice(device);
    ui->comboBoxFoundDevices->setCurrentIndex(0);
    ui->labelInfo->setText(QString());
    mOfferedChoice = choiceKeys(mChoice);
    if (mDebug)
        qDebug().noquote() << QStringLiteral("UdpBroadcast::showChoiceAgain -> %1 modules")
                                      .arg(mChoice.size());
    show();
}

void UdpBroadcast::linkLost()
{
    mOfferedChoice.clear();
    mShownError.clear();
}
