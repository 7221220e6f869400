// The settings groups of the simulated device: their factory defaults, queries and set commands.
#include "csimdevice.h"

#include <QDebug>
#include <QJsonDocument>

namespace {

// Item keys; each is both the name used in commands and the key of its group in mGroups.
const char *const LimiterSettings = "limiter=*&settings";
const char *const MicGain = "limiter=*&micgain";
const char *const DisplayAll = "display=*&all";
const char *const DisplaySettings = "display=*&settings";
const char *const DisplayExternal = "display=*&external";
const char *const Network = "usr=*&setup";
const char *const TimeSlots = "timeslots=*&slots";
const char *const Bypass = "timeslots=*&_bypass";
const char *const TimeZone = "cfg=*&timezone";
const char *const Owner = "admin=*&owner";
const char *const SystemDevice = "system=*&device";

// What "fact\n" restores. The network settings and the factory data of the system group are not
// part of it: losing them would cut the device off its network and its identity.
const struct
{
    const char *item;
    const char *json;
} FactoryDefaults[] = {
        {LimiterSettings,
         R"({"allowed_levels":{"a":99,"a_enabled":1,"c":110,"c_enabled":1},"expiry":20301231,)"
         R"("expiry_enable":0,"gain_line_in":0,"input_threshold":-10,"line_in_type":0,)"
         R"("max_reduction":20,"mic_correction":0,"mic_feedback":0,"mic_sensitivity":100,"mode":0,)"
         R"("output_att":0,"sanc_date":0,"sanc_enable":0,"sanc_mic":0,"sanc_tamper":0,)"
         R"("sanc_time":300,"time_till_sanction":60})"},
        {DisplaySettings,
         R"([{"filter":"a","max":99,"timespan":15,"timeunit":"m"},)"
         R"({"filter":"c","max":110,"timespan":1,"timeunit":"m"}])"},
        {DisplayExternal,
         R"json({"bar":"Fast VU","large":"dB(A)","small_left":"Leq1","small_right":"Leq2",)json"
         R"json("type":"Disabled"})json"},
        {TimeSlots,
         "[70000,0,190000,5,230000,10,70000,0,190000,5,230000,10,70000,0,190000,5,230000,10,"
         "70000,0,190000,5,230000,10,70000,0,190000,5,230000,10,70000,0,190000,5,230000,10,"
         "70000,0,190000,5,230000,10,-1,-1,-1,-1,-1,-1,-1]"},
        {Bypass, "[]"},
        {TimeZone,
         R"({"deviation":-60,"has_dst":1,"rules":["2014_0x50030078_0x500a00b4_60"],)"
         R"("std_name":"W. Europe Standard Time","use_dst":1})"},
};

// Used only when no network group exists yet; the MAC address is added from DefaultMacAddress.
const char *const NetworkDefault = R"({"dhcp":0,"gw":"192.168.1.1","ip":"192.168.1.200",)"
                                   R"("mask":"255.255.255.0"})";
// Likewise used only for a missing system group, with DefaultSerialNumber added as its serial
// number.
const char *const SystemDefault = R"({"factory_calibration":"94.0 dB 2024-11-12",)"
                                  R"("production_code":"M00456"})";
// Every stored bypass row is this template merged with the row sent. A row therefore always holds
// all seven keys, and the ones a sender leaves out take these values.
const char *const BypassRowTemplate = R"({"ed":20210101,"en":0,"et":0,"name":"","sd":20210101,)"
                                      R"("st":0,"ye":0})";

// The device takes only the keys it knows, each with a value of the kind it holds; nested
// objects are merged the same way. Unknown keys and nulls are ignored.
QJsonObject mergeKnown(const QJsonObject &current, const QJsonObject &update,
                       const QString &ignoredKey = QString())
{
    // Only current's keys are walked, so the result never gains a key. For current
    // {"a":99,"a_enabled":1} and update {"a":95,"b":1,"a_enabled":"1"}, the result is
    // {"a":95,"a_enabled":1}: b is unknown, and the string does not match the stored number.
    QJsonObject merged = current;
    for (auto it = current.begin(); it != current.end(); ++it) {
        const QJsonValue incoming = update.value(it.key());
        if (it.key() == ignoredKey || incoming.isUndefined() || incoming.isNull())
            continue;
        if (it.value().isObject() && incoming.isObject())
            merged.insert(it.key(), mergeKnown(it.value().toObject(), incoming.toObject()));
        else if (it.value().type() == incoming.type())
            merged.insert(it.key(), incoming);
    }
    return merged;
}

bool isDottedQuad(const QJsonValue &value)
{
    // A non-string value reads as an empty string, which splits into one part and fails.
    const QStringList octets = value.toString().split(QLatin1Char('.'));
    if (octets.size() != 4)
        return false;
    for (const QString &octet : octets) {
        bool ok = false;
        const int number = octet.toInt(&ok);
        // Rejects empty octets such as in "1..2.3", values over 255, and octets of more than three
        // digits such as "0001".
        if (!ok || number < 0 || number > 255 || octet.size() > 3)
            return false;
    }
    return true;
}

} // namespace

