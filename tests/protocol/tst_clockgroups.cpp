// The device clock, the time-zone, network and system groups and the owner list of the settings
// model: what their replies emit, what their setters write and what is sent.
#include "ckmv7_settings.h"
#include "ctimezones.h"
#include "modeldriver.h"
#include "logcapture.h"
#include "signalrecorder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <ctime>

using namespace ModelDriver;

namespace {

// The time-zone table's record of `key`, as the chooser hands it to the model.
const typeTimeZone &tableZone(const char *key)
{
    // Linear search by std_name through a freshly built table; a key that is not in it stops the
    // whole test program through qFatal.
    const cTimeZones zones;
    for (int i = 0; i < zones.zoneCount(); ++i) {
        if (qstrcmp(zones.zoneAt(i)->std_name, key) == 0)
            return *zones.zoneAt(i);
    }
    qFatal("no time zone %s in the table", key);
}

// A computer clock that stands in the middle of `year`.
cKMV7_Settings::ComputerClock clockInYear(int year)
{
    // Noon on 15 June stays in the same year whatever the zone offset, so the year alone decides
    // which rule is in force.
    return [year] { return QDateTime(QDate(year, 6, 15), QTime(12, 0)); };
}

// The device's reply, keys in the device's order.
const QString NetworkReply = QStringLiteral(
        R"(usr=*&setup={"ip":"192.168.1.10","mask":"255.255.255.0","gw":"192.168.1.1",)"
        R"("mac":"00:11:22:33:44:55","dhcp":0})");
// The same values with the keys in alphabetical order, as QJsonObject writes them; the tests
// expect this as the sent line.
const QString NetworkLine = QStringLiteral(
        R"(usr=*&setup={"dhcp":0,"gw":"192.168.1.1","ip":"192.168.1.10",)"
        R"("mac":"00:11:22:33:44:55","mask":"255.255.255.0"})");

// Answers every question with `answer` and keeps what was asked.
struct PromptLog
{
    bool answer = false;
    QList<PromptRequest> requests;

    // Replaces the model's prompt hook: each question is appended to requests in order and
    // answered with the current value of answer, which a test may change between calls.
    void install(cKMV7_Settings &model)
    {
        model.setPromptHook([this](const PromptRequest &request) {
            requests << request;
            return answer;
        });
    }
};

} // namespace

class tst_ClockGroups : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void clockDisplay_data();
    void clockDisplay();
    void clockCheck_data();
    void clockCheck();
    void timeZoneReplySignals();
    void setTimeZoneWriteBack_data();
    void setTimeZoneWriteBack();
    void ruleInForce_data();
    void ruleInForce();
    void setUseDstWriteBack_data();
    void setUseDstWriteBack();

    void networkReply_data();
    void networkReply();
    void networkReplyOfWrongKind_data();
    void networkReplyOfWrongKind();
    void networkSetterMarksModified_data();
    void networkSetterMarksModified();
    void settingsChangedWithoutEditIsNoReboot();
    void confirmationBeforeSending_data();
    void confirmationBeforeSending();
    void addressesAreCheckedBeforeAsking_data();
    void addressesAreCheckedBeforeAsking();

    void systemReplyAndWriteBack();
    void ownerList_data();
    void ownerList();
};

// TZ is set and tzset() is called before any local time is read; the check stops the test if the
// system does not give the +14 h offset.
void tst_ClockGroups::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    // Far from UTC, so that any conversion to local time shows in the clock texts.
    qputenv("TZ", "Pacific/Kiritimati");
    tzset();
    QCOMPARE(QDateTime::currentDateTime().offsetFromUtc(), 14 * 3600);
}

// Every expected time is UTC although local time is +14 h: 1700000000 shows 22:13:20 on
// 14/11/2023, and -1 shows 23:59:59 on 31/12/1969.
void tst_ClockGroups::clockDisplay_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("time"); // null: the reply is ignored
    QTest::addColumn<QString>("date");

    QTest::newRow("epoch") << "0" << "00:00:00" << "01/01/1970";
    QTest::newRow("line feed") << "1700000000\n" << "22:13:20" << "14/11/2023";
    QTest::newRow("before 1970") << "-1" << "23:59:59" << "31/12/1969";
    QTest::newRow("32-bit limit passed") << "2147483648" << "03:14:08" << "19/01/2038";
    QTest::newRow("year 2100") << "4102444800" << "00:00:00" << "01/01/2100";
    QTest::newRow("text") << "12:00" << QString() << QString();
    QTest::newRow("empty") << "" << QString() << QString();
    // Too large for a 64-bit integer, so the conversion fails.
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << QString() << QString();
    // Fits a signed 64-bit integer, but the row expects it refused as a clock value.
    QTest::newRow("beyond the milliseconds") << "9223372036854775807" << QString() << QString();
}

