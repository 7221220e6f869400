#include "czonerulederiver.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

#include <ctime>

#include <algorithm>
#include <limits>

namespace {

// Marks a period that begins or ends with the year itself (1 January, 00:00).
constexpr qint64 YearEdge = std::numeric_limits<qint64>::min();

// The point a whole-year rule names for both ends; any point would do.
const PointWord WholeYearPoint {1, 0, 1, 0};

qint64 naiveSeconds(const QDate &date)
{
    return QDateTime(date, QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
}

PointWord firstOfJanuary(int year)
{
    return PointWord {1, QDate(year, 1, 1).dayOfWeek() % 7, 1, 0};
}

// Local time, on the naive seconds scale, of a point word in a year.
qint64 localSeconds(const PointWord &point, int year)
{
    const QDate first(year, point.month, 1);
    int day = 1 + (point.weekday - first.dayOfWeek() % 7 + 7) % 7;
    if (point.week == PointWord::LastWeek) {
        while (day + 7 <= first.daysInMonth())
            day += 7;
    } else {
        day += 7 * (point.week - 1);
    }
    return naiveSeconds(QDate(year, point.month, day)) + qint64(point.minutes) * 60;
}

// The ways to name one day of a month: its week number and, in the last week, "last".
void addDayForms(QVector<PointWord> *forms, const QDate &date, int minutes)
{
    const int weekday = date.dayOfWeek() % 7;
    const int nth = (date.day() - 1) / 7 + 1;
    forms->append(PointWord {nth, weekday, date.month(), minutes});
    if (nth != PointWord::LastWeek && date.day() + 7 > date.daysInMonth())
        forms->append(PointWord {PointWord::LastWeek, weekday, date.month(), minutes});
}

} // namespace

quint32 PointWord::value() const
{
    return (quint32(week) << 28) | (quint32(weekday) << 24) | (quint32(month) << 16)
            | quint32(minutes);
}

PointWord PointWord::fromValue(quint32 value)
{
    return PointWord {int(value >> 28), int((value >> 24) & 0xf), int((value >> 16) & 0xff),
                      int(value & 0xffff)};
}

QByteArray ZoneRule::text() const
{
    return QByteArray::number(year) + "_0x"
            + QByteArray::number(start.value(), 16).rightJustified(8, '0') + "_0x"
            + QByteArray::number(end.value(), 16).rightJustified(8, '0') + "_"
            + QByteArray::number(shift);
}

bool ZoneRule::parse(const QByteArray &text, ZoneRule *rule)
{
    static const QRegularExpression form(
            QStringLiteral("^(\\d{4})_0x([0-9a-f]{8})_0x([0-9a-f]{8})_(-?\\d+)$"));
    const QRegularExpressionMatch match = form.match(QString::fromLatin1(text));
    if (!match.hasMatch())
        return false;
    rule->year = match.captured(1).toInt();
    rule->start = PointWord::fromValue(match.captured(2).toUInt(nullptr, 16));
    rule->end = PointWord::fromValue(match.captured(3).toUInt(nullptr, 16));
    rule->shift = match.captured(4).toInt();
    return true;
}

// The zone's clock is read through the C library: Qt 5.15 misreads the POSIX rule that TZif data
// carries for the years after 2037 when a change falls at 24:00 or later (Chile, Egypt, Israel).
// Up to 2037 the data lists every change, and QTimeZone must agree with what was read.
cZoneRuleDeriver::cZoneRuleDeriver(const QByteArray &ianaId, int baseOffsetMinutes)
    : mBase(baseOffsetMinutes)
{
    const QByteArray savedTz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", ":" + ianaId);
    tzset();
    for (int year = FirstYear; year <= LastYear + 1; ++year) {
        std::tm midnight {};
        midnight.tm_year = year - 1900;
        midnight.tm_mday = 1;
        midnight.tm_isdst = -1;
        mYearStarts.append(std::mktime(&midnight));
    }
    for (int year = FirstYear; year <= LastYear; ++year)
        mClocks.append(readClock(year));
    if (hadTz)
        qputenv("TZ", savedTz);
    else
        qunsetenv("TZ");
    tzset();

    const QTimeZone zone(ianaId);
    auto qtShift = [&zone, this](qint64 t) {
        return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(t, Qt::UTC)) / 60 - mBase;
    };
    for (int year = FirstYear; year < LastYear; ++year) {
        int before = actualClock(year).startShift;
        bool agree = qtShift(yearStartUtc(year)) == before;
        for (const auto &change : actualClock(year).changes) {
            agree = agree && qtShift(change.first - 1) == before
                    && qtShift(change.first) == change.second;
            before = change.second;
        }
        if (!agree)
            mDisagreements << QStringLiteral("%1: QTimeZone reads this year otherwise").arg(year);
    }
}

