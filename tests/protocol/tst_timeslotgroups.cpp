// The time-slot table and the bypass calendar: reply order, setters, defaults and write-back.
#include "ckmv7_settings.h"
#include "modeldriver.h"
#include "logcapture.h"

#include <QTimer>
#include <QtTest>

using namespace ModelDriver;

namespace {

// 49 entries: 42 pairs of start and reduction for 7 days of 3 slots, then one copy entry per day.
constexpr int TableLength = cKMV7_Settings::TimeSlotTableLength;

// A table whose entry i holds 1000 + i, so every entry is told apart; copy days 0 to 6.
QStringList distinctTable(int length)
{
    // Entries 42 to 48 hold 0 to 6 and all others hold 1000 + i. With length 50, entry 49 fails i
    // < TableLength and so holds 1049.
    QStringList entries;
    for (int i = 0; i < length; ++i)
        entries << QString::number(i >= 42 && i < TableLength ? i - 42 : 1000 + i);
    return entries;
}

QString slotsLine(const QStringList &entries)
{
    // The whole slots line as the device sends it and as write-back is expected to send it.
    return "timeslots=*&slots=[" + entries.join(',') + ']';
}

// Row0, Row1 and NewRow have their keys in alphabetical order, as the written lines are expected
// to have them.
const QString Row0 = QStringLiteral(
        R"({"ed":20260102,"en":0,"et":120000,"name":"Carnival","sd":20260101,"st":80000,"ye":0})");
const QString Row1 = QStringLiteral(
        R"({"ed":20261231,"en":1,"et":10000,"name":"New year","sd":20261231,"st":220000,"ye":1})");
// The row expected when an enable is set one past the last row, whatever the value passed.
const QString NewRow = QStringLiteral(
        R"({"ed":20210101,"en":1,"et":120000,"name":"new","sd":20210101,"st":80000,"ye":0})");
// The two rows as the device sends them, keys in its own order.
const QString BypassReply = QStringLiteral(
        R"(timeslots=*&_bypass=[{"st":80000,"et":120000,"name":"Carnival","en":0,"ye":0,)"
        R"("sd":20260101,"ed":20260102},{"name":"New year","st":220000,"et":10000,"en":1,)"
        R"("ye":1,"sd":20261231,"ed":20261231}])");

QString bypassLine(const QStringList &rows)
{
    return "timeslots=*&_bypass=[" + rows.join(',') + ']';
}

// Every emission of the time-slot and bypass signals, as "<kind> <arguments>", in order.
class Emitted : public QObject
{
public:
    // The kind comes first, then the signal's arguments: "stamp 1000 0 0" for value, day and slot,
    // or "name Carnival 0" for a value and a row index.
    explicit Emitted(cKMV7_Settings &model)
    {
        using M = cKMV7_Settings;
        auto add = [this](const QString &text) { lines << text; };
        auto slot3 = [add](const char *kind) {
            return [add, kind](int value, int day, int slot) {
                add(QStringLiteral("%1 %2 %3 %4").arg(kind).arg(value).arg(day).arg(slot));
            };
        };
        auto row = [add](const char *kind) {
            return [add, kind](const QVariant &value, int index) {
                add(QStringLiteral("%1 %2 %3").arg(kind, value.toString()).arg(index));
            };
        };
        connect(&model, &M::TimeSlotTimeStampChanged, this, slot3("stamp"));
        connect(&model, &M::TimeSlotReductionChanged, this, slot3("reduction"));
        connect(&model, &M::TimeSlotCopyChanged, this, [add](int value, int day) {
            add(QStringLiteral("copy %1 %2").arg(value).arg(day));
        });
        connect(&model, &M::TimeBypassStartTime, this, row("st"));
        connect(&model, &M::TimeBypassEndTime, this, row("et"));
        connect(&model, &M::TimeBypassName, this, row("name"));
        // TimeBypassEnabled is overloaded, so the (Qt::CheckState, int) form is chosen explicitly.
        // Both check states are logged as ints, 0 or 2.
        connect(&model, QOverload<Qt::CheckState, int>::of(&M::TimeBypassEnabled), this,
                [row](Qt::CheckState state, int index) { row("en")(int(state), index); });
        connect(&model, &M::TimeBypassYearly, this,
                [row](Qt::CheckState state, int index) { row("ye")(int(state), index); });
        connect(&model, &M::TimeBypassDateStart, this, row("sd"));
        connect(&model, &M::TimeBypassDateEnd, this, row("ed"));
    }
    // Filled as signals arrive, in order. The tests compare the list as a whole.
    QStringList lines;
};

// The 49 emissions of a table, in the order the page expects them.
QStringList tableEmissions(const QStringList &entries)
{
    // For each day: the three slots, each as a start and then its reduction, and then the day's
    // copy. Day 1, slot 2 reads entries 10 and 11, and its copy reads entry 43, 7 × 7 = 49 lines
    // in all.
    QStringList lines;
    for (int day = 0; day < 7; ++day) {
        for (int slot = 0; slot < 3; ++slot) {
            lines << QStringLiteral("stamp %1 %2 %3")
                             .arg(entries.at(6 * day + 2 * slot))
                             .arg(day)
                             .arg(slot)
                  << QStringLiteral("reduction %1 %2 %3")
                             .arg(entries.at(6 * day + 2 * slot + 1))
                             .arg(day)
                             .arg(slot);
        }
        lines << QStringLiteral("copy %1 %2").arg(entries.at(42 + day)).arg(day);
    }
    return lines;
}

} // namespace

