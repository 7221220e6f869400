// The time-zone table: look-ups, the records the device and stored settings know by heart, the
// form of every record, and a check of derived records against the system's IANA data.
#include "ctimezones.h"

#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>
#include <QtTest>

#include <iterator>

namespace {

// Every key in table order: entry i must equal the std_name of record i, so adding, removing or
// moving a record means editing this list at the same place. keysInOrder also requires the length
// of this list to equal zoneCount.
const char *const Keys[] = {"W. Europe Standard Time",
                            "Dateline Standard Time",
                            "UTC-11",
                            "Aleutian Standard Time",
                            "Hawaiian Standard Time",
                            "Marquesas Standard Time",
                            "Alaskan Standard Time",
                            "UTC-09",
                            "Pacific Standard Time (Mexico)",
                            "UTC-08",
                            "Pacific Standard Time",
                            "US Mountain Standard Time",
                            "Mountain Standard Time (Mexico)",
                            "Mountain Standard Time",
                            "Central America Standard Time",
                            "Central Standard Time",
                            "Easter Island Standard Time",
                            "Central Standard Time (Mexico)",
                            "Canada Central Standard Time",
                            "SA Pacific Standard Time",
                            "Eastern Standard Time (Mexico)",
                            "Eastern Standard Time",
                            "Haiti Standard Time",
                            "Cuba Standard Time",
                            "US Eastern Standard Time",
                            "Turks and Caicos Standard Time",
                            "Paraguay Standard Time",
                            "Atlantic Standard Time",
                            "Venezuela Standard Time",
                            "Central Brazilian Standard Time",
                            "SA Western Standard Time",
                            "Pacific SA Standard Time",
                            "Newfoundland Standard Time",
                            "Tocantins Standard Time",
                            "E. South America Standard Time",
                            "SA Eastern Standard Time",
                            "Argentina Standard Time",
                            "Greenland Standard Time",
                            "Montevideo Standard Time",
                            "Magallanes Standard Time",
                            "Saint Pierre Standard Time",
                            "Bahia Standard Time",
                            "UTC-02",
                            "Mid-Atlantic Standard Time",
                            "Azores Standard Time",
                            "Cabo Verde Standard Time",
                            "Co-ordinated Universal Time",
                            "GMT Standard Time",
                            "Greenwich Standard Time",
                            "Sao Tome Standard Time",
                            "Morocco Standard Time",
                            "Central Europe Standard Time",
                            "Romance Standard Time",
                            "Central European Standard Time",
                            "W. Central Africa Standard Time",
                            "Jordan Standard Time",
                            "GTB Standard Time",
                            "Middle East Standard Time",
                            "Egypt Standard Time",
                            "E. Europe Standard Time",
                            "Syria Standard Time",
                            "West Bank Gaza Standard Time",
                            "South Africa Standard Time",
                            "FLE Standard Time",
                            "Jerusalem Standard Time",
                            "Russia TZ 1 Standard Time",
                            "Sudan Standard Time",
                            "Libya Standard Time",
                            "Namibia Standard Time",
                            "Arabic Standard Time",
                            "Turkey Standard Time",
                            "Arab Standard Time",
                            "Belarus Standard Time",
                            "Russia TZ 2 Standard Time",
                            "E. Africa Standard Time",
                            "Iran Standard Time",
                            "Arabian Standard Time",
                            "Astrakhan Standard Time",
                            "Azerbaijan Standard Time",
                            "Russia TZ 3 Standard Time",
                            "Mauritius Standard Time",
                            "Saratov Standard Time",
                            "Georgian Standard Time",
                            "Volgograd Standard Time",
                            "Caucasus Standard Time",
                            "Afghanistan Standard Time",
                            "West Asia Standard Time",
                            "Russia TZ 4 Standard Time",
                            "Pakistan Standard Time",
                            "Qyzylorda Standard Time",
                            "India Standard Time",
                            "Sri Lanka Standard Time",
                            "Nepal Standard Time",
                            "Central Asia Standard Time",
                            "Bangladesh Standard Time",
                            "Omsk Standard Time",
                            "Myanmar Standard Time",
                            "SE Asia Standard Time",
                            "Altai Standard Time",
                            "W. Mongolia Standard Time",
                            "Russia TZ 6 Standard Time",
                            "Novosibirsk Standard Time",
                            "Tomsk Standard Time",
                            "China Standard Time",
                            "Russia TZ 7 Standard Time",
                            "Malay Peninsula Standard Time",
                            "W. Australia Standard Time",
                            "Taipei Standard Time",
                            "Ulaanbaatar Standard Time",
                            "Aus Central W. Standard Time",
                            "Transbaikal Standard Time",
                            "Tokyo Standard Time",
                            "North Korea Standard Time",
                            "Korea Standard Time",
                            "Russia TZ 8 Standard Time",
                            "Cen. Australia Standard Time",
                            "AUS Central Standard Time",
                            "E. Australia Standard Time",
                            "AUS Eastern Standard Time",
                            "West Pacific Standard Time",
                            "Tasmania Standard Time",
                            "Russia TZ 9 Standard Time",
                            "Lord Howe Standard Time",
                            "Bougainville Standard Time",
                            "Russia TZ 10 Standard Time",
                            "Magadan Standard Time",
                            "Norfolk Standard Time",
                            "Sakhalin Standard Time",
                            "Central Pacific Standard Time",
                            "Russia TZ 11 Standard Time",
                            "New Zealand Standard Time",
                            "UTC+12",
                            "Fiji Standard Time",
                            "Kamchatka Standard Time",
                            "Chatham Islands Standard Time",
                            "UTC+13",
                            "Tonga Standard Time",
                            "Samoa Standard Time",
                            "Line Islands Standard Time"};

// Upper bound recordForm puts on the number of filled rule slots in any record. It is checked
// apart from typeTimeZone::MaxRules, which bounds the slots themselves.
constexpr int MaxFilledRules = 15;

// Collects a record's rule strings in order and stops at the first null slot, so nothing stored
// after a null is returned. recordForm checks separately that such slots stay null. A record whose
// first slot is null yields an empty list.
QStringList rulesOf(const typeTimeZone &zone)
{
    QStringList rules;
    for (const char *rule : zone.rules) {
        if (!rule)
            break;
        rules << QString::fromLatin1(rule);
    }
    return rules;
}

// Minutes east of UTC in "(UTC+hh:mm) ..."; "(UTC) ..." is 0.
int displayOffset(const QString &displayName)
{
    // The offset part is optional so that "(UTC) ..." also matches. Group 1 is the sign; groups 2
    // and 3 are two-digit hours and minutes. Example: "(UTC+05:45) Kathmandu" gives 5 * 60 + 45 =
    // 345, and "(UTC-03:30) x" gives -210.
    static const QRegularExpression form(QStringLiteral("^\\(UTC(?:([+-])(\\d\\d):(\\d\\d))?\\) "));
    const QRegularExpressionMatch match = form.match(displayName);
    // A string not in this form is not an error here; it also yields 0. Callers that need the form
    // therefore check it with their own pattern first, as recordForm does.
    if (!match.hasMatch() || match.captured(1).isEmpty())
        return 0;
    const int minutes = match.captured(2).toInt() * 60 + match.captured(3).toInt();
    return match.captured(1) == QLatin1String("-") ? -minutes : minutes;
}

// One decoded rule string: the first year it applies to, the start and end point words, and the
// shift in minutes added to standard time while the rule is in force.
struct Rule
{
    int year = 0;
    quint32 start = 0;
    quint32 end = 0;
    int shift = 0;
};

// Parses "year_0xSTART_0xEND_shift". The hex parts must be exactly eight lower-case digits, and
// the shift may carry a minus sign. On no match *rule is left untouched and false is returned.
// Example: "2014_0x20030078_0x100b0078_60" gives year 2014, start 0x20030078, end 0x100b0078 and
// shift 60.
bool parseRule(const QString &text, Rule *rule)
{
    static const QRegularExpression form(
            QStringLiteral("^(\\d{4})_0x([0-9a-f]{8})_0x([0-9a-f]{8})_(-?\\d+)$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    *rule = Rule {match.captured(1).toInt(), match.captured(2).toUInt(nullptr, 16),
                  match.captured(3).toUInt(nullptr, 16), match.captured(4).toInt()};
    return true;
}

// A point word packs the week in the top four bits, the weekday in the next four, the month in the
// next eight and the minutes of the day in the low sixteen. Example: 0x20030078 gives week 2,
// weekday 0, month 3 and minutes 0x78 = 120, all in range. Minutes may equal 1440 for a change at
// the very end of the day.
bool pointWordInRange(quint32 word)
{
    const quint32 week = word >> 28;
    const quint32 weekday = (word >> 24) & 0xf;
    const quint32 month = (word >> 16) & 0xff;
    const quint32 minutes = word & 0xffff;
    return week >= 1 && week <= 5 && weekday <= 6 && month >= 1 && month <= 12 && minutes <= 1440;
}

// The local date and time a point word names in a year: the week-th such weekday of the month,
// week 5 the last one; minutes may reach 1440, midnight at the end of the day.
QDateTime pointInYear(quint32 word, int year)
{
    const int week = int(word >> 28);
    const int weekday = int((word >> 24) & 0xf);
    const int month = int((word >> 16) & 0xff);
    const int minutes = int(word & 0xffff);
    QDate day(year, month, 1);
    // Qt's dayOfWeek runs from 1 for Monday to 7 for Sunday, so % 7 maps Sunday to 0, matching the
    // word's weekday numbering. Starting from the 1st, this walks to the first matching weekday of
    // the month.
    while (day.dayOfWeek() % 7 != weekday)
        day = day.addDays(1);
    // Week 5 steps a week at a time while the next match stays in the same month, which lands on
    // the last one. Other weeks add whole weeks to the first match. Example: for 0x20030078 in
    // 2024, 1 March is a Friday, the first Sunday is 3 March, and week 2 is 10 March.
    if (week == 5) {
        while (day.addDays(7).month() == month)
            day = day.addDays(7);
    } else {
        day = day.addDays(7 * (week - 1));
    }
    // The result is tagged UTC so that no local daylight rules shift or reject it. It holds a
    // wall-clock value, which the caller compares with a UTC instant moved by the offset in force.
    // Adding the minutes as seconds lets 1440 roll over to 00:00 of the next day. The 120 minutes
    // above give 10 March 02:00.
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(qint64(minutes) * 60);
}

} // namespace

// Each slot builds its own cTimeZones, so no state is carried from one slot to the next.
// tableIsShared checks that separate instances hand out the same records.
class tst_TimeZones : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void lookup_data();
    void lookup();
    void tableIsShared();

