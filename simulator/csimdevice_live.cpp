// Live values, the clock, the event log and the level history of the simulated device.
#include "csimdevice.h"

#include <QDateTime>

#include <cmath>

namespace {

const char *const HistoryModes[] = {"dba", "dbc", "leq1", "leq2", "line", "peak", "maxa", "maxc"};
// Each curve's distance from the A-weighted level, in dB.
const int HistoryModeOffsets[] = {0, 4, -1, 3, -95, 14, 6, 10};
constexpr int SampleOffset = 100; // samples are reported as level + 100, in hex

// DSP fixed-point word: sign bit 31, whole part in bits 27..30, fraction in units of 2^-27.
quint32 dspWord(double value)
{
    constexpr double FractionUnit = 134217728.0; // 2^27
    const double magnitude = qMin(std::fabs(value), 15.0 + (FractionUnit - 1) / FractionUnit);
    const auto whole = quint32(magnitude);
    const auto fraction = qMin(quint32(std::lround((magnitude - whole) * FractionUnit)),
                               quint32(FractionUnit) - 1);
    return (value < 0 ? 0x80000000u : 0u) | (whole << 27) | fraction;
}

QString hexWord(quint32 word)
{
    return QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0'));
}

// Deterministic noise, so that a day's history reads the same every time it is asked for.
int noise(qint64 key, int span)
{
    quint32 x = quint32(key) * 2654435761u;
    x ^= x >> 15;
    return int(x % quint32(2 * span + 1)) - span;
}

QDate dateOf(int yyyymmdd)
{
    return QDate(yyyymmdd / 10000, (yyyymmdd / 100) % 100, yyyymmdd % 100);
}

QTime timeOf(int hhmmss)
{
    return QTime(hhmmss / 10000, (hhmmss / 100) % 100, hhmmss % 100);
}

// A point word of a time-zone rule in the given year, as seconds of the zone's standard time.
bool pointInYear(int year, quint32 word, qint64 *seconds)
{
    const int week = int(word >> 28);
    const int weekday = int((word >> 24) & 0xF); // 0 Sunday
    const int month = int((word >> 16) & 0xFF);
    const int minutes = int(word & 0xFFFF);
    if (week < 1 || week > 5 || weekday > 6 || month < 1 || month > 12 || minutes > 1440)
        return false;
    const QDate first(year, month, 1);
    const int qtWeekday = weekday == 0 ? 7 : weekday;
    QDate day = first.addDays((qtWeekday - first.dayOfWeek() + 7) % 7);
    if (week == 5) {
        while (day.addDays(7).month() == month)
            day = day.addDays(7);
    } else {
        day = day.addDays(7 * (week - 1));
    }
    *seconds = QDateTime(day, QTime(0, 0), Qt::UTC).toSecsSinceEpoch() + minutes * 60;
    return true;
}

} // namespace

qint64 cSimDevice::deviceUtc() const
{
    return QDateTime::currentSecsSinceEpoch() + mClockOffset;
}

qint64 cSimDevice::deviceLocal() const
{
    const qint64 utc = deviceUtc();
    return utc + zoneOffsetSeconds(utc);
}

// The zone's offset from UTC, with the daylight shift of its first rule when the rule applies;
// the device receives only that rule.
int cSimDevice::zoneOffsetSeconds(qint64 utc) const
{
    const QJsonObject zone = mGroups.value(QStringLiteral("cfg=*&timezone")).toObject();
    int offset = -zone.value(QStringLiteral("deviation")).toInt() * 60;
    if (zone.value(QStringLiteral("has_dst")).toInt() <= 0
        || zone.value(QStringLiteral("use_dst")).toInt() <= 0)
        return offset;
    // "2014_0x50030078_0x500a00b4_60": first year, start, end, shift in minutes.
    const QStringList parts =
            zone.value(QStringLiteral("rules")).toArray().at(0).toString().split(QLatin1Char('_'));
    if (parts.size() != 4)
        return offset;
    bool yearOk = false, startOk = false, endOk = false, shiftOk = false;
    const int firstYear = parts[0].toInt(&yearOk);
    const quint32 startWord = parts[1].toUInt(&startOk, 16);
    const quint32 endWord = parts[2].toUInt(&endOk, 16);
    const int shift = parts[3].toInt(&shiftOk);
    const qint64 standard = utc + offset;
    const int year = QDateTime::fromSecsSinceEpoch(standard, Qt::UTC).date().year();
    qint64 start = 0, end = 0;
    if (!yearOk || !startOk || !endOk || !shiftOk || year < firstYear
        || !pointInYear(year, startWord, &start) || !pointInYear(year, endWord, &end))
        return offset;
    // A start after the end is a southern summer across the turn of the year.
    const bool inDaylight =
            start < end ? standard >= start && standard < end : standard >= start || standard < end;
    return inDaylight ? offset + shift * 60 : offset;
}