class tst_TimeSlotGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void slotsReplyEmitsTheTable();
    void refusedSlotsReplyKeepsTheEdit_data();
    void refusedSlotsReplyKeepsTheEdit();
    void slotSetters_data();
    void slotSetters();
    void restoreDefaults();
    void restoreWithoutATableWritesNothing();

    void bypassReplyEmitsEveryRow();
    void refusedBypassReplyKeepsTheEdit_data();
    void refusedBypassReplyKeepsTheEdit();
    void emptyCalendarTakesItsFirstRow();
    void bypassSetters_data();
    void bypassSetters();
};

void tst_TimeSlotGroups::initTestCase()
{
    QLocale::setDefault(QLocale::c());
}

void tst_TimeSlotGroups::slotsReplyEmitsTheTable()
{
    cKMV7_Settings model;
    Emitted emitted(model);
    const QStringList entries = distinctTable(TableLength);
    feed(model, slotsLine(entries));

    const QStringList expected = tableEmissions(entries);
    QCOMPARE(expected.size(), 49);
    QCOMPARE(expected.first(), QStringLiteral("stamp 1000 0 0"));
    QCOMPARE(expected.at(6), QStringLiteral("copy 0 0"));
    QCOMPARE(emitted.lines, expected);
    // The whole table is kept, and a reply on its own starts no write-back.
    QCOMPARE(model.timeSlots().size(), TableLength);
    QCOMPARE(writeBack(model), QStringList());
}

void tst_TimeSlotGroups::refusedSlotsReplyKeepsTheEdit_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("logged");

    // Short tables are logged with their length. Payloads that are not a JSON array are logged as
    // a json array error.
    QTest::newRow("48 entries")
            << "[" + distinctTable(48).join(',') + "]"
            << "cKMV7_Settings::UpdateTimeSlotsSlots -> incomplete data received: 48";
    QTest::newRow("empty") << "[]"
                           << "cKMV7_Settings::UpdateTimeSlotsSlots -> incomplete data received: 0";
    QTest::newRow("not json") << "[1,2"
                              << "cKMV7_Settings::UpdateTimeSlotsSlots -> json array error";
    QTest::newRow("number") << "7"
                            << "cKMV7_Settings::UpdateTimeSlotsSlots -> json array error";
}