qint64 cZoneRuleDeriver::yearStartUtc(int year) const
{
    return mYearStarts.at(year - FirstYear);
}

cZoneRuleDeriver::YearClock cZoneRuleDeriver::actualClock(int year) const
{
    return mClocks.at(year - FirstYear);
}

int cZoneRuleDeriver::shiftAt(qint64 utcSeconds) const
{
    const std::time_t t = utcSeconds;
    std::tm local {};
    localtime_r(&t, &local);
    return int(local.tm_gmtoff / 60) - mBase;
}

// Sampled: changes lie weeks apart, so a sample every six hours and a bisection find each one to
// the second.
cZoneRuleDeriver::YearClock cZoneRuleDeriver::readClock(int year) const
{
    constexpr qint64 SampleStep = 6 * 3600;
    const qint64 from = yearStartUtc(year);
    const qint64 to = yearStartUtc(year + 1);
    YearClock clock;
    clock.startShift = shiftAt(from);
    qint64 known = from;
    int shift = clock.startShift;
    while (known < to - 1) {
        const qint64 sample = std::min(known + SampleStep, to - 1);
        if (shiftAt(sample) == shift) {
            known = sample;
            continue;
        }
        qint64 low = known;
        qint64 high = sample;
        while (high - low > 1) {
            const qint64 middle = low + (high - low) / 2;
            (shiftAt(middle) == shift ? low : high) = middle;
        }
        shift = shiftAt(high);
        clock.changes.append({high, shift});
        known = high;
    }
    return clock;
}

// The start is written in standard time, the end in daylight time, as the clock shows them just
// before the change.
cZoneRuleDeriver::YearClock cZoneRuleDeriver::ruleClock(const ZoneRule &rule, int year) const
{
    YearClock clock;
    if (rule.shift == 0)
        return clock;
    const qint64 start = localSeconds(rule.start, year);
    const qint64 end = localSeconds(rule.end, year);
    const qint64 yearStart = naiveSeconds(QDate(year, 1, 1));
    const qint64 startUtc = start - qint64(mBase) * 60;
    const qint64 endUtc = end - qint64(mBase + rule.shift) * 60;
    if (start == end) {
        clock.startShift = rule.shift;
    } else if (start < end) {
        clock.startShift = start == yearStart ? rule.shift : 0;
        if (start != yearStart)
            clock.changes.append({startUtc, rule.shift});
        clock.changes.append({endUtc, 0});
    } else {
        clock.startShift = end == yearStart ? 0 : rule.shift;
        if (end != yearStart)
            clock.changes.append({endUtc, 0});
        clock.changes.append({startUtc, rule.shift});
    }
    return clock;
}

qint64 cZoneRuleDeriver::mismatch(const ZoneRule &rule, int year) const
{
    return measure(rule, year).weighted;
}

