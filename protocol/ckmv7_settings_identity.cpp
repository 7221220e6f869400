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

QStringList cKMV7_Settings::withOwnIdentity(const QStringList &lines) const
{
    const QString ownSerial = mOwnIdentity.value(SerialNumberKey).toString();
    if (ownSerial.isEmpty())
        return lines;

    // Of this unit only when its system group says so, in every system line the file has.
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
        if (serial == ownSerial) {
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
        for (const QString &key : system ? SystemIdentityKeys : LimiterIdentityKeys) {
            const bool known = mOwnIdentity.contains(key);
            if (known)
                group.insert(key, mOwnIdentity.value(key));
            else
                group.remove(key);
            QStringList &named = known ? keptKeys : leftOut;
            if (!named.contains(key))
                named << key;
        }
        line = prefix + QString::fromUtf8(JsonEncode(group));
    }
    if (keptKeys.isEmpty() && leftOut.isEmpty())
        return kept;

    const QString fileUnit = otherLine
            ? QStringLiteral("is of serial number \"%1\"").arg(LogText::fromText(fileSerial))
            : QStringLiteral("names no serial number");
    // Both serial numbers are the device's own text.
    QString text = QStringLiteral("cKMV7_Settings::withOwnIdentity -> the settings file %1, the "
                                  "connected device is \"%2\"")
                           .arg(fileUnit, LogText::fromText(ownSerial));
    if (!keptKeys.isEmpty())
        text += QStringLiteral(": kept its own %1").arg(keptKeys.join(QStringLiteral(", ")));
    if (!leftOut.isEmpty())
        text += QStringLiteral("; the file's %1 left out, as the device has not reported its own")
                        .arg(leftOut.join(QStringLiteral(", ")));
    qInfo().noquote() << text;
    return kept;
}