void cSimDevice::stepLevels()
{
    if (!mLevelsMoving)
        return;
    // A venue between 76 and 102 dB(A): inside what a calibration accepts, at times above the
    // allowed level.
    mLive.micA = qBound(7600, mLive.micA + mRandom.bounded(-150, 151), 10200);
    mLive.micC =
            qBound(mLive.micA + 100, mLive.micC + mRandom.bounded(-100, 101), mLive.micA + 600);
    mLive.leq1 += (mLive.micA - mLive.leq1) / 8;
    mLive.leq2 += (mLive.micC - mLive.leq2) / 8;
    mLive.lineDb = qBound(-20.0, mLive.lineDb + mRandom.bounded(-10, 11) / 10.0, 6.0);

    // The limiter takes back what the A-weighted level exceeds, up to its maximum reduction.
    const QJsonObject limiter = mGroups.value(QStringLiteral("limiter=*&settings")).toObject();
    const QJsonObject allowed = limiter.value(QStringLiteral("allowed_levels")).toObject();
    int excess = 0;
    if (allowed.value(QStringLiteral("a_enabled")).toInt() > 0)
        excess = mLive.micA - allowed.value(QStringLiteral("a")).toInt() * 100;
    const int maxTenths = limiter.value(QStringLiteral("max_reduction")).toInt() * 10;
    mLive.gainTenths = -qBound(0, excess / 10, maxTenths);
}

QString cSimDevice::limiterStatus() const
{
    return compactJson(QJsonObject {{QStringLiteral("bypass"), mLive.bypass ? 1 : 0},
                                    {QStringLiteral("gain_value"), mLive.gainTenths},
                                    {QStringLiteral("sanction_type"), mLive.sanctionType}});
}

QString cSimDevice::ledMask() const
{
    quint32 word = 0;
    if (mLive.micA > 4000)
        word |= 1u << 12; // audio present
    if (mLive.gainTenths < 0)
        word |= 1u << 14; // audio reduction
    if (mLive.lineDb > 3.0)
        word |= 1u << 13; // overload
    const int slot = activeTimeSlot();
    if (slot >= 0)
        word |= 1u << (9 + slot);
    // Reduction bar: one lamp per 2 dB, at most five.
    const int lamps = qMin(5, (-mLive.gainTenths + 19) / 20);
    for (int lamp = 1; lamp <= lamps; ++lamp)
        word |= 1u << lamp;
    return QStringLiteral("0x%1,0x0,0x0,0x0").arg(word, 4, 16, QLatin1Char('0'));
}

QString cSimDevice::adauLeq() const
{
    return QStringLiteral("[%1,%2,0,0,%3,%4]")
            .arg(mLive.leq1)
            .arg(mLive.leq2)
            .arg(mLive.micA)
            .arg(mLive.micC);
}

// Fields 0 and 1 repeat the request (start and count); 2 to 7 are DSP words: line unweighted,
// line C, line A (the line level), mic unweighted, the mic signal in units of 2 V/Pa, spare.
QString cSimDevice::adauRead(const QString &request) const
{
    QStringList fields = request.split(QLatin1Char(','));
    if (fields.size() != 2)
        fields = QStringList {QStringLiteral("0"), QStringLiteral("6")};
    const double line = std::pow(10.0, mLive.lineDb / 20.0);
    const double mic = std::pow(10.0, (mLive.micA - 9400) / 2000.0);
    fields << hexWord(dspWord(line * 1.05)) << hexWord(dspWord(line * 1.02))
           << hexWord(dspWord(line)) << hexWord(dspWord(mic))
           << hexWord(dspWord(mLive.micMvPerPa / 2000.0)) << hexWord(0);
    return fields.join(QLatin1Char(','));
}

int cSimDevice::activeTimeSlot() const
{
    const QJsonArray table = mGroups.value(QStringLiteral("timeslots=*&slots")).toArray();
    if (table.size() < TimeSlotEntries)
        return -1;
    const QDateTime local = QDateTime::fromSecsSinceEpoch(deviceLocal(), Qt::UTC);
    int day = local.date().dayOfWeek() % 7; // 0 Sunday
    const int copyFrom = table.at(42 + day).toInt();
    if (copyFrom >= 0 && copyFrom <= 6)
        day = copyFrom;
    const QTime now = local.time();
    const int hhmmss = now.hour() * 10000 + now.minute() * 100 + now.second();
    int active = 2; // before the first slot of the day the evening slot still runs
    for (int slot = 0; slot < 3; ++slot) {
        if (table.at(6 * day + 2 * slot).toInt() <= hhmmss)
            active = slot;
    }
    return active;
}