void tst_ClockGroups::clockDisplay()
{
    QFETCH(QString, payload);
    QFETCH(QString, time);
    QFETCH(QString, date);

    // Signals are recorded from the first reply on, so any signal at all in a refused case shows
    // up.
    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    QSignalSpy times(&model, &cKMV7_Settings::TimeUpdate);
    QSignalSpy dates(&model, &cKMV7_Settings::DateUpdate);
    LogCapture log;
    feed(model, "time=*&local=" + payload);

    // A refused reply emits nothing and logs the payload in quotes exactly once.
    if (time.isNull()) {
        QVERIFY(recorder.names().isEmpty());
        QCOMPARE(log.count("cKMV7_Settings::UpdateTimeLocal -> conversion to int failed: \""
                           + payload + '"'),
                 1);
        return;
    }
    // TimeUpdate comes before DateUpdate, each once.
    QCOMPARE(recorder.names(), (QStringList { "TimeUpdate", "DateUpdate" }));
    QCOMPARE(times.at(0).at(0).toString(), time);
    QCOMPARE(dates.at(0).at(0).toString(), date);
}

// "stime <now>\n" goes out when "gm_time" is more than 60 s off the computer's UTC clock.
void tst_ClockGroups::clockCheck_data()
{
    QTest::addColumn<bool>("hasGmTime");
    QTest::addColumn<qint64>("offset"); // of gm_time from now, in seconds
    QTest::addColumn<bool>("sendsTime");

    // The tolerance is 60 s either way: 60 s off sends nothing, 61 s off sends the clock.
    QTest::newRow("61 s behind") << true << qint64(-61) << true;
    QTest::newRow("60 s behind") << true << qint64(-60) << false;
    QTest::newRow("59 s behind") << true << qint64(-59) << false;
    QTest::newRow("in step") << true << qint64(0) << false;
    QTest::newRow("60 s ahead") << true << qint64(60) << false;
    QTest::newRow("61 s ahead") << true << qint64(61) << true;
    // Equal to now in its low 32 bits: only a 64-bit reading sees the difference.
    QTest::newRow("2^32 s ahead") << true << (qint64(1) << 32) << true;
    // Without gm_time the model always sets the device's clock.
    QTest::newRow("gm_time missing") << false << qint64(0) << true;
}

void tst_ClockGroups::clockCheck()
{
    QFETCH(bool, hasGmTime);
    QFETCH(qint64, offset);
    QFETCH(bool, sendsTime);

    // The model reads the clock itself: repeat until no second boundary fell inside the reply.
    for (int attempt = 0; attempt < 3; ++attempt) {
        cKMV7_Settings model;
        QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // The member with its trailing comma is left out entirely when there is no gm_time, so the
        // object stays valid JSON. For "61 s behind", gm_time is now - 61.
        const QString gmTime =
                hasGmTime ? QStringLiteral("\"gm_time\":%1,").arg(now + offset) : QString();
        feed(model, "cfg=*&timezone={" + gmTime + R"("has_dst":1,"use_dst":1,"std_name":"X"})");
        // If the second ticked during the reply, the model may have sent now + 1 and the 60 s and
        // 61 s rows would shift by a second, so the reply is fed again to a new model.
        if (QDateTime::currentSecsSinceEpoch() != now)
            continue;

        // The line carries the computer's UTC seconds and ends in a line feed.
        const QStringList expected =
                sendsTime ? QStringList { QStringLiteral("stime %1\n").arg(now) } : QStringList();
        QCOMPARE(sent(transmit), expected);
        return;
    }
    // Reached only when all three attempts crossed a second.
    QFAIL("every attempt crossed a second boundary");
}