// Unlike the object groups, a refused table is not restored from the device copy.
void tst_TimeSlotGroups::refusedSlotsReplyKeepsTheEdit()
{
    QFETCH(QString, payload);
    QFETCH(QString, logged);

    cKMV7_Settings model;
    QStringList entries = distinctTable(TableLength);
    feed(model, slotsLine(entries));
    // Day 0's copy is set to 3 before the refused reply, so the write-back shows whether the edit
    // survived.
    QVERIFY(QMetaObject::invokeMethod(&model, "setTimeSlotCopy", Q_ARG(int, 3), Q_ARG(int, 0)));

    Emitted emitted(model);
    LogCapture log;
    feed(model, "timeslots=*&slots=" + payload);
    // The refused reply emits nothing and logs exactly one line. The written table is the earlier
    // one with entry 42 set to 3.
    QCOMPARE(emitted.lines, QStringList());
    QCOMPARE(log.messages(), QStringList {logged});
    entries[42] = "3";
    QCOMPARE(writeBack(model), QStringList {slotsLine(entries)});
}

void tst_TimeSlotGroups::slotSetters_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("timeslot"); // unused by setTimeSlotCopy
    QTest::addColumn<int>("entry"); // the entry written; -1 when refused
    QTest::addColumn<QString>("logged");

    const QByteArray stamp("setTimeSlotTimeStamp");
    const QByteArray correction("setTimeSlotCorrection");
    const QByteArray copy("setTimeSlotCopy");
    QTest::newRow("first start") << stamp << 0 << 0 << 0 << QString();
    QTest::newRow("first reduction") << correction << 0 << 0 << 1 << QString();
    // Day 6, slot 2: 6 × 6 + 2 × 2 + 1 = 41, the last reduction.
    QTest::newRow("last reduction") << correction << 6 << 2 << 41 << QString();
    QTest::newRow("first copy") << copy << 0 << 0 << 42 << QString();
    // Copies start at entry 42, so day 6 is entry 48.
    QTest::newRow("last copy") << copy << 6 << 0 << 48 << QString();
    // Day 7 gives 42 + 7 = 49. It is refused although the model holds 50 entries, so the bound is
    // the table length, not the size of the reply.
    QTest::newRow("copy of day 7")
            << copy << 7 << 0 << -1 << "cKMV7_Settings::setTimeSlotCopy -> index out of bound: 49";
    // Day -1 gives 41, a valid entry but outside the copy entries, and so it is refused.
    QTest::newRow("copy of day -1")
            << copy << -1 << 0 << -1 << "cKMV7_Settings::setTimeSlotCopy -> index out of bound: 41";
    // Day -1, slot 0 of a reduction gives 6 × -1 + 0 + 1 = -5.
    QTest::newRow("day -1") << correction << -1 << 0 << -1
                            << "cKMV7_Settings::setTimeSlotCorrection -> index out of bound: -5";
    // A slot without its position must not land on the day before or after.
    QTest::newRow("slot -1") << stamp << 1 << -1 << -1
                             << "cKMV7_Settings::setTimeSlotTimeStamp -> index out of bound: 4";
    // Slot 3 of day 0 gives entry 6, day 1's first start, yet it is refused; likewise slot -1 of
    // day 1 gives 4.
    QTest::newRow("slot 3") << stamp << 0 << 3 << -1
                            << "cKMV7_Settings::setTimeSlotTimeStamp -> index out of bound: 6";
}