    void fixedRecords_data();
    void fixedRecords();
    void fixedFirstRules_data();
    void fixedFirstRules();
    void keysInOrder();

    void recordForm_data();
    void recordForm();
    void offsetsAscend();

    void agreesWithIanaData_data();
    void agreesWithIanaData();
};

void tst_TimeZones::initTestCase()
{
    // Sets the default locale to C for the whole run, so results don't depend on the host's locale
    // settings.
    QLocale::setDefault(QLocale::c());
}

// The last two rows check the fallback. The test expects any index past the last record, including
// -1 wrapped to the largest unsigned value, to give record 0.
void tst_TimeZones::lookup_data()
{
    QTest::addColumn<unsigned int>("index");
    QTest::addColumn<QString>("key");

    QTest::newRow("0") << 0u << "W. Europe Standard Time";
    QTest::newRow("1") << 1u << "Dateline Standard Time";
    QTest::newRow("138, the last") << 138u << "Line Islands Standard Time";
    QTest::newRow("139, past the end") << 139u << "W. Europe Standard Time";
    QTest::newRow("-1") << static_cast<unsigned int>(-1) << "W. Europe Standard Time";
}

void tst_TimeZones::lookup()
{
    QFETCH(unsigned int, index);
    QFETCH(QString, key);

    const cTimeZones zones;
    // The count of 139 ties the valid index range to rows 138 and 139 above.
    QCOMPARE(zones.zoneCount(), 139);
    const typeTimeZone *zone = zones.zoneAt(index);
    QVERIFY(zone);
    QCOMPARE(QString::fromLatin1(zone->std_name), key);
    // Out of range, the fallback must be the very same record and not an equal copy, so pointers
    // are compared.
    if (index >= 139u)
        QCOMPARE(zone, zones.zoneAt(0));
}

