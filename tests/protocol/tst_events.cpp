// The event log, event days, event status and history samples of the settings model: which rows,
// days and sample lists the device's answers turn into.
#include "ckmv7_settings.h"
#include "modeldriver.h"
#include "logcapture.h"

#include <QSignalSpy>
#include <QtTest>

using namespace ModelDriver;

namespace {

// "hh:mm:ss text" for every EventsData, in order.
QStringList rows(const QSignalSpy &spy)
{
    // Each spy entry holds the arguments of one EventsData emission: the first is the time text
    // and the second the event text, joined with one space. An empty time text therefore gives a
    // row that starts with the space, as in the impossible-time case.
    QStringList result;
    for (const QList<QVariant> &args : spy)
        result << args.at(0).toString() + ' ' + args.at(1).toString();
    return result;
}

// Builds one log element. The time goes in without quotes, so a number stays a JSON number and a
// quoted argument such as R"("x")" makes it a string. The word is always quoted: entry("830",
// "0x3") gives {"t":830,"e":"0x3"}.
QString entry(const QString &time, const QString &word)
{
    return QStringLiteral(R"({"t":%1,"e":"%2"})").arg(time, word);
}

} // namespace

// Each slot ending in _data fills the table that the slot of the same name then runs once per row
// through QFETCH.
class tst_Events : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void eventRows_data();
    void eventRows();
    void unusableEventReply_data();
    void unusableEventReply();
    void eventDays_data();
    void eventDays();
    void eventStatus_data();
    void eventStatus();
    void samples_data();
    void samples();
};

void tst_Events::initTestCase()
{
    // Sets the C locale as the default so that any locale-dependent formatting or number parsing
    // done during the tests gives the same texts on every machine.
    QLocale::setDefault(QLocale::c());
}

void tst_Events::eventRows_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QStringList>("rows");

    // The hhmm time 830 reads as 08:30:00. Starting from the clear word, 0x3 sets 0x1 and 0x2, one
    // row each. The next word, 0x2, clears only 0x1, so the one row at 09:15 is its cleared text.
    QTest::newRow("set and cleared")
            << entry("830", "0x3") + ',' + entry("915", "0x2")
            << QStringList { "08:30:00 Microphone removed", "08:30:00 Open cover",
                             "09:15:00 Microphone detected" };
    // Every bit of the table set at once and then cleared, rows in table order; 0x200 and 0x4000
    // have no cleared text.
    QTest::newRow("whole table")
            << entry("0", "0x1ffff") + ',' + entry("2359", "0x0")
            << QStringList { "00:00:00 Microphone removed",
                             "00:00:00 Open cover",
                             "00:00:00 No line level detected",
                             "00:00:00 Live mode active",
                             "00:00:00 Powerdown",
                             "00:00:00 Overload line level",
                             "00:00:00 Sanction active",
                             "00:00:00 Configuration changed",
                             "00:00:00 Reset switch active",
                             "00:00:00 Email error",
                             "00:00:00 Storage error",
                             "00:00:00 Ethernet link status changed",
                             "00:00:00 Realtime clock error",
                             "00:00:00 Audio IN signal to high",
                             "23:59:00 Microphone detected",
                             "23:59:00 Cover closed",
                             "23:59:00 Line level detected",
                             "23:59:00 Line mode active",
                             "23:59:00 Powerup",
                             "23:59:00 Line level normal",
                             "23:59:00 Sanction inactive",
                             "23:59:00 Reset switch inactive",
                             "23:59:00 Email ok",
                             "23:59:00 Storage ok",
                             "23:59:00 Realtime clock ok",
                             "23:59:00 Audio IN signal ok" };
    // At 01:01 the word 0x1 both sets 0x1 and clears 0x2, and the set row comes first. The
    // whole-table case shows the same rule: every set row of an entry precedes every cleared row
    // of that entry.
    QTest::newRow("new bits before cleared bits")
            << entry("100", "0x2") + ',' + entry("101", "0x1")
            << QStringList { "01:00:00 Open cover", "01:01:00 Microphone removed",
                             "01:01:00 Cover closed" };
    // 0x10 and 0x100 have no rows but take part in the comparison.
    QTest::newRow("bits without rows")
            << entry("1000", "0x110") + ',' + entry("1001", "0x111") + ',' + entry("1002", "0x100")
            << QStringList { "10:01:00 Microphone removed", "10:02:00 Microphone detected" };
    // 0x200 has a set text only, so the return to 0x0 at 12:01 changes the word without adding a
    // row.
    QTest::newRow("set only, clearing unlogged")
            << entry("1200", "0x200") + ',' + entry("1201", "0x0")
            << QStringList { "12:00:00 Configuration changed" };
    // An unreadable entry is skipped; the next one is compared with the last one read.
    QTest::newRow("time not a number")
            << entry("830", "0x1") + ',' + entry(R"("x")", "0x0") + ',' + entry("900", "0x1")
            << QStringList { "08:30:00 Microphone removed" };
    // The 08:45 entry, whose word isn't hexadecimal, is skipped. The 09:00 entry therefore
    // compares 0x0 with the 0x1 of 08:30 and logs the cleared row with the time 09:00.
    QTest::newRow("word not hexadecimal")
            << entry("830", "0x1") + ',' + entry("845", "0xzz") + ',' + entry("900", "0x0")
            << QStringList { "08:30:00 Microphone removed", "09:00:00 Microphone detected" };
    // A bare number in the list is not an entry object and is passed over; the object after it
    // still gives its row.
    QTest::newRow("entry not an object")
            << "5," + entry("830", "0x1") << QStringList { "08:30:00 Microphone removed" };
    // 2460 would be hour 24, minute 60, which is no time of day. The row is still emitted, with an
    // empty time text.
    QTest::newRow("impossible time") << entry("2460", "0x2") << QStringList { " Open cover" };
}