void tst_ClockGroups::timeZoneReplySignals()
{
    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    QSignalSpy hasDst(&model, &cKMV7_Settings::HasDstChanged);
    QSignalSpy useDst(&model, &cKMV7_Settings::UseDstChanged);
    QSignalSpy zone(&model, &cKMV7_Settings::TimeZoneChanged);
    // A gm_time of 0 is far from the computer's clock, so the model also sends the clock, which is
    // why TransmitMsg heads the recorded names.
    feed(model,
         R"(cfg=*&timezone={"gm_time":0,"has_dst":1,"use_dst":0,)"
         R"("std_name":"W. Europe Standard Time"})");

    // The clock command goes out before the group's signals; that the device has reported the
    // group comes last.
    QCOMPARE(recorder.names(),
             (QStringList { "TransmitMsg", "HasDstChanged", "UseDstChanged", "TimeZoneChanged",
                            "GroupReported" }));
    // Flags arrive as 0 or 1 and are emitted as bools.
    QCOMPARE(hasDst.at(0).at(0).toBool(), true);
    QCOMPARE(useDst.at(0).at(0).toBool(), false);
    QCOMPARE(zone.at(0).at(0).toString(), QStringLiteral("W. Europe Standard Time"));
}

// The record's key, flag, deviation and the rule in force only, written back with the device's
// other keys and without any key the device did not report.
void tst_ClockGroups::setTimeZoneWriteBack_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<typeTimeZone>("zone");
    QTest::addColumn<QString>("line");

    // Every key the model writes back, so the rows below show which ones the chosen record
    // replaces.
    const QString fullReply = QStringLiteral(
            R"({"gm_time":1000,"has_dst":0,"use_dst":1,"std_name":"UTC","deviation":0,)"
            R"("rules":[""]})");
    // The expected line has its keys in alphabetical order and carries gm_time and use_dst from
    // the reply next to the record's deviation, has_dst, rules and std_name.
    QTest::newRow("zone with a rule")
            << fullReply << *cTimeZones().zoneAt(0)
            << R"(cfg=*&timezone={"deviation":-60,"gm_time":1000,"has_dst":1,)"
               R"("rules":["2014_0x50030078_0x500a00b4_60"],"std_name":"W. Europe Standard Time",)"
               R"("use_dst":1})";
    // A record without rules is written with rules [""], the same empty rule as the "no rules" row
    // of ruleInForce.
    QTest::newRow("zone without rules")
            << fullReply << tableZone("Dateline Standard Time")
            << R"(cfg=*&timezone={"deviation":720,"gm_time":1000,"has_dst":0,"rules":[""],)"
               R"("std_name":"Dateline Standard Time","use_dst":1})";
    // With the clock in 2026, the 2018 rule is the one written, not the first of the record's two.
    QTest::newRow("second of two rules in force")
            << fullReply << tableZone("Turks and Caicos Standard Time")
            << R"(cfg=*&timezone={"deviation":300,"gm_time":1000,"has_dst":1,)"
               R"("rules":["2018_0x20030078_0x100b0078_60"],)"
               R"("std_name":"Turks and Caicos Standard Time","use_dst":1})";
    // The device sent only gm_time and std_name: the record's four keys are added all the same,
    // while use_dst, which the device did not send, stays out of the line.
    QTest::newRow("keys the device lacks")
            << R"({"gm_time":1000,"std_name":"UTC"})" << *cTimeZones().zoneAt(0)
            << R"(cfg=*&timezone={"deviation":-60,"gm_time":1000,"has_dst":1,)"
               R"("rules":["2014_0x50030078_0x500a00b4_60"],"std_name":"W. Europe Standard Time"})";
}

void tst_ClockGroups::setTimeZoneWriteBack()
{
    QFETCH(QString, reply);
    QFETCH(typeTimeZone, zone);
    QFETCH(QString, line);

    cKMV7_Settings model;
    // The year picks the rule in force for the rows with more than one.
    model.setComputerClock(clockInYear(2026));
    feed(model, "cfg=*&timezone=" + reply);
    // Spy and recorder start after the reply, so the clock command that gm_time 1000 brings is not
    // counted.
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    SignalRecorder recorder(&model);

    call(model, "setTimeZone", Q_ARG(typeTimeZone, zone));
    // The setter itself emits nothing; the line appears only at checkAndWrite().
    QVERIFY(recorder.names().isEmpty());
    checkAndWrite(model);
    QCOMPARE(sent(transmit), QStringList { line });
}