// Equal pointers from a parented heap instance and a separate stack instance show that both read
// one table of records. The QObject parent owns the heap instance and deletes it when the parent
// goes out of scope.
void tst_TimeZones::tableIsShared()
{
    QObject parent;
    auto *owned = new cTimeZones(&parent);
    QCOMPARE(owned->parent(), &parent);
    const cTimeZones other;
    QCOMPARE(owned->zoneAt(50), other.zoneAt(50));
}

// Records are spelled out field by field. Deviation is in minutes and is the negated display
// offset, west positive, so +01:00 gives -60 and -12:00 gives 720. Morocco is the row whose +01:00
// name goes with deviation 0. Rules are listed in stored order.
void tst_TimeZones::fixedRecords_data()
{
    QTest::addColumn<unsigned int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<int>("hasDst");
    QTest::addColumn<int>("deviation");
    QTest::addColumn<QStringList>("rules");

    QTest::newRow("0") << 0u << "W. Europe Standard Time"
                       << "(UTC+01:00) Amsterdam, Berlin, Bern, Rome, Stockholm, Vienna" << 1 << -60
                       << QStringList {"2014_0x50030078_0x500a00b4_60"};
    QTest::newRow("1") << 1u << "Dateline Standard Time"
                       << "(UTC-12:00) International Date Line West" << 0 << 720 << QStringList {};
    QTest::newRow("3") << 3u << "Aleutian Standard Time"
                       << "(UTC-10:00) Aleutian Islands" << 1 << 600
                       << QStringList {"2014_0x20030078_0x100b0078_0"};
    QTest::newRow("10") << 10u << "Pacific Standard Time"
                        << "(UTC-08:00) Pacific Time (US & Canada)" << 1 << 480
                        << QStringList {"2014_0x20030078_0x100b0078_60"};
    QTest::newRow("25") << 25u << "Turks and Caicos Standard Time"
                        << "(UTC-05:00) Turks and Caicos" << 1 << 300
                        << QStringList {"2015_0x20030078_0x14010000_60",
                                        "2018_0x20030078_0x100b0078_60"};
    QTest::newRow("46") << 46u << "Co-ordinated Universal Time"
                        << "(UTC) Co-ordinated Universal Time" << 0 << 0 << QStringList {};
    QTest::newRow("50") << 50u << "Morocco Standard Time"
                        << "(UTC+01:00) Casablanca" << 1 << 0
                        << QStringList {"2014_0x50030078_0x500a00b4_60",
                                        "2018_0x30060078_0x200500b4_60",
                                        "2019_0x20060078_0x100500b4_60",
                                        "2020_0x40050078_0x300400b4_60"};
    QTest::newRow("72") << 72u << "Belarus Standard Time"
                        << "(UTC+03:00) Minsk" << 1 << -180
                        << QStringList {"2014_0x50030078_0x16010000_-60"};
    QTest::newRow("92") << 92u << "Nepal Standard Time"
                        << "(UTC+05:45) Kathmandu" << 0 << -345 << QStringList {};
    QTest::newRow("134") << 134u << "Chatham Islands Standard Time"
                         << "(UTC+12:45) Chatham Islands" << 1 << -765
                         << QStringList {"2014_0x500900a5_0x100400e1_60"};
}

