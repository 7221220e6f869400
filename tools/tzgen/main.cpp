// kmv7-tzgen: writes the time-zone table (protocol/timezonetable.cpp) from the IANA time-zone data
// that QTimeZone reads (Debian: package tzdata). Run it by hand after a tzdata update, review the
// difference and commit it; the build never runs it.
//
//   cmake -B build-tools -DKMV7_BUILD_TOOLS=ON && cmake --build build-tools --target kmv7-tzgen
//   build-tools/tools/tzgen/kmv7-tzgen protocol/timezonetable.cpp
//
// Each record's standard offset is the one its zone had in 2019 (the zone list and its order are
// of that year); later changes of offset appear as rules. Notes on stderr name the years that no
// rule describes exactly and the fixed records that differ from the data.

#include "czonerulederiver.h"
#include "zonelist.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>

#include <cstdio>

namespace {

constexpr int TableSize = 139;
// The day whose standard offset a record shows.
const QDateTime OffsetReference(QDate(2019, 7, 1), QTime(12, 0), Qt::UTC);

struct Record
{
    QByteArray key;
    QByteArray ianaId;
    QByteArray displayName;
    int deviation = 0;
    QVector<QByteArray> rules;
    QStringList notes;
};

void warn(const QString &text)
{
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

QByteArray utcLabel(int offsetMinutes)
{
    const int magnitude = std::abs(offsetMinutes);
    return QStringLiteral("(UTC%1%2:%3)")
            .arg(offsetMinutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
            .arg(magnitude / 60, 2, 10, QLatin1Char('0'))
            .arg(magnitude % 60, 2, 10, QLatin1Char('0'))
            .toLatin1();
}

// Minutes east of UTC that a display name shows; "(UTC)" is 0.
int displayOffset(const QByteArray &displayName)
{
    if (displayName.startsWith("(UTC)"))
        return 0;
    const int sign = displayName.at(4) == '-' ? -1 : 1;
    return sign * (displayName.mid(5, 2).toInt() * 60 + displayName.mid(8, 2).toInt());
}

const FixedRecord *fixedRecord(const QByteArray &key)
{
    for (const FixedRecord &record : ZoneList::fixedRecords()) {
        if (key == record.key)
            return &record;
    }
    return nullptr;
}

const char *fixedFirstRule(const QByteArray &key)
{
    for (const FixedFirstRule &rule : ZoneList::fixedFirstRules()) {
        if (key == rule.key)
            return rule.rule;
    }
    return nullptr;
}

QVector<QByteArray> ruleTexts(const QVector<ZoneRule> &rules)
{
    QVector<QByteArray> texts;
    for (const ZoneRule &rule : rules)
        texts.append(rule.text());
    return texts;
}

bool buildRecord(const ZoneSource &source, Record *record)
{
    record->key = source.key;
    record->ianaId = source.ianaId ? QByteArray(source.ianaId)
                                   : QTimeZone::windowsIdToDefaultIanaId(source.key);
    const QTimeZone zone(record->ianaId);
    if (record->ianaId.isEmpty() || !zone.isValid()) {
        warn(QStringLiteral("%1: no IANA zone (\"%2\")")
                     .arg(source.key, QString::fromLatin1(record->ianaId)));
        return false;
    }
    const int base = zone.standardTimeOffset(OffsetReference) / 60;
    cZoneRuleDeriver deriver(record->ianaId, base);
    if (!deriver.disagreements().isEmpty()) {
        warn(QStringLiteral("%1 (%2): %3")
                     .arg(source.key, QString::fromLatin1(record->ianaId),
                          deriver.disagreements().join(QStringLiteral("; "))));
        return false;
    }

    if (const FixedRecord *fixed = fixedRecord(record->key)) {
        record->displayName = fixed->displayName;
        record->deviation = fixed->deviation;
        for (const char *rule : fixed->rules)
            record->rules.append(rule);
        if ((fixed->hasDst != 0) != !record->rules.isEmpty()) {
            warn(QStringLiteral("%1: fixed has_dst disagrees with its rules").arg(source.key));
            return false;
        }
        const QVector<QByteArray> derived = ruleTexts(deriver.derive());
        if (derived != record->rules || fixed->deviation != -base) {
            QString note =
                    QStringLiteral("fixed record; the data says deviation %1, rules:").arg(-base);
            for (const QByteArray &rule : derived)
                note += QStringLiteral("\n  ") + QString::fromLatin1(rule);
            if (derived.isEmpty())
                note += QStringLiteral(" none");
            record->notes << note;
        } else {
            record->notes << QStringLiteral("fixed record");
        }
        return true;
    }

    if (!source.places) {
        warn(QStringLiteral("%1: no place names").arg(source.key));
        return false;
    }
    record->displayName = utcLabel(base) + ' ' + source.places;
    record->deviation = -base;
    QVector<ZoneRule> rules;
    if (const char *first = fixedFirstRule(record->key)) {
        ZoneRule rule;
        if (!ZoneRule::parse(first, &rule)) {
            warn(QStringLiteral("%1: bad fixed first rule %2").arg(source.key, first));
            return false;
        }
        rules = deriver.derive(&rule);
        record->notes << QStringLiteral("first rule fixed");
    } else {
        rules = deriver.derive();
    }
    record->rules = ruleTexts(rules);
    record->notes << deriver.notes();
    return true;
}

bool checkTable(const QVector<Record> &records)
{
    bool ok = records.size() == TableSize;
    if (!ok)
        warn(QStringLiteral("%1 zones instead of %2").arg(records.size()).arg(TableSize));
    QSet<QByteArray> keys;
    for (int i = 0; i < records.size(); ++i) {
        if (keys.contains(records.at(i).key)) {
            warn(QStringLiteral("key %1 twice").arg(QString::fromLatin1(records.at(i).key)));
            ok = false;
        }
        keys.insert(records.at(i).key);
        if (i >= 2
            && displayOffset(records.at(i).displayName)
                    < displayOffset(records.at(i - 1).displayName)) {
            warn(QStringLiteral("%1 breaks the ascending offsets")
                         .arg(QString::fromLatin1(records.at(i).key)));
            ok = false;
        }
    }
    return ok;
}

QByteArray cString(const QByteArray &text)
{
    QByteArray quoted = text;
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + quoted + '"';
}

QByteArray tzdataVersion()
{
    QFile file(QStringLiteral("/usr/share/zoneinfo/tzdata.zi"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QByteArray first = file.readLine().trimmed();
    return first.startsWith("# version ") ? first.mid(10) : QByteArray("unknown");
}

QByteArray tableSource(const QVector<Record> &records)
{
    static const char *const Explanation = R"(// the generator and run it again.
//
// A rule is year_0xSTART_0xEND_shift: from that year on the clock runs shift minutes ahead
// from START to END, which are point words (bits 31-28 week 1..4 or 5 for the last, 27-24
// weekday 0 Sunday..6, 23-16 month, 15-0 minutes after local midnight). START after END spans
// the turn of the year, START equal to END the whole year; shift 0 ends daylight saving.
#include "timezonetable.h"

namespace TimeZoneTable {
const typeTimeZone zones[Count] = {
)";
    QByteArray out = "// Generated by tools/tzgen from the IANA time-zone data " + tzdataVersion()
            + ". Do not edit: change\n" + Explanation;
    for (int i = 0; i < records.size(); ++i) {
        const Record &record = records.at(i);
        out += "    // " + QByteArray::number(i) + ": " + record.ianaId + "\n";
        for (const QString &note : record.notes) {
            for (const QString &line : note.split(QLatin1Char('\n')))
                out += "    //   " + line.toLatin1() + "\n";
        }
        out += "    {" + cString(record.key) + ",\n            " + cString(record.displayName)
                + ", " + (record.rules.isEmpty() ? "0" : "1") + ", "
                + QByteArray::number(record.deviation) + ",\n            {";
        for (int r = 0; r < record.rules.size(); ++r) {
            if (r > 0)
                out += ",\n                    ";
            out += cString(record.rules.at(r));
        }
        out += "}},\n";
    }
    out += "};\n} // namespace TimeZoneTable\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        warn(QStringLiteral("usage: kmv7-tzgen <output file>"));
        return 2;
    }

    QVector<Record> records;
    bool ok = true;
    for (const ZoneSource &source : ZoneList::sources()) {
        Record record;
        ok = buildRecord(source, &record) && ok;
        for (const QString &note : record.notes)
            warn(QStringLiteral("%1 (%2): %3")
                         .arg(QString::fromLatin1(record.key), QString::fromLatin1(record.ianaId),
                              note));
        records.append(record);
    }
    if (!ok || !checkTable(records))
        return 1;

    QSaveFile file(args.at(1));
    if (!file.open(QIODevice::WriteOnly) || file.write(tableSource(records)) < 0
        || !file.commit()) {
        warn(QStringLiteral("cannot write %1: %2").arg(args.at(1), file.errorString()));
        return 1;
    }
    return 0;
}