// The one rule sent is the last that starts in or before the computer's year.
void tst_ClockGroups::ruleInForce_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("rule");

    QTest::newRow("one rule, kept")
            << QByteArray("W. Europe Standard Time") << 2026 << "2014_0x50030078_0x500a00b4_60";
    // Mexico gave up daylight saving: its rule of 2023 holds no shift.
    QTest::newRow("changed rule") << QByteArray("Central Standard Time (Mexico)") << 2026
                                  << "2023_0x10010000_0x10010000_0";
    // The rule counts from the start of the year it names: in 2023 that rule, in 2022 the 2014
    // one.
    QTest::newRow("in the year the rule starts") << QByteArray("Central Standard Time (Mexico)")
                                                 << 2023 << "2023_0x10010000_0x10010000_0";
    QTest::newRow("the year before it starts") << QByteArray("Central Standard Time (Mexico)")
                                               << 2022 << "2014_0x10040078_0x500a0078_60";
    QTest::newRow("between rules")
            << QByteArray("Morocco Standard Time") << 2019 << "2019_0x20060078_0x100500b4_60";
    QTest::newRow("after the last rule")
            << QByteArray("Morocco Standard Time") << 2038 << "2020_0x40050078_0x300400b4_60";
    // A clock before every rule still gets the earliest one, 2015, rather than no rule.
    QTest::newRow("clock before the first rule") << QByteArray("Turks and Caicos Standard Time")
                                                 << 2014 << "2015_0x20030078_0x14010000_60";
    // A record without rules sends a single empty rule.
    QTest::newRow("no rules") << QByteArray("Dateline Standard Time") << 2026 << "";
}

void tst_ClockGroups::ruleInForce()
{
    QFETCH(QByteArray, zone);
    QFETCH(int, year);
    QFETCH(QString, rule);

    cKMV7_Settings model;
    model.setComputerClock(clockInYear(year));
    feed(model, R"(cfg=*&timezone={"gm_time":1000})");
    call(model, "setTimeZone", Q_ARG(typeTimeZone, tableZone(zone.constData())));
    // Exactly one line, whose JSON after the prefix must carry a one-element rules array.
    const QStringList lines = writeBack(model);
    QCOMPARE(lines.size(), 1);
    const QString prefix = QStringLiteral("cfg=*&timezone=");
    QVERIFY2(lines.first().startsWith(prefix), qPrintable(lines.first()));
    const QJsonObject group =
            QJsonDocument::fromJson(lines.first().mid(prefix.size()).toUtf8()).object();
    QCOMPARE(group.value("rules").toArray(), QJsonArray {rule});
}

void tst_ClockGroups::setUseDstWriteBack_data()
{
    QTest::addColumn<int>("deviceUseDst");
    QTest::addColumn<int>("checkState");
    QTest::addColumn<QString>("written"); // empty: nothing is written

    // Qt::Checked (2) is written as 1, Qt::Unchecked as 0.
    QTest::newRow("checked") << 0 << int(Qt::Checked) << "1";
    QTest::newRow("unchecked") << 1 << int(Qt::Unchecked) << "0";
    // The box matches what the device reported, so nothing is written.
    QTest::newRow("checked again") << 1 << int(Qt::Checked) << "";
}

void tst_ClockGroups::setUseDstWriteBack()
{
    QFETCH(int, deviceUseDst);
    QFETCH(int, checkState);
    QFETCH(QString, written);

    cKMV7_Settings model;
    // The reply has use_dst only, so a written line carries only that key.
    feed(model, QStringLiteral(R"(cfg=*&timezone={"use_dst":%1})").arg(deviceUseDst));
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    call(model, "setUseDst", Q_ARG(int, checkState));
    checkAndWrite(model);

    const QStringList expected = written.isEmpty()
            ? QStringList()
            : QStringList { QStringLiteral(R"(cfg=*&timezone={"use_dst":%1})").arg(written) };
    QCOMPARE(sent(transmit), expected);
}

void tst_ClockGroups::networkReply_data()
{
    QTest::addColumn<QString>("dhcp"); // the reply's member, empty for none
    QTest::addColumn<int>("dhcpState");

    // Any non-zero dhcp reads as checked, as the "dhcp 3" row shows; a missing member reads as
    // unchecked.
    QTest::newRow("dhcp 0") << R"(,"dhcp":0)" << int(Qt::Unchecked);
    QTest::newRow("dhcp 1") << R"(,"dhcp":1)" << int(Qt::Checked);
    QTest::newRow("dhcp 3") << R"(,"dhcp":3)" << int(Qt::Checked);
    QTest::newRow("dhcp missing") << "" << int(Qt::Unchecked);
}