bool cSimDevice::hasHistory(const QDate &day) const
{
    const QDate today = QDateTime::fromSecsSinceEpoch(deviceLocal(), Qt::UTC).date();
    return !mMemoryCleared && day.isValid() && day <= today && day > today.addDays(-HistoryDays);
}

QString cSimDevice::eventDates() const
{
    QStringList dates;
    const QDate today = QDateTime::fromSecsSinceEpoch(deviceLocal(), Qt::UTC).date();
    for (int back = HistoryDays - 1; back >= 0; --back) {
        if (hasHistory(today.addDays(-back)))
            dates << today.addDays(-back).toString(QStringLiteral("yyyyMMdd"));
    }
    return QLatin1Char('[') + dates.join(QLatin1Char(',')) + QLatin1Char(']');
}

// A day of the log: live mode from midnight, the cover opened and closed in the afternoon, a
// configuration change in the evening and, at weekends, a sanction late at night.
QString cSimDevice::eventsOf(const QString &yyyymmdd) const
{
    bool ok = false;
    const int key = yyyymmdd.toInt(&ok);
    const QDate day = dateOf(key);
    QJsonArray events;
    if (!ok || yyyymmdd.size() != 8 || !hasHistory(day))
        return compactJson(events);

    const int coverMinute = 2 + qAbs(noise(key, 20));
    QList<QPair<int, quint32>> entries {{0, 0x8},
                                        {1400 + coverMinute, 0xa},
                                        {1412 + coverMinute, 0x8},
                                        {1830, 0x208},
                                        {1831, 0x8}};
    if (day.dayOfWeek() >= 5) {
        entries << qMakePair(2315, quint32(0x88)) << qMakePair(2345, quint32(0x8));
    }
    const QDateTime now = QDateTime::fromSecsSinceEpoch(deviceLocal(), Qt::UTC);
    const int nowHhmm = now.time().hour() * 100 + now.time().minute();
    for (const auto &entry : qAsConst(entries)) {
        if (day == now.date() && entry.first > nowHhmm)
            break;
        events.append(
                QJsonObject {{QStringLiteral("e"), QStringLiteral("0x%1").arg(entry.second, 0, 16)},
                             {QStringLiteral("t"), entry.first}});
    }
    return compactJson(events);
}

// One curve of the history, as asked for by a request such as
// {"end_date":20201108,"end_time":0,"interval":360,"mode":"dba","start_date":20201107,...}.
// Samples stop where the device has no data (before the week it keeps, after now).
QString cSimDevice::historySamples(const QString &request) const
{
    const QJsonObject parameters = parseJson(request).toObject();
    const int mode = QStringList {std::begin(HistoryModes), std::end(HistoryModes)}.indexOf(
            parameters.value(QStringLiteral("mode")).toString());
    const qint64 interval = parameters.value(QStringLiteral("interval")).toInt();
    const QDateTime start(dateOf(parameters.value(QStringLiteral("start_date")).toInt()),
                          timeOf(parameters.value(QStringLiteral("start_time")).toInt()), Qt::UTC);
    const QDateTime end(dateOf(parameters.value(QStringLiteral("end_date")).toInt()),
                        timeOf(parameters.value(QStringLiteral("end_time")).toInt()), Qt::UTC);
    QStringList samples;
    if (mode < 0 || interval <= 0 || !start.isValid() || !end.isValid())
        return QStringLiteral("[]");

    const qint64 now = deviceLocal();
    const qint64 count = qMin<qint64>((start.secsTo(end)) / interval, MaxSamplesPerReply);
    for (qint64 i = 0; i < count; ++i) {
        const QDateTime at = start.addSecs(i * interval);
        if (at.toSecsSinceEpoch() > now || !hasHistory(at.date()))
            break;
        const int hour = at.time().hour();
        int level = hour < 7 ? 42 : hour < 18 ? 58 : at.date().dayOfWeek() >= 5 ? 88 : 74;
        const qint64 slotKey = at.date().toJulianDay() * 240 + (hour * 60 + at.time().minute()) / 6;
        level += HistoryModeOffsets[mode] + noise(slotKey * 8 + mode, 3);
        samples << QString::number(qBound(0, level + SampleOffset, 255), 16);
    }
    return QLatin1Char('[') + samples.join(QLatin1Char(',')) + QLatin1Char(']');
}