void tst_TimeZones::fixedRecords()
{
    QFETCH(unsigned int, index);
    QFETCH(QString, key);
    QFETCH(QString, displayName);
    QFETCH(int, hasDst);
    QFETCH(int, deviation);
    QFETCH(QStringList, rules);

    const typeTimeZone zone = *cTimeZones().zoneAt(index);
    QCOMPARE(QString::fromLatin1(zone.std_name), key);
    QCOMPARE(QString::fromLatin1(zone.display_name), displayName);
    QCOMPARE(zone.has_dst, hasDst);
    QCOMPARE(zone.deviation, deviation);
    // rulesOf returns the filled slots in order, so this compares the exact sequence of rule
    // strings, not just the set.
    QCOMPARE(rulesOf(zone), rules);
    if (rules.isEmpty())
        QVERIFY(!zone.rules[0]); // what the model sends for a zone without daylight saving
}

// Only the first rule of these two records is pinned. Both records carry the same start and end
// words; only the shift differs, -30 against 60.
void tst_TimeZones::fixedFirstRules_data()
{
    QTest::addColumn<unsigned int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("firstRule");

    QTest::newRow("29") << 29u << "Central Brazilian Standard Time"
                        << "2014_0x360a05a0_0x360205a0_-30";
    QTest::newRow("34") << 34u << "E. South America Standard Time"
                        << "2014_0x360a05a0_0x360205a0_60";
}