// A table of 50 entries: the extra one must survive every edit and be sent back unchanged.
void tst_TimeSlotGroups::slotSetters()
{
    QFETCH(QByteArray, slot);
    QFETCH(int, day);
    QFETCH(int, timeslot);
    QFETCH(int, entry);
    QFETCH(QString, logged);

    cKMV7_Settings model;
    QStringList entries = distinctTable(TableLength + 1);
    feed(model, slotsLine(entries));
    LogCapture log;
    constexpr int Value = 77;
    // setTimeSlotCopy takes only a value and a day, so it is invoked without the slot argument.
    const bool invoked = slot == "setTimeSlotCopy"
            ? QMetaObject::invokeMethod(&model, slot.constData(), Q_ARG(int, Value),
                                        Q_ARG(int, day))
            : QMetaObject::invokeMethod(&model, slot.constData(), Q_ARG(int, Value),
                                        Q_ARG(int, day), Q_ARG(int, timeslot));
    QVERIFY(invoked);

    QCOMPARE(log.messages(), logged.isEmpty() ? QStringList() : QStringList {logged});
    // A refused setter leaves nothing to write back.
    if (entry < 0) {
        QCOMPARE(writeBack(model), QStringList());
        return;
    }
    // Only the chosen entry changes. Entry 49, holding 1049, goes back unchanged.
    QCOMPARE(model.timeSlots().at(entry).toInt(), Value);
    entries[entry] = QString::number(Value);
    QCOMPARE(writeBack(model), QStringList {slotsLine(entries)});
}

void tst_TimeSlotGroups::restoreDefaults()
{
    cKMV7_Settings model;
    QStringList entries = distinctTable(TableLength + 1);
    feed(model, slotsLine(entries));
    // Day 2, slot 1 is set to 9 first, so the test shows the defaults overwrite an edit.
    QVERIFY(QMetaObject::invokeMethod(&model, "setTimeSlotCorrection", Q_ARG(int, 9), Q_ARG(int, 2),
                                      Q_ARG(int, 1)));

    Emitted emitted(model);
    QVERIFY(QMetaObject::invokeMethod(&model, "RestoreDefaultTimeSlots"));
    // Each day is reset to starts 70000, 190000 and 230000 with reductions 0, 5 and 10, and its
    // copy to -1. Entry 49 is left as it was.
    for (int day = 0; day < 7; ++day) {
        const QStringList defaults = {"70000", "0", "190000", "5", "230000", "10"};
        for (int i = 0; i < defaults.size(); ++i)
            entries[6 * day + i] = defaults.at(i);
        entries[42 + day] = "-1";
    }
    // The restore emits the whole table, in the same order as a reply does, and the restored table
    // is written back.
    QCOMPARE(emitted.lines, tableEmissions(entries));
    QCOMPARE(writeBack(model), QStringList {slotsLine(entries)});
}

// Before the device has reported its table there is nothing to restore into, and a table made up
// here would go out with the next write of any other group.
void tst_TimeSlotGroups::restoreWithoutATableWritesNothing()
{
    cKMV7_Settings model;
    // Another group is reported first, so a write-back can take place.
    feed(model, "display=*&all=0x00000000");
    Emitted emitted(model);
    LogCapture log;
    // Without a table, the restore emits nothing, logs exactly one line and leaves the table
    // empty.
    QVERIFY(QMetaObject::invokeMethod(&model, "RestoreDefaultTimeSlots"));
    QCOMPARE(emitted.lines, QStringList());
    QCOMPARE(log.matching("cKMV7_Settings::RestoreDefaultTimeSlots ->").size(), 1);
    QVERIFY(model.timeSlots().isEmpty());

    QVERIFY(QMetaObject::invokeMethod(&model, "setLcdTopLeft", Q_ARG(int, 1)));
    // Only the display line goes out, with the new value, and no slots line.
    QCOMPARE(writeBack(model), QStringList {"display=*&all=0x00000001"});
}

