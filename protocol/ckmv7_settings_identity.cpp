// The identity and calibration of the connected device, which a settings file of another unit
// must not bring along.
#include "ckmv7_settings.h"

#include "jsoncodec.h"
#include "logtext.h"

#include <QDebug>

using JsonCodec::JsonEncode;

namespace {

const QString SerialNumberKey = QStringLiteral("serial_number");
const QLatin1String LimiterPrefix("limiter=*&settings=");
const QLatin1String SystemPrefix("system=*&device=");

// The keys of each group that belong to the unit itself, in the order the log names them.
const QStringList SystemIdentityKeys = {SerialNumberKey, QStringLiteral("production_code"),
                                        QStringLiteral("factory_calibration")};
const QStringList LimiterIdentityKeys = {QStringLiteral("mic_sensitivity")};

} // namespace

void cKMV7_Settings::rememberOwnIdentity(CachedItem item, const QVariantMap &reported)
{
    // A replayed file says nothing about the device.
    if (mRestoring)
        return;
    for (const QString &key :
         item == CachedSystemDevice ? SystemIdentityKeys : LimiterIdentityKeys) {
        const QVariant value = reported.value(key);
        if (value.isNull())
            mOwnIdentity.remove(key);
        else
            mOwnIdentity.insert(key, value);
    }
}

QString cKMV7_Settings::ownSerialNumber() const
{
    return mOwnIdentity.value(SerialNumberKey).toString();
}

QStringList cKMV7_Settings::withOwnIdentity(const QStringList &lines) const
{
    // Of this unit only when its system group says so, in every system line the file has, and
    // the device has told which unit it is.
    const QString ownSerial = mOwnIdentity.value(SerialNumberKey).toString();
    bool ownLine = false;
    bool otherLine = false;
    QString fileSerial;
    for (const QString &line : lines) {
        if (!line.startsWith(SystemPrefix))
            continue;
        QVariant value;
        const QString serial =
                decodeKeepingGroup(line.mid(SystemPrefix.size()), QMetaType::QVariantMap, value)
                ? value.toMap().value(SerialNumberKey).toString()
                : QString();
        if (!ownSerial.isEmpty() && serial == ownSerial) {
            ownLine = true;
        } else if (!otherLine) {
            otherLine = true;
            fileSerial = serial;
        }
    }
    if (ownLine && !otherLine)
        return lines;

    QStringList kept = lines;
    QStringList keptKeys;
    QStringList leftOut;
    for (QString &line : kept) {
        const bool system = line.startsWith(SystemPrefix);
        if (!system && !line.startsWith(LimiterPrefix))
            continue;
        const QLatin1String prefix = system ? SystemPrefix : LimiterPrefix;
        QVariant value;
        // A group that does not decode is refused by its parser as it stands.
        if (!decodeKeepingGroup(line.mid(prefix.size()), QMetaType::QVariantMap, value))
            continue;
        QVariantMap group = value.toMap();
        bool changed = false;
        for (const QString &key : system ? SystemIdentityKeys : LimiterIdentityKeys) {
            const bool known = mOwnIdentity.contains(key);
            if (known) {
                changed = changed || group.value(key) != mOwnIdentity.value(key);
                group.insert(key, mOwnIdentity.value(key));
            } else if (group.remove(key) > 0) {
                changed = true;
            } else {
                continue;
            }
            QStringList &named = known ? keptKeys : leftOut;
            if (!named.contains(key))
                named << key;
        }
        // Encoded again only where it must be: what that makes of the line is checked again.
        if (changed)
            line = prefix + QString::fromUtf8(JsonEncode(group));
    }
    if (keptKeys.isEmpty() && leftOut.isEmpty())
        return kept;

    const QString fileUnit = otherLine
            ? QStringLiteral("is of serial number \"%1\"").arg(LogText::fromText(fileSerial))
            : QStringLiteral("names no serial number");
    // Both serial numbers are the device's own text.
    const QString deviceUnit = ownSerial.isEmpty()
            ? QStringLiteral("has reported no serial number")
            : QStringLiteral("is \"%1\"").arg(LogText::fromText(ownSerial));
    QString text = QStringLiteral("cKMV7_Settings::withOwnIdentity -> the settings file %1, the "
                                  "connected device %2")
                           .arg(fileUnit, deviceUnit);
    QStringList changes;
    if (!keptKeys.isEmpty())
        changes << QStringLiteral("kept its own %1").arg(keptKeys.join(QStringLiteral(", ")));
    if (!leftOut.isEmpty())
        changes << QStringLiteral("the file's %1 left out, as the device has not reported its own")
                           .arg(leftOut.join(QStringLiteral(", ")));
    text += QStringLiteral(": ") + changes.join(QStringLiteral("; "));
    qInfo().noquote() << text;
    return kept;
}