cZoneRuleDeriver::Mismatch cZoneRuleDeriver::measure(const ZoneRule &rule, int year) const
{
    const YearClock actual = actualClock(year);
    const YearClock derived = ruleClock(rule, year);
    if (actual == derived)
        return Mismatch {};

    const qint64 from = yearStartUtc(year);
    const qint64 to = yearStartUtc(year + 1);
    auto valueAt = [](const YearClock &clock, qint64 t) {
        int shift = clock.startShift;
        qint64 latest = std::numeric_limits<qint64>::min();
        for (const auto &change : clock.changes) {
            if (change.first <= t && change.first >= latest) {
                latest = change.first;
                shift = change.second;
            }
        }
        return shift;
    };
    QVector<qint64> points {from, to};
    for (const YearClock *clock : {&actual, &derived}) {
        for (const auto &change : clock->changes) {
            if (change.first > from && change.first < to)
                points.append(change.first);
        }
    }
    std::sort(points.begin(), points.end());
    Mismatch off;
    for (int i = 0; i + 1 < points.size(); ++i) {
        const qint64 length = points.at(i + 1) - points.at(i);
        const int diff = std::abs(valueAt(actual, points.at(i)) - valueAt(derived, points.at(i)));
        off.weighted += qint64(diff) * length;
        if (diff != 0)
            off.wrongSeconds += length;
    }
    // A rule that only moves a change outside the year is still not a fit.
    off.weighted = std::max<qint64>(off.weighted, 1);
    return off;
}

int cZoneRuleDeriver::fittingYearsAfter(const ZoneRule &rule, int year) const
{
    int count = 0;
    for (int y = year + 1; y <= LastYear && mismatch(rule, y) == 0; ++y)
        ++count;
    return count;
}

QVector<PointWord> cZoneRuleDeriver::pointForms(qint64 utcSeconds, int offsetMinutes) const
{
    const QDateTime local =
            QDateTime::fromSecsSinceEpoch(utcSeconds + qint64(offsetMinutes) * 60, Qt::UTC);
    QVector<PointWord> forms;
    const int seconds = local.time().msecsSinceStartOfDay() / 1000;
    if (seconds % 60 != 0)
        return forms; // the device counts whole minutes
    addDayForms(&forms, local.date(), seconds / 60);
    // Midnight is also 24:00 of the day before.
    if (seconds == 0)
        addDayForms(&forms, local.date().addDays(-1), 24 * 60);
    return forms;
}

void cZoneRuleDeriver::addCandidates(QVector<ZoneRule> *list, int year, qint64 startUtc,
                                     qint64 endUtc, int shift) const
{
    const QVector<PointWord> starts = startUtc == YearEdge
            ? QVector<PointWord> {firstOfJanuary(year)}
            : pointForms(startUtc, mBase);
    const QVector<PointWord> ends = endUtc == YearEdge ? QVector<PointWord> {firstOfJanuary(year)}
                                                       : pointForms(endUtc, mBase + shift);
    for (const PointWord &start : starts) {
        for (const PointWord &end : ends)
            list->append(ZoneRule {year, start, end, shift});
    }
}

// Every rule made of the year's own changes: one period between two of them, then from or to the
// turn of the year, with any shift the year shows; then the whole year at such a shift; then none.
// Among equally good rules the first is taken, so one that keeps more of the changes wins.
QVector<ZoneRule> cZoneRuleDeriver::candidates(int year) const
{
    const YearClock actual = actualClock(year);
    QVector<int> shifts;
    if (actual.startShift != 0)
        shifts.append(actual.startShift);
    QVector<qint64> points;
    for (const auto &change : actual.changes) {
        points.append(change.first);
        if (change.second != 0 && !shifts.contains(change.second))
            shifts.append(change.second);
    }

    QVector<ZoneRule> list;
    for (int shift : shifts) {
        for (int i = 0; i < points.size(); ++i) {
            for (int j = i + 1; j < points.size(); ++j) {
                addCandidates(&list, year, points.at(i), points.at(j), shift); // daylight i..j
                addCandidates(&list, year, points.at(j), points.at(i), shift); // outside i..j
            }
        }
        for (qint64 point : points) {
            addCandidates(&list, year, YearEdge, point, shift); // from the new year to a change
            addCandidates(&list, year, point, YearEdge, shift); // from a change to the year's end
        }
    }
    for (int shift : shifts)
        list.append(ZoneRule {year, WholeYearPoint, WholeYearPoint, shift});
    list.append(ZoneRule {year, WholeYearPoint, WholeYearPoint, 0});
    return list;
}