// Each call overwrites every group in the table, the mic gain, the display word and the owner
// text. The network and system groups are created only if missing, so a later reset leaves them
// alone.
void cSimDevice::restoreFactoryDefaults()
{
    for (const auto &entry : FactoryDefaults)
        mGroups.insert(QLatin1String(entry.item), parseJson(QLatin1String(entry.json)));
    mGroups.insert(QLatin1String(MicGain), -6);
    // Top left date, top right time, bottom left mic dB(A), bottom right Leq1.
    mGroups.insert(QLatin1String(DisplayAll), double(0x0a0d0201));
    mGroups.insert(QLatin1String(Owner), QStringLiteral("[,,,,,,,,,,]"));
    if (!mGroups.contains(QLatin1String(Network))) {
        QJsonObject network = parseJson(QLatin1String(NetworkDefault)).toObject();
        network.insert(QStringLiteral("mac"), QLatin1String(DefaultMacAddress));
        mGroups.insert(QLatin1String(Network), network);
    }
    if (!mGroups.contains(QLatin1String(SystemDevice))) {
        QJsonObject system = parseJson(QLatin1String(SystemDefault)).toObject();
        system.insert(QStringLiteral("serial_number"), QLatin1String(DefaultSerialNumber));
        mGroups.insert(QLatin1String(SystemDevice), system);
    }
}

// Live items are computed for any value and cannot be set; every other item is set unless the
// value is "?". A set on a settable group answers with the stored value even when it is refused,
// so the reply shows what the device holds. An override replaces the answer only after the set has
// taken effect. With remaining above zero an override is used that many times; otherwise it stays.
// Unknown items give known = false and an empty string.
QString cSimDevice::answerItem(const QString &item, const QString &value, bool *known)
{
    const bool query = value == QLatin1String("?");
    *known = true;
    QString answer;
    if (item == QLatin1String("limiter=*&status")) {
        answer = limiterStatus();
    } else if (item == QLatin1String("limiter=*&cpu")) {
        answer = compactJson(QJsonObject {
                {QStringLiteral("firm"), QStringLiteral("kmv7_main %1").arg(mApplicationRevision)},
                {QStringLiteral("ser"), serialNumber()}});
    } else if (item == QLatin1String("display=*&ledmask")) {
        answer = ledMask();
    } else if (item == QLatin1String("time=*&local")) {
        answer = QString::number(deviceLocal());
    } else if (item == QLatin1String("time=*&gmt")) {
        answer = QString::number(deviceUtc());
    } else if (item == QLatin1String("adau=*&leq")) {
        answer = adauLeq();
    } else if (item == QLatin1String("adau=*&read")) {
        answer = adauRead(value);
    } else if (item == QLatin1String("logging=*&sample")) {
        answer = historySamples(value);
    } else if (item == QLatin1String("events=*&dates")) {
        answer = eventDates();
    } else if (item == QLatin1String("events=*&status")) {
        answer = QStringLiteral("0x%1").arg(mLive.eventStatus, 0, 16);
    } else if (item.startsWith(QLatin1String("events="))
               && item.endsWith(QLatin1String("&events"))) {
        // Strips the seven characters of "events=" and of "&events", so "events=20201107&events"
        // yields "20201107".
        answer = eventsOf(item.mid(7, item.size() - 7 - 7));
    } else if (item == QLatin1String(Network) && !query) {
        answer = networkSet(value);
    } else if (isSettable(item)) {
        if (!query && !applySet(item, value))
            qDebug().noquote() << "cSimDevice::answerItem -> refused" << item << "value" << value;
        answer = storedValue(item);
    } else {
        *known = false;
        return {};
    }
    const auto override = mOverrides.find(item);
    if (override != mOverrides.end()) {
        answer = override->value;
        if (override->remaining > 0 && --override->remaining == 0)
            mOverrides.erase(override);
    }
    return item + QLatin1Char('=') + answer;
}