void tst_Events::eventRows()
{
    QFETCH(QString, entries);
    QFETCH(QStringList, rows);

    cKMV7_Settings model;
    QSignalSpy events(&model, &cKMV7_Settings::EventsData);
    // The events key comes twice, first with 20240301 and then with the entry list. The trailing
    // line feed is accepted, and the second reply below shows that the form without one works too.
    feed(model, "events=20240301&events=[" + entries + "]\n");
    QCOMPARE(::rows(events), rows);

    // Every reply starts from a clear word.
    events.clear();
    // Without that reset this row could be missing. In the time-not-a-number case the last word
    // read is 0x1, so a word carried over from the first reply would see no new bit.
    feed(model, "events=20240302&events=[" + entry("0", "0x1") + "]");
    QCOMPARE(::rows(events), QStringList { "00:00:00 Microphone removed" });
}

void tst_Events::unusableEventReply_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("message");

    // An object, null and an unterminated list all count as no JSON array. Only a list that parses
    // but is empty gets the incomplete-data message, with the entry count 0.
    const QString notArray = QStringLiteral("cKMV7_Settings::UpdateEvents -> json array error");
    QTest::newRow("object") << R"({"t":830,"e":"0x1"})" << notArray;
    QTest::newRow("null") << "null" << notArray;
    QTest::newRow("broken") << R"([{"t":830,"e":"0x1"})" << notArray;
    QTest::newRow("empty list") << "[]"
                                << "cKMV7_Settings::UpdateEvents -> incomplete data received: 0";
}

void tst_Events::unusableEventReply()
{
    QFETCH(QString, payload);
    QFETCH(QString, message);

    cKMV7_Settings model;
    QSignalSpy events(&model, &cKMV7_Settings::EventsData);
    // The capture is created before the feed so that the message logged while the reply is handled
    // is counted, and it must be counted exactly once.
    LogCapture log;
    feed(model, "events=20240301&events=" + payload);
    QCOMPARE(events.size(), 0);
    QCOMPARE(log.count(message), 1);
}