void tst_TimeZones::fixedFirstRules()
{
    QFETCH(unsigned int, index);
    QFETCH(QString, key);
    QFETCH(QString, firstRule);

    const typeTimeZone *zone = cTimeZones().zoneAt(index);
    QCOMPARE(QString::fromLatin1(zone->std_name), key);
    QVERIFY(zone->rules[0]);
    QCOMPARE(QString::fromLatin1(zone->rules[0]), firstRule);
}

// For every index, the key must match Keys and must not appear twice. The set catches a duplicate
// even if Keys itself were edited to contain one.
void tst_TimeZones::keysInOrder()
{
    const cTimeZones zones;
    QCOMPARE(int(std::size(Keys)), zones.zoneCount());
    QSet<QString> seen;
    for (int i = 0; i < zones.zoneCount(); ++i) {
        const QString key = QString::fromLatin1(zones.zoneAt(unsigned(i))->std_name);
        QCOMPARE(key, QString::fromLatin1(Keys[i]));
        QVERIFY2(!seen.contains(key), qPrintable(key));
        seen.insert(key);
    }
}

// One row per record, named by its key, so a failure reports which zone broke a rule.
void tst_TimeZones::recordForm_data()
{
    QTest::addColumn<unsigned int>("index");
    const cTimeZones zones;
    for (int i = 0; i < zones.zoneCount(); ++i)
        QTest::newRow(zones.zoneAt(unsigned(i))->std_name) << unsigned(i);
}