void tst_ClockGroups::networkReply()
{
    QFETCH(QString, dhcp);
    QFETCH(int, dhcpState);

    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    QSignalSpy ip(&model, &cKMV7_Settings::IpChanged);
    QSignalSpy mask(&model, &cKMV7_Settings::SubnetChanged);
    QSignalSpy gateway(&model, &cKMV7_Settings::GatewayChanged);
    QSignalSpy mac(&model, &cKMV7_Settings::MacAddressChanged);
    QSignalSpy dhcpChanged(&model, &cKMV7_Settings::DhcpChanged);
    // The trailing line feed of the reply does not stop the parse.
    feed(model,
         R"(usr=*&setup={"ip":"10.0.0.7","mask":"255.0.0.0","gw":"10.0.0.1","mac":"aa:bb")" + dhcp
                 + "}\n");

    // Each member's signal in this order, then the group's report.
    QCOMPARE(recorder.names(),
             (QStringList { "IpChanged", "SubnetChanged", "GatewayChanged", "MacAddressChanged",
                            "DhcpChanged", "GroupReported" }));
    QCOMPARE(ip.at(0).at(0).toString(), QStringLiteral("10.0.0.7"));
    QCOMPARE(mask.at(0).at(0).toString(), QStringLiteral("255.0.0.0"));
    QCOMPARE(gateway.at(0).at(0).toString(), QStringLiteral("10.0.0.1"));
    QCOMPARE(mac.at(0).at(0).toString(), QStringLiteral("aa:bb"));
    QCOMPARE(dhcpChanged.at(0).at(0).toInt(), dhcpState);

    // Only what the device reported goes back.
    PromptLog prompts;
    prompts.answer = true;
    prompts.install(model);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    call(model, "setGatewayAddress", Q_ARG(QString, "10.0.0.2"));
    call(model, "SendNewUsrSetup");
    QCOMPARE(sent(transmit),
             QStringList { R"(usr=*&setup={)" + dhcp.mid(1) + (dhcp.isEmpty() ? "" : ",")
                           + R"("gw":"10.0.0.2","ip":"10.0.0.7","mac":"aa:bb","mask":"255.0.0.0"})" });
}

// A reply that is not an object is a json error: nothing is emitted and an edit is discarded.
void tst_ClockGroups::networkReplyOfWrongKind_data()
{
    QTest::addColumn<QString>("payload");

    QTest::newRow("null") << "null";
    QTest::newRow("number") << "5";
    QTest::newRow("text") << R"("192.168.1.10")";
    QTest::newRow("array") << R"([{"ip":"1.2.3.4"}])";
    // The closing brace is missing.
    QTest::newRow("broken") << R"({"ip":"1.2.3.4")";
}

void tst_ClockGroups::networkReplyOfWrongKind()
{
    QFETCH(QString, payload);

    cKMV7_Settings model;
    PromptLog prompts;
    prompts.answer = true;
    prompts.install(model);
    feed(model, NetworkReply);
    // The edit comes before the unusable reply, so the test shows whether the reply discards it.
    call(model, "setIpAddress", Q_ARG(QString, "192.168.1.20"));

    SignalRecorder recorder(&model);
    LogCapture log;
    feed(model, "usr=*&setup=" + payload);
    QVERIFY2(recorder.names().isEmpty(), qPrintable(recorder.names().join(' ')));
    // Exactly one log line per unusable reply.
    QCOMPARE(log.count("cKMV7_Settings::UpdateUsrSetup -> json error"), 1);

    // The user's address survives the unusable reply.
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    call(model, "SendNewUsrSetup");
    // The line is NetworkLine with only the address changed, so the values of the earlier good
    // reply survive as well.
    QCOMPARE(sent(transmit),
             QStringList {QString(NetworkLine).replace("192.168.1.10", "192.168.1.20")});
}

void tst_ClockGroups::networkSetterMarksModified_data()
{
    QTest::addColumn<QByteArray>("setter");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("member");

    QTest::newRow("address") << QByteArray("setIpAddress") << QVariant("192.168.001.020")
                             << R"("ip":"192.168.001.020")";
    QTest::newRow("mask") << QByteArray("setSubnet") << QVariant("255.255.0.0")
                          << R"("mask":"255.255.0.0")";
    QTest::newRow("gateway") << QByteArray("setGatewayAddress") << QVariant("192.168.1.254")
                             << R"("gw":"192.168.1.254")";
    QTest::newRow("dhcp checked") << QByteArray("setDhcp") << QVariant(int(Qt::Checked))
                                  << R"("dhcp":1)";
}

