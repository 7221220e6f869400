// Clock, time zone, network, system device and owner groups.
#include "ckmv7_settings.h"

#include "ctimezones.h"
#include "jsoncodec.h"
#include "logtext.h"
#include "replyshape.h"

#include <QDebug>
#include <QStringList>

#include <limits>

using JsonCodec::JsonDeepCopy;
using JsonCodec::JsonEncode;

namespace {

// An IPv4 address as the address fields send it: four decimal octets 0 to 255, zero-padded or not
// ("192.168.001.010").
bool parseDottedQuad(const QString &text, quint32 &address)
{
    const QStringList octets = text.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    if (octets.size() != 4)
        return false;
    address = 0;
    for (const QString &octet : octets) {
        if (octet.isEmpty() || octet.size() > 3)
            return false;
        for (const QChar c : octet) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        const uint value = octet.toUInt();
        if (value > 255)
            return false;
        address = (address << 8) | value;
    }
    return true;
}

// A zone's rules stand in ascending order of the year from which each applies, so the one in
// force in `year` is the last that does not start after it. A computer clock before the first
// rule's year gets the first rule; a zone without rules has none (null).
const char *ruleInForce(const typeTimeZone &zone, int year)
{
    constexpr int YearDigits = 4;
    const char *inForce = zone.rules[0];
    for (const char *rule : zone.rules) {
        if (!rule)
            break;
        bool ok = false;
        const int from = QByteArray(rule).left(YearDigits).toInt(&ok);
        if (ok && from <= year)
            inForce = rule;
    }
    return inForce;
}

// The keys the pages write: the zone's values and its list of rules, the network fields, and the
// serial numbers of the service page.
bool readableTimeZone(const QVariantMap &zone)
{
    return ReplyShape::plainValuesAt(zone,
                                     {QStringLiteral("has_dst"), QStringLiteral("use_dst"),
                                      QStringLiteral("std_name"), QStringLiteral("deviation")})
            && ReplyShape::kindOrAbsent(zone, QStringLiteral("rules"), QMetaType::QVariantList);
}

bool readableNetwork(const QVariantMap &network)
{
    return ReplyShape::plainValuesAt(network,
                                     {QStringLiteral("ip"), QStringLiteral("mask"),
                                      QStringLiteral("gw"), QStringLiteral("dhcp")});
}

bool readableSystem(const QVariantMap &system)
{
    return ReplyShape::plainValuesAt(
            system, {QStringLiteral("serial_number"), QStringLiteral("production_code")});
}

// A subnet mask is a run of one bits followed by zero bits only.
bool isContiguousMask(quint32 mask)
{
    const quint32 hostBits = ~mask;
    return (hostBits & (hostBits + 1)) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Device clock

void cKMV7_Settings::UpdateTimeLocal(QString payload)
{
    payload.remove(QLatin1Char('\n'));
    bool ok = false;
    const qint64 seconds = payload.toLongLong(&ok, 10);
    // Read as 64 bits so that the clock keeps showing after 2038; the bound keeps the conversion
    // to milliseconds from overflowing.
    constexpr qint64 MaxSeconds = std::numeric_limits<qint64>::max() / 1000;
    if (!ok || seconds > MaxSeconds || seconds < -MaxSeconds) {
        qDebug() << "cKMV7_Settings::UpdateTimeLocal -> conversion to int failed:" << payload;
        return;
    }

    // The device counts its local time as if it were UTC: shown as it stands, in no time zone.
    mDeviceClock = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    emit TimeUpdate(mDeviceClock.toString(QStringLiteral("hh:mm:ss")));
    emit DateUpdate(mDeviceClock.toString(QStringLiteral("dd/MM/yyyy")));
}

// ---------------------------------------------------------------------------------------------
// Time zone

void cKMV7_Settings::UpdateCfgTimeZone(QString payload)
{
    QVariantMap reply;
    if (!decodeObject(payload, "setTimeZone -> json error", readableTimeZone, reply))
        return;
    const UserChanges changes = takeReply(mTimeZone, TimeZoneGroup, reply);

    // The device keeps UTC in "gm_time"; a missing value reads 0 and so sets the clock.
    const qint64 now = computerTime().toSecsSinceEpoch();
    const qint64 deviceTime = reply.value(QStringLiteral("gm_time")).toLongLong();
    if (!mRestoring && (deviceTime > now + ClockTolerance || deviceTime < now - ClockTolerance))
        sendConsoleCommand(QStringLiteral("stime %1\n").arg(now));

    emit HasDstChanged(mTimeZone.working.value(QStringLiteral("has_dst")).toInt() > 0);
    emit UseDstChanged(mTimeZone.working.value(QStringLiteral("use_dst")).toInt() > 0);
    emit TimeZoneChanged(mTimeZone.working.value(QStringLiteral("std_name")).toString());

    acceptReply(mTimeZone, reply, changes);
    markReported(TimeZoneGroup);
    ++mAcceptedReplies[CachedTimeZone];
}

void cKMV7_Settings::timeZoneChoices(const QVariantMap &zone, QStringList &outside)
{
    const auto name = zone.constFind(QStringLiteral("std_name"));
    if (name != zone.cend()) {
        const cTimeZones zones;
        const QByteArray key = name->toString().toUtf8();
        bool known = false;
        for (int i = 0; i < zones.zoneCount() && !known; ++i)
            known = key == zones.zoneAt(unsigned(i))->std_name;
        if (!known)
            outside << notOffered(QStringLiteral("std_name"), *name, tr("the zones of the list"));
    }
    flagChoices(zone, {"use_dst", "has_dst"}, QString(), outside);
}

void cKMV7_Settings::setTimeZone(typeTimeZone value)
{
    // The device takes one rule only: the one in force this year, or an empty one for a zone
    // without daylight saving.
    const char *rule = ruleInForce(value, computerTime().date().year());
    mTimeZone.working[QStringLiteral("has_dst")] = (value.has_dst & 0xff) != 0 ? 1 : 0;
    mTimeZone.working[QStringLiteral("std_name")] = QString::fromLatin1(value.std_name);
    mTimeZone.working[QStringLiteral("deviation")] = value.deviation;
    mTimeZone.working[QStringLiteral("rules")] =
            QVariantList {QString::fromLatin1(rule ? rule : "")};
}

void cKMV7_Settings::setUseDst(int value)
{
    mTimeZone.working[QStringLiteral("use_dst")] = value > 0 ? 1 : 0;
}

// ---------------------------------------------------------------------------------------------
// Network

void cKMV7_Settings::UpdateUsrSetup(QString payload)
{
    payload.remove(QLatin1Char('\n'));

    // The device's answer to SendNewUsrSetup: it reboots into the new settings on request. A
    // settings file answers no request.
    if (payload.contains(QLatin1String("Settings changed")) && (mNetworkModified || mRestoring)) {
        if (!mRestoring)
            sendConsoleCommand(QStringLiteral("reboot\n"));
        return;
    }

    // The network copies are kept apart because the group has no armed flag; the reply is
    // checked as every other object reply is.
    QVariantMap reported;
    if (!decodeObject(payload, "UpdateUsrSetup -> json error", readableNetwork, reported))
        return;
    mNetwork = reported;

    emit IpChanged(mNetwork.value(QStringLiteral("ip")).toString());
    emit SubnetChanged(mNetwork.value(QStringLiteral("mask")).toString());
    emit GatewayChanged(mNetwork.value(QStringLiteral("gw")).toString());
    emit MacAddressChanged(mNetwork.value(QStringLiteral("mac")).toString());
    emit DhcpChanged(mNetwork.value(QStringLiteral("dhcp")).toInt() >= 1 ? Qt::Checked
                                                                           : Qt::Unchecked);

    keepReportedKeys(mNetwork, reported);
    mNetworkDevice = JsonDeepCopy(mNetwork).toMap();
    mNetworkModified = false;
    markReported(NetworkGroup);
    ++mAcceptedReplies[CachedNetwork];
}

void cKMV7_Settings::setNetworkField(const QString &key, const QVariant &value)
{
    mNetwork[key] = value;
    mNetworkModified = true;
    emit TcpChanged(true);
}

void cKMV7_Settings::setIpAddress(QString value)
{
    setNetworkField(QStringLiteral("ip"), value);
}

void cKMV7_Settings::setSubnet(QString value)
{
    setNetworkField(QStringLiteral("mask"), value);
}

void cKMV7_Settings::setGatewayAddress(QString value)
{
    setNetworkField(QStringLiteral("gw"), value);
}

void cKMV7_Settings::setDhcp(int value)
{
    setNetworkField(QStringLiteral("dhcp"), value > 0 ? 1 : 0);
}

QStringList cKMV7_Settings::invalidNetworkFields() const
{
    struct Field
    {
        const char *key;
        const char *name;
        bool isMask;
    };
    static const Field fields[] = {
        { "ip", QT_TR_NOOP("IP address"), false },
        { "mask", QT_TR_NOOP("Subnet mask"), true },
        { "gw", QT_TR_NOOP("Gateway"), false },
    };

    QStringList invalid;
    for (const Field &field : fields) {
        const QString key = QString::fromLatin1(field.key);
        // A key the device does not have is not sent, so there is nothing to check.
        if (!mNetwork.contains(key))
            continue;
        const QString text = mNetwork.value(key).toString();
        quint32 address = 0;
        if (!parseDottedQuad(text, address) || (field.isMask && !isContiguousMask(address))) {
            qWarning().noquote()
                    << QStringLiteral(
                               "cKMV7_Settings::SendNewUsrSetup -> invalid %1 \"%2\", not sent")
                               .arg(QString::fromLatin1(field.key), LogText::fromText(text));
            invalid << tr(field.name);
        }
    }
    return invalid;
}

void cKMV7_Settings::SendNewUsrSetup()
{
    // Without the device's own settings the group would be sent with only the fields the page
    // changed, or with another unit's.
    if (!isReported(NetworkGroup)) {
        qWarning() << "cKMV7_Settings::SendNewUsrSetup -> the device has not reported its network "
                      "settings since it was connected; not sent";
        emit WriteBackFailed(QString::fromLatin1(groupName(NetworkGroup)),
                             tr("The device has not reported these settings since it was "
                                "connected."));
        return;
    }
    // The device reboots into whatever it is sent: a bad address would cut it off the network.
    const QStringList invalid = invalidNetworkFields();
    if (!invalid.isEmpty()) {
        PromptRequest notice;
        notice.kind = PromptRequest::Information;
        notice.title = tr("TCP settings are not valid");
        notice.text = tr("Check these fields: %1.").arg(invalid.join(QStringLiteral(", ")));
        notice.informativeText =
                tr("An address needs four numbers from 0 to 255 separated by dots, and the subnet "
                   "mask a continuous run of ones. Nothing was sent to the KMV-7.");
        prompt(notice);
        return;
    }

    PromptRequest question;
    question.kind = PromptRequest::Question;
    question.title = tr("TCP settings are modified");
    question.text = tr("New settings are applied after reboot") + QStringLiteral(" KMV-7.");
    question.informativeText = tr("Do you want to reboot") + QStringLiteral(" KMV-7?");
    question.defaultButton = PromptRequest::Yes;
    if (!prompt(question))
        return;

    sendWriteBack(CachedNetwork, "usr=*&setup=", JsonEncode(mNetwork), "SendNewUsrSetup");
}

// ---------------------------------------------------------------------------------------------
// System device and owner

void cKMV7_Settings::UpdateSystem(QString payload)
{
    QVariantMap reply;
    if (!decodeObject(payload, "UpdateSystem -> json error", readableSystem, reply))
        return;
    const UserChanges changes = takeReply(mSystem, SystemDeviceGroup, reply);

    emit SetSerialNumberChanged(mSystem.working.value(QStringLiteral("serial_number")).toString());
    emit SetMicSerialNumberChanged(
            mSystem.working.value(QStringLiteral("production_code")).toString());
    emit SetFactoryCalibrationChanged(
            mSystem.working.value(QStringLiteral("factory_calibration")).toString());
    rememberOwnIdentity(CachedSystemDevice, reply);

    acceptReply(mSystem, reply, changes);
    markReported(SystemDeviceGroup);
    ++mAcceptedReplies[CachedSystemDevice];
}

void cKMV7_Settings::UpdateAdminOwner(QString payload)
{
    payload.remove(QLatin1Char('\n'));
    payload.remove(QLatin1Char('['));
    payload.remove(QLatin1Char(']'));
    const QStringList fields = payload.split(QLatin1Char(','), Qt::KeepEmptyParts);

    if (fields.size() < OwnerFieldCount) {
        qDebug("cKMV7_Settings::UpdateAdminOwner -> incomplete data received: %i",
               int(fields.size()));
        for (int i = 0; i < fields.size(); ++i)
            qDebug() << "cKMV7_Settings::UpdateAdminOwner -> index:" << i << "value:"
                     << fields.at(i);
        return;
    }

    // Further fields are ignored.
    emit OwnerCompanyChanged(fields.at(0));
    emit OwnerLocationChanged(fields.at(1));
    emit OwnerContactChanged(fields.at(2));
    emit OwnerTitleChanged(fields.at(3));
    emit OwnerStreetChanged(fields.at(4));
    emit OwnerZipCodeChanged(fields.at(5));
    emit OwnerCityChanged(fields.at(6));
    emit OwnerCountryChanged(fields.at(7));
    emit OwnerPhoneChanged(fields.at(8));
    emit OwnerWebsiteChanged(fields.at(9));
    emit OwnerEmailChanged(fields.at(10));
    markReported(OwnerGroup);
    ++mAcceptedReplies[CachedOwner];
}
