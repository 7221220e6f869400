// Limiter settings, mic gain, limiter status, cpu, LED mask and the live levels.
#include "ckmv7_settings.h"

#include "jsoncodec.h"
#include "replyshape.h"

#include <QDebug>

#include <cmath>
#include <limits>

using JsonCodec::JsonDeepCopy;

namespace {

// Key of the nested object that holds the A and C limits and their enable flags; the four level
// setters, the shape check and UpdateLimiterSettings all look inside it.
const QString AllowedLevels = QStringLiteral("allowed_levels");

// The keys the limiter page writes, at the top and in "allowed_levels".
const QStringList LimiterValueKeys = {
        QStringLiteral("mode"),           QStringLiteral("input_threshold"),
        QStringLiteral("output_att"),     QStringLiteral("max_reduction"),
        QStringLiteral("mic_correction"), QStringLiteral("mic_sensitivity"),
        QStringLiteral("sanc_enable"),    QStringLiteral("time_till_sanction"),
        QStringLiteral("sanc_time"),      QStringLiteral("sanc_tamper"),
        QStringLiteral("expiry_enable"),  QStringLiteral("expiry")};
// Shape check: these keys inside "allowed_levels" must hold plain values for a limiter reply to be
// read.
const QStringList AllowedLevelKeys = {QStringLiteral("a"), QStringLiteral("a_enabled"),
                                      QStringLiteral("c"), QStringLiteral("c_enabled")};

// The four level setters write into "allowed_levels": of any other kind than an object, the keys
// they wrote would not be pruned as unreported and would go out as the device's (both limits
// switched off by the check boxes' echo).
bool readableLimiter(const QVariantMap &limiter)
{
    // All three checks must pass. When "allowed_levels" is absent the kind check passes, and
    // toMap() gives an empty map for the last check. When it is present but is some other kind,
    // the whole reply is refused.
    return ReplyShape::plainValuesAt(limiter, LimiterValueKeys)
            && ReplyShape::kindOrAbsent(limiter, AllowedLevels, QMetaType::QVariantMap)
            && ReplyShape::plainValuesAt(limiter.value(AllowedLevels).toMap(), AllowedLevelKeys);
}

// The device's only microphone gain, in dB.
constexpr int MicGainDb = -6;

// Check boxes report Qt::CheckState; the device stores 0 or 1.
int fromCheckState(int state)
{
    // Qt::Checked (2) gives 1. Qt::Unchecked (0) and Qt::PartiallyChecked (1) both give 0.
    return state == Qt::Checked ? 1 : 0;
}

void setAllowedLevel(QVariantMap &limiter, const QString &key, int value)
{
    // The nested map cannot be edited in place inside its QVariant, so it is copied out, changed
    // and stored back whole. When "allowed_levels" is absent, toMap() gives an empty map, and the
    // first setter creates the object with only its own key.
    QVariantMap levels = JsonDeepCopy(limiter.value(AllowedLevels)).toMap();
    levels.insert(key, value);
    limiter.insert(AllowedLevels, levels);
}

QString sanctionText(int type)
{
    // Only the codes 0, 1, 2, 8 and 16 have their own text; any other value, such as 3 or 4, gets
    // the "Multiple" text.
    switch (type) {
    case 0:
        return cKMV7_Settings::tr("Sanction");
    case 1:
        return cKMV7_Settings::tr("Sanction - Cover");
    case 2:
        return cKMV7_Settings::tr("Sanction - Microphone");
    case 8:
        return cKMV7_Settings::tr("Sanction - Clock");
    case 16:
        return cKMV7_Settings::tr("Sanction - Phase");
    default:
        return cKMV7_Settings::tr("Sanction - Multiple!!");
    }
}

// Tenths of dB to whole dB: negative values to the nearest, halves away from zero; positive
// values truncated.
int reductionDb(int tenths)
{
    // Integer division truncates toward zero, and the next line pushes a negative remainder of -5
    // to -9 one step further down. For example, -25 gives -2 and then -3, -24 stays -2, and +27
    // gives 2.
    int whole = tenths / 10;
    if (tenths - 10 * whole < -4)
        --whole;
    return whole;
}

// Hundredths of dB to whole dB, truncating. Bounded and summed in 64 bits, so that no reply can
// overflow the sum.
int realtimeDb(const QVariant &hundredths)
{
    // Values beyond the int range are clamped first, so adding 50 cannot overflow and the quotient
    // fits back into an int. Traced: 150 gives 2, 149 gives 1, -149 gives 0 and -151 gives -1. A
    // non-numeric entry converts to 0 and gives 0.
    const qint64 value = qBound<qint64>(std::numeric_limits<int>::min(), hundredths.toLongLong(),
                                        std::numeric_limits<int>::max());
    return static_cast<int>((value + 50) / 100);
}

// Reads the parts from `first` on as hexadecimal words; false when one is not.
bool readHexWords(const QStringList &parts, int first, QVector<uint> &words)
{
    // The vector is cleared first, so no words from an earlier call survive. On failure it holds
    // the entries read so far, ending with the failed one as 0.
    words.clear();
    for (int i = first; i < parts.size(); ++i) {
        bool ok = false;
        // The callers split with KeepEmptyParts, so an empty field (two commas in a row) fails the
        // conversion and rejects the whole message.
        words << parts.at(i).toUInt(&ok, 16);
        if (!ok)
            return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Limiter settings

void cKMV7_Settings::setMode(int value)
{
    qDebug() << "jsonLimiterSettings[\"mode\"] =" << value;
    // Any non-zero selector index is stored as 1.
    mLimiter.working.insert(QStringLiteral("mode"), value != 0 ? 1 : 0);
}

void cKMV7_Settings::setMaximumLevelA(int value)
{
    // Writes "a" inside "allowed_levels", not at the top of the limiter object.
    setAllowedLevel(mLimiter.working, QStringLiteral("a"), value);
}

// The flag follows the box, so a later mode change restores what the user chose.
void cKMV7_Settings::setMaximumLevelAenabled(int value)
{
    mMaximumLevelAenabled = value == Qt::Checked;
    setAllowedLevel(mLimiter.working, QStringLiteral("a_enabled"), fromCheckState(value));
}

void cKMV7_Settings::setMaximumLevelC(int value)
{
    setAllowedLevel(mLimiter.working, QStringLiteral("c"), value);
}

void cKMV7_Settings::setMaximumLevelCenabled(int value)
{
    mMaximumLevelCenabled = value == Qt::Checked;
    setAllowedLevel(mLimiter.working, QStringLiteral("c_enabled"), fromCheckState(value));
}

void cKMV7_Settings::setInputThreshold(int value)
{
    mLimiter.working.insert(QStringLiteral("input_threshold"), value);
}

void cKMV7_Settings::setOutputAttenuation(int value)
{
    // The device stores tenths of a dB: 3 is stored as 30, and UpdateLimiterSettings divides by 10
    // again when it shows the value.
    mLimiter.working.insert(QStringLiteral("output_att"), value * 10);
}

void cKMV7_Settings::setMaxReduction(int value)
{
    mLimiter.working.insert(QStringLiteral("max_reduction"), value);
}

void cKMV7_Settings::setMicCorrection(int value)
{
    // This setter and setMicCorrectionTenths write the same key, so whichever is called last wins;
    // 2 is stored as 20.
    mLimiter.working.insert(QStringLiteral("mic_correction"), value * 10);
}

void cKMV7_Settings::setMicCorrectionTenths(int tenths)
{
    // Takes the value already in tenths, so a step such as 15 (1.5 dB) survives, where
    // setMicCorrection can only store multiples of 10.
    mLimiter.working.insert(QStringLiteral("mic_correction"), tenths);
}

void cKMV7_Settings::setMicSensitivity(double value)
{
    // The cast truncates toward zero: 1.27 becomes 12, which UpdateLimiterSettings shows back as
    // 1.2.
    mLimiter.working.insert(QStringLiteral("mic_sensitivity"), static_cast<int>(value * 10));
}

void cKMV7_Settings::setSanctionEnable(int value)
{
    mLimiter.working.insert(QStringLiteral("sanc_enable"), fromCheckState(value));
}

void cKMV7_Settings::setTimeUntilSanction(int value)
{
    mLimiter.working.insert(QStringLiteral("time_till_sanction"), value);
}

void cKMV7_Settings::setSanctionTime(int value)
{
    mLimiter.working.insert(QStringLiteral("sanc_time"), value);
}

// A selector index ("Disabled", "Enabled"), not a check state.
void cKMV7_Settings::setSanctionTamperEnable(int value)
{
    mLimiter.working.insert(QStringLiteral("sanc_tamper"), value != 0 ? 1 : 0);
}

void cKMV7_Settings::setSanctionExpiryEnable(int value)
{
    mLimiter.working.insert(QStringLiteral("expiry_enable"), fromCheckState(value));
}

void cKMV7_Settings::setExpiryDate(QDate value)
{
    // Packed as a decimal YYYYMMDD number, with month and day taking two digits each;
    // UpdateLimiterSettings unpacks it the same way for SanctionExpiryChanged.
    mLimiter.working.insert(QStringLiteral("expiry"),
                            value.year() * 10000 + value.month() * 100 + value.day());
}

void cKMV7_Settings::UpdateLimiterSettings(QString payload)
{
    QVariantMap reply;
    // A payload that fails to decode, or fails readableLimiter, is dropped here, before any state
    // or signal changes.
    if (!decodeObject(payload, "UpdateLimiterSettings -> json error", readableLimiter, reply))
        return;
    // The changes taken here reach acceptReply only after every signal has gone out, so the
    // signals show mLimiter.working as takeReply left it.
    const UserChanges changes = takeReply(mLimiter, LimiterSettingsGroup, reply);

    // Read without inserting: keys the device did not send are not sent back to it.
    const QVariantMap &limiter = mLimiter.working;
    // Absent keys read as 0 through toInt(), both here and in top(). An absent "allowed_levels"
    // gives an empty map, so all four level values read 0.
    const QVariantMap levels = limiter.value(AllowedLevels).toMap();
    const auto top = [&limiter](const char *key) {
        return limiter.value(QLatin1String(key)).toInt();
    };
    const auto level = [&levels](const char *key) {
        return levels.value(QLatin1String(key)).toInt();
    };

    // Keys flagged allowedLevel are read from the nested object and the others from the top level.
    // Several logged keys, such as "gain_line_in" and "line_in_type", are only logged and drive no
    // signal.
    static const struct
    {
        const char *key;
        bool allowedLevel;
    } LoggedKeys[] = {
            {"mode", false},
            {"a", true},
            {"c", true},
            {"a_enabled", true},
            {"c_enabled", true},
            {"input_threshold", false},
            {"output_att", false},
            {"gain_line_in", false},
            {"max_reduction", false},
            {"mic_correction", false},
            {"mic_sensitivity", false},
            {"time_till_sanction", false},
            {"sanc_time", false},
            {"sanc_mic", false},
            {"sanc_date", false},
            {"sanc_tamper", false},
            {"sanc_enable", false},
            {"expiry", false},
            {"expiry_enable", false},
            {"mic_feedback", false},
            {"line_in_type", false},
    };
    for (const auto &logged : LoggedKeys) {
        qDebug().noquote() << QStringLiteral("cKMV7_Settings::UpdateLimiterSettings-> %1: %2")
                                      .arg(QLatin1String(logged.key))
                                      .arg(logged.allowedLevel ? level(logged.key)
                                                               : top(logged.key));
    }

    const int expiry = top("expiry");
    // Any positive mode is shown as 1; zero or a negative mode is shown as 0.
    emit ModeChanged(top("mode") > 0 ? 1 : 0);
    emit MaximumLevelAChanged(level("a"));
    // The stored flags are reset from the device's reply here, replacing what the check boxes last
    // set.
    mMaximumLevelAenabled = level("a_enabled") > 0;
    emit MaximumLevelAenabledChanged(mMaximumLevelAenabled);
    emit MaximumLevelCChanged(level("c"));
    mMaximumLevelCenabled = level("c_enabled") > 0;
    emit MaximumLevelCenabledChanged(mMaximumLevelCenabled);
    emit InputThresholdChanged(top("input_threshold"));
    // Converts tenths back to whole dB, truncating toward zero: 35 shows as 3 and -35 as -3.
    emit OutputAttenuationChanged(top("output_att") / 10);
    emit MaxReductionChanged(top("max_reduction"));
    // The whole-dB signal truncates (-15 becomes -1), while the tenths signal carries the exact
    // stored value.
    emit MicCorrectionChanged(top("mic_correction") / 10);
    emit MicCorrectionTenthsChanged(top("mic_correction"));
    emit MicSensitivityChanged(top("mic_sensitivity") / 10.0);
    emit SanctionEnabledChanged(top("sanc_enable") > 0);
    emit TimeUntilSanctionChanged(top("time_till_sanction"));
    emit SanctionTimeChanged(top("sanc_time"));
    emit SanctionTamperEnabledChanged(top("sanc_tamper") > 0 ? 1 : 0);
    emit SanctionExpiryEnabledChanged(top("expiry_enable") > 0);
    // Unpacks the YYYYMMDD number. An absent expiry reads 0 and gives QDate(0, 0, 0), which is an
    // invalid date.
    emit SanctionExpiryChanged(QDate(expiry / 10000, (expiry / 100) % 100, expiry % 100));
    rememberOwnIdentity(CachedLimiterSettings, reply);

    // The reply is accepted only after the signals. The group is then marked as reported, and the
    // count of accepted limiter replies goes up by one.
    acceptReply(mLimiter, reply, changes);
    markReported(LimiterSettingsGroup);
    ++mAcceptedReplies[CachedLimiterSettings];
}

void cKMV7_Settings::limiterChoices(const QVariantMap &limiter, QStringList &outside)
{
    // The two selectors and the four check boxes offer 0 and 1.
    flagChoices(limiter, {"mode", "sanc_tamper", "sanc_enable", "expiry_enable"}, QString(),
                outside);
    // The nested flags are checked on "allowed_levels" read as a map, which is empty when the key
    // is absent.
    flagChoices(limiter.value(AllowedLevels).toMap(), {"a_enabled", "c_enabled"}, QString(),
                outside);
    stampChoices(limiter, {"expiry"}, true, QString(), outside);
}

// ---------------------------------------------------------------------------------------------
// Mic gain

void cKMV7_Settings::setMicGain(int value)
{
    // Only the working value changes here; UpdateLimiterMicGain later overwrites it with 0.
    mMicGain.working = value;
}

void cKMV7_Settings::UpdateLimiterMicGain(QString payload)
{
    // Newlines are stripped before the integer conversion.
    payload.remove(QLatin1Char('\n'));
    bool ok = false;
    const int gain = payload.toInt(&ok);
    // Text that is not a whole number leaves the gain state and the page untouched.
    if (!ok) {
        qDebug() << "cKMV7_Settings::UpdateLimiterMicGain -> conversion to int failed";
        return;
    }
    // A gain other than -6 is only logged; it changes nothing below.
    if (gain != MicGainDb)
        qDebug().noquote()
                << QStringLiteral("cKMV7_Settings::UpdateLimiterMicGain -> gain error value: %1")
                           .arg(gain);

    // Whatever the device holds, the page shows the one gain the device is ever told.
    mMicGain.working = 0;
    mMicGain.armed = true;
    emit MicGainChanged(0);
    markReported(MicGainGroup);
}

// ---------------------------------------------------------------------------------------------
// Live status

void cKMV7_Settings::UpdateLimiterStatus(QString payload)
{
    QVariant value;
    // Anything other than a JSON object is logged and dropped. Missing keys below read as 0.
    if (!decodeKeepingGroup(payload, QMetaType::QVariantMap, value)) {
        qDebug() << "cKMV7_Settings::UpdateLimiterStatus -> json error";
        return;
    }
    const QVariantMap status = value.toMap();
    emit LedBypassIsOn(status.value(QStringLiteral("bypass")).toInt() > 0);
    // gain_value is in tenths of a dB: -25 is shown as "-3dB", and a missing value as "0dB".
    emit ReductionChanged(
            QString::number(reductionDb(status.value(QStringLiteral("gain_value")).toInt()))
            + QStringLiteral("dB"));
    // A missing sanction_type reads 0 and shows the plain "Sanction" text.
    emit SanctionTypeChanged(sanctionText(status.value(QStringLiteral("sanction_type")).toInt()));
}

void cKMV7_Settings::UpdateLimiterCpu(QString payload)
{
    QVariantMap reply;
    // No shape check is passed, so any JSON object is taken.
    if (!decodeObject(payload, "UpdateLimiterCpu-> json error", nullptr, reply))
        return;
    // Never written: there is nothing of the user's in it.
    mCpu.working = reply;
    // A missing "firm" or "ser" is sent as an empty string.
    emit FirmwareChanged(mCpu.working.value(QStringLiteral("firm")).toString());
    emit SerialNumberChanged(mCpu.working.value(QStringLiteral("ser")).toString());
    // Gets an empty UserChanges, since no setter writes mCpu.working.
    acceptReply(mCpu, reply, UserChanges {});
}

void cKMV7_Settings::UpdateDisplayLedMask(QString payload)
{
    // Every "0x" in the payload is removed, not only leading ones, so each field is parsed as bare
    // hexadecimal digits.
    payload.remove(QStringLiteral("0x"));
    payload.remove(QLatin1Char('\n'));
    const QStringList parts = payload.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Exactly four fields must arrive and all four must be hexadecimal, although only the first
    // word drives the LEDs.
    if (parts.size() != 4) {
        qDebug().noquote()
                << QStringLiteral(
                           "cKMV7_Settings::setLedMaskValues -> incomplete data received: %1")
                           .arg(parts.size());
        return;
    }
    QVector<uint> words;
    if (!readHexWords(parts, 0, words)) {
        qDebug() << "cKMV7_Settings::setLedMaskValues -> error while converting to int";
        return;
    }

    using LedSignal = void (cKMV7_Settings::*)(bool);
    static const struct
    {
        int bit;
        LedSignal signal;
    } Leds[] = {
            {12, &cKMV7_Settings::LedAudioPresentIsOn},
            {14, &cKMV7_Settings::LedAudioReductionIsOn},
            {13, &cKMV7_Settings::LedOverloadIsOn},
            {15, &cKMV7_Settings::LedSanctionIsOn},
            {9, &cKMV7_Settings::LedTimeSlot1IsOn},
            {10, &cKMV7_Settings::LedTimeSlot2IsOn},
            {11, &cKMV7_Settings::LedTimeSlot3IsOn},
            {1, &cKMV7_Settings::LedReduction1IsOn},
            {2, &cKMV7_Settings::LedReduction2IsOn},
            {3, &cKMV7_Settings::LedReduction3IsOn},
            {4, &cKMV7_Settings::LedReduction4IsOn},
            {5, &cKMV7_Settings::LedReduction5IsOn},
    };
    // Each table entry tests one bit of this word. For 0x1002, bits 12 and 1 are set, so
    // audio-present and reduction-1 go on and every other listed LED goes off. The signals go out
    // in table order, not bit order.
    const uint mask = words.first();
    for (const auto &led : Leds)
        emit(this->*led.signal)(((mask >> led.bit) & 1u) != 0);
}

void cKMV7_Settings::UpdateAduaLeq(QString payload)
{
    // Exactly six entries must arrive, in hundredths of a dB; entries 0, 1, 4 and 5 are the ones
    // read.
    constexpr int LevelCount = 6;
    QVariant value;
    if (!decodeKeepingGroup(payload, QMetaType::QVariantList, value)) {
        qDebug() << "cKMV7_Settings::UpdateAduaLeq -> json array error";
        return;
    }
    const QVariantList levels = value.toList();
    if (levels.size() != LevelCount) {
        qDebug().noquote()
                << QStringLiteral("cKMV7_Settings::UpdateAduaLeq -> incomplete data received: %1")
                           .arg(levels.size());
        return;
    }
    // An entry of 8550 is shown as 86.
    emit Leq1RealtimeValue(realtimeDb(levels.at(0)));
    emit Leq2RealtimeValue(realtimeDb(levels.at(1)));
    emit MicAweighted(realtimeDb(levels.at(4)));
    emit MicCweighted(realtimeDb(levels.at(5)));
}

void cKMV7_Settings::UpdateAdauRead(QString payload)
{
    // Fields 0 and 1 are not parsed. words holds fields 2 to 7, so field 4 is words[2] and field 6
    // is words[4].
    constexpr int FieldCount = 8;
    constexpr int FirstWord = 2;
    constexpr int LineField = 4;
    constexpr int MicField = 6;
    // Whole bits of the DSP's fixed-point words, the sign bit included.
    constexpr uint DspWholeBits = 5;

    payload.remove(QLatin1Char('\n'));
    const QStringList parts = payload.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // Exactly eight comma-separated fields must arrive, with empty ones counted.
    if (parts.size() != FieldCount) {
        qDebug().noquote()
                << QStringLiteral("cKMV7_Settings::UpdateAdauRead -> incomplete data received: %1")
                           .arg(parts.size());
        return;
    }
    QVector<uint> words;
    if (!readHexWords(parts, FirstWord, words)) {
        qDebug() << "cKMV7_Settings::UpdateAdauRead -> error while converting to int";
        return;
    }

    const double line = ConvertFixedToFloat(DspWholeBits, words.at(LineField - FirstWord));
    // dB from the linear value, truncated toward zero: 0.5 gives 20 × -0.301 = -6.02, shown as -6.
    // Zero or negative values, for which log10 is undefined, are sent as the smallest int.
    const int lineDb = line > 0.0 ? static_cast<int>(20 * static_cast<float>(std::log10(line)))
                                  : std::numeric_limits<int>::min();
    emit LineAweighted(lineDb);
    emit LineFilterText(QStringLiteral("dBC"));

    const double mic = ConvertFixedToFloat(DspWholeBits, words.at(MicField - FirstWord));
    // The linear value times 2000: 0.001 is sent as 2.0.
    emit MicAmV(mic * 1000 * 2);
}

// ---------------------------------------------------------------------------------------------
// Number conversions

namespace {

// Both conversions split a 32-bit word after its top `bits` bits; other sizes cannot be shifted.
bool validWholeBits(uint bits, const char *method)
{
    // A count of 0 would shift a 32-bit word by 32 bits, which is undefined, and counts above 32
    // would give negative shifts. For any count outside 1 to 31, both conversions return 0.0.
    if (bits >= 1 && bits <= 31)
        return true;
    qWarning().noquote() << QStringLiteral("cKMV7_Settings::%1 -> bit size out of range: %2")
                                    .arg(QLatin1String(method))
                                    .arg(bits);
    return false;
}

} // namespace

// Reads the word as sign and magnitude. The top aWhole bits are the whole part, with the sign as
// their highest bit, and the rest is a fraction over 2^(32 - aWhole). With aWhole 5: 0x08000000
// gives 1.0, 0x04000000 gives 0.5, and 0x88000000 gives whole 17, magnitude 1 and so -1.0.
double cKMV7_Settings::ConvertFixedToFloat(uint aWhole, uint aValue)
{
    if (!validWholeBits(aWhole, "ConvertFixedToFloat"))
        return 0.0;
    const uint fractionBits = 32 - aWhole;
    const uint whole = aValue >> fractionBits;
    const double fraction = std::ldexp(static_cast<double>(aValue & ((1u << fractionBits) - 1)),
                                       -int(fractionBits));
    if (aValue & 0x80000000u) {
        const uint magnitude = whole & ((1u << (aWhole - 1)) - 1);
        return -(magnitude + fraction);
    }
    return whole + fraction;
}

// Reads the word as two's complement. With aBitSize 5, 0x88000000 is -2013265920, which is scaled
// by 2^-27 to -15.0; ConvertFixedToFloat gives -1.0 for the same word.
double cKMV7_Settings::decompose_number(uint32_t aBitSize, uint32_t aValue)
{
    if (!validWholeBits(aBitSize, "decompose_number"))
        return 0.0;
    // Two's complement: the word as a signed integer, scaled by its fraction bits (exact in a
    // double).
    return std::ldexp(static_cast<double>(static_cast<int32_t>(aValue)), -int(32 - aBitSize));
}
