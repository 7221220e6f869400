#pragma once

#include <QByteArray>
#include <QPair>
#include <QStringList>
#include <QVector>

// A moment of the year as the device counts it.
struct PointWord
{
    static constexpr int LastWeek = 5;

    int week = 1; // 1..4, LastWeek for the last such weekday of the month
    int weekday = 0; // 0 Sunday .. 6 Saturday
    int month = 1; // 1..12
    int minutes = 0; // after local midnight, 0..1440

    quint32 value() const;
    static PointWord fromValue(quint32 value);
    bool operator==(const PointWord &other) const { return value() == other.value(); }
};

// One daylight-saving rule: from `year` on, every year the local clock runs `shift` minutes ahead
// of standard time from `start` to `end`. A start after the end wraps over the turn of the year, a
// start equal to the end covers the whole year, and a shift of 0 means no daylight saving.
struct ZoneRule
{
    int year = 0;
    PointWord start;
    PointWord end;
    int shift = 0;

    QByteArray text() const;
    static bool parse(const QByteArray &text, ZoneRule *rule);
};

// Describes the wall clock of one IANA zone over FirstYear..LastYear as rules against a fixed
// standard offset: a new rule only in a year the previous rule does not describe. Where a year
// cannot be written as one period with one shift, the rule closest to it (least time wrong) is
// taken and a note says so.
class cZoneRuleDeriver
{
public:
    static constexpr int FirstYear = 2014;
    static constexpr int LastYear = 2038;
    static constexpr int MaxRules = 15;

    // Reads the zone's clock at once; the process's TZ is set for that time and then restored.
    cZoneRuleDeriver(const QByteArray &ianaId, int baseOffsetMinutes);

    // The rules of the zone, at most MaxRules; a fixed first rule stands for FirstYear instead of
    // a derived one.
    QVector<ZoneRule> derive(const ZoneRule *fixedFirst = nullptr);
    // Years that no rule describes exactly, in words.
    QStringList notes() const { return mNotes; }
    // Years that the C library and QTimeZone read differently; the data is then not to be trusted.
    QStringList disagreements() const { return mDisagreements; }

private:
    // The offset from standard time (minutes) at the start of a year and each change after it.
    struct YearClock
    {
        int startShift = 0;
        QVector<QPair<qint64, int>> changes; // UTC seconds, new shift
        bool operator==(const YearClock &other) const
        {
            return startShift == other.startShift && changes == other.changes;
        }
    };

    struct Mismatch
    {
        qint64 weighted = 0; // minutes off x seconds
        qint64 wrongSeconds = 0; // time the two clocks differ
    };

    int shiftAt(qint64 utcSeconds) const;
    YearClock readClock(int year) const;
    YearClock actualClock(int year) const;
    YearClock ruleClock(const ZoneRule &rule, int year) const;
    // Minutes x seconds the rule's clock is off the zone's clock in that year; 0 for a fit.
    qint64 mismatch(const ZoneRule &rule, int year) const;
    Mismatch measure(const ZoneRule &rule, int year) const;
    qint64 mismatchOver(const ZoneRule &rule, int fromYear, int toYear) const;
    int fittingYearsAfter(const ZoneRule &rule, int year) const;
    QVector<ZoneRule> candidates(int year) const;
    QVector<PointWord> pointForms(qint64 utcSeconds, int offsetMinutes) const;
    void addCandidates(QVector<ZoneRule> *list, int year, qint64 startUtc, qint64 endUtc,
                       int shift) const;

    qint64 yearStartUtc(int year) const;
    void limitRules(QVector<ZoneRule> *rules);
    void noteInexact(int year, const ZoneRule &closest, const QString &why);

    int mBase;
    QVector<qint64> mYearStarts; // UTC seconds of 1 January 00:00, FirstYear..LastYear + 1
    QVector<YearClock> mClocks; // the zone's own clock, FirstYear..LastYear
    QStringList mNotes;
    QStringList mDisagreements;
};