void tst_Events::eventDays_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("texts"); // empty: nothing is emitted
    QTest::addColumn<QList<uint>>("stamps");

    // Each yyyymmdd element gives one emission, carrying a dd-MM-yyyy text and the number itself
    // as the stamp.
    QTest::newRow("two days") << "[20201031,20210108]\n"
                              << QStringList { "31-10-2020", "08-01-2021" }
                              << QList<uint> { 20201031, 20210108 };
    // 20210230 is 30 February, which doesn't exist. The day is still emitted with its stamp, but
    // with an empty text.
    QTest::newRow("no such day") << "[20210230]" << QStringList { "" } << QList<uint> { 20210230 };
    QTest::newRow("empty") << "[]" << QStringList() << QList<uint>();
    // One element that is not a number drops the whole list, including the valid first day, and
    // logs one conversion error. An empty list is treated the same way.
    QTest::newRow("one bad part") << "[20201031,2021x108]" << QStringList() << QList<uint>();
}

void tst_Events::eventDays()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, texts);
    QFETCH(QList<uint>, stamps);

    cKMV7_Settings model;
    QSignalSpy days(&model, &cKMV7_Settings::EventsDatesData);
    LogCapture log;
    feed(model, "events=*&dates=" + payload);

    QCOMPARE(days.size(), texts.size());
    for (int i = 0; i < days.size(); ++i) {
        QCOMPARE(days.at(i).at(0).toString(), texts.at(i));
        // The second argument is a QVariant carried inside the spy's QVariant, so it is unwrapped
        // once before toUInt.
        QCOMPARE(days.at(i).at(1).value<QVariant>().toUInt(), stamps.at(i));
    }
    QCOMPARE(log.count("cKMV7_Settings::UpdateEventsDates -> error while converting to int"),
             texts.isEmpty() ? 1 : 0);
}

void tst_Events::eventStatus_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("readable");

    // The line feed after the word does not make it unreadable. A non-hexadecimal or empty value
    // logs the conversion failure once.
    QTest::newRow("word") << "0x0001c0a3\n" << true;
    QTest::newRow("not hexadecimal") << "0xgg" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_Events::eventStatus()
{
    QFETCH(QString, payload);
    QFETCH(bool, readable);

    cKMV7_Settings model;
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    LogCapture log;
    feed(model, "events=*&status=" + payload);
    QCOMPARE(log.count("cKMV7_Settings::UpdateEventStatus -> conversion to uint failed"),
             readable ? 0 : 1);
    // In no row does the status reply make the model send a message of its own.
    QCOMPARE(transmit.size(), 0);
}

void tst_Events::samples_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<QList<int>>("levels");

    // Each sample is hexadecimal and the level is the value less 100: 0x64 = 100 gives 0, 0 gives
    // -100, and 0xc8 = 200 gives 100.
    QTest::newRow("three") << "[64,0,c8]\n" << true << QList<int> { 0, -100, 100 };
    // Upper-case digits read the same way: FF = 255 gives 155 and 0x65 = 101 gives 1.
    QTest::newRow("upper case") << "[FF,65]" << true << QList<int> { 155, 1 };
    // No samples is still an answer: the graph then asks for its next curve.
    QTest::newRow("empty") << "[]" << true << QList<int>();
    QTest::newRow("empty with line feed") << "[]\n" << true << QList<int>();
    // Only the empty list is an answer without samples; no value at all is not.
    QTest::newRow("no value") << "" << false << QList<int>();
    // One bad or empty element drops the whole list, so nothing is emitted and one conversion
    // error is logged.
    QTest::newRow("bad sample") << "[64,zz,c8]" << false << QList<int>();
    QTest::newRow("empty sample") << "[64,,c8]" << false << QList<int>();
}

void tst_Events::samples()
{
    QFETCH(QString, payload);
    QFETCH(bool, emitted);
    QFETCH(QList<int>, levels);

    cKMV7_Settings model;
    QSignalSpy samples(&model, &cKMV7_Settings::SampleData);
    LogCapture log;
    feed(model, "logging=*&sample=" + payload);

    // When no answer is made there is no SampleData emission, and the conversion error must have
    // been logged once instead.
    QCOMPARE(samples.size(), emitted ? 1 : 0);
    if (emitted)
        QCOMPARE(samples.at(0).at(0).value<QList<int>>(), levels);
    else
        QCOMPARE(log.count("cKMV7_Settings::UpdateSampleData -> error while converting to int"), 1);
}

QTEST_GUILESS_MAIN(tst_Events)
#include "tst_events.moc"