void tst_TimeZones::recordForm()
{
    QFETCH(unsigned int, index);

    const typeTimeZone &zone = *cTimeZones().zoneAt(index);
    QVERIFY(zone.std_name && zone.display_name);
    const QString key = QString::fromLatin1(zone.std_name);
    const QString displayName = QString::fromLatin1(zone.display_name);
    // Every character of both strings must be printable ASCII, 0x20 to 0x7e. The failing string is
    // the message.
    for (const QString &text : {key, displayName}) {
        for (QChar c : text)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() < 0x7f, qPrintable(text));
    }

    // The name must start with "(UTC) " or "(UTC±hh:mm) " and continue with a letter. Hours run
    // from 00 to 14 and minutes from 00 to 59. The next check allows the bare "(UTC) " form only
    // for the Co-ordinated Universal Time record, and requires it there.
    static const QRegularExpression nameForm(
            QStringLiteral("^\\(UTC(?:[+-](?:0\\d|1[0-4]):[0-5]\\d)?\\) [A-Za-z].*$"));
    QVERIFY2(nameForm.match(displayName).hasMatch(), qPrintable(displayName));
    QCOMPARE(displayName.startsWith(QLatin1String("(UTC) ")),
             key == QLatin1String("Co-ordinated Universal Time"));
    // Deviation must be the negated display offset for every record except Morocco Standard Time,
    // whose deviation must be 0. Example: "(UTC-08:00) ..." gives -480 from displayOffset, so the
    // deviation must be 480.
    if (key == QLatin1String("Morocco Standard Time"))
        QCOMPARE(zone.deviation, 0);
    else
        QCOMPARE(zone.deviation, -displayOffset(displayName));

    // has_dst is a 0/1 flag and must be 1 exactly when the first rule slot is filled. A record
    // with rules but the flag off fails, and so does the reverse.
    QVERIFY(zone.has_dst == 0 || zone.has_dst == 1);
    QCOMPARE(zone.has_dst == 1, zone.rules[0] != nullptr);

    const QStringList rules = rulesOf(zone);
    QVERIFY(rules.size() <= MaxFilledRules);
    // Every slot past the list rulesOf returned must be null, so no rule can hide behind a null
    // gap.
    for (int i = rules.size(); i < typeTimeZone::MaxRules; ++i)
        QVERIFY2(!zone.rules[i], "a rule after the end of the list");
    // Years must lie in 2014 to 2038 and strictly ascend. That order is what lets
    // agreesWithIanaData take the last rule with a year up to 2024 as the one in force. Both point
    // words must decode in range, and shifts are limited to the listed minutes.
    int previousYear = 0;
    for (const QString &text : rules) {
        Rule rule;
        QVERIFY2(parseRule(text, &rule), qPrintable(text));
        QVERIFY2(rule.year >= 2014 && rule.year <= 2038, qPrintable(text));
        QVERIFY2(rule.year > previousYear, qPrintable(text));
        previousYear = rule.year;
        QVERIFY2(pointWordInRange(rule.start) && pointWordInRange(rule.end), qPrintable(text));
        QVERIFY2(QList<int>({-60, -30, 0, 30, 60, 120}).contains(rule.shift), qPrintable(text));
    }
}

void tst_TimeZones::offsetsAscend()
{
    const cTimeZones zones;
    // Record 1 must show -12:00 and record 138 must show +14:00, pinning both ends of the
    // ascending run.
    QCOMPARE(displayOffset(QString::fromLatin1(zones.zoneAt(1)->display_name)), -12 * 60);
    QCOMPARE(displayOffset(QString::fromLatin1(zones.zoneAt(138)->display_name)), 14 * 60);
    // Records 1 to 138 must have display offsets that never decrease. Record 0 is left out of the
    // order, which is why the first comparison is between 1 and 2.
    for (int i = 2; i < zones.zoneCount(); ++i) {
        const QString previous = QString::fromLatin1(zones.zoneAt(unsigned(i - 1))->display_name);
        const QString current = QString::fromLatin1(zones.zoneAt(unsigned(i))->display_name);
        QVERIFY2(displayOffset(previous) <= displayOffset(current), qPrintable(current));
    }
}

// Derived records against the IANA data as QTimeZone reads it: the standard offset, and the
// rule for 2024 naming the day and local time of both changes (start in standard time, end in
// daylight time) and the size of the shift.
void tst_TimeZones::agreesWithIanaData_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("ianaId");

    QTest::newRow("US Eastern") << "Eastern Standard Time" << QByteArray("America/New_York");
    QTest::newRow("Havana, changes at midnight")
            << "Cuba Standard Time" << QByteArray("America/Havana");
    QTest::newRow("Santiago, southern")
            << "Pacific SA Standard Time" << QByteArray("America/Santiago");
    QTest::newRow("Asuncion, southern")
            << "Paraguay Standard Time" << QByteArray("America/Asuncion");
    QTest::newRow("Azores, at 00:00") << "Azores Standard Time" << QByteArray("Atlantic/Azores");
    QTest::newRow("London") << "GMT Standard Time" << QByteArray("Europe/London");
    QTest::newRow("Cairo, ends at 24:00") << "Egypt Standard Time" << QByteArray("Africa/Cairo");
    QTest::newRow("Jerusalem, Friday start")
            << "Jerusalem Standard Time" << QByteArray("Asia/Jerusalem");
    QTest::newRow("Tehran, no daylight since 2023")
            << "Iran Standard Time" << QByteArray("Asia/Tehran");
    QTest::newRow("Kolkata, never daylight") << "India Standard Time" << QByteArray("Asia/Kolkata");
    QTest::newRow("Sydney, southern")
            << "AUS Eastern Standard Time" << QByteArray("Australia/Sydney");
    QTest::newRow("Lord Howe, half an hour")
            << "Lord Howe Standard Time" << QByteArray("Australia/Lord_Howe");
    QTest::newRow("Auckland, southern")
            << "New Zealand Standard Time" << QByteArray("Pacific/Auckland");
}