bool cSimDevice::isSettable(const QString &item) const
{
    // True for any group held in mGroups; after a factory reset this also includes the network and
    // system groups.
    return mGroups.contains(item);
}

QString cSimDevice::storedValue(const QString &item) const
{
    const QJsonValue value = mGroups.value(item);
    if (item == QLatin1String(DisplayAll))
        return QStringLiteral("0x%1").arg(quint32(value.toDouble()), 8, 16, QLatin1Char('0'));
    if (item == QLatin1String(MicGain))
        return QString::number(value.toInt());
    if (item == QLatin1String(Owner))
        return value.toString();
    if (item == QLatin1String(TimeZone)) {
        QJsonObject zone = value.toObject();
        // Only the returned copy gets the current device time in gm_time; the stored group never
        // holds it.
        zone.insert(QStringLiteral("gm_time"), double(deviceUtc()));
        return compactJson(zone);
    }
    if (value.isObject() || value.isArray())
        return compactJson(value);
    // Other scalar groups read as an empty string.
    return {};
}

// Sets a value without producing a reply. A network set counts as taken when networkSet gives the
// change reply.
bool cSimDevice::setStoredValue(const QString &item, const QString &value)
{
    if (!isSettable(item))
        return false;
    if (item == QLatin1String(Network))
        return networkSet(value) == QLatin1String(SettingsChangedReply);
    return applySet(item, value);
}