// Each network field sets the modified flag: the device's "Settings changed" is then answered
// with a reboot.
void tst_ClockGroups::networkSetterMarksModified()
{
    QFETCH(QByteArray, setter);
    QFETCH(QVariant, value);
    QFETCH(QString, member);

    cKMV7_Settings model;
    PromptLog prompts;
    prompts.answer = true;
    prompts.install(model);
    feed(model, NetworkReply);
    QSignalSpy tcpChanged(&model, &cKMV7_Settings::TcpChanged);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    // The row's QVariant type picks the argument type: Int rows call an int setter, the others a
    // QString setter.
    if (value.userType() == QMetaType::Int)
        call(model, setter.constData(), Q_ARG(int, value.toInt()));
    else
        call(model, setter.constData(), Q_ARG(QString, value.toString()));
    // The flag is announced once, as true.
    QCOMPARE(tcpChanged.size(), 1);
    QCOMPARE(tcpChanged.at(0).at(0).toBool(), true);

    // The timers never write the network group.
    checkAndWrite(model);
    QCOMPARE(transmit.size(), 0);

    call(model, "SendNewUsrSetup");
    // One line, containing the changed member.
    QCOMPARE(transmit.size(), 1);
    QVERIFY2(transmit.at(0).at(0).toString().contains(member),
             qPrintable(transmit.at(0).at(0).toString()));

    feed(model, "usr=*&setup=Settings changed\n");
    // mid(1) skips the setup line sent above, leaving only the reboot.
    QCOMPARE(sent(transmit).mid(1), QStringList { "reboot\n" });
}

// Without an edit, "Settings changed" is not JSON: it is logged once as a json error and nothing
// goes out.
void tst_ClockGroups::settingsChangedWithoutEditIsNoReboot()
{
    cKMV7_Settings model;
    feed(model, NetworkReply);
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    LogCapture log;
    feed(model, "usr=*&setup=Settings changed");
    QCOMPARE(transmit.size(), 0);
    QCOMPARE(log.count("cKMV7_Settings::UpdateUsrSetup -> json error"), 1);

    // After a reset the flag is clear again.
    call(model, "setDhcp", Q_ARG(int, 0));
    model.ResetReceivedFlags();
    feed(model, "usr=*&setup=Settings changed");
    // The edit made before ResetReceivedFlags() no longer counts, so no reboot is sent.
    QCOMPARE(transmit.size(), 0);
}

void tst_ClockGroups::confirmationBeforeSending_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void tst_ClockGroups::confirmationBeforeSending()
{
    QFETCH(bool, answer);

    cKMV7_Settings model;
    PromptLog prompts;
    prompts.answer = answer;
    prompts.install(model);
    feed(model, NetworkReply);
    call(model, "setDhcp", Q_ARG(int, int(Qt::Checked)));
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);

    call(model, "SendNewUsrSetup");
    // Exactly one question, whatever the answer.
    QCOMPARE(prompts.requests.size(), 1);
    const PromptRequest &question = prompts.requests.at(0);
    QCOMPARE(question.kind, PromptRequest::Question);
    QCOMPARE(question.title, QStringLiteral("TCP settings are modified"));
    QCOMPARE(question.text, QStringLiteral("New settings are applied after reboot KMV-7."));
    QCOMPARE(question.informativeText, QStringLiteral("Do you want to reboot KMV-7?"));
    QCOMPARE(question.defaultButton, PromptRequest::Yes);

    const QString line = QStringLiteral(
            R"(usr=*&setup={"dhcp":1,"gw":"192.168.1.1","ip":"192.168.1.10",)"
            R"("mac":"00:11:22:33:44:55","mask":"255.255.255.0"})");
    // A no sends nothing; a yes sends the whole group with dhcp now 1.
    QCOMPARE(sent(transmit), answer ? QStringList { line } : QStringList());

    // Either way the model is unchanged: still modified, so the device's acknowledgement of a
    // send is answered with a reboot, and a later yes sends the same object.
    feed(model, "usr=*&setup=Settings changed");
    prompts.answer = true;
    call(model, "SendNewUsrSetup");
    // After a yes the earlier send is first in the list and mid(1) skips it; after a no nothing
    // went out before, so the list is just the reboot and the resent line.
    QCOMPARE(sent(transmit).mid(answer ? 1 : 0), (QStringList { "reboot\n", line }));
}