void tst_TimeSlotGroups::bypassReplyEmitsEveryRow()
{
    cKMV7_Settings model;
    Emitted emitted(model);
    QString reply = BypassReply;
    // Only row 1 has "en":1. Its 5 is emitted as state 2, as is its "ye":1, while the zeros of row
    // 0 stay 0.
    feed(model, reply.replace("\"en\":1", "\"en\":5"));
    QCOMPARE(emitted.lines,
             (QStringList {"st 80000 0", "et 120000 0", "name Carnival 0", "en 0 0", "ye 0 0",
                           "sd 20260101 0", "ed 20260102 0", "st 220000 1", "et 10000 1",
                           "name New year 1", "en 2 1", "ye 2 1", "sd 20261231 1",
                           "ed 20261231 1"}));
    // Emitting the rows does not start a write-back.
    QCOMPARE(writeBack(model), QStringList());
}

void tst_TimeSlotGroups::refusedBypassReplyKeepsTheEdit_data()
{
    QTest::addColumn<QString>("payload");

    // A bare object, an array holding something other than an object, and broken JSON are each
    // logged as a json array error.
    QTest::newRow("object") << R"({"st":80000})";
    QTest::newRow("a row that is no object") << R"([{"st":80000},"row"])";
    QTest::newRow("not json") << R"([{"st")";
}

void tst_TimeSlotGroups::refusedBypassReplyKeepsTheEdit()
{
    QFETCH(QString, payload);

    cKMV7_Settings model;
    feed(model, BypassReply);
    // Row 0 is made yearly before the refused reply. The write-back has "ye":1, which shows the
    // edit kept and the state 2 stored as 1.
    QVERIFY(QMetaObject::invokeMethod(&model, "setBypassYearly", Q_ARG(int, 2), Q_ARG(int, 0)));
    Emitted emitted(model);
    LogCapture log;
    feed(model, "timeslots=*&_bypass=" + payload);
    QCOMPARE(emitted.lines, QStringList());
    QCOMPARE(log.messages(),
             QStringList {"cKMV7_Settings::UpdateTimeSlotsBypass -> json array error"});
    QCOMPARE(writeBack(model),
             QStringList {bypassLine({QString(Row0).replace("\"ye\":0", "\"ye\":1"), Row1})});
}

// A device with an empty calendar reports "[]"; the page must be able to add the first row, and
// the group, armed by that reply, starts its own write.
void tst_TimeSlotGroups::emptyCalendarTakesItsFirstRow()
{
    cKMV7_Settings model;
    Emitted emitted(model);
    LogCapture log;
    // An empty calendar is taken without emitting or logging anything.
    feed(model, "timeslots=*&_bypass=[]");
    QCOMPARE(emitted.lines, QStringList());
    QCOMPARE(log.messages(), QStringList());

    // Index 0 equals the number of rows, so the call appends NewRow whatever the value.
    QVERIFY(QMetaObject::invokeMethod(&model, "setBypassEnabled", Q_ARG(int, 0), Q_ARG(int, 0)));
    // After ProcessTimerExpired, the child QTimer named saveTimer is expected to be running.
    QVERIFY(QMetaObject::invokeMethod(&model, "ProcessTimerExpired"));
    QTimer *saveTimer = model.findChild<QTimer *>(QStringLiteral("saveTimer"));
    QVERIFY(saveTimer && saveTimer->isActive());
    QCOMPARE(writeBack(model), QStringList {bypassLine({NewRow})});
}