QVector<ZoneRule> cZoneRuleDeriver::derive(const ZoneRule *fixedFirst)
{
    QVector<ZoneRule> rules;
    int firstYear = FirstYear;
    if (fixedFirst) {
        rules.append(*fixedFirst);
        firstYear = FirstYear + 1;
    }
    for (int year = firstYear; year <= LastYear; ++year) {
        const bool haveRule = !rules.isEmpty();
        if (haveRule && mismatch(rules.constLast(), year) == 0)
            continue;
        if (!haveRule) {
            const YearClock actual = actualClock(year);
            if (actual.startShift == 0 && actual.changes.isEmpty())
                continue; // no rule before the first daylight saving
        }

        const QVector<ZoneRule> options = candidates(year);
        int best = -1; // -1: keep the previous rule
        qint64 bestOff =
                haveRule ? mismatch(rules.constLast(), year) : std::numeric_limits<qint64>::max();
        int bestRun = haveRule ? fittingYearsAfter(rules.constLast(), year) : -1;
        for (int i = 0; i < options.size(); ++i) {
            const qint64 off = mismatch(options.at(i), year);
            if (off > bestOff)
                continue;
            const int run = fittingYearsAfter(options.at(i), year);
            if (off < bestOff || run > bestRun) {
                best = i;
                bestOff = off;
                bestRun = run;
            }
        }
        if (bestOff != 0) {
            noteInexact(year, best < 0 ? rules.constLast() : options.at(best),
                        best < 0 ? QStringLiteral(" (kept)") : QString());
        }
        if (best >= 0)
            rules.append(options.at(best));
    }
    limitRules(&rules);
    return rules;
}

qint64 cZoneRuleDeriver::mismatchOver(const ZoneRule &rule, int fromYear, int toYear) const
{
    qint64 total = 0;
    for (int year = fromYear; year < toYear; ++year)
        total += mismatch(rule, year);
    return total;
}

// Too many rules for the device: drop, one at a time, the rule whose years its predecessor
// describes best, and say which years are no longer exact.
void cZoneRuleDeriver::limitRules(QVector<ZoneRule> *rules)
{
    while (rules->size() > MaxRules) {
        int drop = -1;
        qint64 dropCost = std::numeric_limits<qint64>::max();
        for (int i = 1; i < rules->size(); ++i) {
            const int until = i + 1 < rules->size() ? rules->at(i + 1).year : LastYear + 1;
            const qint64 cost = mismatchOver(rules->at(i - 1), rules->at(i).year, until);
            if (cost < dropCost) {
                drop = i;
                dropCost = cost;
            }
        }
        const ZoneRule &kept = rules->at(drop - 1);
        const int until = drop + 1 < rules->size() ? rules->at(drop + 1).year : LastYear + 1;
        for (int year = rules->at(drop).year; year < until; ++year) {
            if (mismatch(kept, year) != 0)
                noteInexact(year, kept, QStringLiteral(" (kept, %1 at most)").arg(MaxRules));
        }
        rules->remove(drop);
    }
}

void cZoneRuleDeriver::noteInexact(int year, const ZoneRule &closest, const QString &why)
{
    mNotes << QStringLiteral("%1: no exact rule; %2%3 is wrong on %4 days")
                      .arg(year)
                      .arg(QString::fromLatin1(closest.text()), why)
                      .arg(measure(closest, year).wrongSeconds / 86400.0, 0, 'f', 1);
}