// An address the device would reboot into and be lost with is not sent; the user is told which
// field is wrong and is not asked to reboot.
void tst_ClockGroups::addressesAreCheckedBeforeAsking_data()
{
    QTest::addColumn<QByteArray>("setter");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field"); // empty: valid, the question is asked

    const QByteArray ip("setIpAddress");
    const QByteArray mask("setSubnet");
    const QByteArray gateway("setGatewayAddress");
    QTest::newRow("zero-padded address") << ip << "192.168.001.010" << "";
    QTest::newRow("address 0.0.0.0") << ip << "0.0.0.0" << "";
    QTest::newRow("three octets") << ip << "192.168.1" << "IP address";
    QTest::newRow("five octets") << ip << "192.168.1.10.5" << "IP address";
    QTest::newRow("octet 256") << ip << "192.168.1.256" << "IP address";
    QTest::newRow("empty octet") << ip << "192.168..10" << "IP address";
    // Four digits fail although the value, 192, is in range.
    QTest::newRow("four digits") << ip << "0192.168.1.10" << "IP address";
    QTest::newRow("sign") << ip << "+1.2.3.4" << "IP address";
    QTest::newRow("blank") << ip << "192.168.1. 10" << "IP address";
    QTest::newRow("empty address") << ip << "" << "IP address";
    QTest::newRow("mask /16") << mask << "255.255.000.000" << "";
    QTest::newRow("mask /32") << mask << "255.255.255.255" << "";
    QTest::newRow("mask /0") << mask << "0.0.0.0" << "";
    QTest::newRow("mask with a hole") << mask << "255.0.255.0" << "Subnet mask";
    QTest::newRow("mask ending in one") << mask << "255.255.255.1" << "Subnet mask";
    QTest::newRow("mask out of range") << mask << "255.255.256.0" << "Subnet mask";
    QTest::newRow("gateway with letters") << gateway << "192.168.1.x" << "Gateway";
    QTest::newRow("control characters") << ip << "192.168.1.10\r\n\x1b"
                                        << "IP address";
}

void tst_ClockGroups::addressesAreCheckedBeforeAsking()
{
    QFETCH(QByteArray, setter);
    QFETCH(QString, value);
    QFETCH(QString, field);

    cKMV7_Settings model;
    PromptLog prompts;
    prompts.answer = true;
    prompts.install(model);
    feed(model, NetworkReply);
    call(model, setter.constData(), Q_ARG(QString, value));
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    LogCapture log;

    call(model, "SendNewUsrSetup");
    // Exactly one prompt either way: a question for valid input, an information box for invalid.
    QCOMPARE(prompts.requests.size(), 1);
    const PromptRequest &request = prompts.requests.at(0);
    if (field.isEmpty()) {
        QCOMPARE(request.kind, PromptRequest::Question);
        // Answered yes, a valid value goes out as one line.
        QCOMPARE(transmit.size(), 1);
        return;
    }
    QCOMPARE(request.kind, PromptRequest::Information);
    // The message names the field by its label, as in "Check these fields: IP address.".
    QCOMPARE(request.text, QStringLiteral("Check these fields: %1.").arg(field));
    QCOMPARE(transmit.size(), 0);
    // One log line per refused send.
    const QStringList invalid = log.matching("cKMV7_Settings::SendNewUsrSetup -> invalid");
    QCOMPARE(invalid.size(), 1);
    // The field's text is logged as one line.
    QCOMPARE(invalid.first().contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f]"))), false);
}

void tst_ClockGroups::systemReplyAndWriteBack()
{
    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    QSignalSpy serial(&model, &cKMV7_Settings::SetSerialNumberChanged);
    QSignalSpy micSerial(&model, &cKMV7_Settings::SetMicSerialNumberChanged);
    QSignalSpy calibration(&model, &cKMV7_Settings::SetFactoryCalibrationChanged);
    // No calibration member is in the reply.
    feed(model, R"(system=*&device={"serial_number":"K7-0042","production_code":12345})");

    QCOMPARE(recorder.names(),
             (QStringList { "SetSerialNumberChanged", "SetMicSerialNumberChanged",
                            "SetFactoryCalibrationChanged", "GroupReported" }));
    QCOMPARE(serial.at(0).at(0).toString(), QStringLiteral("K7-0042"));
    // The numeric production_code is emitted as the text "12345".
    QCOMPARE(micSerial.at(0).at(0).toString(), QStringLiteral("12345"));
    // A missing member is still emitted, as an empty string.
    QCOMPARE(calibration.at(0).at(0).toString(), QString());

    // The service page writes into the working copy; the missing calibration stays missing.
    QSignalSpy transmit(&model, &cKMV7_Settings::TransmitMsg);
    model.systemDevice().insert(QStringLiteral("serial_number"), QStringLiteral("K7-0043"));
    checkAndWrite(model);
    // Keys sorted alphabetically; the calibration the device lacked is not added.
    QCOMPARE(sent(transmit),
             QStringList { R"(system=*&device={"production_code":12345,"serial_number":"K7-0043"})" });
}