void tst_TimeSlotGroups::bypassSetters_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("rows"); // the rows written; empty when refused
    QTest::addColumn<QString>("logged");

    // Index 2 equals the number of rows, so NewRow is appended. The next row shows that value 0
    // appends it as well.
    QTest::newRow("enable the row after the last appends")
            << QByteArray("setBypassEnabled") << QVariant(2) << 2
            << QStringList {Row0, Row1, NewRow} << QString();
    QTest::newRow("appending ignores the value")
            << QByteArray("setBypassEnabled") << QVariant(0) << 2
            << QStringList {Row0, Row1, NewRow} << QString();
    QTest::newRow("disable") << QByteArray("setBypassEnabled") << QVariant(0) << 1
                             << QStringList {Row0, QString(Row1).replace("\"en\":1", "\"en\":0")}
                             << QString();
    // Any value other than 0 is stored as "en":1. Here 7 enables row 0.
    QTest::newRow("enable with any value")
            << QByteArray("setBypassEnabled") << QVariant(7) << 0
            << QStringList {QString(Row0).replace("\"en\":0", "\"en\":1"), Row1} << QString();
    // Index 3 is beyond the append position, so it is refused and logged.
    QTest::newRow("enable two past the last")
            << QByteArray("setBypassEnabled") << QVariant(2) << 3 << QStringList()
            << "cKMV7_Settings::setBypassEnabled -> index out of bound: 3";
    QTest::newRow("enable a row without its position")
            << QByteArray("setBypassEnabled") << QVariant(2) << -1 << QStringList()
            << "cKMV7_Settings::setBypassEnabled -> index out of bound: -1";
    QTest::newRow("name") << QByteArray("setBypassName") << QVariant("Kermis") << 1
                          << QStringList {Row0, QString(Row1).replace("New year", "Kermis")}
                          << QString();
    QTest::newRow("name past the last")
            << QByteArray("setBypassName") << QVariant("x") << 2 << QStringList()
            << "cKMV7_Settings::setBypassName -> index out of bound: 2";
    // Value 1 is stored as "ye":1, as the value 2 in refusedBypassReplyKeepsTheEdit is.
    QTest::newRow("yearly with any value")
            << QByteArray("setBypassYearly") << QVariant(1) << 0
            << QStringList {QString(Row0).replace("\"ye\":0", "\"ye\":1"), Row1} << QString();
    QTest::newRow("yearly -1") << QByteArray("setBypassYearly") << QVariant(0) << -1
                               << QStringList()
                               << "cKMV7_Settings::setBypassYearly -> index out of bound: -1";
    QTest::newRow("start date") << QByteArray("setBypassStartDate") << QVariant(20250101) << 0
                                << QStringList {QString(Row0).replace("20260101", "20250101"), Row1}
                                << QString();
    QTest::newRow("start time") << QByteArray("setBypassStartTime") << QVariant(93000) << 1
                                << QStringList {Row0, QString(Row1).replace("220000", "93000")}
                                << QString();
    QTest::newRow("end date") << QByteArray("setBypassEndDate") << QVariant(20260202) << 0
                              << QStringList {QString(Row0).replace("20260102", "20260202"), Row1}
                              << QString();
    QTest::newRow("end time") << QByteArray("setBypassEndTime") << QVariant(235959) << 1
                              << QStringList {Row0, QString(Row1).replace("10000", "235959")}
                              << QString();
    QTest::newRow("end time past the last")
            << QByteArray("setBypassEndTime") << QVariant(120000) << 2 << QStringList()
            << "cKMV7_Settings::setBypassEndTime -> index out of bound: 2";
}

void tst_TimeSlotGroups::bypassSetters()
{
    QFETCH(QByteArray, slot);
    QFETCH(QVariant, value);
    QFETCH(int, index);
    QFETCH(QStringList, rows);
    QFETCH(QString, logged);

    cKMV7_Settings model;
    feed(model, BypassReply);
    LogCapture log;
    // The argument is built from the variant's own type, int or QString, so one call fits setters
    // of either kind. Qt::DirectConnection makes the slot run before the log is checked.
    QVERIFY(QMetaObject::invokeMethod(&model, slot.constData(), Qt::DirectConnection,
                                      QGenericArgument(value.typeName(), value.constData()),
                                      Q_ARG(int, index)));
    QCOMPARE(log.messages(), logged.isEmpty() ? QStringList() : QStringList {logged});
    // On success the whole calendar is written as one bypass line. A refused call writes nothing.
    QCOMPARE(writeBack(model), rows.isEmpty() ? QStringList() : QStringList {bypassLine(rows)});
}

QTEST_GUILESS_MAIN(tst_TimeSlotGroups)
#include "tst_timeslotgroups.moc"