void tst_TimeZones::agreesWithIanaData()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, ianaId);

    // The IANA id must be known to QTimeZone on this system; otherwise the row fails rather than
    // being skipped.
    const QTimeZone iana(ianaId);
    QVERIFY2(iana.isValid(), ianaId.constData());
    const cTimeZones zones;
    const typeTimeZone *zone = nullptr;
    // Linear search by key that takes the first matching record. keysInOrder ensures at most one
    // record matches.
    for (int i = 0; i < zones.zoneCount() && !zone; ++i) {
        if (key == QLatin1String(zones.zoneAt(unsigned(i))->std_name))
            zone = zones.zoneAt(unsigned(i));
    }
    QVERIFY2(zone, qPrintable(key));

    const QDateTime midYear(QDate(2024, 7, 1), QTime(0, 0), Qt::UTC);
    // standardTimeOffset is in seconds east of UTC, while deviation is in minutes west, hence the
    // factor -60. For example, deviation 300 gives -18000, the offset of UTC-05:00.
    const int standard = iana.standardTimeOffset(midYear);
    QCOMPARE(zone->deviation * -60, standard);

    // Because years ascend, the loop ends holding the last rule that starts in or before 2024.
    // Example: a record with rules for 2015 and 2018 uses the 2018 one here.
    Rule rule; // the rule in force in 2024; none or a shift of 0 means no daylight saving
    for (const QString &text : rulesOf(*zone)) {
        Rule parsed;
        QVERIFY(parseRule(text, &parsed));
        if (parsed.year <= 2024)
            rule = parsed;
    }
    // Only transitions that change the UTC offset count. A transition is dropped when its offset
    // equals the one in force before it, starting from the offset at 1 January 00:00 UTC. The
    // window ends at 23:00 UTC on 31 December.
    QVector<QTimeZone::OffsetData> changes;
    int offset = iana.offsetFromUtc(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC));
    const QTimeZone::OffsetDataList transitions =
            iana.transitions(QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC),
                             QDateTime(QDate(2024, 12, 31), QTime(23, 0), Qt::UTC));
    for (const QTimeZone::OffsetData &transition : transitions) {
        if (transition.offsetFromUtc != offset)
            changes << transition;
        offset = transition.offsetFromUtc;
    }
    // With no rule in force, or a zero shift, the IANA data must show no offset change in 2024.
    if (rule.shift == 0) {
        QVERIFY(changes.isEmpty());
        return;
    }

    // A rule gives one start and one end per year. For a southern zone the end comes first in the
    // year. The loop copes because it classifies each change by its new offset rather than by its
    // position.
    QCOMPARE(changes.size(), 2);
    const int daylight = standard + rule.shift * 60;
    for (const QTimeZone::OffsetData &change : changes) {
        const bool starts = change.offsetFromUtc == daylight;
        QVERIFY(starts || change.offsetFromUtc == standard);
        // The wall-clock time just before a change is its UTC instant plus the offset in force
        // until then: standard for a start, daylight for an end. Example: a start at 07:00 UTC
        // with standard -18000 s gives 02:00, which must equal pointInYear of the start word.
        const QDateTime localBefore = change.atUtc.toUTC().addSecs(starts ? standard : daylight);
        QCOMPARE(pointInYear(starts ? rule.start : rule.end, 2024), localBefore);
    }
}

// Runs the slots under a QCoreApplication with no GUI. The moc include below is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(tst_TimeZones)
#include "tst_timezones.moc"