void tst_ClockGroups::ownerList_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("fields"); // empty: nothing is emitted

    // The trailing line feed does not become part of the last field "k".
    QTest::newRow("eleven") << "[a,b,c,d,e,f,g,h,i,j,k]\n"
                            << QString("a,b,c,d,e,f,g,h,i,j,k").split(',');
    // Past eleven fields the rest is dropped, so the twelfth, "l", is never emitted.
    QTest::newRow("twelve") << "[a,b,c,d,e,f,g,h,i,j,k,l]"
                            << QString("a,b,c,d,e,f,g,h,i,j,k").split(',');
    // Fewer than eleven fields emit nothing at all.
    QTest::newRow("ten") << "[a,b,c,d,e,f,g,h,i,j]" << QStringList();
    QTest::newRow("two") << "[a,b]" << QStringList();
    // Spaces and empty fields are kept exactly as received.
    QTest::newRow("as received") << "[ Tovel B.V. ,,c, d,e,f,g,h,+31 (0)6,www.x.nl,a@b.c]"
                                 << QStringList { " Tovel B.V. ", "", "c", " d", "e", "f", "g",
                                                  "h", "+31 (0)6", "www.x.nl", "a@b.c" };
    // Fields are split on every comma, so "Smith, Jones" becomes two fields and pushes the others
    // along.
    QTest::newRow("comma in a field shifts")
            << "[Smith, Jones,b,c,d,e,f,g,h,i,j]"
            << QStringList { "Smith", " Jones", "b", "c", "d", "e", "f", "g", "h", "i", "j" };
}

void tst_ClockGroups::ownerList()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, fields);

    using OwnerSignal = void (cKMV7_Settings::*)(QString);
    // In field order, so received lists the values in the same order as fields.
    const OwnerSignal ownerSignals[] = {
        &cKMV7_Settings::OwnerCompanyChanged, &cKMV7_Settings::OwnerLocationChanged,
        &cKMV7_Settings::OwnerContactChanged, &cKMV7_Settings::OwnerTitleChanged,
        &cKMV7_Settings::OwnerStreetChanged,  &cKMV7_Settings::OwnerZipCodeChanged,
        &cKMV7_Settings::OwnerCityChanged,    &cKMV7_Settings::OwnerCountryChanged,
        &cKMV7_Settings::OwnerPhoneChanged,   &cKMV7_Settings::OwnerWebsiteChanged,
        &cKMV7_Settings::OwnerEmailChanged,
    };

    cKMV7_Settings model;
    SignalRecorder recorder(&model);
    QStringList received;
    // Every owner signal appends to the same list, giving one list in emission order.
    for (const OwnerSignal ownerSignal : ownerSignals)
        connect(&model, ownerSignal, this, [&received](const QString &value) { received << value; });
    LogCapture log;
    feed(model, "admin=*&owner=" + payload);

    if (fields.isEmpty()) {
        QVERIFY(recorder.names().isEmpty());
        // The logged count is the number of fields: commas plus one, so "[a,b]" logs 2 and "ten"
        // logs 10.
        QCOMPARE(log.count(QStringLiteral("cKMV7_Settings::UpdateAdminOwner -> incomplete data "
                                          "received: %1")
                                   .arg(payload.count(',') + 1)),
                 1);
        return;
    }
    QCOMPARE(recorder.names(),
             (QStringList { "OwnerCompanyChanged", "OwnerLocationChanged", "OwnerContactChanged",
                            "OwnerTitleChanged", "OwnerStreetChanged", "OwnerZipCodeChanged",
                            "OwnerCityChanged", "OwnerCountryChanged", "OwnerPhoneChanged",
                            "OwnerWebsiteChanged", "OwnerEmailChanged", "GroupReported" }));
    QCOMPARE(received, fields);
}

// The model needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_ClockGroups)
#include "tst_clockgroups.moc"