// Returns whether the value was taken; on false the stored group is unchanged.
bool cSimDevice::applySet(const QString &item, const QString &value)
{
    if (item == QLatin1String(MicGain)) {
        bool ok = false;
        const int gain = value.toInt(&ok);
        if (ok)
            mGroups.insert(item, gain);
        return ok;
    }
    if (item == QLatin1String(DisplayAll)) {
        QString digits = value;
        // The 0x prefix is optional and at most eight digits may remain, so "0x1a" is taken and a
        // nine-digit word is refused.
        if (digits.startsWith(QLatin1String("0x")))
            digits.remove(0, 2);
        bool ok = false;
        const quint32 word = digits.toUInt(&ok, 16);
        if (ok && digits.size() <= 8)
            mGroups.insert(item, double(word));
        return ok && digits.size() <= 8;
    }
    if (item == QLatin1String(Owner)) {
        // Only the brackets are checked; the text is stored as sent.
        if (!value.startsWith(QLatin1Char('[')) || !value.endsWith(QLatin1Char(']')))
            return false;
        mGroups.insert(item, value);
        return true;
    }

    // Text that is not valid JSON parses as undefined and fails the object and array checks that
    // follow.
    const QJsonValue parsed = parseJson(value);
    const QJsonValue current = mGroups.value(item);
    if (current.isObject()) {
        if (!parsed.isObject())
            return false;
        // The clock is set by "stime", not by writing the zone back.
        const QString ignored =
                item == QLatin1String(TimeZone) ? QStringLiteral("gm_time") : QString();
        mGroups.insert(item, mergeKnown(current.toObject(), parsed.toObject(), ignored));
        // A merge always succeeds, even when no key of the update was taken.
        return true;
    }
    if (!parsed.isArray())
        return false;
    const QJsonArray incoming = parsed.toArray();

    if (item == QLatin1String(DisplaySettings)) {
        QJsonArray leqs = current.toArray();
        // Entries are merged by index. The stored list keeps its length, extra incoming entries
        // are dropped, and a non-object entry leaves its position as it was.
        for (int i = 0; i < leqs.size() && i < incoming.size(); ++i) {
            if (incoming.at(i).isObject())
                leqs[i] = mergeKnown(leqs.at(i).toObject(), incoming.at(i).toObject());
        }
        mGroups.insert(item, leqs);
        return true;
    }
    if (item == QLatin1String(TimeSlots)) {
        // At least TimeSlotEntries numbers are needed; a longer table is stored as sent.
        if (incoming.size() < TimeSlotEntries)
            return false;
        for (const QJsonValue &entry : incoming) {
            if (!entry.isDouble())
                return false;
        }
        mGroups.insert(item, incoming);
        return true;
    }
    if (item == QLatin1String(Bypass)) {
        if (incoming.size() > MaxBypassRows)
            return false;
        const QJsonObject rowTemplate = parseJson(QLatin1String(BypassRowTemplate)).toObject();
        QJsonArray rows;
        // A single row that is not an object refuses the whole set and leaves the stored rows as
        // they were.
        for (const QJsonValue &row : incoming) {
            if (!row.isObject())
                return false;
            rows.append(mergeKnown(rowTemplate, row.toObject()));
        }
        mGroups.insert(item, rows);
        return true;
    }
    // No other array group is settable.
    return false;
}

QString cSimDevice::networkSet(const QString &value)
{
    const QJsonValue parsed = parseJson(value);
    if (!parsed.isObject())
        return storedValue(QLatin1String(Network));
    // Sets made before a reboot build on the pending values, so a second change keeps the first.
    const QJsonObject current = mPendingNetwork.isEmpty()
            ? mGroups.value(QLatin1String(Network)).toObject()
            : mPendingNetwork;
    // The module's own address is not writable.
    const QJsonObject merged = mergeKnown(current, parsed.toObject(), QStringLiteral("mac"));
    for (const char *key : {"ip", "mask", "gw"}) {
        // All three addresses are checked after the merge, whichever keys were sent. A refusal
        // answers with the stored group, not the pending one.
        if (!isDottedQuad(merged.value(QLatin1String(key))))
            return storedValue(QLatin1String(Network));
    }
    // Taken over at the next reboot, as the module does.
    mPendingNetwork = merged;
    return QString::fromLatin1(SettingsChangedReply);
}

QString cSimDevice::serialNumber() const
{
    // Empty when the system group or its serial_number key is missing.
    return mGroups.value(QLatin1String(SystemDevice))
            .toObject()
            .value(QStringLiteral("serial_number"))
            .toString();
}

QByteArray cSimDevice::macAddress() const
{
    const QString text = mGroups.value(QLatin1String(Network))
                                 .toObject()
                                 .value(QStringLiteral("mac"))
                                 .toString();
    // fromHex skips characters that are not hex digits, so separators between the octets are
    // ignored; the result is then cut or extended to six bytes.
    QByteArray mac = QByteArray::fromHex(text.toLatin1());
    mac.resize(6);
    return mac;
}

QJsonValue cSimDevice::parseJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Callers test the result with isObject or isArray, and an undefined value fails both.
    if (error.error != QJsonParseError::NoError)
        return QJsonValue(QJsonValue::Undefined);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

QString cSimDevice::compactJson(const QJsonValue &value)
{
    const QJsonDocument document =
            value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
    // As the device writes it: an ampersand, which only a string can hold, escaped, so that no
    // text of a reply holds the "&&" that joins its items.
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact))
            .replace(QLatin1Char('&'), QLatin1String("\\u0026"));
}
